/*
 * Soak-test checks that look for NaN or infinite doubles in three places: values reported by the
 * aircraft's getter operations, values handed to the simulator, and numbers in drawing calls
 * recorded while each display draws. Each function returns readable "where = value" descriptions,
 * and an empty list means nothing was found. nonFiniteInDisplays draws every display with
 * recording on and passes the recorded calls to nonFiniteRecorded.
 */
#include "tests/soak/FiniteChecks.h"

#include <cmath>
#include <cstring>
#include <variant>

#include "host/Panel.h"
#include "host/Simulator.h"
#include "host/calls/CallTable.h"
#include "platform/gfx/DeviceContext.h"

namespace {

// A name counts as a getter if it starts with get, is or has followed by a capital, so "getSpeed"
// matches while "get" alone fails, because the terminating null is not a capital.
bool isGetter(const char* name) {
    for (const char* prefix : {"get", "is", "has"}) {
        const std::size_t n = std::strlen(prefix);
        // "isolate" is no getter: the prefix is followed by a capital.
        if (std::strncmp(name, prefix, n) == 0 && name[n] >= 'A' && name[n] <= 'Z') return true;
    }
    return false;
}

// How many integer arguments, 0 to 11, each one-argument getter is called with.
constexpr int INDEXES = 12;

void checkReal(std::vector<std::string>& found, double v, const std::string& where) {
    // The message uses std::to_string, so it reads like "name = nan" or "name = inf".
    if (!std::isfinite(v)) found.push_back(where + " = " + std::to_string(v));
}

}  // namespace

// A null root gives an empty list.
std::vector<std::string> nonFiniteGetters(IAircraft* root) {
    std::vector<std::string> found;
    if (!root) return found;
    for (const host::InterfaceTable* table : host::interfaceTables()) {
        void* target = table->find(root);
        if (!target) continue;
        for (const host::Operation& op : table->operations) {
            // Only getters taking no argument or one argument are called.
            if (!isGetter(op.name) || op.arity > 1) continue;
            // Where the operation has a via step it runs on the object that step returns; a null
            // result skips the operation.
            void* object = op.via ? op.via(target) : target;
            if (!object) continue;
            for (int i = 0; i < (op.arity == 0 ? 1 : INDEXES); ++i) {
                const std::string arg = std::to_string(i);
                // The index is passed as text, and only double results are checked; any other kind
                // of result is ignored.
                const host::CallResult r = op.run(object, &arg);
                const double* d = std::get_if<double>(&r);
                if (d && !std::isfinite(*d))
                    found.push_back(std::string(table->system) + " " + op.name +
                                    (op.arity ? "(" + arg + ")" : std::string()) + " = " + std::to_string(*d));
            }
        }
    }
    return found;
}

std::vector<std::string> nonFiniteHandedToSimulator(host::Simulator& sim) {
    std::vector<std::string> found;
    // Checks every named variable, then the fields of the aircraft data record.
    for (const auto& [name, value] : sim.variables().namedValues()) checkReal(found, value, "named " + name);
    const SimAircraftData& d = sim.aircraftData();
    checkReal(found, d.tank1Quantity, "data tank1Quantity");
    checkReal(found, d.tank2Quantity, "data tank2Quantity");
    checkReal(found, d.centreTankQuantity, "data centreTankQuantity");
    checkReal(found, d.staticThrust, "data staticThrust");
    checkReal(found, d.fuelFlowScalar, "data fuelFlowScalar");
    for (int i = 0; i < 4; ++i) checkReal(found, d.spoilers[i], "data spoilers[" + std::to_string(i) + "]");
    checkReal(found, d.bodyPitchRate, "data bodyPitchRate");
    // Pointer fields are checked only when set.
    if (d.flapRecord) {
        checkReal(found, d.flapRecord->angleA, "data flapRecord angleA");
        checkReal(found, d.flapRecord->angleB, "data flapRecord angleB");
    }
    if (d.recordZ) checkReal(found, *d.recordZ, "data recordZ");
    if (d.steeringLimit) checkReal(found, *d.steeringLimit, "data steeringLimit");
    return found;
}

std::vector<std::string> nonFiniteRecorded(const platform::gfx::DeviceContext& dc, const std::string& display) {
    std::vector<std::string> found;
    const auto& calls = dc.calls();
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const platform::gfx::RecordedCall& c = calls[i];
        // Each label names the display, the call's index and its numeric kind so a finding can be
        // traced to one drawing call.
        const std::string at = display + " call " + std::to_string(i) + " (kind " + std::to_string(int(c.call)) + ") ";
        auto points = [&](const std::vector<platform::gfx::PointF>& ps, const char* what) {
            for (const auto& p : ps) {
                checkReal(found, p.X, at + what + " x");
                checkReal(found, p.Y, at + what + " y");
            }
        };
        auto rect = [&](const platform::gfx::RectF& r, const char* what) {
            for (double v : {r.X, r.Y, r.Width, r.Height}) checkReal(found, v, at + what);
        };
        // Every field is checked on every call, whatever its kind.
        checkReal(found, c.penWidth, at + "pen width");
        for (double v : c.dashes) checkReal(found, v, at + "dash");
        points(c.points, "point");
        checkReal(found, c.fontPixels, at + "font size");
        rect(c.box, "box");
        checkReal(found, c.angle, at + "angle");
        for (const auto& shape : c.clip) points(shape.points, "clip");
        rect(c.clipBounds, "clip bounds");
        points(c.area, "text area");
    }
    return found;
}

std::vector<std::string> nonFiniteInDisplays(host::Simulator& sim, std::size_t* callsChecked) {
    std::vector<std::string> found;
    for (int s = FIRST_DISPLAY_SLOT; s <= LAST_DISPLAY_SLOT; ++s) {
        const auto slot = DisplaySlot(s);
        const host::Panel::Display* display = host::Panel::find(slot);
        platform::gfx::DeviceContext* dc = sim.panel().surface(slot);
        // Slots without both a display description and a surface are skipped.
        if (!display || !dc) continue;
        // Cleared first so only calls made by this draw are checked.
        dc->clearCalls();
        dc->startRecording();
        std::string error;
        // Any error text from drawing is not examined; only the recorded calls are.
        sim.panel().draw(sim.aircraft(), slot, error);
        dc->stopRecording();
        // Adds to the caller's count rather than resetting it, so the caller must initialise it.
        if (callsChecked) *callsChecked += dc->calls().size();
        for (std::string& f : nonFiniteRecorded(*dc, display->name)) found.push_back(std::move(f));
        // Cleared again so recorded calls do not build up across soak iterations.
        dc->clearCalls();
    }
    return found;
}
