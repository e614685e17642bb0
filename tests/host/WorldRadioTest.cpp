/*
 * Tests the radio side of the host world: frequency words and their parsing, key events on a
 * RadioStack, and what Reception computes for the receivers from VOR, localizer, glideslope, DME
 * and NDB stations. Most tests use the Receivers harness, which links a Reception to its own
 * InMemoryNavaids list. The harness calls update with a hand-built ReceiverPosition, so geometry
 * can be set without flying. Other tests go through World::advance to check DME closure and ADF
 * bearing. Stations are laid out around kStation with travel and distanceNm, and the expected
 * needles are worked out from that geometry.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "host/world/RadioWords.h"
#include "host/world/SimEvents.h"
#include "host/world/World.h"

using namespace host;

namespace {

const GeoPoint kStation{47.0, 8.0};
// Both lookup words come from navComWord, so tuning with the same function finds these stations.
const std::uint32_t kVorWord = navComWord(114.85), kIlsWord = navComWord(109.90);

// The variation is given as 2, and the test expects the receiver to report it as -2.
NavStation vor(double variation = 2) {
    NavStation n;
    n.kind = StationKind::Vor;
    n.ident = "KLO";
    n.latitude = kStation.latitude;
    n.longitude = kStation.longitude;
    n.variation = variation;
    n.dme = true;
    n.elevation = 1500;
    return n;
}

// A localizer for a runway whose threshold is at kStation, course 090 true;
// antenna 10000 ft beyond the threshold, glideslope (and DME) 1000 ft beyond it.
NavStation ils() {
    NavStation n;
    n.kind = StationKind::Localizer;
    n.ident = "IKL";
    // travel takes a point, a true course and a distance in nm, so feet are converted with
    // kFeetPerNm.
    const GeoPoint antenna = travel(kStation, 90, 10000 / kFeetPerNm);
    const GeoPoint glideslope = travel(kStation, 90, 1000 / kFeetPerNm);
    n.latitude = antenna.latitude;
    n.longitude = antenna.longitude;
    n.localizerCourse = 90;
    n.variation = -1.5;
    n.glideslopeAngle = 3;
    n.glideslopePlaced = true;
    n.glideslopeLatitude = glideslope.latitude;
    n.glideslopeLongitude = glideslope.longitude;
    n.glideslopeElevation = 1400;
    n.elevation = 1400;
    n.dme = true;
    return n;
}

GeoPoint antennaOf(const NavStation& n) { return {n.latitude, n.longitude}; }
GeoPoint glideslopeOf(const NavStation& n) { return {n.glideslopeLatitude, n.glideslopeLongitude}; }

// Side 1's receivers with the aircraft at a point, heading somewhere.
struct Receivers {
    InMemoryNavaids stations;
    RadioStack radios;
    Reception reception;
    // Only a pointer to the harness's list is kept, so stations added later are seen on the next
    // update.
    Receivers() { reception.scenario = &stations; }
    // Sets side 1's course, runs one update with the heading passed in two fields and 200 in the
    // last, and returns side 1's receiver. The returned reference's contents change on the next
    // call.
    const NavReceiver& at(const GeoPoint& where, double altitude, double heading, int course = 0) {
        radios.side[0].course = course;
        reception.update(ReceiverPosition{where, altitude, heading, heading, 200}, radios);
        return reception.side[0];
    }
};

}  // namespace

// The expected words repeat the frequency's decimal digits as hex digits: 113.90 becomes
// 0x01139000 and ADF 345.5 becomes 0x03455000. The event forms carry four digits, and the COM pair
// shows 0x1872 giving 118.725 and 0x1870 giving 118.700.
TEST(WorldRadio, FrequencyWords) {
    EXPECT_EQ(navComWord(113.90), 0x01139000u);
    EXPECT_EQ(navComWord(118.725), 0x01187250u);
    EXPECT_EQ(adfWord(345.5), 0x03455000u);
    EXPECT_EQ(adfWord(1799.5), 0x17995000u);
    EXPECT_DOUBLE_EQ(megahertzOf(0x01109000), 110.9);
    EXPECT_DOUBLE_EQ(kilohertzOf(0x03455000), 345.5);
    EXPECT_EQ(comWordFromEvent(0x1872), 0x01187250u) << "25 kHz channel";
    EXPECT_EQ(comWordFromEvent(0x1870), 0x01187000u);
    EXPECT_EQ(navWordFromEvent(0x1390), 0x01139000u);
    std::uint32_t word = 0;
    // The parsers report success, reject "110.3x", "90" and an empty ADF string, and write the
    // word through the out parameter.
    EXPECT_TRUE(parseNavComFrequency("110.30", word));
    EXPECT_EQ(word, 0x01103000u);
    EXPECT_FALSE(parseNavComFrequency("110.3x", word));
    EXPECT_FALSE(parseNavComFrequency("90", word));
    EXPECT_TRUE(parseAdfFrequency("345.5", word));
    EXPECT_FALSE(parseAdfFrequency("", word));
}

// STANDBY_SET with 0x1090 stores 110.90 as standby. The swap then shows that side 1 started with
// 108.00 active.
TEST(WorldRadio, TuningEventsSetSwapAndTurnTheCourse) {
    RadioStack r;
    r.keyEvent(ev::NAV1_STANDBY_SET, 0x1090);
    r.keyEvent(ev::NAV1_SWAP, 0);
    EXPECT_EQ(r.side[0].navActive, 0x01109000u);
    EXPECT_EQ(r.side[0].navStandby, 0x01080000u);
    r.keyEvent(ev::COM2_SET, 0x2797);
    EXPECT_EQ(r.side[1].comActive, 0x01279750u);
    r.keyEvent(ev::ADF2_SET, 0x03455000);
    EXPECT_EQ(r.side[1].adf, 0x03455000u);
    // -10 passed as uint32 comes back as a course of 350, so OBS values are reduced into 0-359.
    r.keyEvent(ev::OBS2_SET, std::uint32_t(-10));
    EXPECT_EQ(r.side[1].course, 350);
    r.keyEvent(ev::TRANSPONDER_SET, 0x7700);
    EXPECT_EQ(r.transponder, 0x7700u);
    r.keyEvent(ev::NAV2_IDENT, 1);
    r.keyEvent(ev::ADF1_IDENT, 1);
    EXPECT_TRUE(r.side[1].navIdent);
    EXPECT_TRUE(r.side[0].adfIdent);
    // An event number the stack does not handle returns false.
    EXPECT_FALSE(r.keyEvent(65580, 0));
}

TEST(WorldRadio, VorRadialToFromAndDeviation) {
    Receivers w;
    w.stations.add(kVorWord, vor());
    w.radios.side[0].navActive = navComWord(114.85);
    // 20 nm east of the station: true bearing 090, magnetic radial 088 (2° E).
    const GeoPoint east = travel(kStation, 90, 20);
    // Every row is flown at the same point, 20 nm east. Full scale of 127 is reached at 10° off,
    // so 5° gives 63.5; positive means the course lies right.
    struct Row {
        int course;
        double heading;
        double deviation;
        int toFrom;
    } rows[] = {
        {88, 90, 0, NavReceiver::FROM},       // on the radial outbound
        {98, 90, 127, NavReceiver::FROM},     // the course lies right, 10° off: full scale
        {93, 90, 63.5, NavReceiver::FROM},    // half scale
        {83, 90, -63.5, NavReceiver::FROM},
        {268, 270, 0, NavReceiver::TO},       // inbound on the reciprocal
        {263, 270, 63.5, NavReceiver::TO},    // inbound 263 (radial 083, north): the course lies right
        {273, 270, -63.5, NavReceiver::TO},
    };
    for (const Row& r : rows) {
        const NavReceiver& n = w.at(east, 10000, r.heading, r.course);
        EXPECT_TRUE(n.navValid);
        EXPECT_FALSE(n.localizerValid);
        // The radial depends only on position, so it reads 88 whatever the course or heading.
        EXPECT_NEAR(n.radial, 88, 0.05);
        EXPECT_NEAR(n.variation, -2, 1e-9) << "west positive";
        EXPECT_EQ(n.toFrom, r.toFrom) << r.course;
        EXPECT_NEAR(n.deviation, r.deviation, 0.5) << r.course;
        EXPECT_EQ(n.ident, "KLO");
        EXPECT_GT(n.signal, 0);
    }
    // Out of range, switched off, or with the radios failed: nothing.
    EXPECT_EQ(w.at(travel(kStation, 90, 131), 10000, 90).signal, 0);
    // silenced holds frequency words that are switched off; a station on a listed word is not
    // received.
    w.reception.silenced.insert(navComWord(114.85));
    EXPECT_FALSE(w.at(east, 10000, 90).navValid);
    w.reception.silenced.clear();
    // With failed set, side 1 receives nothing, not even the ident.
    w.reception.failed = true;
    EXPECT_EQ(w.at(east, 10000, 90).ident, "");
}

TEST(WorldRadio, LocalizerAndGlideslopeDeviation) {
    Receivers w;
    w.stations.add(kIlsWord, ils());
    w.radios.side[0].navActive = navComWord(109.90);
    const NavStation loc = ils();
    // On the extended centreline, 6 nm before the threshold, on the 3° path
    // to the glideslope antenna.
    const GeoPoint onCentreline = travel(antennaOf(loc), 270, 6 + 10000 / kFeetPerNm);
    // Height on the 3° path is the glideslope elevation plus the horizontal distance times tan 3°.
    // At 6 nm plus 1000 ft, about 37,460 ft, that is about 1,963 ft above 1400.
    const double toAntenna = distanceNm(onCentreline, glideslopeOf(loc)) * kFeetPerNm;
    const double onPath = 1400 + toAntenna * std::tan(3 * kDegToRad);
    const NavReceiver& n = w.at(onCentreline, onPath, 90);
    EXPECT_TRUE(n.localizerValid);
    EXPECT_TRUE(n.navValid);
    EXPECT_NEAR(n.deviation, 0, 0.1);
    EXPECT_NEAR(n.radial, 270, 0.01) << "true for a localizer";
    EXPECT_NEAR(n.localizerCourse, 90, 1e-9);
    EXPECT_NEAR(n.variation, 1.5, 1e-9);
    EXPECT_EQ(n.flags & NavReceiver::BACK_COURSE, 0);
    EXPECT_TRUE(n.hasGlideslope);
    EXPECT_TRUE(n.glideslopeValid);
    EXPECT_NEAR(n.glideslopeAngle, 3, 1e-9);
    EXPECT_NEAR(n.glideslopeDeviation, 0, 0.5);
    EXPECT_TRUE(n.dmeValid);

    // 1° north of the centreline seen from the antenna: the course lies right
    // (south) for an aircraft flying east; 127 at 2.5°.
    const GeoPoint north = travel(antennaOf(loc), 271, distanceNm(antennaOf(loc), onCentreline));
    // Localizer full scale is 127 at 2.5°, so one degree off reads 127/2.5 = 50.8.
    EXPECT_NEAR(w.at(north, onPath, 90).deviation, 50.8, 0.5);
    // 0.35° below the path: half of 120, negative.
    const double below = 1400 + toAntenna * std::tan(2.65 * kDegToRad);
    // The scale used here puts 120 at 0.7°, so 0.35° low reads 60. Further down the needle is
    // clamped at -127 rather than growing.
    EXPECT_NEAR(w.at(onCentreline, below, 90).glideslopeDeviation, -60, 1);
    // Far below it the needle stops at the end.
    EXPECT_EQ(w.at(onCentreline, 1400, 90).glideslopeDeviation, -127);
    // Beyond 10 nm no glideslope; beyond 25 nm no localizer.
    EXPECT_FALSE(w.at(travel(antennaOf(loc), 270, 15), 5000, 90).glideslopeValid);
    EXPECT_FALSE(w.at(travel(antennaOf(loc), 270, 26), 5000, 90).localizerValid);
    // Beyond the antenna: back course, no glideslope.
    const NavReceiver& back = w.at(travel(antennaOf(loc), 89, 5), 3000, 270);
    EXPECT_TRUE(back.localizerValid);
    EXPECT_EQ(back.flags & NavReceiver::BACK_COURSE, NavReceiver::BACK_COURSE);
    EXPECT_FALSE(back.glideslopeValid);
    EXPECT_GT(back.deviation, 0) << "north of the centreline reads as on the front course";
}

TEST(WorldRadio, DmeClosesAsTheAircraftFliesToTheStation) {
    World w;
    w.navaids.add(kVorWord, vor());
    w.radios.side[0].navActive = navComWord(114.85);
    w.placeInAir(11500, 250, 270);
    // The position is set after placeInAir. At 11500 ft against a 1500 ft station, the slant range
    // is hypot(30, 10000 ft in nm) ≈ 30.05 nm.
    w.flight.state.position = travel(kStation, 90, 30);
    w.advance(World::kStep);
    const double first = w.reception.side[0].dmeDistance;
    EXPECT_NEAR(first, std::hypot(30, 10000 / kFeetPerNm), 0.05) << "slant range";
    // One minute of 1/18 s frames, so the range should fall by groundSpeed/60 nm, for example 4.9
    // nm at 294 kt.
    for (int i = 0; i < 60 * 18; ++i) w.advance(1.0 / 18);
    const NavReceiver& n = w.reception.side[0];
    EXPECT_TRUE(n.dmeValid);
    EXPECT_NEAR(first - n.dmeDistance, w.flight.state.groundSpeed / 60, 0.1);
    EXPECT_NEAR(n.dmeSpeed, w.flight.state.groundSpeed, 1) << "positive closing";
}

TEST(WorldRadio, AdfPointsAtTheNdb) {
    World w;
    NavStation ndb;
    ndb.kind = StationKind::Ndb;
    ndb.ident = "KL";
    ndb.latitude = kStation.latitude;
    ndb.longitude = kStation.longitude;
    w.navaids.add(adfWord(345.5), ndb);
    w.radios.side[1].adf = adfWord(345.5);
    // Due south of the station with heading 030, the station's relative bearing is 360 - 30 = 330.
    w.flight.state.position = travel(kStation, 180, 40);  // south of it
    w.flight.state.heading = 30;
    w.advance(World::kStep);
    EXPECT_GT(w.reception.side[1].adfSignal, 0);
    EXPECT_NEAR(w.reception.side[1].adfBearing, 330, 0.1) << "station north, heading 030";
    EXPECT_EQ(w.reception.side[0].adfSignal, 0) << "side 1 is tuned elsewhere";
    // At 76 nm the station is out of the 75 nm range.
    w.flight.state.position = travel(kStation, 180, 76);
    w.advance(World::kStep);
    EXPECT_EQ(w.reception.side[1].adfSignal, 0) << "75 nm range";
}

// Without a placed glideslope, the test expects it 9000 ft before the antenna, which is 1000 ft
// past this runway's threshold, as for the placed one.
TEST(WorldRadio, AnIlsWithoutAPlacedGlideslopeHasItBeforeTheLocalizer) {
    Receivers w;
    NavStation n = ils();
    n.glideslopePlaced = false;
    w.stations.add(kIlsWord, n);
    w.radios.side[0].navActive = kIlsWord;
    // On the path to a point 9000 ft before the antenna.
    const GeoPoint antenna = antennaOf(n);
    const GeoPoint at = travel(antenna, 270, 5);
    // From 5 nm before the antenna to that point is 5 nm less 9000 ft, about 21,380 ft.
    const double toGlideslope = (5 - 9000 / kFeetPerNm) * kFeetPerNm;
    const NavReceiver& r = w.at(at, 1400 + toGlideslope * std::tan(3 * kDegToRad), 90);
    EXPECT_TRUE(r.glideslopeValid);
    EXPECT_NEAR(r.glideslopeDeviation, 0, 1);
}

// The database station FAR lies 1° north and is the only one heard near it. Once KLO is added to
// the scenario list on the same word, the nearer of the two is heard wherever the aircraft is.
TEST(WorldRadio, ScenarioStationsAndTheDatabasesAreBothHeard) {
    InMemoryNavaids database;
    NavStation far = vor();
    far.ident = "FAR";
    far.latitude += 1;
    database.add(kVorWord, far);
    Receivers w;
    w.reception.database = &database;
    w.radios.side[0].navActive = kVorWord;
    const GeoPoint nearFar = {kStation.latitude + 0.9, kStation.longitude};
    EXPECT_EQ(w.at(nearFar, 10000, 0).ident, "FAR");
    w.stations.add(kVorWord, vor());
    EXPECT_EQ(w.at(travel(kStation, 180, 5), 10000, 0).ident, "KLO") << "the nearer, whichever source has it";
    EXPECT_EQ(w.at(nearFar, 10000, 0).ident, "FAR");
}

TEST(WorldRadio, ALocalizerWhoseFrontCourseCoversTheAircraftWinsOverANearerOne) {
    // Runways 04 and 22 of one airport share their ILS frequency; each antenna
    // stands 10000 ft beyond its own runway's threshold, near the other's.
    const GeoPoint threshold04 = kStation;
    // Threshold 22 lies 10000 ft along 040 from threshold 04, so each antenna stands exactly on
    // the other runway's threshold.
    const GeoPoint threshold22 = travel(threshold04, 40, 10000 / kFeetPerNm);
    // Starts from ils() and moves the antenna and glideslope along `course` from the given
    // threshold; the glideslope elevation stays 1400.
    auto ilsOf = [](const char* ident, const GeoPoint& threshold, double course) {
        NavStation n = ils();
        n.ident = ident;
        const GeoPoint antenna = travel(threshold, course, 10000 / kFeetPerNm);
        const GeoPoint glideslope = travel(threshold, course, 1000 / kFeetPerNm);
        n.latitude = antenna.latitude;
        n.longitude = antenna.longitude;
        n.localizerCourse = course;
        n.glideslopeLatitude = glideslope.latitude;
        n.glideslopeLongitude = glideslope.longitude;
        return n;
    };
    Receivers w;
    w.stations.add(kIlsWord, ilsOf("IFOR", threshold04, 40));
    w.stations.add(kIlsWord, ilsOf("ITWO", threshold22, 220));
    w.radios.side[0].navActive = kIlsWord;

    struct Case {
        const char* where;
        GeoPoint at;
        const char* ident;
        bool backCourse;
    };
    const Case cases[] = {
        {"runway 22 final, 8 nm", travel(threshold22, 40, 8), "ITWO", false},
        {"runway 22 final, 22 nm", travel(threshold22, 40, 22), "ITWO", false},
        {"runway 04 final, 8 nm", travel(threshold04, 220, 8), "IFOR", false},
        {"30 degrees off runway 22's course, 12 nm out", travel(threshold22, 70, 12), "ITWO", false},
        // Outside both front sectors the nearer antenna is heard, as a back course.
        {"north-west of the runway 22 threshold", travel(threshold22, 320, 12), "IFOR", true},
        {"30 degrees off runway 22's course, 20 nm out", travel(threshold22, 70, 20), "IFOR", true},
    };
    // Each case is read at 4000 ft heading north. Only position picks the station and the
    // back-course flag.
    for (const Case& c : cases) {
        const NavReceiver& n = w.at(c.at, 4000, 0);
        EXPECT_EQ(n.ident, c.ident) << c.where;
        EXPECT_TRUE(n.localizerValid) << c.where;
        EXPECT_EQ((n.flags & NavReceiver::BACK_COURSE) != 0, c.backCourse) << c.where;
    }
    // On the final, the winner's needle and glideslope are its own (runway
    // 22's antenna stands at runway 04's threshold).
    const GeoPoint onCentreline = travel(threshold04, 40, 8 + 10000 / kFeetPerNm);
    // Eight nm out on runway 22's final, heading 220. The height, about 1400 + 48,610 × 0.0524 ≈
    // 3,948 ft, is checked only for glideslope validity.
    const NavReceiver& onFinal = w.at(onCentreline, 1400 + 8 * kFeetPerNm * std::tan(3 * kDegToRad), 220);
    EXPECT_NEAR(onFinal.deviation, 0, 0.5);
    EXPECT_NEAR(onFinal.localizerCourse, 220, 1e-9);
    EXPECT_TRUE(onFinal.glideslopeValid);
}
