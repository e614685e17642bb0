// The bundled whole flight on the 737-300 and 737-500 builds, through simhost
// from cold and dark to a stop at XTAL with the engines off: each build's own
// IDENT, weights, takeoff speeds, bugs and thrust rating, the hand-flown
// climb-out, VREF and the approach speed, the touchdown. The 737-400 flies it
// on the linked module (tests/flight/FlightBoundsTest.cpp).
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "tests/support/TestBed.h"

namespace {

// The lines of simhost's output that tell why a run went wrong.
std::string complaints(const std::string& out) {
    std::istringstream lines(out);
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        if (line.find(": FAILED: ") != std::string::npos || line.rfind("simhost:", 0) == 0) kept += line + "\n";
    return kept;
}

// identRow: the build's own IDENT line, which shows that its lines ran.
void flyWholeFlight(int build, const std::string& identRow) {
    TempFolder work;
    const std::string command = std::string(SIMHOST_EXE) + " --variant " + std::to_string(build) + " --out " +
                                work.path() + " " + SCENARIO_DIR + "/whole-flight.scn > " + work.path() +
                                "/run.txt 2>&1";
    const int rc = std::system(command.c_str());
    const std::string out = work.read("run.txt");
    EXPECT_EQ(rc, 0) << complaints(out);
    EXPECT_NE(out.find("ok: cdu row 2 = '" + identRow + "'"), std::string::npos) << "not the " << build << " build";
}

}  // namespace

TEST(Simhost, The737300FliesTheWholeFlight) { flyWholeFlight(733, "737-300              22K"); }

TEST(Simhost, The737500FliesTheWholeFlight) { flyWholeFlight(735, "737-500              20K"); }
