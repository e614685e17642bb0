/*
 * add tracks the latest turning point and the extreme since, storing each finished swing; count
 * drops swings older than the window and adds the one under way.
 */
#include "tests/flight/Swings.h"

#include <cmath>

void Swings::add(double now, double value) {
    if (!started_) {
        started_ = true;
        anchor_ = extreme_ = value;
        anchorTime_ = extremeTime_ = now;
        return;
    }
    // The direction waits for the first value that differs from the first sample.
    if (direction_ == 0) {
        if (value != anchor_) {
            direction_ = value > anchor_ ? 1 : -1;
            extreme_ = value;
            extremeTime_ = now;
        }
    } else if ((value - extreme_) * direction_ > 0) {
        extreme_ = value;
        extremeTime_ = now;
    } else if ((extreme_ - value) * direction_ >= size_) {
        if (std::fabs(extreme_ - anchor_) >= size_) {
            // A swing that fails to come back starts the count anew.
            if (oscillating_ && !comesBack()) ends_.clear();
            ends_.push_back({anchorTime_, extremeTime_});
        }
        before_ = anchor_;
        anchor_ = extreme_;
        anchorTime_ = extremeTime_;
        direction_ = -direction_;
        extreme_ = value;
        extremeTime_ = now;
    }
}

int Swings::count(double now) {
    const auto begun = [&](const Swing& s) { return oscillating_ ? s.from : s.to; };
    while (!ends_.empty() && begun(ends_.front()) < now - window_) ends_.pop_front();
    const bool underWay = started_ && std::fabs(extreme_ - anchor_) >= size_ &&
                          (!oscillating_ || anchorTime_ >= now - window_);
    if (!underWay) return int(ends_.size());
    // The swing under way, and those before it where it comes back to them.
    return oscillating_ && !comesBack() ? 1 : int(ends_.size()) + 1;
}
