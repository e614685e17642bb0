#pragma once

#include <cmath>
#include <deque>

// Swings of a value with hysteresis: a turning point counts once the value
// has come back `size` from its extreme, and a swing is a move of `size` or
// more between two turning points (the one under way counts as soon as it is
// one). Counted within the last `window` seconds.
//
// Made `oscillating`, only the swings of an oscillation count: each within
// the window from its turning point to its end (a drift that took longer is
// no swing of the minute), and each coming back to within `size` of the
// turning point two before it. A swing that falls short of that is a move to
// a new level (a pitch-over, a turn's pitch and its return, the nose
// following the speed as thrust comes in), and the count begins anew with it:
// moves from one level to another are not one oscillation, however close
// they follow each other.
class Swings {
public:
    Swings(double size, double window, bool oscillating = false)
        : size_(size), window_(window), oscillating_(oscillating) {}
    void add(double now, double value);
    int count(double now);
    // Kept in place: the watch restarts it every frame off the path, and a
    // fresh deque costs two allocations.
    void restart() {
        started_ = false;
        anchor_ = anchorTime_ = extreme_ = extremeTime_ = 0;
        before_ = NAN;
        direction_ = 0;
        ends_.clear();
    }

private:
    // Whether the swing from anchor_ to extreme_ comes back to the turning
    // point before it (or has none before it to come back to).
    bool comesBack() const { return std::isnan(before_) || (extreme_ - before_) * direction_ >= -size_; }

    double size_, window_;
    bool oscillating_;
    bool started_ = false;
    double anchor_ = 0;   // the value at the last turning point
    double anchorTime_ = 0;
    double before_ = NAN;  // the one before it; NaN none yet
    double extreme_ = 0;  // the furthest it went since, in direction_
    double extremeTime_ = 0;
    int direction_ = 0;   // +1 rising, -1 falling, 0 not yet known
    struct Swing {
        double from, to;  // s, its turning point and its end
    };
    std::deque<Swing> ends_;
};
