#pragma once

#include <string>

#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "module/Aircraft.h"
#include "tests/systems/ElectricRig.h"

// The aircraft stepped like the main loop, with the electrical network on
// readings the test sets, so that the test chooses when the FMC has power:
// the generators stand for any source that brings the TRs on line.
class FmsRig : public ElectricRig {
public:
    explicit FmsRig(const std::function<void(TestBed&)>& prepare = nullptr)
        : ElectricRig(-1, {}, 0.1, prepare), fms(*aircraft->fms()) {}

    // The generators on or off line; the FMC follows at the next tick.
    void powerOn() { generatorsOnLine(); }
    void powerOff() {
        world().engineBurning[0] = world().engineBurning[1] = false;
        tick();
    }

    // A new Fms in slot 21 in place of the one there, as at a module's first
    // tick; the old one's connection is closed with it.
    Fms& freshFms() {
        delete aircraft->systems[SLOT_FMS];
        Fms* made = new Fms;
        aircraft->systems[SLOT_FMS] = made;
        return *made;
    }
    void setDate(int day, int month, int year) { bed.sim().date().setDate(day, month, year, bed.sim().simTime()); }

    // The screen's row as text, trailing blanks removed.
    static std::string row(int r) {
        std::string text;
        for (int c = 0; c < CDU_COLUMNS; ++c) text += char(cduScreen[r * CDU_COLUMNS + c].character);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    void type(const std::string& text) {
        for (char c : text) fms.enterChar(char16_t(static_cast<unsigned char>(c)));
    }
    // The scratchpad line as the next render draws it.
    std::string scratchpadLine() {
        fms.renderPage();
        return row(SCRATCHPAD_ROW);
    }

    Fms& fms;
};
