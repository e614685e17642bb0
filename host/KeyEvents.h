#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "host/KeyEventLog.h"
#include "platform/sim/SimTypes.h"

namespace host {

// The simulator's key events: every event, from the module or injected, is
// logged (the latest are kept), reaches the simulator's own reactions (its switches, SimSwitches,
// then its world), then onEvent, then every handler the module registered.
class KeyEvents {
public:
    void send(std::uint32_t event, std::uint32_t value);
    void addReaction(std::uint32_t event, std::function<void(std::uint32_t value)> reaction);
    // A reaction to every event (the world takes those it carries out).
    void addListener(std::function<void(std::uint32_t event, std::uint32_t value)> listener);
    void registerHandler(KeyEventHandler handler, void* user);
    void unregisterHandler(KeyEventHandler handler, void* user);

    // Every event in order: event, value.
    KeyEventLog log;
    // How the simulator itself reacts to an event (set by tests and the world).
    std::function<void(std::uint32_t, std::uint32_t)> onEvent;

private:
    std::vector<std::pair<KeyEventHandler, void*>> handlers_;
    std::multimap<std::uint32_t, std::function<void(std::uint32_t)>> reactions_;
    std::vector<std::function<void(std::uint32_t, std::uint32_t)>> listeners_;
};

}  // namespace host
