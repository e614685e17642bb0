// The EHSIs in a running aircraft: their slots and interfaces, power,
// settings, saved blocks, key commands and what they read of the systems.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "displays/Ehsi.h"
#include "fms/Fms.h"
#include "guidance/Autopilot.h"
#include "module/Aircraft.h"
#include "module/SystemQueriesEhsi.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/os/Ini.h"
#include "systems/Irs.h"
#include "tests/support/RouteBuilder.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TestBed.h"

using namespace platform::gfx;

namespace {

Ehsi& ehsiOf(TestBed& bed, int side) {
    return *static_cast<Ehsi*>(bed.aircraft()->display(side == 1 ? DISPLAY_EHSI_1 : DISPLAY_EHSI_2));
}

void drawDue(Ehsi& ehsi, DeviceContext& dc) {
    const auto before = dc.graphicsMade();
    for (int i = 0; i < 100 && dc.graphicsMade() == before; ++i) ehsi.draw(&dc, 0, 0, false);
    ASSERT_NE(dc.graphicsMade(), before) << "the display never drew";
}

// The block's hex in a saved flight: two digits a byte.
void setHexByte(std::string& flight, std::size_t keyAt, int byte, const char* value) {
    flight.replace(keyAt + 7 + 2 * std::size_t(byte), 2, value);
}

}  // namespace

// Displays 3 and 4 hand out their IEhsi; the gauges' calls reach them; the
// CDU pages read the first one's mode and wind flag.
TEST(EhsiAircraft, DisplaysThreeAndFourHandOutTheirInterfaces) {
    TestBed bed;
    bed.start().runFor(0.2);
    IAircraft* root = bed.root();
    ASSERT_EQ(root->getEhsi1(), static_cast<IEhsi*>(&ehsiOf(bed, 1)));
    ASSERT_EQ(root->getEhsi2(), static_cast<IEhsi*>(&ehsiOf(bed, 2)));
    EXPECT_EQ(ehsiOf(bed, 2).side, 2);
    const ScenarioOutcome o = runScenario(bed,
                                          "expect call ehsi1 getMode 4\n"
                                          "call ehsi1 modeUp\n"
                                          "call ehsi1 modeUp\n"
                                          "expect call ehsi1 getMode 6\n"
                                          "expect call ehsi2 getMode 4\n"
                                          "call ehsi2 rangeUp\n"
                                          "expect call ehsi2 getRange 20\n"
                                          "expect call ehsi2 getMapRadius 380\n"
                                          "call ehsi1 fillBackground\n"
                                          "expect call ehsi1 getBrightness 276\n");
    EXPECT_TRUE(o.ok) << o.error;
    EXPECT_EQ(ehsi1Mode(bed.aircraft()), 6);
    EXPECT_FALSE(isEhsi1WindValid(bed.aircraft()));
}

// The ten key commands act on EHSI 1 alone.
TEST(EhsiAircraft, KeyCommandsReachTheFirstEhsi) {
    TestBed bed;
    bed.start().runFor(0.2);
    Aircraft* a = bed.aircraft();
    Autopilot& ap = *a->autopilot();
    Ehsi& e = ehsiOf(bed, 1);
    for (const char* name : {"ehminc", "ehrinc", "ehrinc", "ehtfc", "ehva", "ehnav", "ehapt", "ehrte", "ehwpt"})
        ASSERT_TRUE(runKeyCommand(ap, a, name)) << name;
    EXPECT_EQ(e.getMode(), 5);
    EXPECT_EQ(e.getRange(), 40);
    EXPECT_TRUE(e.isTrafficOn() && e.isVorAdfOn() && e.isNavaidsOn() && e.isAirportsOn() && e.isRouteDataOn() &&
                e.isWaypointsOn());
    ASSERT_TRUE(runKeyCommand(ap, a, "ehmdec"));
    ASSERT_TRUE(runKeyCommand(ap, a, "ehrdec"));
    EXPECT_EQ(e.getMode(), 4);
    EXPECT_EQ(e.getRange(), 20);
    Ehsi& other = ehsiOf(bed, 2);
    EXPECT_EQ(other.getMode(), 4);
    EXPECT_EQ(other.getRange(), 10);
    EXPECT_FALSE(other.isTrafficOn());
}

// Side 1 on DC bus 1, side 2 on DC bus 2: dark on the battery alone, lit on
// ground power.
TEST(EhsiAircraft, PoweredByTheirDcBuses) {
    {
        TestBed bed;
        bed.batteryOn().start().runFor(1);
        EXPECT_TRUE(ehsiOf(bed, 1).isUnpowered());
        EXPECT_TRUE(ehsiOf(bed, 2).isUnpowered());
        DeviceContext dc(460, 540);
        dc.fill(0xFF123456);
        drawDue(ehsiOf(bed, 1), dc);
        EXPECT_EQ(dc.pixel(230, 300), 0xFF000000u) << "black";
    }
    TestBed bed;
    bed.groundPowerConnected().start().runFor(1);
    EXPECT_FALSE(ehsiOf(bed, 1).isUnpowered());
    EXPECT_FALSE(ehsiOf(bed, 2).isUnpowered());
}

// "FPS" and "BRIGHT" under "ehsi1" and "ehsi2"; the brightness written back.
TEST(EhsiAircraft, SettingsUnderEachSidesKey) {
    TestBed bed;
    bed.preference("BRIGHT", "ehsi1", "300").preference("FPS", "ehsi2", "40").preference("BRIGHT", "ehsi2", "50");
    bed.start().runFor(0.2);
    EXPECT_EQ(ehsiOf(bed, 1).getBrightness(), 300);
    EXPECT_EQ(ehsiOf(bed, 2).getBrightness(), 128);
    EXPECT_EQ(ehsiOf(bed, 2).fps, 40);
    ehsiOf(bed, 1).adjustBrightness(-10);
    bed.detach();
    char value[32] = {};
    platform::os::getPrivateProfileString("BRIGHT", "ehsi1", "", value, sizeof value, "C:\\Kovrant\\B737\\734.ini");
    EXPECT_STREQ(value, "290");
}

// Each side's block goes with the flight ("737.EHSI", "data.1" and
// "data.2"); a damaged one comes back with the mode and range the selectors
// can reach and its reals finite.
TEST(EhsiAircraft, SavedBlocksTravelWithTheFlight) {
    TempFolder files;
    const std::string flight = files.path() + "/ehsi.flt";
    {
        TestBed bed;
        bed.start().runFor(0.2);
        Ehsi& left = ehsiOf(bed, 1);
        left.modeDown();
        left.rangeUp();
        left.rangeUp();
        left.toggleTraffic();
        ehsiOf(bed, 2).toggleWeather();
        std::string error;
        ASSERT_TRUE(bed.sim().saveFlight(flight, error)) << error;
    }
    const std::string saved = files.read("ehsi.flt");
    const std::size_t section = saved.find("[737.EHSI]");
    ASSERT_NE(section, std::string::npos);
    const std::size_t key1 = saved.find("data.1=", section);
    ASSERT_NE(key1, std::string::npos);
    // Bytes 52..59: mode 3, range 40; byte 5 TFC.
    EXPECT_EQ(saved.substr(key1 + 7 + 104, 16), "0300000028000000") << saved.substr(key1, 130);
    EXPECT_EQ(saved.substr(key1 + 7 + 10, 2), "01");
    {
        TestBed bed;
        std::string error;
        ASSERT_TRUE(bed.sim().loadFlight(flight, error)) << error;
        bed.start().runFor(0.2);
        EXPECT_EQ(ehsiOf(bed, 1).getMode(), 3);
        EXPECT_EQ(ehsiOf(bed, 1).getRange(), 40);
        EXPECT_TRUE(ehsiOf(bed, 1).isTrafficOn());
        EXPECT_TRUE(ehsiOf(bed, 2).isWeatherOn());
        EXPECT_FALSE(ehsiOf(bed, 2).isTrafficOn());
    }
    std::string damaged = saved;
    setHexByte(damaged, key1, 52, "09");  // mode 9
    for (int b = 56; b < 60; ++b) setHexByte(damaged, key1, b, "00");  // range 0
    const std::size_t key2 = damaged.find("data.2=", section);
    for (int b = 56; b < 60; ++b) setHexByte(damaged, key2, b, b == 59 ? "7f" : "ff");  // range 2^31 - 1
    for (int b = 12; b < 16; ++b) setHexByte(damaged, key2, b, b == 15 ? "7f" : b == 14 ? "c0" : "00");  // NaN scale
    files.write("damaged.flt", damaged);
    TestBed bed;
    std::string error;
    ASSERT_TRUE(bed.sim().loadFlight(files.path() + "/damaged.flt", error)) << error;
    bed.start().runFor(0.2);
    EXPECT_EQ(ehsiOf(bed, 1).getMode(), 6);
    EXPECT_EQ(ehsiOf(bed, 1).getRange(), 10);
    EXPECT_EQ(ehsiOf(bed, 2).getRange(), 320);
    EXPECT_TRUE(std::isfinite(ehsiOf(bed, 2).mapScale));
    ehsiOf(bed, 2).rangeUp();
    EXPECT_EQ(ehsiOf(bed, 2).getRange(), 320) << "no overflow";
}

// With the transfer switch at 2 (both on R) both sides read IRS 2.
TEST(EhsiAircraft, TransferSwitchGivesBothSidesOneIrs) {
    TestBed bed;
    bed.inAir(250, 5000).start().runFor(2);
    Aircraft* a = bed.aircraft();
    a->irs1()->windSpeed = 3;
    a->irs2()->windSpeed = 20;
    Ehsi& left = ehsiOf(bed, 1);
    left.readNeighbours(a);
    EXPECT_EQ(left.neighbours.irs.windSpeed, 3);
    const std::int32_t saved = Irs::transferSwitch;
    Irs::transferSwitch = IRS_BOTH_ON_R;
    left.readNeighbours(a);
    ehsiOf(bed, 2).readNeighbours(a);
    EXPECT_EQ(left.neighbours.irs.windSpeed, 20);
    EXPECT_EQ(ehsiOf(bed, 2).neighbours.irs.windSpeed, 20);
    Irs::transferSwitch = saved;
}

// In the air the picture is drawn on the aircraft's own readings: the arc
// rose of MAP and the ground speed.
TEST(EhsiAircraft, MapInTheAirOnTheAircraftsReadings) {
    TestBed bed;
    bed.inAir(250, 5000).start().runFor(2);
    DeviceContext dc(460, 540);
    dc.startRecording();
    drawDue(ehsiOf(bed, 1), dc);
    bool groundSpeed = false, heading = false;
    for (const RecordedCall& c : dc.calls()) {
        groundSpeed |= c.call == Call::DrawString && c.text.rfind(u"GS ", 0) == 0;
        heading |= c.call == Call::DrawString && c.text == u"TRK";
    }
    EXPECT_TRUE(groundSpeed);
    EXPECT_TRUE(heading) << "the IRS is aligned in the air";
}

// The PLAN centre: the fix of the modified plan's leg at the active index +
// the plan-mode centre, the origin while that offset is negative or lies
// past the last leg (after sequencing or a deletion); none without both ends.
TEST(EhsiAircraft, PlanCentreFromTheModifiedPlan) {
    TestBed bed;
    bed.start().runFor(0.2);
    Aircraft* a = bed.aircraft();
    FlightPlan& plan = a->fms()->route.modFpl;
    double lat = 0, lon = 0;
    EXPECT_FALSE(fmsPlanCentre(a, lat, lon)) << "no origin, no destination";
    plan.org.kind = WAYPOINT_AIRPORT;
    plan.org.latitude = 47;
    plan.org.longitude = 8;
    plan.dest.kind = WAYPOINT_AIRPORT;
    for (int i = 0; i < 3; ++i) {
        FlightPlanLeg leg;
        leg.wpt.kind = WAYPOINT_FIX;
        leg.wpt.latitude = 47.1 + 0.1 * i;
        leg.wpt.longitude = 8;
        plan.legs.push_back(leg);
    }
    plan.activeLegIndex = 1;
    struct Row {
        int offset;
        double latitude;
    };
    for (const Row& r : {Row{-1, 47}, Row{0, 47.2}, Row{1, 47.3}, Row{2, 47}, Row{1000000, 47}}) {
        plan.nextActiveOffset = r.offset;
        ASSERT_TRUE(fmsPlanCentre(a, lat, lon)) << r.offset;
        EXPECT_DOUBLE_EQ(lat, r.latitude) << r.offset;
    }
    EXPECT_FALSE(fmsPlanCentre(nullptr, lat, lon));
}

namespace {

// An EHSI picture's recorded calls, drawn once the frame throttle lets it.
std::vector<RecordedCall> drawnCalls(Ehsi& ehsi) {
    DeviceContext dc(460, 540);
    dc.startRecording();
    drawDue(ehsi, dc);
    return dc.calls();
}

std::vector<RecordedCall> textsDrawn(const std::vector<RecordedCall>& calls, const std::u16string& text) {
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : calls)
        if (c.call == Call::DrawString && c.text == text) out.push_back(c);
    return out;
}

std::string pointOf(const RecordedCall& c) {
    return "(" + std::to_string(c.points[0].X) + ", " + std::to_string(c.points[0].Y) + ")";
}

// In the air at 5000 ft over XALP, heading 090, the IRSs aligned.
// The radios receive the stations of the bed's navigation database.
void overXalp(TestBed& bed) {
    bed.sim().useFolderDatabase();
    bed.onRunway(47.0, 8.0, 90, 1400).inAir(250, 5000, 90).start().runFor(2);
}

}  // namespace

namespace {

// A drawn text's box on the device: its corners, turned as it was drawn.
std::vector<PointF> textQuad(const RecordedCall& c) {
    const double r = c.angle * M_PI / 180;
    const float cs = float(std::cos(r)), sn = float(std::sin(r));
    const PointF at = c.points[0];
    const float w = c.box.Width, h = c.box.Height;
    std::vector<PointF> quad;
    for (const PointF corner : {PointF{0, 0}, PointF{w, 0}, PointF{w, h}, PointF{0, h}})
        quad.push_back({at.X + corner.X * cs - corner.Y * sn, at.Y + corner.X * sn + corner.Y * cs});
    return quad;
}

// Two convex shapes overlap unless an axis of one's edges separates them.
bool overlapping(const std::vector<PointF>& a, const std::vector<PointF>& b) {
    for (const std::vector<PointF>* edges : {&a, &b})
        for (std::size_t i = 0; i < edges->size(); ++i) {
            const PointF e0 = (*edges)[i], e1 = (*edges)[(i + 1) % edges->size()];
            const float ax = e0.Y - e1.Y, ay = e1.X - e0.X;
            const auto span = [&](const std::vector<PointF>& shape, float& low, float& high) {
                low = INFINITY, high = -INFINITY;
                for (const PointF q : shape) {
                    low = std::min(low, q.X * ax + q.Y * ay);
                    high = std::max(high, q.X * ax + q.Y * ay);
                }
            };
            float aMin, aMax, bMin, bMax;
            span(a, aMin, aMax);
            span(b, bMin, bMax);
            if (aMax <= bMin || bMax <= aMin) return false;
        }
    return true;
}

// The bounds of the shapes drawn in a colour within a distance of a point.
std::vector<PointF> shapeBoundsNear(const std::vector<RecordedCall>& calls, Call kind, ARGB color, PointF near,
                                    float within) {
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const RecordedCall& c : calls) {
        if (c.call != kind || c.color != color) continue;
        for (const PointF q : c.points) {
            if (std::hypot(q.X - near.X, q.Y - near.Y) > within) continue;
            x0 = std::min(x0, q.X), y0 = std::min(y0, q.Y), x1 = std::max(x1, q.X), y1 = std::max(y1, q.Y);
        }
    }
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

}  // namespace

// The VOR ALP (113.60) tuned by the crew on both receivers, through the
// standby and the transfer, with a course on each: the map draws both radio
// lines, "V1" and "V2" apart, and both receivers' courses through the station.
TEST(EhsiAircraft, AVorTunedOnBothReceiversShowsEachReceiversLinesAndCourse) {
    TestBed bed;
    overXalp(bed);
    const ScenarioOutcome o = runScenario(bed,
                                          "call radio1 adjustNavStandbyFrequency 5 600\n"
                                          "call radio1 transferNavFrequencies\n"
                                          "call radio1 adjustCourse 30\n"
                                          "call radio2 adjustNavStandbyFrequency 5 600\n"
                                          "call radio2 transferNavFrequencies\n"
                                          "call radio2 adjustCourse 120\n"
                                          "call ehsi1 toggleVorAdf\n"
                                          "run 3\n");
    ASSERT_TRUE(o.ok && o.failures == 0) << o.error << o.out;
    const std::vector<RecordedCall> calls = drawnCalls(ehsiOf(bed, 1));
    std::size_t line1 = 0, line2 = 0;
    for (const RecordedCall& c : calls) {
        if (c.call != Call::DrawLine || c.color != Ehsi::GREEN) continue;
        line1 += c.dashes == std::vector<REAL>{8, 5, 3, 5};
        line2 += c.dashes == std::vector<REAL>{8, 4, 3, 4, 3, 4};
    }
    EXPECT_EQ(line1, 1u) << "receiver 1's radio line";
    EXPECT_EQ(line2, 1u) << "receiver 2's radio line";
    const auto v1 = textsDrawn(calls, u"V1"), v2 = textsDrawn(calls, u"V2");
    ASSERT_EQ(v1.size(), 1u);
    ASSERT_EQ(v2.size(), 1u);
    // One line drawn twice: "V2" not over "V1".
    EXPECT_FALSE(overlapping(textQuad(v1[0]), textQuad(v2[0]))) << pointOf(v1[0]) << " " << pointOf(v2[0]);
    for (const char16_t* course : {u"030", u"210", u"120", u"300"})
        EXPECT_EQ(textsDrawn(calls, course).size(), 1u) << "the course line labelled " << std::string(course, course + 3);
}


// ALP tuned on both receivers and close at the 10 NM range, ahead and to
// either side: "V2" stands clear of "V1", of the station's symbol and of its
// ident, wherever the line runs.
TEST(EhsiAircraft, TheSecondReceiversLabelNeverCoversACloseStation) {
    struct Case {
        double milesWest;  // the aircraft from ALP, on its parallel
        double heading;
        const char* what;
    };
    const Case cases[] = {
        {3.5, 90, "3.5 NM ahead"},
        {1.5, 90, "1.5 NM ahead"},
        {3.5, 45, "45 degrees right"},
        {3.5, 135, "45 degrees left"},
        {2.5, 20, "70 degrees right"},
    };
    constexpr double ALP_LAT = 47.05, ALP_LON = 8.1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestBed bed;
        bed.sim().useFolderDatabase();
        const double lon = ALP_LON - c.milesWest / (60 * std::cos(ALP_LAT * M_PI / 180));
        bed.onRunway(ALP_LAT, lon, c.heading, 1400).inAir(250, 5000, c.heading).start().runFor(2);
        const ScenarioOutcome o = runScenario(bed,
                                              "call radio1 adjustNavStandbyFrequency 5 600\n"
                                              "call radio1 transferNavFrequencies\n"
                                              "call radio1 adjustCourse 30\n"
                                              "call radio2 adjustNavStandbyFrequency 5 600\n"
                                              "call radio2 transferNavFrequencies\n"
                                              "call radio2 adjustCourse 120\n"
                                              "call ehsi1 toggleVorAdf\n"
                                              "run 1\n"
                                              "expect call ehsi1 getRange 10\n");
        ASSERT_TRUE(o.ok && o.failures == 0) << o.error << o.out;
        const std::vector<RecordedCall> calls = drawnCalls(ehsiOf(bed, 1));
        const auto v1 = textsDrawn(calls, u"V1"), v2 = textsDrawn(calls, u"V2"), ident = textsDrawn(calls, u"ALP");
        ASSERT_EQ(v1.size(), 1u);
        ASSERT_EQ(v2.size(), 1u);
        ASSERT_EQ(ident.size(), 1u);
        // The station's symbol: the tuned colour's outlines about the ident's left.
        const PointF station{ident[0].points[0].X - 14, ident[0].points[0].Y};
        const std::vector<PointF> symbol = shapeBoundsNear(calls, Call::DrawPolygon, ident[0].color, station, 25);
        ASSERT_TRUE(std::isfinite(symbol[0].X)) << "no symbol drawn at the station";
        const std::vector<PointF> label = textQuad(v2[0]);
        EXPECT_FALSE(overlapping(label, textQuad(ident[0]))) << "over the ident: V2 at " << pointOf(v2[0]);
        EXPECT_FALSE(overlapping(label, symbol)) << "over the symbol: V2 at " << pointOf(v2[0]);
        EXPECT_FALSE(overlapping(label, textQuad(v1[0]))) << "over V1: " << pointOf(v1[0]) << " " << pointOf(v2[0]);
    }
}

// The origin chosen on RTE as XALP runway 27L: MAP labels its runway with the
// airport over the runway ("XALP" over "27L"), as the destination's; with
// the airports shown, XALP is not drawn again as a nearby airport.
TEST(EhsiAircraft, TheOriginRunwayIsLabelledWithItsAirportOverTheRunway) {
    TestBed bed;
    overXalp(bed);
    RouteBuilder(*bed.aircraft()->fms()).origin("XALP").runway("27L").destination("XBRV").fixes({"ADLOX"}).activate().exec();
    ehsiOf(bed, 1).toggleAirports();
    bed.runFor(1);
    const std::vector<RecordedCall> calls = drawnCalls(ehsiOf(bed, 1));
    EXPECT_TRUE(textsDrawn(calls, u"RW27L").empty()) << "the runway's own ident is no label";
    const auto airport = textsDrawn(calls, u"XALP");
    const auto runway = textsDrawn(calls, u"27L");
    ASSERT_EQ(airport.size(), 1u);
    ASSERT_EQ(runway.size(), 1u);
    EXPECT_NEAR(runway[0].points[0].X, airport[0].points[0].X, 0.01);
    EXPECT_NEAR(runway[0].points[0].Y, airport[0].points[0].Y + 16, 0.01) << "the runway below the airport";
}

// The position trend wants a heading to turn with the map: parked with the
// IRSs off there is none and no trend is drawn; aligned in the air it is.
TEST(EhsiAircraft, NoTrendVectorWithoutAHeading) {
    const auto curves = [](TestBed& bed) {
        std::size_t n = 0;
        for (const RecordedCall& c : drawnCalls(ehsiOf(bed, 1))) n += c.call == Call::DrawCurve;
        return n;
    };
    {
        TestBed parked;
        parked.groundPowerConnected().start().runFor(2);
        EXPECT_EQ(curves(parked), 0u) << "the IRSs off";
    }
    TestBed flying;
    overXalp(flying);
    EXPECT_EQ(curves(flying), 1u) << "one segment at 10 NM";
}
