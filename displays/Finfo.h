#pragma once

#include <cstdint>
#include <string>

#include "cdu/FmsParser.h"
#include "displays/PanelElement.h"

class Aircraft;

// The passenger-style flight information display: every 10 s of module time
// its background picture and the next of four pages, each of four lines
// (label, value, unit): altitude, ground speed, outside temperature and wind
// in imperial then metric units, then the route's distances, the temperature
// at the destination and the time, in both unit sets.
class Finfo : public PanelElement {
public:
    explicit Finfo(Aircraft* aircraft);
    ~Finfo() override = default;

    // IPanelElement
    void update(Aircraft* aircraft) override;
    // By its own clock, not the frame throttle: a call within 10 s of the
    // last page leaves the surface as it is.
    void draw(platform::gfx::DeviceContext* context, int unused1, int unused2, bool inhibit) override;
    void addElectricalLoad(Aircraft* aircraft, ElectricalLoads& loads) override;
    void updatePower(Aircraft* aircraft) override;

    struct Line {
        std::u16string label;
        std::u16string value;
        std::u16string unit;
    };
    struct Page {
        Line lines[4];
    };
    // The page of that index (0 to 3) as the aircraft stands now.
    void composePage(int index, Page& page) const;

    static constexpr std::uint32_t PAGE_MS = 10000;
    static constexpr int PAGES = 4;
    static constexpr int BACKGROUND_RESOURCE = 1008;
    static constexpr float LABEL_X = 10.0f;
    static constexpr float VALUE_RIGHT = 190.0f;  // values end, and units begin, here
    // GDI+ keeps a sixth of the font's size clear before and after a text
    // drawn at a point, which the drawing layer does not: the page adds it,
    // so that a value and its unit stand apart as on the panel.
    static constexpr float TEXT_MARGIN = 18.0f / 6;
    static constexpr float LINE_Y[4] = {25, 55, 85, 115};
    static constexpr double MPH_PER_KT = 1.150779;
    static constexpr double KMH_PER_KT = 1.852;

    platform::gfx::SolidBrush textBrush{platform::gfx::Color(0xFFFFFFFF)};
    platform::gfx::FontFamily arialNarrow;
    platform::gfx::Font font16;
    platform::gfx::Font font18;  // the pages'
    platform::gfx::Font font20;
    platform::gfx::Font font22;
    // The aircraft whose air data the pages show, from the last update.
    Aircraft* aircraft;
    // When the last page was drawn (module clock, ms), compared as an
    // unsigned difference; nothing before the first page.
    std::int32_t lastPageTime = INT32_MIN;
    bool pageDrawn = false;
    std::int32_t pageIndex = 0;

private:
    void airPage(bool metric, Page& page) const;
    void routePage(bool metric, Page& page) const;
    // The route's time to go, s; false when the plan cannot give one.
    bool remainingTime(double& seconds) const;
    void drawPage(platform::gfx::Graphics& graphics, const Page& page);

    FmsParser parser;
    platform::gfx::StringFormat rightAligned;
    Page page;
};
