#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/Variables.h"
#include "host/world/FlightQuantities.h"
#include "host/world/FlightTrace.h"
#include "host/world/World.h"
#include "platform/sim/SimTypes.h"

namespace host {

class FsuipcStore;
class Joysticks;
class KeyEvents;

// Ties the world to the simulator's stores: the key events and FSUIPC
// offsets that move its controls, joystick 0, and every token and aircraft
// variable it shows the module, written once a frame.
class WorldBinding {
public:
    WorldBinding(World& world, Variables& variables, KeyEvents& keyEvents, FsuipcStore& fsuipc,
                 Joysticks& joysticks);
    WorldBinding(const WorldBinding&) = delete;
    WorldBinding& operator=(const WorldBinding&) = delete;

    // One simulator frame: the pilot's joystick, the world's steps (none
    // while paused), then what the module reads; the trace gets its row.
    void frame(double seconds, bool paused, double simTime);
    // The world's state into the tokens and aircraft variables.
    void publish();
    // After the world was changed between frames: what the receivers get
    // there, then publish.
    void refresh();

    // The object table 0x19's further function returns: it fails the
    // simulator's radios (values 335 and 331, shown in tokens 277 and 273).
    SimValueSetter* valueSetter() { return &failures_; }

    FlightQuantities quantities;
    FlightTrace trace;
    // Fills the trace's cockpit columns for a frame's row (the simulator's).
    std::function<void(CockpitRow&)> readCockpit;

    enum : std::uint32_t {
        FSUIPC_THROTTLE_1 = 0x088C,
        FSUIPC_THROTTLE_2 = 0x0924,
        FSUIPC_ELEVATOR = 0x0BB2,
        FSUIPC_AILERON = 0x0BB6,
        FSUIPC_TRIM = 0x0BC0,
        FSUIPC_AXIS_DISCONNECT = 0x310A,  // 0x01 elevator, 0x02 ailerons
    };

private:
    class RadioFailures : public SimValueSetter {
    public:
        RadioFailures(Variables& variables, Reception& reception) : variables_(variables), reception_(reception) {}
        void setValue(std::int32_t id, const std::int32_t* values, std::int32_t count) override;

    private:
        Variables& variables_;
        Reception& reception_;
    };

    class Writer;

    void fsuipcWritten(std::uint32_t offset, std::uint32_t size);
    void readJoystick();

    World& world_;
    Variables& variables_;
    FsuipcStore& fsuipc_;
    Joysticks& joysticks_;
    RadioFailures failures_;
    bool joystickSeen_ = false;
    std::uint32_t joystickX_ = 0, joystickY_ = 0;
    // The entries publish writes, in its order, found at its first run.
    std::vector<double*> varSlots_;
    std::vector<Variables::TokenEntry*> tokenSlots_;
    std::string idents_[2];
};

}  // namespace host
