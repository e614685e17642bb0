// The localizer of flight.sql's ILS 05 at XTAL met from an intercept heading
// with APP armed on the MCP, in the calm and in the whole flight's wind: it
// is captured, and passed by no more than the capture law's own turn gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "guidance/AutopilotModes.h"
#include "host/world/Earth.h"
#include "host/world/FlightQuantities.h"
#include "module/SystemQueries.h"
#include "systems/Radio.h"
#include "tests/flight/IlsTuning.h"
#include "tests/flight/SweepReport.h"
#include "tests/flight/TraceFile.h"
#include "tests/guidance/AutopilotBed.h"
#include "tests/support/ScenarioRun.h"

namespace {

// ITAL's antenna and runway 05's threshold (flight.sql); its course, true.
const host::GeoPoint ITAL_ANTENNA{48.609818, 9.418296};
const host::GeoPoint THRESHOLD_05{48.59, 9.385};
constexpr double ITAL_COURSE = 48;
constexpr double WORLD_VARIATION = 2;  // east

// NM off the localizer's course line, positive left of it inbound.
double offCourseNm(const host::GeoPoint& p) {
    return host::distanceNm(ITAL_ANTENNA, p) *
           std::sin((host::courseDeg(ITAL_ANTENNA, p) - ITAL_COURSE - 180) * host::kDegToRad);
}

// logic734 on CMD A with the A/T at `heading` (true), level at 4000 ft and
// 210 kt in ALT HOLD on HDG SEL, in flight.sql's world with a wind from the
// start ("wind 0 0" the calm).
class LocalizerIntercept : public EngagedBed {
public:
    LocalizerIntercept(const host::GeoPoint& at, double heading, const std::string& wind)
        : EngagedBed({210, 4000, heading}, true, {{"IRS/enableDrift", "0"}}, [&](TestBed& b) {
              b.sim().world().flight.state.position = at;
              const ScenarioOutcome world = runScenario(b, "navdb flight.sql\nvariation 2\n" + wind);
              EXPECT_TRUE(world.ok) << world.error;
              b.sim().useFolderDatabase();
          }) {
        ap->setMcpAltitude(4000);
        ap->setMcpIas(210);
        ap->pressAltHold();
        run("call autopilot adjustHeading " +
            std::to_string(int(std::lround(heading - WORLD_VARIATION)) - int(ap->mcpHeading)) +
            "\ncall autopilot pressHdgSel\n");
    }
    void run(const std::string& lines) { runLines(bed, lines); }
    double dots() {
        double value = NAN;
        host::FlightQuantities::value(world(), "loc dots", value);
        return value;
    }
};

// What the flight from APP's arming showed.
struct LocalizerCaptureSeen {
    bool captured = false;
    double secondsToCapture = NAN;   // from APP's arming
    double dotsAtCapture = NAN;
    bool crossedUncaptured = false;  // the course line crossed before the capture
    double passedByNm = 0;           // beyond the course line after the capture
    double allowedNm = 0;            // what the capture law's turn gives
    int reversals = 0;               // crossings of the course line after the capture
    double endDots = NAN;            // at the end
    double worstBank = 0;
};

// APP pressed once the localizer is received, then flown until `after`
// seconds past the capture (300 s at most to it). The capture law turns at
// 1.9 dots whatever the angle, at up to the bank limit once the roll's rate
// has brought the bank there: from the capture's distance off the course,
// its turn passes the course by at most R (1 - cos a) plus the closure while
// the bank builds, less that distance (R the radius at the bank limit, at
// the true airspeed plus the wind).
LocalizerCaptureSeen flyTheCapture(LocalizerIntercept& b, double windKnots, double after) {
    b.flyUntil(300, [&] { return isLocalizerValid(b.aircraft, 1); }, [] {});
    b.run("call autopilot pressApp\nrun 0.05\nexpect call autopilot getArmedRollMode 2\n");
    LocalizerCaptureSeen seen;
    const double startSide = offCourseNm(b.world().flight.state.position) > 0 ? 1 : -1;
    double t = 0, capturedAt = 0, lastSide = startSide;
    b.flyUntil(300 + after, [&] { return seen.captured ? t > capturedAt + after : t > 300; }, [&] {
        t += 0.05;
        const host::FlightState& s = b.world().flight.state;
        const double off = offCourseNm(s.position);
        if (!seen.captured && b.ap->rollMode == ROLL_VOR_LOC) {
            seen.captured = true;
            capturedAt = seen.secondsToCapture = t;
            seen.dotsAtCapture = b.dots();
            const double angle = std::min(90.0, std::fabs(host::wrap180(s.track - ITAL_COURSE)));
            const double feetPerSecond = (s.trueAirspeed + windKnots) * host::kFtPerSecPerKnot;
            const double radiusNm = feetPerSecond * feetPerSecond /
                                    (host::kGravity * std::tan(b.ap->maxBank * host::kDegToRad)) / host::kFeetPerNm;
            const double rollSeconds = b.ap->maxBank / b.ap->rollRateController.maxOutput;
            seen.allowedNm = std::max(0.0, radiusNm * (1 - std::cos(angle * host::kDegToRad)) +
                                               s.groundSpeed / 3600 * rollSeconds * std::sin(angle * host::kDegToRad) -
                                               std::fabs(off));
        }
        if (!seen.captured) {
            seen.crossedUncaptured |= off * startSide < 0;
            return;
        }
        seen.passedByNm = std::max(seen.passedByNm, -off * startSide);
        seen.worstBank = std::max(seen.worstBank, std::fabs(s.bank));
        // A crossing counts once the aircraft stands 0.1 dot (1/10 degree) beyond.
        const double margin = host::distanceNm(ITAL_ANTENNA, s.position) * std::tan(0.1 * host::kDegToRad);
        if (off * lastSide < -margin) {
            ++seen.reversals;
            lastSide = -lastSide;
        }
    });
    seen.endDots = b.dots();
    return seen;
}

// An intercept: `angle` degrees to the localizer, from its left (`side` -1,
// turning right onto it, as the whole flight's crew) or its right, meeting
// its course `out` NM from the threshold, placed 0.2 NM beyond its full
// scale.
struct InterceptCase {
    double angle;
    int side;
    double out;
    bool windy;
    bool corner;
};

std::string interceptName(const InterceptCase& c) {
    char name[96];
    std::snprintf(name, sizeof name, "%.0f deg from the %s, %.0f NM out, %s", c.angle, c.side < 0 ? "left" : "right",
                  c.out, c.windy ? "wind 330/12" : "calm");
    return name;
}

std::vector<InterceptCase> interceptGrid() {
    std::vector<InterceptCase> grid;
    for (bool windy : {true, false})
        for (int side : {-1, 1})
            for (double out : {8.0, 12.0, 16.0, 20.0})
                for (double angle : {15.0, 30.0, 45.0, 60.0, 90.0})
                    // The whole flight's 30 degrees from the left far out,
                    // in its wind and in the calm, and the largest pass by:
                    // 90 degrees close in, the wind behind the turn.
                    grid.push_back({angle, side, out, windy,
                                    (angle == 30 && side < 0 && out == 20) ||
                                        (windy && angle == 90 && side > 0 && out == 8)});
    return sweepCasesFlown(grid);
}

class LocalizerSweepCapture : public ::testing::TestWithParam<InterceptCase> {};

}  // namespace

TEST_P(LocalizerSweepCapture, IsMadeAndPassesByNoMoreThanItsTurnGives) {
    const InterceptCase& c = GetParam();
    const double heading = ITAL_COURSE + c.side * c.angle;
    const host::GeoPoint crossing = host::travel(THRESHOLD_05, ITAL_COURSE + 180, c.out);
    const double antennaNm = host::distanceNm(ITAL_ANTENNA, crossing);
    const double fullScaleNm = antennaNm * std::tan(2.5 * host::kDegToRad) + 0.2;
    const host::GeoPoint start =
        host::travel(crossing, heading + 180, fullScaleNm / std::sin(c.angle * host::kDegToRad));
    LocalizerIntercept b(start, heading, c.windy ? "wind 330 12\n" : "wind 0 0\n");
    traceFlight(b.bed, "localizer capture " + interceptName(c));
    b.run(ilsTunedByTheCrew(b.aircraft, 1) + ilsTunedByTheCrew(b.aircraft, 2) +
          "expect call radio1 isNavAutoTuneEnabled 0\n");
    const LocalizerCaptureSeen seen = flyTheCapture(b, c.windy ? 12 : 0, 150);
    std::printf("localizer capture %s: at %.2f dots, passed by %.3f NM (allowed %.3f), %d reversals, %.2f dots "
                "at the end, bank %.1f\n",
                interceptName(c).c_str(), seen.dotsAtCapture, seen.passedByNm, seen.allowedNm, seen.reversals,
                seen.endDots, seen.worstBank);
    const std::vector<SweepFigure> figures = {
        {"notCaptured", seen.captured ? 0.0 : 1.0, 0},
        {"crossedUncaptured", seen.crossedUncaptured ? 1.0 : 0.0, 0},
        {"passedByBeyondTurnNm", seen.passedByNm - seen.allowedNm, 0.05},
        {"reversals", double(seen.reversals), 2},
        {"endDots", std::fabs(seen.endDots), 0.25},
        {"bankOverLimitDeg", seen.worstBank - b.ap->maxBank, 1},
    };
    EXPECT_EQ(reportSweepCase("localizer", "capture: " + interceptName(c), figures), "");
}

INSTANTIATE_TEST_SUITE_P(, LocalizerSweepCapture, ::testing::ValuesIn(interceptGrid()));

// The whole flight's intercept (fly 4000 210 18 48.318529 9.079807: 30
// degrees to the localizer, HDG SEL 016) in its wind, 2 NM farther back so
// that the FMS's next tuning surely falls between APP and the capture, with
// the ILS dialled into the active windows of receivers left to the FMS.
// The FMS tunes those anew every two minutes while the roll mode is not
// VOR/LOC: armed, the receivers went to TAL (112.70, the nearest VOR-DME)
// 117 s after APP, the localizer 2.39 dots out, and the deviation read as
// TAL's jumped to +2 dots; the aircraft crossed the localizer uncaptured.
TEST(LocalizerCapture, AnIlsDialledOnReceiversLeftToTheFmsIsKeptWhileAppIsArmed) {
    const host::GeoPoint wholeFlightIntercept{48.318529, 9.079807};
    LocalizerIntercept b(host::travel(wholeFlightIntercept, 18 + 180, 2), 18, "wind 330 12\n");
    traceFlight(b.bed, "localizer capture, the ILS on receivers left to the FMS");
    for (int receiver : {1, 2}) {
        const Radio::Half& half = receiver == 1 ? b.aircraft->radio()->half1 : b.aircraft->radio()->half2;
        int mhz = 0, khz = 0;
        std::sscanf(half.navActiveText.c_str(), "%d.%d", &mhz, &khz);
        b.run("call radio" + std::to_string(receiver) + " adjustNavActiveFrequency " + std::to_string(109 - mhz) +
              " " + std::to_string(900 - khz * 10) + "\nrun 0.2\nexpect call radio" + std::to_string(receiver) +
              " isNavAutoTuneEnabled 1\n");
    }
    const LocalizerCaptureSeen seen = flyTheCapture(b, 12, 60);
    std::printf("localizer on receivers left to the FMS: captured %.0f s after APP at %.2f dots, passed by %.3f NM, "
                "receivers on %s and %s\n",
                seen.secondsToCapture, seen.dotsAtCapture, seen.passedByNm, b.aircraft->radio()->half1.ident().c_str(),
                b.aircraft->radio()->half2.ident().c_str());
    EXPECT_GT(seen.secondsToCapture, 120) << "the FMS's two-minute tuning falls before the capture";
    EXPECT_TRUE(seen.captured);
    EXPECT_FALSE(seen.crossedUncaptured);
    EXPECT_LE(seen.passedByNm, seen.allowedNm + 0.05);
    EXPECT_EQ(b.aircraft->radio()->half1.ident(), "ITAL");
    EXPECT_EQ(b.aircraft->radio()->half2.ident(), "ITAL");
    EXPECT_LT(std::fabs(seen.endDots), 0.25);
}
