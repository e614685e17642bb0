#include "host/KeyEvents.h"

#include <algorithm>
#include <array>

namespace host {

void KeyEvents::send(std::uint32_t event, std::uint32_t value) {
    log.push(event, value);
    auto reactions = reactions_.equal_range(event);
    for (auto it = reactions.first; it != reactions.second; ++it) it->second(value);
    for (const auto& listener : listeners_) listener(event, value);
    if (onEvent) onEvent(event, value);
    // A handler may register or unregister others while it runs: each event
    // goes to the handlers there were when it was sent, copied onto the
    // stack while they are few, since events come many times a frame.
    using Handler = std::pair<KeyEventHandler, void*>;
    constexpr std::size_t ON_STACK = 8;
    if (handlers_.size() <= ON_STACK) {
        std::array<Handler, ON_STACK> copy;
        const std::size_t count = handlers_.size();
        std::copy(handlers_.begin(), handlers_.end(), copy.begin());
        for (std::size_t i = 0; i < count; ++i) copy[i].first(std::int32_t(event), value, copy[i].second);
        return;
    }
    const std::vector<Handler> copy = handlers_;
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
