#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace host {

class FlightQuantities;
class World;

// What the trace shows of the cockpit beside the world: read from the module
// and the simulator's stores each frame (zeros without a module).
struct CockpitRow {
    std::uint64_t keyEvents = 0;     // key events sent so far
    std::uint64_t keyEventHash = 0;  // FNV-1a over each event's id and value, in order
    int pitchMode = 0, rollMode = 0, armedPitchMode = 0, armedRollMode = 0, atMode = 0;
    int cmdA = 0, cmdB = 0;          // 0 off, 1 CMD, 2 CWS
    int fd1 = 0, fd2 = 0;
    int masterCaution = 0;
    std::uint32_t annunciators = 0;  // a bit per lit annunciator channel
    int exec = 0, msg = 0;
    std::uint64_t cduHash = 0;       // FNV-1a over the CDU screen's cells
};

// A CSV file with one row per simulator frame, for a person to look at a
// flight (scripts/plot draws it) and for comparing two runs byte for byte.
// Headings and tracks are true; pitch is nose up positive and bank right
// wing down positive here, as a person reads them; height is the wheels'
// above the ground. Reals are written "%.17g" in the C locale, whatever the
// process's locale, so that a row tells every bit.
class FlightTrace {
public:
    bool open(const std::string& path, std::string& error);
    bool isOpen() const { return out_.is_open(); }
    // A row at most every this many seconds of simulated time (0: every
    // frame): the first frame at or past each multiple of it, so that the
    // rows keep their times whatever the frames' lengths.
    void setEvery(double seconds) { every_ = seconds > 0 ? seconds : 0; }
    // Whether the frame at this time gets a row; asked once a frame.
    bool due(double time);
    void row(double time, const World& world, const CockpitRow& cockpit);
    void close();

    static const char* header();

private:
    std::ofstream out_;
    std::string line_;
    double every_ = 0;
    double nextRowAt_ = -1;  // before any frame
};

}  // namespace host
