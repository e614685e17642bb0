#pragma once

#include <fstream>
#include <string>

namespace host {

class World;

// A CSV file with one row per simulator frame, for a person to look at a
// flight (scripts/plot draws it). Headings and tracks are true; pitch is nose
// up positive and bank right wing down positive here, as a person reads them;
// height is the wheels' above the ground.
class FlightTrace {
public:
    bool open(const std::string& path, std::string& error);
    bool isOpen() const { return out_.is_open(); }
    void row(double time, const World& world);
    void close();

    static const char* header();

private:
    std::ofstream out_;
};

}  // namespace host
