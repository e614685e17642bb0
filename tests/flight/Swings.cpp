#include "tests/flight/Swings.h"

#include <cmath>

void Swings::add(double now, double value) {
    if (!started_) {
        started_ = true;
        anchor_ = extreme_ = value;
        extremeTime_ = now;
        return;
    }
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
        if (std::fabs(extreme_ - anchor_) >= size_) ends_.push_back(extremeTime_);
        anchor_ = extreme_;
        direction_ = -direction_;
        extreme_ = value;
        extremeTime_ = now;
    }
}

int Swings::count(double now) {
    while (!ends_.empty() && ends_.front() < now - window_) ends_.pop_front();
    return int(ends_.size()) + (started_ && std::fabs(extreme_ - anchor_) >= size_ ? 1 : 0);
}
