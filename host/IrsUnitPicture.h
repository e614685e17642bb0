#pragma once

#include <memory>

#include "platform/gfx/Image.h"

class IAircraft;

namespace host {

// The IRS display unit as the panel shows it: the module's one-line display
// in its window, under it the display selector with the selected position
// marked, the lamps of the keypad's ENT and CLR and the system selector, read
// from the unit's interface.
struct IrsUnitPicture {
    static constexpr int WIDTH = 260, HEIGHT = 126;
    // Where the display's line stands in the picture.
    static constexpr int LINE_X = 30, LINE_Y = 20;
    // The display selector's knob, and where its pointer stands for each
    // position in the interface's order, TEST to HDG/STS (degrees clockwise
    // from the x axis).
    static constexpr float SELECTOR_X = 80, SELECTOR_Y = 90;
    static constexpr float SELECTOR_ANGLES[5] = {180, 225, 270, 315, 360};

    static std::unique_ptr<platform::gfx::Bitmap> compose(IAircraft* root, platform::gfx::Image& display);
};

}  // namespace host
