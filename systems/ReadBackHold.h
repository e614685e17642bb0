#pragma once

#include <cstdint>

// A setting the radio panel sends the simulator and mirrors back from it (a
// course, a frequency, the transponder code). The simulator shows a value
// sent only from a frame drawn after the key event, which may be the frame
// after the next: a knob turned again before then would go on from the copy
// the simulator still showed, and the turn before would be lost. So the
// mirror keeps what was sent for the frame it was sent in and the next.
class ReadBackHold {
public:
    // The value went out during the simulator's frame `frame`.
    void sent(std::int32_t frame) {
        sentAt_ = frame;
        held_ = true;
    }
    // Whether frame `frame` may take the simulator's value. Any other frame
    // count (a flight loaded, the counter restarted) ends the hold.
    bool readable(std::int32_t frame) {
        const std::int64_t since = std::int64_t(frame) - sentAt_;
        held_ = held_ && since >= 0 && since <= 1;
        return !held_;
    }

private:
    std::int32_t sentAt_ = 0;
    bool held_ = false;
};
