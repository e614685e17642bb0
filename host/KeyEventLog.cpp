/*
 * Keeps the latest events in a vector that grows to capacity and then works as a ring, where event
 * n sits at n % capacity. total_ keeps counting, so lookups go by event number since the last
 * clear.
 */
#include "host/KeyEventLog.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace host {

// A capacity of 0 becomes 1, so the modulo never divides by zero.
KeyEventLog::KeyEventLog(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

void KeyEventLog::push(std::uint32_t event, std::uint32_t value) {
    if (events_.size() < capacity_)
        events_.emplace_back(event, value);
    else
        events_[total_ % capacity_] = Event(event, value);
    ++total_;
}

void KeyEventLog::clear() {
    events_.clear();
    total_ = 0;
}

const KeyEventLog::Event& KeyEventLog::operator[](std::size_t i) const {
    if (i >= total_ || i < firstKept())
        throw std::out_of_range("key event " + std::to_string(i) + " is not kept: the log holds events " +
                                std::to_string(firstKept()) + " to " + std::to_string(total_) + " (exclusive)");
    return events_[i % capacity_];
}

std::vector<KeyEventLog::Event> KeyEventLog::since(std::size_t from) const {
    // `from` is clamped to the kept range. With capacity 4 and 10 events, since(2) starts at 6 and
    // since(12) is empty.
    return std::vector<Event>(const_iterator(this, std::clamp(from, firstKept(), total_)), end());
}

}  // namespace host
