#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "displays/Pfd.h"
#include "platform/gfx/DeviceContext.h"

// An attitude display with no aircraft behind it: its readings of the
// neighbours are the test's, and every draw draws. It starts level at
// 250 kt and 5000 ft with every source valid and powered, no mode engaged.
class PfdRig {
public:
    class AlwaysDuePfd : public Pfd {
    public:
        explicit AlwaysDuePfd(int side) : Pfd(nullptr, side) {}
        bool isFrameDue() override { return true; }
    };

    explicit PfdRig(int side = 1) : pfd(side), n(pfd.neighbours) {
        n.now = 100000;
        n.irs.attitudeInvalid = n.irs.navInvalid = n.irs.positionInvalid = false;
        n.irs.state = 7;
        n.irs.groundSpeed = 260;
        n.air.ias = n.air.iasSmoothed = 250;
        n.air.mach = 0.41f;
        n.air.baroAltitude = 5000;
        n.air.maxSpeed = n.air.gearLimitSpeed = 340;
        n.air.flapPlacard = n.air.nextFlapPlacard = 340;
        n.air.upperManoeuvreLimit = 330;
        n.air.lowerManoeuvreSpeed = 180;
        n.air.minimumSpeed = 140;
        n.air.manoeuvreSpeed = 210;
        n.air.angleOfAttackLimit = 15;
        n.air.airspeedOff[0] = n.air.airspeedOff[1] = false;
        n.air.machOff[0] = n.air.machOff[1] = false;
        n.radioAltitude = 5000;
        n.displayedRadioAltitude = 5000;
        n.radioAltimeterPowered = true;
        n.onGround = false;
        n.annunciatorPower = true;
        n.modes.mcpIas = 250;
        pfd.step();
    }

    // One draw on the readings, its calls recorded.
    void draw() {
        dc.clearCalls();
        dc.startRecording();
        pfd.drawOnReadings(&dc, false);
        dc.stopRecording();
    }

    std::vector<platform::gfx::RecordedCall> calls(platform::gfx::Call kind) const {
        std::vector<platform::gfx::RecordedCall> out;
        for (const auto& c : dc.calls())
            if (c.call == kind) out.push_back(c);
        return out;
    }
    // The calls of a kind drawn in a colour (and a pen width, when given).
    std::vector<platform::gfx::RecordedCall> calls(platform::gfx::Call kind, platform::gfx::ARGB color,
                                                   float penWidth = 0) const {
        std::vector<platform::gfx::RecordedCall> out;
        for (const auto& c : calls(kind))
            if (c.color == color && (penWidth == 0 || c.penWidth == penWidth)) out.push_back(c);
        return out;
    }
    // The texts drawn, each with its device point.
    std::vector<platform::gfx::RecordedCall> texts(const std::u16string& text) const {
        std::vector<platform::gfx::RecordedCall> out;
        for (const auto& c : calls(platform::gfx::Call::DrawString))
            if (c.text == text) out.push_back(c);
        return out;
    }
    bool shows(const std::u16string& text) const { return !texts(text).empty(); }

    AlwaysDuePfd pfd;
    PfdNeighbours& n;
    platform::gfx::DeviceContext dc{460, 360};
};

inline std::string describe(const platform::gfx::PointF& p) {
    return "(" + std::to_string(p.X) + ", " + std::to_string(p.Y) + ")";
}
