#pragma once

// The aural warning unit as every system sees it: the one gate through which
// sounds play, by sound id, in the fixed slot order. A sound plays only while
// the unit has DC power, unless the caller forces it.
class IAws {
public:
    virtual bool play(int sound, bool force) = 0;
    virtual bool playLoop(int sound, bool force) = 0;
    virtual bool stop(int sound) = 0;
    virtual bool enqueue(int sound, bool force) = 0;

protected:
    ~IAws() = default;
};
