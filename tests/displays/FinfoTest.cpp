/*
 * Checks the flight information display's four pages of four label|value|unit lines. Pages 0 and 1
 * show altitude, ground speed, outside temperature and wind in imperial and metric units. Pages 2
 * and 3 show the distances from the origin and to the destination and the destination temperature,
 * with the remaining time on page 2 and the arrival time on page 3. Most tests set aircraft, FMS
 * or plan fields and read a line through FinfoBed::line, which composes the page afresh on every
 * call. The drawing tests instead record what draw paints and follow the page index, the module
 * clock and the power state across simulated time.
 */
#include "displays/Finfo.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "fms/Fms.h"
#include "module/Aircraft.h"
#include "platform/gfx/ImageResources.h"
#include "systems/Adc.h"
#include "systems/Electric.h"
#include "systems/Gps.h"
#include "systems/Irs.h"
#include "module/SystemQueries.h"
#include "tests/support/Colours.h"
#include "tests/support/FmsSetup.h"
#include "tests/support/RouteBuilder.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TestBed.h"

using namespace platform::gfx;

namespace {

constexpr ARGB FINFO_WHITE = 0xFFFFFFFF;
constexpr double NAN_ = std::numeric_limits<double>::quiet_NaN();

// Each UTF-16 unit is cast to a char and the degree sign is written as deg, so the expected
// strings can be plain ASCII.
std::string narrowFinfo(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out += c == u'\u00B0' ? std::string("deg") : std::string(1, char(c));
    return out;
}

// The flight information display of an aircraft with its engines running
// on a runway at 47 N 8 E.
struct FinfoBed {
    FinfoBed() {
        // Engines running with one second simulated, so the bus that powers the display is live
        // and the display and FMS pointers below can be read.
        bed.enginesRunning().onRunway(47, 8, 90, 0).start().runFor(1);
        finfo = static_cast<Finfo*>(bed.aircraft()->display(DISPLAY_FINFO));
        fms = bed.aircraft()->fms();
    }
    // One line of a page as "label|value|unit".
    std::string line(int page, int row) const {
        // A fresh Page is composed on every call, so the line reflects whatever state the test set
        // just before.
        Finfo::Page p;
        finfo->composePage(page, p);
        const Finfo::Line& l = p.lines[row];
        return narrowFinfo(l.label) + "|" + narrowFinfo(l.value) + "|" + narrowFinfo(l.unit);
    }
    // An active plan with both ends and three legs, predicted: the ACTIVE
    // performance data complete.
    FlightPlan& plan() {
        FlightPlan& p = fms->route.actFpl;
        p.org.kind = WAYPOINT_AIRPORT;
        p.dest.kind = WAYPOINT_AIRPORT;
        p.dest.latitude = 48.5;
        p.dest.longitude = 11;
        // The destination is at 48.5 N 11 E and 1600 ft; the destination temperature test asks the
        // weather at this point.
        p.dest.elevation = 1600;
        // Three default legs; the tests then write the last leg's time, distance and arrival time
        // through legs.back().
        p.legs.resize(3);
        p.activeLegIndex = 0;
        // Completes the performance data that the time lines require; without it they show dashes.
        completePerfInit(bed.aircraft());
        return p;
    }
    TestBed bed;
    Finfo* finfo = nullptr;
    Fms* fms = nullptr;
};

std::vector<std::string> stringsDrawn(const DeviceContext& dc) {
    std::vector<std::string> out;
    for (const RecordedCall& c : dc.calls())
        if (c.call == Call::DrawString) out.push_back(narrowFinfo(c.text));
    return out;
}

}  // namespace

// Imperial altitude rounds to the nearest 100 ft with halves up: 149 → 100 and 150 → 200. Metric
// converts first and then rounds to 10 m, so -40 ft (-12.2 m) shows -10, -10 ft (-3 m) shows 0 and
// 35049 ft (10683 m) shows 10680. NaN shows dashes on both pages.
TEST(Finfo, AltitudeToTheNearestHundredFeetOrTenMetresWithItsSign) {
    FinfoBed f;
    float& altitude = f.bed.aircraft()->adc()->baroAltitude;
    struct Row {
        float feet;
        const char* imperial;
        const char* metric;
    };
    const Row rows[] = {
        {-149, "-100", "-50"}, {149, "100", "50"},     {150, "200", "50"},   {0, "0", "0"},
        {-40, "0", "-10"},     {-10, "0", "0"},        {1000, "1000", "300"}, {35049, "35000", "10680"},
        {std::numeric_limits<float>::quiet_NaN(), "-----", "-----"},
    };
    for (const Row& r : rows) {
        altitude = r.feet;
        EXPECT_EQ(f.line(0, 0), std::string("Altitude|") + r.imperial + "|feet") << r.feet;
        EXPECT_EQ(f.line(1, 0), std::string("Altitude|") + r.metric + "|m") << r.feet;
    }
    // The altitude is valid here, so the dashes below come from the flag alone.
    altitude = 5000;
    f.bed.aircraft()->adc()->clearedEachUpdate = 1;  // the air data's invalid flag
    EXPECT_EQ(f.line(0, 0), "Altitude|-----|feet");
    EXPECT_EQ(f.line(1, 0), "Altitude|-----|m");
}

TEST(Finfo, GroundSpeedAboveTenKnotsAndTheOutsideTemperature) {
    FinfoBed f;
    Gps& gps = *f.bed.aircraft()->gps();
    struct Row {
        float knots;
        const char* mph;
        const char* kmh;
    };
    // Ten knots or less shows dashes. Above that, 11 kt is 12.66 mph → 13 and 20.37 km/h → 20, and
    // 250 kt is 288 mph and 463 km/h.
    for (const Row& r : {Row{10, "---", "---"}, Row{11, "13", "20"}, Row{0, "---", "---"}, Row{250, "288", "463"}}) {
        gps.groundSpeed = r.knots;
        EXPECT_EQ(f.line(0, 1), std::string("Ground Speed|") + r.mph + "|mph") << r.knots;
        EXPECT_EQ(f.line(1, 1), std::string("Ground Speed|") + r.kmh + "|km/h") << r.knots;
    }
    // Temperatures carry an explicit sign: 15 °C is +59 °F, and -40 is the same in both units.
    f.bed.aircraft()->adc()->oat = 15;
    EXPECT_EQ(f.line(0, 2), "Outside Air Temp|+59|degF");
    EXPECT_EQ(f.line(1, 2), "Outside Air Temp|+15|degC");
    f.bed.aircraft()->adc()->oat = -40;
    EXPECT_EQ(f.line(0, 2), "Outside Air Temp|-40|degF");
}

TEST(Finfo, WindComponentAlongIrs1sTrueHeading) {
    FinfoBed f;
    Irs& irs = *f.bed.aircraft()->irs1();
    // The rows match the wind speed times the cosine of its angle off the true heading. 20 kt from
    // 090 on heading 090 gives 20 kt, that is 23 mph and 37 km/h. From 030, 60° off, it gives
    // half: 10 kt, 11.5 mph shown as 12.
    irs.trueHeading = 90;
    irs.windSpeed = 20;
    irs.windValid = true;
    struct Row {
        float from;
        const char* imperial;
        const char* metric;
    };
    // The label tells head from tail; the value is the component's size.
    const Row rows[] = {
        {90, "Head Wind|23|mph", "Head Wind|37|km/h"},
        {270, "Tail Wind|23|mph", "Tail Wind|37|km/h"},
        {30, "Head Wind|12|mph", "Head Wind|19|km/h"},  // 60° off the nose: half
        {210, "Tail Wind|12|mph", "Tail Wind|19|km/h"},
    };
    for (const Row& r : rows) {
        irs.windDirection = r.from;
        EXPECT_EQ(f.line(0, 3), r.imperial) << r.from;
        EXPECT_EQ(f.line(1, 3), r.metric) << r.from;
    }
    // With windValid false the value is dashed, and the label stays Head Wind even though the wind
    // now blows from behind.
    irs.windValid = false;
    irs.windDirection = 270;
    EXPECT_EQ(f.line(0, 3), "Head Wind|---|mph") << "not valid: no value, whichever way it blows";
    EXPECT_EQ(f.line(1, 3), "Head Wind|---|km/h");
}

TEST(Finfo, RouteDistancesWhileLnavComputes) {
    FinfoBed f;
    FlightPlan& plan = f.plan();
    // Distances are nautical here and shown in statute miles and km. Flown 20 plus 5 along the
    // active leg makes 25 nm from the origin: 28.8 miles → 29 and 46.3 km → 46. The 175 nm left of
    // the 200 are 201 miles and 324 km.
    plan.flownDistance = 20;
    plan.totalDistance = 200;
    LnavState& lnav = f.fms->lnavState;
    lnav.legAlongTrack = 5;
    EXPECT_EQ(f.line(2, 0), "Dist from Orig|----|miles") << "LNAV not computed";
    EXPECT_EQ(f.line(2, 1), "Dist from Dest|----|miles");
    // The distances are given only once LNAV reports computed.
    lnav.computed = 1;
    EXPECT_EQ(f.line(2, 0), "Dist from Orig|29|miles");
    EXPECT_EQ(f.line(2, 1), "Dist from Dest|201|miles");
    EXPECT_EQ(f.line(3, 0), "Dist from Orig|46|km");
    EXPECT_EQ(f.line(3, 1), "Dist from Dest|324|km");
    lnav.legAlongTrack = 190;  // beyond the destination, behind the origin: not below 0
    // Flown -200 plus 190 is -10 nm, held at 0 from the origin. Flown 20 plus 190 then passes the
    // 200 total and is held at 0 to the destination.
    plan.flownDistance = -200;
    EXPECT_EQ(f.line(2, 0), "Dist from Orig|0|miles");
    plan.flownDistance = 20;
    EXPECT_EQ(f.line(2, 1), "Dist from Dest|0|miles");
}

TEST(Finfo, RemainingTimeFromThePlansPredictions) {
    FinfoBed f;
    FlightPlan& plan = f.plan();
    plan.timeToGo = 3600;
    plan.legs.back().time = 600;
    // The remaining time is the plan's time to go less the share of the last leg's time already
    // covered: 3600 - 600 × 50 / 100 = 3300 s, shown as 00:55.
    f.fms->lnavState.alongTrack = 50;
    f.fms->lnavState.timeToGo = 1800;
    struct Row {
        double lastLegDistance;
        const char* shown;
        const char* what;
    };
    // A zero, negative, NaN or infinite last-leg length leaves the full 3600 s, shown as 01:00.
    const Row rows[] = {
        {100, "00:55", "less the last leg's time per mile over what is flown of the segment"},
        {0, "01:00", "a last leg of no length has no such part"},
        {-10, "01:00", "nor one of negative length"},
        {NAN_, "01:00", "nor one whose length is not a number"},
        {std::numeric_limits<double>::infinity(), "01:00", ""},
    };
    for (const Row& r : rows) {
        plan.legs.back().distance = r.lastLegDistance;
        EXPECT_EQ(f.line(2, 3), std::string("Remaining Time|") + r.shown + "|") << r.what;
    }
    // On the last leg: LNAV's time to go in flight, else the leg's own time.
    plan.activeLegIndex = 2;
    // On the last leg in flight, LNAV's 1800 s show as 00:30; on the ground the leg's own 600 s
    // show as 00:10.
    f.fms->inFlight = 1;
    EXPECT_EQ(f.line(2, 3), "Remaining Time|00:30|");
    f.fms->inFlight = 0;
    EXPECT_EQ(f.line(2, 3), "Remaining Time|00:10|");
    f.fms->actPerf.cruiseAltitude = -1;
    EXPECT_EQ(f.line(2, 3), "Remaining Time|--:--|") << "without the ACTIVE performance data, no predictions";
    f.fms->actPerf.cruiseAltitude = 35000;
    // With changed at 0 no change waits to be predicted, and the time is still shown.
    plan.changed = 0;
    EXPECT_EQ(f.line(2, 3), "Remaining Time|00:10|") << "predicted, with no change left to predict";
    plan.dest.kind = WAYPOINT_NONE;
    EXPECT_EQ(f.line(2, 3), "Remaining Time|--:--|") << "without a destination";
}

TEST(Finfo, ArrivalTimeInFlightOnly) {
    FinfoBed f;
    FlightPlan& plan = f.plan();
    plan.destinationLegIndex = 2;
    // The time of day is cut to the minute: 14:25:59 shows 14:25, not 14:26.
    plan.legs.back().arrivalTime = 14 * 3600 + 25 * 60 + 59;
    EXPECT_EQ(f.line(3, 3), "Arrival Time|--:--|Z") << "on the ground";
    f.fms->inFlight = 1;
    EXPECT_EQ(f.line(3, 3), "Arrival Time|14:25|Z");
    plan.legs.back().arrivalTime = -1;
    EXPECT_EQ(f.line(3, 3), "Arrival Time|--:--|Z") << "a time not known yet is no time of day";
    plan.legs.back().arrivalTime = 14 * 3600 + 25 * 60 + 59;
    plan.changed = 0;
    EXPECT_EQ(f.line(3, 3), "Arrival Time|14:25|Z") << "predicted, with no change left to predict";
    // A zero fuel weight of -1 leaves the performance data incomplete, as the cruise altitude of
    // -1 did in the previous test.
    f.fms->actPerf.zeroFuelWeight = -1;
    EXPECT_EQ(f.line(3, 3), "Arrival Time|--:--|Z") << "without the ACTIVE performance data, no predictions";
}

// In the air with a route executed, the times stay dashed until the crew
// completes PERF INIT and executes it; then the predictions give them, and
// keep giving them on the ticks after, when nothing is left to predict.
TEST(Finfo, RouteTimesOnceTheCrewHasExecutedPerfInit) {
    TestBed bed;
    bed.inAir(250, 5000, 90).start().runFor(2);
    Fms& fms = *bed.aircraft()->fms();
    // A route of four fixes is activated and executed, so the plan exists before PERF INIT is
    // completed.
    RouteBuilder(fms).origin("XALP").destination("XBRV").fixes({"ADLOX", "BEREK", "CUMOL", "DOBAX"}).activate().exec();
    bed.runFor(1);
    auto* finfo = static_cast<Finfo*>(bed.aircraft()->display(DISPLAY_FINFO));
    // Row 3 holds the time line, the remaining time on page 2 and the arrival time on page 3; the
    // unit is left out.
    const auto line = [&](int page) {
        Finfo::Page p;
        finfo->composePage(page, p);
        return narrowFinfo(p.lines[3].label) + "|" + narrowFinfo(p.lines[3].value);
    };
    EXPECT_EQ(line(2), "Remaining Time|--:--");
    EXPECT_EQ(line(3), "Arrival Time|--:--");

    // The script opens PERF INIT, types values into four fields, checks that EXEC is lit, presses
    // it and runs 2 s so the predictions can follow.
    const ScenarioOutcome o = runScenario(bed,
                                          "cdu key INIT_REF\n"
                                          "run 0.2\n"
                                          "expect cdu 0 |      PERF INIT     1/1|\n"
                                          "cdu type 100\n"
                                          "cdu key 3L\n"
                                          "cdu type 5\n"
                                          "cdu key 4L\n"
                                          "cdu type 45\n"
                                          "cdu key 5L\n"
                                          "cdu type FL220\n"
                                          "cdu key 1R\n"
                                          "run 0.2\n"
                                          "expect call fms isExecLit 1\n"
                                          "cdu key EXEC\n"
                                          "run 2\n");
    ASSERT_TRUE(o.ok && o.failures == 0) << o.error << o.out;
    // With changed back at 0 the predictions are finished, and the times must still be shown after
    // they are.
    ASSERT_EQ(fms.route.actFpl.changed, 0) << "the predictions have run and want no more";
    for (int page : {2, 3}) {
        const std::string shown = line(page);
        // The value follows the first '|' and must have the HH:MM form rather than dashes.
        const std::string value = shown.substr(shown.find('|') + 1);
        EXPECT_TRUE(value.size() == 5 && value[2] == ':' && value != "--:--") << shown;
    }
}

// Just off XBRV towards XALP on the KOR1E arrival and the ILS 27L, whose
// missed approach ends the plan in a hold: the arrival time is the runway's,
// where the remaining time ends, not the end of the missed approach.
TEST(Finfo, ArrivalTimeIsTheDestinationsNotTheMissedApproachsEnd) {
    TestBed bed;
    // The start position is written into the simulated world before inAir, so the flight begins
    // near XBRV.
    bed.sim().world().flight.state.position = {48.5, 10.98};
    bed.inAir(250, 8000, 255).start().runFor(2);
    Fms& fms = *bed.aircraft()->fms();
    RouteBuilder(fms)
        .origin("XBRV")
        .destination("XALP")
        .fixes({"GAMUR", "CUMOL"})
        .star("KOR1E")
        .approach("I27L", "RINKA")
        .activate()
        .exec();
    const ScenarioOutcome o = runScenario(bed,
                                          "cdu key INIT_REF\n"
                                          "run 0.2\n"
                                          "expect cdu 0 |      PERF INIT     1/1|\n"
                                          "cdu type 100\n"
                                          "cdu key 3L\n"
                                          "cdu type 5\n"
                                          "cdu key 4L\n"
                                          "cdu type 45\n"
                                          "cdu key 5L\n"
                                          "cdu type FL220\n"
                                          "cdu key 1R\n"
                                          "run 0.2\n"
                                          "cdu key EXEC\n"
                                          "run 3\n");
    ASSERT_TRUE(o.ok && o.failures == 0) << o.error << o.out;
    const FlightPlan& plan = fms.route.actFpl;
    // These asserts fix the plan's shape before the display is read: the destination leg is RW27L,
    // and the last leg belongs to the missed approach.
    ASSERT_TRUE(plan.destinationFound);
    ASSERT_EQ(plan.legs[std::size_t(plan.destinationLegIndex)].wpt.ident, "RW27L");
    ASSERT_EQ(plan.legs.back().trmLeg.procKind, PROC_MISSED_APPROACH) << "the plan ends in the missed approach";
    const double destinationAt = plan.arrivalTime(plan.destinationLegIndex);
    const double endAt = plan.arrivalTime(plan.legCount() - 1);
    ASSERT_GT(destinationAt, 0);
    // More than 180 s between the runway and the plan's end keeps the two candidate arrival times
    // minutes apart, so a time taken from the wrong leg fails the checks below.
    ASSERT_GT(endAt - destinationAt, 180) << "the missed approach takes minutes";

    auto* finfo = static_cast<Finfo*>(bed.aircraft()->display(DISPLAY_FINFO));
    const auto value = [&](int page) {
        Finfo::Page p;
        finfo->composePage(page, p);
        return narrowFinfo(p.lines[3].value);
    };
    // Turns HH:MM into minutes of the day; anything else, such as dashes, gives -1.
    const auto minutes = [](const std::string& hhmm) {
        return hhmm.size() == 5 && hhmm[2] == ':' ? std::stoi(hhmm.substr(0, 2)) * 60 + std::stoi(hhmm.substr(3)) : -1;
    };
    const int remaining = minutes(value(2));
    const int arrival = minutes(value(3));
    ASSERT_GT(remaining, 0) << value(2);
    ASSERT_GE(arrival, 0) << value(3);
    // Seconds of the day divided by 60, truncated and taken modulo 1440, are the minutes shown.
    EXPECT_EQ(arrival, int(destinationAt / 60) % (24 * 60)) << "the runway's arrival, " << value(3);
    // The remaining time ends at the runway too: now plus it lies nearer
    // the arrival shown than the missed approach's end does.
    const double remainingEnds = zuluTimeSeconds(bed.aircraft()) + remaining * 60.0;
    EXPECT_LT(std::fabs(arrival * 60.0 - remainingEnds), std::fabs(endAt - remainingEnds))
        << "arrival " << value(3) << ", remaining " << value(2);
}

// The simulator's weather at the destination's position and elevation.
TEST(Finfo, TemperatureAtTheDestinationFromTheSimulatorsWeather) {
    FinfoBed f;
    // An ISA deviation of +10 °C, set through the scenario runner.
    ASSERT_TRUE(runScenario(f.bed, "set aircraft isa 10\n").ok);
    f.plan();
    // 1600 ft is 487.8 m, asked at 1600.0 ft again: ISA 11.8 °C plus 10.
    const double celsius = f.bed.sim().world().atmosphere.at(1600 / 3.28 * 3.28084).temperature;
    char imperial[16], metric[16];
    // The expected Fahrenheit value comes from the same temperature, signed and with no decimals.
    std::snprintf(imperial, sizeof imperial, "%+1.0f", celsius * 1.8 + 32);
    std::snprintf(metric, sizeof metric, "%+1.0f", celsius);
    // The metric value is pinned at +22, so a change in the weather model shows up here.
    ASSERT_EQ(std::string(metric), "+22");
    EXPECT_EQ(f.line(2, 2), std::string("Temp at Dest|") + imperial + "|degF");
    EXPECT_EQ(f.line(3, 2), "Temp at Dest|+22|degC");

    // The simulator's weather answers are switched: with no layer, or with no record at all, both
    // units show two dashes.
    f.bed.sim().setWeatherAnswer(host::Simulator::WeatherAnswer::NoLayer);
    EXPECT_EQ(f.line(2, 2), "Temp at Dest|--|degF") << "a record without its layer";
    f.bed.sim().setWeatherAnswer(host::Simulator::WeatherAnswer::None);
    EXPECT_EQ(f.line(3, 2), "Temp at Dest|--|degC") << "no record";
    f.bed.sim().setWeatherAnswer(host::Simulator::WeatherAnswer::Layer);
    // With the weather answering again, removing the origin alone dashes the temperature.
    f.fms->route.actFpl.org.kind = WAYPOINT_NONE;
    EXPECT_EQ(f.line(2, 2), "Temp at Dest|--|degF") << "no origin";
}

TEST(Finfo, TheSimulatorsWeatherIsAskedAtThePointGiven) {
    TestBed bed;
    bed.onGround().start().runFor(0.2);
    float celsius = 99;
    const Fs9Reader& tables = bed.aircraft()->simTables;
    // Asked at 48.5 N 11 E and 3048 m, the result must match the world atmosphere at 10000 ft.
    ASSERT_TRUE(tables.temperatureAt(48.5, 11, 3048, celsius));
    EXPECT_NEAR(celsius, bed.sim().world().atmosphere.at(10000).temperature, 0.01) << "3048 m is 10000 ft";
    bed.sim().setWeatherAnswer(host::Simulator::WeatherAnswer::None);
    // The output is reset to 99 so that a value left untouched can be told apart.
    celsius = 99;
    EXPECT_FALSE(tables.temperatureAt(48.5, 11, 3048, celsius));
    EXPECT_EQ(celsius, 99) << "nothing reported, nothing changed";
}

// Every 10 s of module time the next page, however often the gauge draws.
TEST(Finfo, PagesFollowEachOtherEveryTenSeconds) {
    FinfoBed f;
    DeviceContext dc(260, 150);
    dc.startRecording();
    std::vector<std::pair<std::int32_t, std::string>> pages;  // time, unit of its first line
    // 450 draws 0.1 s apart cover 45 s. Only draws that produce strings are recorded, which gives
    // one entry per page drawn.
    for (int i = 0; i < 450; ++i) {
        dc.clearCalls();
        f.finfo->draw(&dc, 0, 0, false);
        const std::vector<std::string> strings = stringsDrawn(dc);
        // strings[2] is the unit of the page's first line, which tells the pages apart.
        if (!strings.empty()) pages.push_back({f.bed.aircraft()->getTime(), strings[2]});
        f.bed.runFor(0.1);
    }
    // Four pages and then page 0 again, drawn at 0, 10, 20, 30 and 40 s.
    const char* units[] = {"feet", "m", "miles", "km", "feet"};
    ASSERT_EQ(pages.size(), 5u);
    for (std::size_t k = 0; k < pages.size(); ++k) {
        EXPECT_EQ(pages[k].second, units[k]) << "page " << k;
        if (k > 0) {
            // getTime counts milliseconds here: each gap must be at least 10 s and shorter than
            // 10.2 s.
            EXPECT_GE(pages[k].first - pages[k - 1].first, 10000);
            EXPECT_LT(pages[k].first - pages[k - 1].first, 10200);
        }
    }
}

// The first draw shows page 0 whatever the module clock reads, and the
// clock's differences are taken across its wrap.
TEST(Finfo, TheFirstDrawShowsAPageAndTheClockMayWrap) {
    FinfoBed f;
    Aircraft& a = *f.bed.aircraft();
    // The clock 3 s short of its wrap.
    a.restoredElapsed = std::int32_t(std::uint32_t(INT_MAX - 3000) - std::uint32_t(a.elapsedSinceStart));
    // The ASSERT below confirms the start lies within 4 s of INT_MAX, so the 10 s run that follows
    // crosses the wrap.
    const std::int32_t start = a.getTime();
    ASSERT_GT(start, INT_MAX - 4000);
    DeviceContext dc(260, 150);
    f.finfo->draw(&dc, 0, 0, false);
    // pageIndex names the page to show next: it is 1 once page 0 has been drawn, and lastPageTime
    // holds the time of that draw.
    EXPECT_EQ(f.finfo->pageIndex, 1) << "page 0 drawn at once";
    EXPECT_EQ(f.finfo->lastPageTime, start);
    f.bed.runFor(9.9);
    ASSERT_LT(a.getTime(), 0) << "the clock wrapped";
    f.finfo->draw(&dc, 0, 0, false);
    EXPECT_EQ(f.finfo->pageIndex, 1) << "9.9 s after page 0";
    // 0.2 s more makes 10.1 s since page 0, measured across the wrap, so the next page is drawn.
    f.bed.runFor(0.2);
    f.finfo->draw(&dc, 0, 0, false);
    EXPECT_EQ(f.finfo->pageIndex, 2) << "10 s after page 0, across the wrap";
}

TEST(Finfo, DrawsTheBackgroundThenFourLinesOfLabelValueAndUnit) {
    FinfoBed f;
    // 4950 ft rounds up to 5000, the value checked at the end.
    f.bed.aircraft()->adc()->baroAltitude = 4950;
    DeviceContext dc(260, 150);
    dc.startRecording();
    f.finfo->draw(&dc, 0, 0, false);
    // The background bitmap, resource 1008, is loaded here so its pixels can be compared with the
    // surface.
    auto background = Bitmap::FromFile(imageResourceFile(1008));
    ASSERT_TRUE(background->context());
    Color c;
    background->GetPixel(130, 6, &c);
    EXPECT_EQ(dc.pixel(130, 6), c.GetValue()) << "the bitmap at (0, 0)";
    background->GetPixel(250, 140, &c);
    EXPECT_EQ(dc.pixel(250, 140), c.GetValue());

    const auto& calls = dc.calls();
    ASSERT_EQ(calls[0].call, Call::DrawImage);
    EXPECT_EQ(calls[0].points[0], (PointF{0, 0}));
    std::vector<RecordedCall> strings;
    for (const RecordedCall& call : calls)
        if (call.call == Call::DrawString) strings.push_back(call);
    ASSERT_EQ(strings.size(), 12u);
    // The four lines sit 30 px apart, and a line's label, value and unit share one y.
    const float ys[] = {25, 55, 85, 115};
    for (int i = 0; i < 4; ++i) {
        const RecordedCall& label = strings[std::size_t(3 * i)];
        const RecordedCall& value = strings[std::size_t(3 * i + 1)];
        const RecordedCall& unit = strings[std::size_t(3 * i + 2)];
        for (const RecordedCall* s : {&label, &value, &unit}) {
            EXPECT_EQ(s->color, FINFO_WHITE);
            EXPECT_EQ(s->fontFamily, "Arial Narrow");
            EXPECT_EQ(s->fontPixels, 18);
            EXPECT_EQ(s->fontStyle, FontStyleBold);
            EXPECT_FLOAT_EQ(s->points[0].Y, ys[i]);
        }
        // The label starts one margin to the right of x 10, the value is right-aligned to end one
        // margin short of x 190, and the unit starts one margin past 190.
        EXPECT_FLOAT_EQ(label.points[0].X, 10 + Finfo::TEXT_MARGIN);
        EXPECT_EQ(value.alignment, int(StringAlignmentFar));
        EXPECT_FLOAT_EQ(value.points[0].X + value.box.Width, 190 - Finfo::TEXT_MARGIN) << "its right edge";
        EXPECT_FLOAT_EQ(unit.points[0].X, 190 + Finfo::TEXT_MARGIN);
    }
    EXPECT_EQ(narrowFinfo(strings[1].text), "5000");
    EXPECT_EQ(narrowFinfo(strings[2].text), "feet");
}

TEST(Finfo, WithoutItsBitmapThePageGoesOverWhatTheSurfaceHolds) {
    FinfoBed f;
    const std::string kept = imageResourceFile(1008);
    // For this one draw the resource points at a file that does not exist. It is restored straight
    // afterwards, before any check, so later tests load the real bitmap.
    setImageResourceFile(1008, f.bed.folder().path() + "/missing.png");
    DeviceContext dc(260, 150);
    dc.fill(0xFF123456);
    f.finfo->draw(&dc, 0, 0, false);
    setImageResourceFile(1008, kept);
    EXPECT_EQ(f.finfo->pageIndex, 1) << "the page was drawn";
    // The corners keep the fill colour, so nothing painted a background, yet the page index still
    // advanced.
    EXPECT_EQ(dc.pixel(5, 140), 0xFF123456u);
    EXPECT_EQ(dc.pixel(250, 5), 0xFF123456u);
}

TEST(Finfo, BlackTenSecondsAfterThePowerGoesAndAfterwards) {
    FinfoBed f;
    Aircraft& a = *f.bed.aircraft();
    DeviceContext dc(260, 150);
    f.finfo->draw(&dc, 0, 0, false);
    ASSERT_EQ(f.finfo->pageIndex, 1);
    // The header pixel of the bitmap, which is not black, serves as the reference.
    const ARGB header = dc.pixel(130, 6);
    ASSERT_NE(header, BLACK);
    ASSERT_FALSE(f.finfo->isUnpowered());

    // The engines stopped: no generator, no DC bus 1.
    ASSERT_TRUE(runScenario(f.bed, "set aircraft engines 0\n").ok);
    // Three seconds after the engines stop, DC bus 1 is unpowered. isUnpowered turns true at once,
    // but the page stays on screen.
    f.bed.runFor(3);
    ASSERT_FALSE(isBusPowered(&a, DC_BUS_1));
    EXPECT_TRUE(f.finfo->isUnpowered());
    f.finfo->draw(&dc, 0, 0, false);
    EXPECT_EQ(dc.pixel(130, 6), header) << "within its 10 s the page stays";
    // 7.2 s more makes 10.2 s without power, past the 10 s limit: the display goes black and stops
    // advancing pages.
    f.bed.runFor(7.2);
    f.finfo->draw(&dc, 0, 0, false);
    EXPECT_EQ(dc.pixel(130, 6), BLACK) << "10 s on: black";
    EXPECT_EQ(f.finfo->pageIndex, 1) << "no page";
    // The surface is filled white, so the next draws must paint black themselves, with either
    // value of draw's last argument.
    dc.fill(FINFO_WHITE);
    f.finfo->draw(&dc, 0, 0, false);
    EXPECT_EQ(dc.pixel(130, 6), BLACK) << "and black at every later call";
    f.finfo->draw(&dc, 0, 0, true);
    EXPECT_EQ(dc.pixel(130, 6), BLACK);
}

TEST(Finfo, LoadsDcBus1WhilePowered) {
    FinfoBed f;
    ElectricalLoads loads{};
    // The load is added into the given totals: 1.0 on DC bus 1 and nothing on the other 12 of the
    // 13 buses.
    f.finfo->addElectricalLoad(f.bed.aircraft(), loads);
    EXPECT_FLOAT_EQ(loads.bus[DC_BUS_1], 1.0f);
    for (int bus = 0; bus < 13; ++bus) {
        if (bus != DC_BUS_1) {
            EXPECT_EQ(loads.bus[bus], 0.0f) << bus;
        }
    }
    // Without the engines DC bus 1 loses power, and the display then adds no load.
    ASSERT_TRUE(runScenario(f.bed, "set aircraft engines 0\n").ok);
    f.bed.runFor(3);
    ElectricalLoads none{};
    f.finfo->addElectricalLoad(f.bed.aircraft(), none);
    EXPECT_EQ(none.bus[DC_BUS_1], 0.0f);
}
