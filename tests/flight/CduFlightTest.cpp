#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/ScenarioRun.h"
#include "tests/support/TestBed.h"

namespace {

// The bundled CDU flight on a bed up to LNAV and VNAV engaged at 3000 ft on
// the way to ELVAS, then PROGRESS read every READ_S of simulated time.
class CduFlight : public ::testing::Test {
protected:
    static constexpr double READ_S = 20.0;  // ours

    void SetUp() override {
        std::ifstream in(std::string(SCENARIO_DIR) + "/cdu-flight.scn");
        std::stringstream text;
        text << in.rdbuf();
        const std::string all = text.str();
        const std::string engaged = "expect call autopilot getRollMode 3";
        const size_t end = all.find('\n', all.find(engaged));
        ASSERT_NE(all.find(engaged), std::string::npos);
        const ScenarioOutcome outcome = runScenario(bed, all.substr(0, end + 1) + "cdu key PROG\nrun 0.2\n");
        ASSERT_TRUE(outcome.ok) << outcome.error;
        ASSERT_EQ(outcome.failures, 0) << outcome.out;
    }
    // The screen's rows after READ_S more seconds.
    std::vector<std::string> read() {
        const ScenarioOutcome outcome = runScenario(bed, "run " + std::to_string(READ_S) + "\nprint cdu\n");
        EXPECT_TRUE(outcome.ok) << outcome.error;
        return cduRows(outcome.out);
    }
    // The simulator's zulu time of day now, s.
    double zuluNow() {
        int day = 0, month = 0, year = 0;
        double second = 0;
        bed.sim().date().at(bed.sim().simTime(), day, month, year, second);
        return second;
    }
    double altitude() { return bed.sim().world().flight.state.altitude; }
    TestBed bed;
};

// A row's UTF-8 text from character column `from`, `count` characters (the
// degree sign is two bytes).
std::string columns(const std::string& row, int from, int count) {
    std::string out;
    int column = 0;
    for (size_t i = 0; i < row.size(); ++column) {
        const size_t length = (static_cast<unsigned char>(row[i]) & 0xE0) == 0xC0 ? 2 : 1;
        if (column >= from && column < from + count) out += row.substr(i, length);
        i += length;
    }
    return out;
}
int minutesOf(const std::string& hhmm) { return std::stoi(hhmm.substr(0, 2)) * 60 + std::stoi(hhmm.substr(2, 2)); }

TEST_F(CduFlight, ProgressCountsDownToElvasThenShowsItFlownAndTopOfDescentFallsWithTheDistanceFlown) {
    double lastDtg = 1e9;
    bool sequenced = false;
    int lastEta = -1;  // ELVAS's ETA at the last read before the crossing
    double lastTd = -1.0, lastDtgAtTd = -1.0;
    int lastTdMinutes = -1, tdReads = 0;
    for (int i = 0; i < 60 && !sequenced; ++i) {
        const std::vector<std::string> rows = read();
        ASSERT_EQ(rows.size(), 14u);
        ASSERT_EQ(rows[0], "        PROGRESS    1/2 ");
        if (columns(rows[4], 0, 5) == "ELVAS") {
            // The distance to go to the active waypoint falls between reads.
            const double dtg = std::stod(columns(rows[4], 9, 5));
            EXPECT_LE(dtg, lastDtg) << i;
            if (columns(rows[9], 0, 6) == "TO T/D") {
                // "HHMMZ/  ddNM": T/D comes nearer by the distance flown (ours: ±10 %
                // or the display's 1 NM), its time moves less than 2 minutes.
                const double td = std::stod(columns(rows[10], 6, 4));
                const int minutes = minutesOf(columns(rows[10], 0, 4));
                if (lastTd >= 0.0) {
                    const double flown = lastDtgAtTd - dtg;
                    EXPECT_NEAR(lastTd - td, flown, std::max(1.0, 0.1 * flown)) << rows[10];
                    EXPECT_LT(std::abs(minutes - lastTdMinutes), 2) << rows[10];
                    ++tdReads;
                }
                lastTd = td;
                lastDtgAtTd = dtg;
                lastTdMinutes = minutes;
            }
            lastDtg = dtg;
            lastEta = minutesOf(columns(rows[4], 14, 4));
            continue;
        }
        // Sequenced: FROM is ELVAS with its ATA at once, KOR next; the ATA
        // lies within a minute of the crossing, which the last ETA read at
        // most READ_S before it gives (ours).
        sequenced = true;
        EXPECT_EQ(columns(rows[2], 0, 5), "ELVAS") << rows[2];
        EXPECT_EQ(columns(rows[4], 0, 3), "KOR") << rows[4];
        ASSERT_EQ(columns(rows[2], 18, 1), "Z") << rows[2];
        EXPECT_LE(std::abs(minutesOf(columns(rows[2], 14, 4)) - lastEta), 1) << rows[2];
    }
    EXPECT_TRUE(sequenced);
    EXPECT_GE(tdReads, 3);
}

// CLB on the way up from 3000 ft to 15000 ft: T/C lies ahead, its time
// after now and within 15 minutes, moving less than 2 minutes between reads;
// its distance falls with every 2000 ft climbed, and between two reads rises
// by no more than a re-prediction on the tables learned in the climb moves
// it (4 NM); all bounds ours, the last 500 ft aside. At T/C, CLB turns into
// CRZ.
TEST_F(CduFlight, TopOfClimbAheadWhileClimbing) {
    const ScenarioOutcome page = runScenario(bed, "cdu key CLB\nrun 0.2\n");
    ASSERT_TRUE(page.ok) << page.error;
    double lastDistance = -1.0, lastAt = -1.0;
    double markAltitude = -1.0, markDistance = -1.0;  // the last 2000 ft step
    int reads = 0;
    bool cruise = false;
    for (int i = 0; i < 60 && !cruise; ++i) {
        const std::vector<std::string> rows = read();
        ASSERT_EQ(rows.size(), 14u);
        cruise = rows[0] == "  ACT ECON CRZ      1/1 ";
        if (cruise) break;
        ASSERT_EQ(rows[0], "  ACT ECON CLB      1/1 ");
        const double feet = altitude();
        if (feet > 14500.0) continue;
        // "HHMM.tZ/  ddNM", t in tenths of a minute.
        ASSERT_EQ(columns(rows[4], 16, 2), "Z/") << rows[4];
        const std::string time = columns(rows[4], 10, 6);
        const double at = minutesOf(time) * 60.0 + std::stoi(time.substr(5, 1)) * 6.0;
        const double distance = std::stod(columns(rows[4], 18, 4));
        const double now = zuluNow();
        EXPECT_GE(distance, 1.0) << rows[4] << " at " << feet << " ft";
        EXPECT_GT(at, now - 6.0) << rows[4] << " now " << now;
        EXPECT_LT(at, now + 15.0 * 60.0) << rows[4] << " now " << now;
        if (lastDistance >= 0.0) {
            EXPECT_LE(distance, lastDistance + 4.0) << rows[4];
            EXPECT_LT(std::abs(at - lastAt), 120.0) << rows[4];
        }
        if (markAltitude < 0.0 || feet >= markAltitude + 2000.0) {
            if (markAltitude >= 0.0) {
                EXPECT_LT(distance, markDistance) << rows[4] << " at " << feet << " ft";
            }
            markAltitude = feet;
            markDistance = distance;
        }
        lastDistance = distance;
        lastAt = at;
        ++reads;
    }
    EXPECT_GE(reads, 5);
    EXPECT_TRUE(cruise);
}

}  // namespace
