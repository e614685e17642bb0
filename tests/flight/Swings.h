#pragma once

#include <deque>

// Swings of a value with hysteresis: a turning point counts once the value
// has come back `size` from its extreme, and a swing is a move of `size` or
// more between two turning points (the one under way counts as soon as it is
// one). Counted within the last `window` seconds.
class Swings {
public:
    Swings(double size, double window) : size_(size), window_(window) {}
    void add(double now, double value);
    int count(double now);
    // Kept in place: the watch restarts it every frame off the path, and a
    // fresh deque costs two allocations.
    void restart() {
        started_ = false;
        anchor_ = extreme_ = extremeTime_ = 0;
        direction_ = 0;
        ends_.clear();
    }

private:
    double size_, window_;
    bool started_ = false;
    double anchor_ = 0;   // the value at the last turning point
    double extreme_ = 0;  // the furthest it went since, in direction_
    double extremeTime_ = 0;
    int direction_ = 0;   // +1 rising, -1 falling, 0 not yet known
    std::deque<double> ends_;
};
