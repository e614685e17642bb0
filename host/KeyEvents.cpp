#include "host/KeyEvents.h"

namespace host {

void KeyEvents::send(std::uint32_t event, std::uint32_t value) {
    log.push(event, value);
    auto reactions = reactions_.equal_range(event);
    for (auto it = reactions.first; it != reactions.second; ++it) it->second(value);
    for (const auto& listener : listeners_) listener(event, value);
    if (onEvent) onEvent(event, value);
    // A handler may register or unregister others while it runs.
    auto copy = handlers_;
    for (const auto& h : copy) h.first(std::int32_t(event), value, h.second);
}

void KeyEvents::addReaction(std::uint32_t event, std::function<void(std::uint32_t)> reaction) {
    reactions_.emplace(event, std::move(reaction));
}

void KeyEvents::addListener(std::function<void(std::uint32_t, std::uint32_t)> listener) {
    listeners_.push_back(std::move(listener));
}

void KeyEvents::registerHandler(KeyEventHandler handler, void* user) { handlers_.emplace_back(handler, user); }

void KeyEvents::unregisterHandler(KeyEventHandler handler, void* user) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
        if (it->first == handler && it->second == user) {
            handlers_.erase(it);
            return;
        }
}

}  // namespace host
