#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "displays/Ehsi.h"
#include "platform/gfx/DeviceContext.h"

// An EHSI with no aircraft behind it: its readings of the neighbours are the
// test's, every draw draws and each click is counted. It starts in the air
// heading and tracking 090 (magnetic and true alike) at 280 kt with a
// navigating IRS, a powered FMS at 50 N 10 E and every option off.
class EhsiRig {
public:
    class CountingEhsi : public Ehsi {
    public:
        explicit CountingEhsi(int side) : Ehsi(nullptr, side) {}
        bool isFrameDue() override { return true; }
        int clicks = 0;

    protected:
        void click() override { ++clicks; }
    };

    explicit EhsiRig(int side = 1) : ehsi(side), n(ehsi.neighbours) {
        n.now = 100000;
        for (EhsiIrsReading* irs : {&n.irs, &n.irsUnit[0], &n.irsUnit[1]}) {
            irs->unpowered = false;
            irs->state = 7;
            irs->attitudeInvalid = irs->positionInvalid = irs->groundSpeedInvalid = false;
            irs->magneticTrack = irs->trueTrack = irs->referenceHeading = irs->trueHeading = 90;
            irs->magneticReference = true;
            irs->latitude = 50;
            irs->longitude = 10;
        }
        n.trueAirspeed = 300;
        n.gpsGroundSpeed = 280;
        n.gpsTrack = 90;
        n.mcpHeading = 90;
        n.fms.powered = true;
        n.fms.latitude = 50;
        n.fms.longitude = 10;
        for (auto& t : n.fms.trend) {
            t[0] = 50;
            t[1] = 10;
        }
        ehsi.step();
    }

    // One draw on the readings, its calls recorded.
    void draw() {
        dc.clearCalls();
        dc.startRecording();
        ehsi.drawOnReadings(&dc, false);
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
    std::vector<platform::gfx::RecordedCall> texts(const std::u16string& text) const {
        std::vector<platform::gfx::RecordedCall> out;
        for (const auto& c : calls(platform::gfx::Call::DrawString))
            if (c.text == text) out.push_back(c);
        return out;
    }
    bool shows(const std::u16string& text) const { return !texts(text).empty(); }
    // The first text drawn that begins with the prefix; empty when none.
    std::u16string textStartingWith(const std::u16string& prefix) const {
        for (const auto& c : calls(platform::gfx::Call::DrawString))
            if (c.text.rfind(prefix, 0) == 0) return c.text;
        return {};
    }

    CountingEhsi ehsi;
    EhsiNeighbours& n;
    platform::gfx::DeviceContext dc{460, 540};
};

inline bool nearly(float a, float b, float tolerance = 0.05f) { return std::fabs(a - b) <= tolerance; }

inline std::string pointText(const platform::gfx::PointF& p) {
    return "(" + std::to_string(p.X) + ", " + std::to_string(p.Y) + ")";
}
