/*
 * Checks the collision-avoidance system against a scripted traffic service and fixed own-aircraft
 * readings. FakeTraffic hands out variable and unit ids from one shared name list, and value()
 * maps an id back to its name to find the reading. TcasRig attaches the fake and marks the system
 * started. Each second() call advances both clocks by 1000 and collects every voice from step().
 * Some tests drive step() end to end; others place table entries by hand and call updateLevel()
 * and then evaluate() or predict() directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/sim/TrafficInfo.h"
#include "systems/Tcas.h"

namespace {

// Transponder switch positions as the tests put them in transponderMode; the level test shows that
// STBY and ALT_ON both switch the system off.
enum : int { MODE_TEST = 0, MODE_STBY = 1, MODE_ALT_OFF = 2, MODE_ALT_ON = 3, MODE_TA_ONLY = 4, MODE_TA_RA = 5 };

// Turns the NM offsets given to add() into degrees, so 10 NM north is 1/6 degree of latitude;
// longitude uses the same factor, which is exact at the rig's position on the equator.
constexpr double NM_PER_DEGREE = 60;

// The simulator's traffic service as the test sets it: aircraft by id with
// their variables by name, in the units the system asks for.
class FakeTraffic : public platform::sim::ITrafficInfo {
public:
    // One aircraft's readings keyed by variable name, plus the title that title() returns.
    struct Plane {
        std::map<std::string, double> values;
        std::string title = "Airliner";
    };
    std::map<std::int32_t, Plane> planes;
    bool misreports = false;  // claims `claimed` aircraft whatever it writes
    // The total returned while misreports is set; the collection test uses -7 and 1000 to see how
    // the system bounds the count.
    std::int32_t claimed = 0;
    // Returned by isNetwork(); nonzero puts the system in network mode, where titles mark
    // placeholders and newcomers are flagged.
    std::int32_t network = 0;
    // Registry shared by variableId() and unitId(): an id is an index into it, which lets value()
    // recover the name.
    std::vector<std::string> names;

    std::int32_t variableId(const char* name) override { return id(name); }
    std::int32_t unitId(const char* name) override { return id(name); }
    // Copies up to max keys in ascending id order and ignores the radius; the returned count may
    // exceed max, or be negative when misreporting.
    std::int32_t aircraftWithin(double, std::int32_t max, std::int32_t* ids) override {
        std::int32_t n = 0;
        for (auto& [k, p] : planes)
            if (n < max) ids[n++] = k;
        return misreports ? claimed : std::int32_t(planes.size());
    }
    // Fails for an unknown aircraft, an out-of-range id or a name the plane lacks; the unit id is
    // ignored, so values come back exactly as stored.
    bool value(std::int32_t aircraft, std::int32_t variable, std::int32_t, double* out, std::int32_t) override {
        auto p = planes.find(aircraft);
        if (p == planes.end() || variable < 0 || variable >= std::int32_t(names.size())) return false;
        auto v = p->second.values.find(names[std::size_t(variable)]);
        if (v == p->second.values.end()) return false;
        *out = v->second;
        return true;
    }
    std::int32_t isNetwork() override { return network; }
    // The pointer refers to the stored string and is valid only while that plane keeps its entry
    // and title.
    const char* title(std::int32_t aircraft) override {
        auto p = planes.find(aircraft);
        return p == planes.end() ? nullptr : p->second.title.c_str();
    }

    // An airborne aircraft with its engine running, `north` and `east` NM from
    // (0, 0), at `feet`, flying `heading` at `knots`, climbing at `fpm`.
    Plane& add(std::int32_t id, double east, double north, double feet, double heading, double knots,
               double fpm = 0) {
        // operator[] creates or reuses the entry, and the whole values map is then replaced, so a
        // second add() for the same id resets every reading.
        Plane& p = planes[id];
        // True and indicated altitude start equal, and height above ground equals altitude; tests
        // override single readings through the returned reference.
        p.values = {{"PLANE LATITUDE", north / NM_PER_DEGREE},
                    {"PLANE LONGITUDE", east / NM_PER_DEGREE},
                    {"PLANE ALTITUDE", feet},
                    {"INDICATED ALTITUDE", feet},
                    {"PLANE HEADING DEGREES TRUE", heading},
                    {"GROUND VELOCITY", knots},
                    {"VELOCITY WORLD Y", fpm},
                    {"PLANE ALT ABOVE GROUND", feet},
                    {"IS USER SIM", 0},
                    {"ENG COMBUSTION", 1}};
        return p;
    }

private:
    // Linear search that appends an unseen name, so ids follow the order of first request and stay
    // fixed for the fake's lifetime.
    std::int32_t id(const char* name) {
        for (std::size_t k = 0; k < names.size(); ++k)
            if (names[k] == name) return std::int32_t(k);
        names.emplace_back(name);
        return std::int32_t(names.size() - 1);
    }
};

// A powered system in TA/RA on readings the test sets: at (0, 0), 8000 ft,
// heading north at 250 kt, level, its clocks at 100 s.
struct TcasRig {
    Tcas tcas{nullptr};
    FakeTraffic traffic;
    TcasInputs in;
    // Every sound from every step() in order, so tests can check the last voice or the whole
    // sequence.
    std::vector<int> heard;

    TcasRig() {
        // Clocks in milliseconds, since second() adds 1000 per second; hold times such as 2.5 s
        // are measured against now.
        in.now = 100000;
        in.tick = 500000;
        in.transponderMode = MODE_TA_RA;
        in.altitude = in.pressureAltitude = 8000;
        in.radioAltitude = 8000;
        in.heading = 0;
        in.groundSpeed = 250;
        in.onGround = false;
        // started is set directly rather than through a start-up call, and attach() gives the
        // system the fake as its traffic source.
        tcas.started = true;
        tcas.attach(&traffic);
    }
    // One collection a second.
    void second(int seconds = 1) {
        for (int k = 0; k < seconds; ++k) {
            in.now += 1000;
            in.tick += 1000;
            const TcasVoices v = tcas.step(in);
            heard.insert(heard.end(), v.sounds, v.sounds + v.count);
        }
    }
    // Searches every slot of table, not only the first count, and returns null when no slot holds
    // the id.
    const TcasTraffic* entry(std::int32_t id) const {
        for (const TcasTraffic& t : tcas.table)
            if (t.id == id) return &t;
        return nullptr;
    }
};

// ---------------------------------------------------------------- level

struct LevelCase {
    // The inputs for one case and the level, off and taOnly values updateLevel() must produce.
    int mode;
    double radio, altitude;
    int level;
    bool off, taOnly;
};

TEST(TcasLevel, ByTransponderModeRadioAltitudeAndAltitude) {
    // Pairs straddle each boundary: 999 against 1000 ft radio altitude, then own altitude at 2350,
    // 5000, 10000, 20000 and 42000 ft. For example, 4999 ft gives level 4 and 5000 ft gives level
    // 5, and below 1000 ft radio TA/RA drops to level 2 with taOnly set.
    const LevelCase cases[] = {
        {MODE_STBY, 5000, 8000, 1, true, false},       {MODE_ALT_ON, 5000, 8000, 1, true, false},
        {MODE_TA_ONLY, 5000, 8000, 2, false, true},    {MODE_TA_RA, 999, 8000, 2, false, true},
        {MODE_TA_RA, 1000, 2349, 3, false, false},     {MODE_TA_RA, 1000, 2350, 4, false, false},
        {MODE_TA_RA, 5000, 4999, 4, false, false},     {MODE_TA_RA, 5000, 5000, 5, false, false},
        {MODE_TA_RA, 5000, 9999, 5, false, false},     {MODE_TA_RA, 5000, 10000, 6, false, false},
        {MODE_TA_RA, 5000, 19999, 6, false, false},    {MODE_TA_RA, 5000, 20000, 7, false, false},
        {MODE_TA_RA, 5000, 41999, 7, false, false},    {MODE_TA_RA, 5000, 42000, 8, false, false},
    };
    for (const LevelCase& c : cases) {
        // A fresh rig for each case, so no RA set or earlier level carries over.
        TcasRig r;
        r.in.transponderMode = c.mode;
        r.in.radioAltitude = c.radio;
        r.in.altitude = c.altitude;
        r.tcas.updateLevel(r.in);
        EXPECT_EQ(r.tcas.level, c.level) << c.mode << " " << c.radio << " " << c.altitude;
        EXPECT_EQ(r.tcas.off, c.off) << c.mode;
        EXPECT_EQ(r.tcas.taOnly, c.taOnly) << c.mode << " " << c.radio;
    }
}

TEST(TcasLevel, TestGivesThreeAndAnRaKeepsTheLevelFromFalling) {
    TcasRig r;
    r.tcas.testActive = true;
    r.tcas.updateLevel(r.in);
    EXPECT_EQ(r.tcas.level, 3);

    r.tcas.testActive = false;
    // An RA in force: level 7 must not fall to the 2 that a 900 ft radio altitude would give.
    r.tcas.raSet.insert(9);
    r.in.altitude = 30000;
    r.in.radioAltitude = 900;
    r.tcas.level = 7;
    r.tcas.updateLevel(r.in);  // 2 below 1000 ft is lower: ignored
    EXPECT_EQ(r.tcas.level, 7);
    r.in.radioAltitude = 5000;
    r.in.altitude = 45000;
    r.tcas.updateLevel(r.in);  // not recomputed at all at or above 1000 ft
    EXPECT_EQ(r.tcas.level, 7);
}

// ---------------------------------------------------------------- classification

// The class an entry with these figures reaches after the condition has
// held, at the rig's level.
int classAfterHold(TcasRig& r, const TcasTraffic& figures, bool inRaSet = false) {
    // The level is computed first so the thresholds used match the rig's altitude.
    r.tcas.updateLevel(r.in);
    // A count of 1 makes the single hand-placed entry the whole table.
    r.tcas.count = 1;
    r.tcas.table[0] = figures;
    r.tcas.table[0].id = 7;
    if (inRaSet) {
        // Long an RA threat: judged at once.
        r.tcas.raSet = {7};
        r.tcas.table[0].conditionTime = 1;
    } else {
        // The first evaluate() starts the condition clock; 2501 ms later the second one passes the
        // hold, which 2500 ms exactly does not.
        r.tcas.evaluate(r.in);
        r.in.now += 2501;
    }
    r.tcas.evaluate(r.in);
    return r.tcas.table[0].threatClass;
}

// Sets only the four figures the classifier is tested on; -1 for tau and verticalTau is what the
// system stores when nothing is closing, as the zero-closure test shows.
TcasTraffic figures(double tau, double distance, double separation, double verticalTau = -1) {
    TcasTraffic t;
    t.tau = tau;
    t.distance = distance;
    t.predictedSeparation = separation;
    t.verticalTau = verticalTau;
    return t;
}

// Own altitude for each level in TA/RA well above 1000 ft radio altitude.
double altitudeFor(int level) {
    // Indexed by level. Each altitude lies inside its band from the level test: 2000 ft is below
    // 2350 ft for level 3, and 45000 ft is above 42000 ft for level 8. Level 2 is reached through
    // TA-only mode instead.
    const double a[] = {0, 0, 0, 2000, 3000, 8000, 15000, 30000, 45000};
    return a[level];
}

// At each level, each threshold is met exactly and then passed by a hair. A 5 NM distance or a tau
// of -1 keeps the other tests from firing. Classes: 1 proximate, 2 TA, 3 RA.
TEST(TcasClassification, EachTauDmodZthrAndAlimEdgeByLevel) {
    for (int level = 2; level <= 8; ++level) {
        const TcasSensitivity& s = TCAS_SENSITIVITY[level];
        struct Case {
            const char* what;
            TcasTraffic t;
            int expected;
        };
        std::vector<Case> cases = {
            {"TA tau", figures(s.taTau, 5, 0), 2},
            {"past TA tau", figures(s.taTau + 0.01, 5, 0), 1},
            {"TA DMOD", figures(-1, s.taDmod, 0), 2},
            {"past TA DMOD", figures(-1, s.taDmod + 0.001, 0), 1},
            {"ZTHR", figures(-1, 0.01, s.zthr), 2},
            {"past ZTHR", figures(-1, 0.01, s.zthr + 1), 1},
            {"vertical tau", figures(-1, 0.01, 5000, s.taTau), 2},
            {"past vertical tau", figures(-1, 0.01, 5000, s.taTau + 0.01), 1},
        };
        if (level >= 3) {
            cases.push_back({"RA tau", figures(s.raTau, 5, 0), 3});
            cases.push_back({"past RA tau", figures(s.raTau + 0.01, 5, 0), 2});
            cases.push_back({"RA DMOD", figures(-1, s.raDmod, 0), 3});
            cases.push_back({"past RA DMOD", figures(-1, s.raDmod + 0.001, 0), 2});
            cases.push_back({"ALIM", figures(-1, 0.01, s.alim), 3});
            cases.push_back({"past ALIM", figures(-1, 0.01, s.alim + 1), 2});
        } else {
            // At level 2 even zero tau, a tiny range and zero separation give only a TA.
            cases.push_back({"no RA at level 2", figures(0, 0.01, 0), 2});
        }
        for (Case& c : cases) {
            TcasRig r;
            // TA-only mode is how the rig reaches level 2, as the level test shows.
            if (level == 2) r.in.transponderMode = MODE_TA_ONLY;
            r.in.altitude = altitudeFor(level);
            c.t.altitude = r.in.altitude;  // co-altitude now: proximate when not a threat
            EXPECT_EQ(classAfterHold(r, c.t), c.expected) << "level " << level << ": " << c.what;
            EXPECT_EQ(r.tcas.level, level);
        }
    }
}

TEST(TcasClassification, ConditionMustHoldMoreThanTwoAndAHalfSeconds) {
    TcasRig r;
    r.tcas.updateLevel(r.in);
    r.tcas.count = 1;
    r.tcas.table[0] = figures(10, 2, 0);
    r.tcas.table[0].id = 7;
    r.tcas.table[0].altitude = r.in.altitude;
    const std::uint32_t start = r.in.now;
    r.tcas.evaluate(r.in);
    // The first sighting records now as the condition start, and no RA is raised yet.
    EXPECT_EQ(r.tcas.table[0].conditionTime, start);
    EXPECT_TRUE(r.tcas.raSet.empty());
    r.in.now = start + 2500;
    r.tcas.evaluate(r.in);
    EXPECT_TRUE(r.tcas.raSet.empty()) << "at exactly 2.5 s";
    r.in.now = start + 2501;
    r.tcas.evaluate(r.in);
    EXPECT_EQ(r.tcas.raSet.count(7), 1u);
    EXPECT_EQ(r.tcas.table[0].threatClass, 3);
}

// A threat already in the RA set keeps class 3 on wider limits at level 5: tau up to raTau + 5,
// DMOD up to raDmod + 0.2 NM, and ALIM lowered by 100 ft. One step past each limit drops it, and
// past the wider DMOD it falls to proximate because TA DMOD is passed as well.
TEST(TcasClassification, AnRaThreatKeepsItsPlaceOnWiderLimits) {
    const TcasSensitivity& s = TCAS_SENSITIVITY[5];
    struct Case {
        TcasTraffic t;
        int expected;
    } cases[] = {
        {figures(s.raTau + 5, 5, 0), 3},
        {figures(s.raTau + 5.01, 5, 0), 2},
        {figures(-1, s.raDmod + 0.2, 0), 3},
        {figures(-1, s.raDmod + 0.201, 0), 1},  // past TA DMOD (0.75) as well
        {figures(-1, 0.01, s.alim - 100), 3},
        {figures(-1, 0.01, s.alim - 99), 2},
    };
    for (Case& c : cases) {
        TcasRig r;
        c.t.altitude = r.in.altitude;
        EXPECT_EQ(classAfterHold(r, c.t, true), c.expected) << c.t.tau << " " << c.t.distance;
    }
}

TEST(TcasClassification, LowTrafficOnlyProximateBelowFiftyFeetAndOnlyTaBelowThousand) {
    TcasRig r;
    r.in.radioAltitude = 50;
    // The closest possible figures, so only the radio altitude limits the class: 50 ft gives
    // proximate and 999 ft gives TA.
    TcasTraffic t = figures(0, 0.01, 0);
    t.altitude = r.in.altitude;
    EXPECT_EQ(classAfterHold(r, t), 1);

    TcasRig low;
    low.in.radioAltitude = 999;
    t.altitude = low.in.altitude;
    EXPECT_EQ(classAfterHold(low, t), 2);
}

// ---------------------------------------------------------------- collection

TEST(TcasCollection, FiltersOwnParkedPlaceholdersUnusableAndTheSixtyFirst) {
    // Apart from aircraft 1, each aircraft breaks one rule: it is the user's aircraft, its engine
    // is off, it is 49 ft above ground, its latitude is NaN, it is above 100000 ft, or its
    // vertical speed is infinite. All of them stay in the table, flagged ignored.
    TcasRig r;
    r.traffic.add(1, 0, 10, 8000, 0, 250);
    r.traffic.add(2, 0, 11, 8000, 0, 250).values["IS USER SIM"] = 1;
    r.traffic.add(3, 0, 12, 8000, 0, 250).values["ENG COMBUSTION"] = 0;
    r.traffic.add(4, 0, 13, 8000, 0, 250).values["PLANE ALT ABOVE GROUND"] = 49;
    r.traffic.add(5, 0, 14, 8000, 0, 250).values["PLANE LATITUDE"] = std::numeric_limits<double>::quiet_NaN();
    r.traffic.add(6, 0, 15, 100001, 0, 250);
    r.traffic.add(7, 0, 16, 8000, 0, 250).values["VELOCITY WORLD Y"] = std::numeric_limits<double>::infinity();
    r.second();
    ASSERT_EQ(r.tcas.count, 7u);
    EXPECT_FALSE(r.entry(1)->ignored);
    for (int id = 2; id <= 7; ++id) EXPECT_TRUE(r.entry(id)->ignored) << id;
    EXPECT_TRUE(r.entry(4)->onGround);
    EXPECT_FALSE(r.entry(1)->isNew) << "outside network mode nothing is new";

    // A negative claimed total empties the table, and an oversized one is capped at 60 entries.
    r.traffic.misreports = true;
    r.traffic.claimed = -7;
    r.second();
    EXPECT_EQ(r.tcas.count, 0u);
    r.traffic.claimed = 1000;
    r.second();
    EXPECT_EQ(r.tcas.count, 60u);

    TcasRig crowded;
    // 61 aircraft 0.1 NM apart northward; only the first 60 ids handed back are kept.
    for (int id = 1; id <= 61; ++id) crowded.traffic.add(id, 0, 1 + id * 0.1, 8000, 0, 250);
    crowded.second();
    EXPECT_EQ(crowded.tcas.count, 60u);
    EXPECT_NE(crowded.entry(60), nullptr);
    EXPECT_EQ(crowded.entry(61), nullptr) << "the 61st is not seen";
}

TEST(TcasCollection, NetworkPlaceholdersNewcomersAndTheOwnEcho) {
    TcasRig r;
    r.traffic.network = 1;
    r.in.pressureAltitude = 8100;  // a network aircraft is shown 100 ft higher
    const char* titles[] = {"SquawkBox", "fwinn", "FSINN", "IvAp", "*ghost", "Airliner"};
    // Six stationary aircraft 1000 ft above; on first sight each one is new and ignored.
    for (int k = 0; k < 6; ++k) r.traffic.add(k + 1, 0, 5 + k, 9000, 180, 0).title = titles[k];
    r.traffic.add(20, 0, 0.005, 8005, 0, 0);  // the own aircraft
    r.second();
    for (int id = 1; id <= 6; ++id) {
        EXPECT_TRUE(r.entry(id)->isNew) << id;
        EXPECT_TRUE(r.entry(id)->ignored) << id;
    }
    // A 50 ft rise between collections gives 50 ft per second, which is 3000 ft/min. The indicated
    // altitude is 9050 + 100 = 9150 ft.
    r.traffic.planes[6].values["PLANE ALTITUDE"] = 9050;
    r.second();
    // Five of the titles keep their aircraft ignored as network placeholders; only the plain title
    // is shown.
    for (int id = 1; id <= 5; ++id) EXPECT_TRUE(r.entry(id)->ignored) << titles[id - 1];
    const TcasTraffic* real = r.entry(6);
    EXPECT_FALSE(real->ignored);
    EXPECT_FALSE(real->isNew);
    EXPECT_DOUBLE_EQ(real->indicatedAltitude, 9150);
    EXPECT_DOUBLE_EQ(real->verticalSpeed, 50 * 60) << "by the altitude change per second";
    // The own echo, 0.005 NM away and 5 ft off, is ignored.
    EXPECT_TRUE(r.entry(20)->ignored);
}

TEST(TcasCollection, ZeroClosureAndEqualVerticalSpeedsStayFinite) {
    TcasRig r;
    // Alongside, co-altitude, same track and speed: no closure, no vertical rate.
    r.traffic.add(1, 0.15, 0, 8000, 0, 250);
    // Four collections are enough to pass the 2.5 s hold, so the class can be checked.
    r.second(4);
    const TcasTraffic* t = r.entry(1);
    EXPECT_DOUBLE_EQ(t->tau, -1);
    EXPECT_DOUBLE_EQ(t->verticalTau, -1);
    EXPECT_DOUBLE_EQ(t->predictedSeparation, 0);
    EXPECT_EQ(t->threatClass, 3) << "inside DMOD co-altitude";
}

TEST(TcasCollection, AltitudesToTwentyFiveFeetAndHundredsHalvesAwayFromZero) {
    TcasRig r;
    r.traffic.add(1, 3, 3, 8012.5, 0, 250).values["INDICATED ALTITUDE"] = 8037.4;
    r.traffic.add(2, 3, 4, 7950, 0, 250);
    r.second();
    // 8012.5 rounds half away from zero to 8025, and indicated 8037.4 also rounds to 8025.
    // Hundreds: 80 absolute and 0 relative for +25 ft, while -50 ft rounds to -1.
    EXPECT_DOUBLE_EQ(r.entry(1)->altitude, 8025);
    EXPECT_DOUBLE_EQ(r.entry(1)->indicatedAltitude, 8025);
    EXPECT_EQ(r.entry(1)->altitudeHundreds, 80);
    EXPECT_EQ(r.entry(1)->relativeHundreds, 0);
    EXPECT_EQ(r.entry(2)->relativeHundreds, -1) << "-50 ft";
    EXPECT_NEAR(r.entry(2)->distance, 5, 0.01);
}

// Unpowered clears both sets and collects nothing; once power is back, STBY switches the system
// off and empties the table again.
TEST(TcasCollection, UnpoweredOrOffEmptiesTheSetsAndStopsCollecting) {
    TcasRig r;
    r.tcas.taSet = {1};
    r.tcas.raSet = {2};
    r.tcas.unpowered = true;
    r.traffic.add(1, 0, 10, 8000, 0, 250);
    r.second();
    EXPECT_TRUE(r.tcas.taSet.empty());
    EXPECT_TRUE(r.tcas.raSet.empty());
    EXPECT_EQ(r.tcas.count, 0u);

    r.tcas.unpowered = false;
    r.second();
    EXPECT_EQ(r.tcas.count, 1u);
    r.in.transponderMode = MODE_STBY;
    r.second();
    EXPECT_TRUE(r.tcas.off);
    EXPECT_EQ(r.tcas.count, 0u);
}

// ---------------------------------------------------------------- advisories

TEST(TcasAdvisories, HeadOnCoAltitudeClimbsThenClearsOfConflict) {
    TcasRig r;
    r.traffic.add(1, 0, 3, 8000, 180, 250);  // tau 21.6 s at 500 kt closure
    // The first collection starts the condition, and the 2.5 s hold is passed within these four.
    r.second(4);
    EXPECT_EQ(r.tcas.raSet.count(1), 1u);
    EXPECT_EQ(r.tcas.advisory, RA_CLIMB);
    EXPECT_TRUE(r.tcas.newAdvisory);
    ASSERT_FALSE(r.heard.empty());
    EXPECT_EQ(r.heard.back(), TCAS_SOUND_CLIMB);

    // With the threat gone the RA set empties and clear of conflict is sounded.
    r.traffic.planes.erase(1);
    r.second();
    EXPECT_TRUE(r.tcas.raSet.empty());
    EXPECT_EQ(r.heard.back(), TCAS_SOUND_CLEAR_OF_CONFLICT);
}

// An intruder 300 ft above calls for a descent at 1101 ft radio altitude and above, but never at
// 1100 ft.
TEST(TcasAdvisories, ThreeHundredFeetAboveDescendsButNeverAtElevenHundredFeet) {
    struct Case {
        double radio;
        bool down;
    } cases[] = {{8000, true}, {1101, true}, {1100, false}};
    for (const Case& c : cases) {
        TcasRig r;
        r.in.radioAltitude = c.radio;
        r.traffic.add(1, 0, 3, 8300, 180, 250);
        r.second(4);
        ASSERT_EQ(r.tcas.raSet.count(1), 1u) << c.radio;
        const bool down = TCAS_ADVISORY[r.tcas.advisory].sense == TcasSense::Down;
        EXPECT_EQ(down, c.down) << c.radio << " advisory " << r.tcas.advisory;
    }
}

TEST(TcasAdvisories, FirstTaAnnouncedOnceAndTaOnlyGivesNoRa) {
    TcasRig r;
    r.in.transponderMode = MODE_TA_ONLY;
    r.traffic.add(1, 0, 2.5, 8000, 180, 250);  // tau 18 s
    r.second(6);
    EXPECT_TRUE(r.tcas.raSet.empty());
    EXPECT_EQ(r.tcas.taSet.count(1), 1u);
    // A single traffic call across six seconds: the TA is announced once.
    EXPECT_EQ(r.heard, std::vector<int>{TCAS_SOUND_TRAFFIC});
}

// An RA in force against one threat placed by the test each evaluation.
struct RaRig : TcasRig {
    // A climb in force against id 7 from this instant, so evaluateWith() can time changes from
    // advisoryStart and advisoryChange.
    RaRig() {
        tcas.updateLevel(in);
        tcas.raSet = {7};
        tcas.advisory = RA_CLIMB;
        tcas.advisoryStart = tcas.advisoryChange = in.now;
    }
    // Places the threat as the only entry with an old condition start, so each call judges it
    // without a new hold.
    int evaluateWith(std::uint32_t at, const TcasTraffic& threat) {
        in.now = at;
        tcas.count = 1;
        tcas.table[0] = threat;
        tcas.table[0].id = 7;
        tcas.table[0].conditionTime = 1;
        const TcasVoices v = tcas.evaluate(in);
        heard.insert(heard.end(), v.sounds, v.sounds + v.count);
        return tcas.advisory;
    }
};

TEST(TcasAdvisories, NoChangeWithinNineSecondsOfTheRaNorFiveOfTheLastChange) {
    RaRig r;
    const std::uint32_t start = r.in.now;
    // Passed and diverging, 400 ft below (more than ALIM): a climb is
    // weakened to don't descend.
    TcasTraffic diverging = figures(-5, 0.5, -200);
    diverging.altitude = r.in.altitude - 400;
    // 8999 ms after the RA starts the climb stays; at 9000 ms it may be weakened.
    EXPECT_EQ(r.evaluateWith(start + 8999, diverging), RA_CLIMB);
    EXPECT_EQ(r.evaluateWith(start + 9000, diverging), RA_DONT_DESCEND);
    EXPECT_EQ(r.heard.back(), TCAS_SOUND_ADJUST_VS);
    // A weakening sounds adjust vertical speed and does not count as a new advisory.
    EXPECT_FALSE(r.tcas.newAdvisory);

    // Closing again, co-altitude: don't descend no longer gives ALIM.
    TcasTraffic closing = figures(20, 2, 0);
    closing.altitude = r.in.altitude;
    // 4999 ms after the last change the advisory holds; at 5000 ms it strengthens back to a climb.
    EXPECT_EQ(r.evaluateWith(start + 9000 + 4999, closing), RA_DONT_DESCEND);
    EXPECT_EQ(r.evaluateWith(start + 9000 + 5000, closing), RA_CLIMB);
    EXPECT_EQ(r.heard.back(), TCAS_SOUND_CLIMB);
}

TEST(TcasAdvisories, AtLevelTwoAnRaInForceBecomesDoNotClimb) {
    RaRig r;
    r.tcas.level = 2;  // an RA keeps the level from falling: set by hand
    TcasTraffic t = figures(10, 1, 0);
    t.altitude = r.in.altitude;
    // At level 2 the climb turns into do not climb, voiced as descend now.
    EXPECT_EQ(r.evaluateWith(r.in.now + 1000, t), RA_DONT_CLIMB);
    EXPECT_EQ(r.heard.back(), TCAS_SOUND_DESCEND_NOW);
}

TEST(TcasAdvisories, PredictionWithResponseDelayAndCrossing) {
    TcasRig r;
    r.tcas.updateLevel(r.in);
    r.tcas.count = 1;
    // Intruder 300 ft above at tau 30 s.
    r.tcas.table[0] = figures(30, 4, 300);
    r.tcas.table[0].altitude = r.in.altitude + 300;
    r.tcas.threats[0] = 0;
    r.tcas.threatCount = 1;
    // predict() reads the inputs stored on the system, so they are copied in first.
    r.tcas.inputs = r.in;
    // Climb: 5 s at the mean of 0 and 1500, then 25 s at 1500 = 62.5 + 625 ft.
    const TcasPrediction climb = r.tcas.predict(RA_CLIMB, 5);
    EXPECT_NEAR(climb.separation, 300 - 687.5, 1e-9);
    // The climb ends 387.5 ft above the intruder, having started 300 ft below it, so it crosses.
    EXPECT_TRUE(climb.crossing);
    const TcasPrediction descend = r.tcas.predict(RA_DESCEND, 5);
    EXPECT_NEAR(descend.separation, 300 + 687.5, 1e-9);
    EXPECT_FALSE(descend.crossing);
    // With no delay, 30 s at 1500 ft/min gives 750 ft.
    EXPECT_NEAR(r.tcas.predict(RA_DESCEND, 0).separation, 300 + 750, 1e-9);
}

// ---------------------------------------------------------------- test

TEST(TcasSelfTest, FourTargetsWhileHeldAndOkFiveSecondsAfterRelease) {
    TcasRig r;
    r.in.transponderMode = MODE_TEST;
    // Holding TEST gives level 3 and four targets of classes 0 to 3 at +1000, +200, -200 and -1000
    // ft, the first 3.6 NM away.
    r.second(2);
    EXPECT_TRUE(r.tcas.testActive);
    EXPECT_EQ(r.tcas.level, 3);
    ASSERT_EQ(r.tcas.count, 4u);
    const int classes[] = {0, 1, 2, 3};
    const int relative[] = {10, 2, -2, -10};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(r.tcas.table[k].threatClass, classes[k]);
        EXPECT_EQ(r.tcas.table[k].relativeHundreds, relative[k]);
        EXPECT_EQ(r.tcas.table[k].altitudeHundreds, 80 + relative[k]);
    }
    EXPECT_NEAR(r.tcas.table[0].distance, 3.6, 0.01);

    r.in.transponderMode = MODE_TA_RA;
    const std::uint32_t released = r.in.now;
    // After release the test stays active and silent for four seconds.
    r.second(4);
    EXPECT_TRUE(r.tcas.testActive);
    EXPECT_TRUE(r.heard.empty());
    // At exactly 5000 ms after release, test OK sounds and the test ends.
    r.in.now = released + 5000;
    r.in.tick += 1000;
    const TcasVoices v = r.tcas.step(r.in);
    ASSERT_EQ(v.count, 1);
    EXPECT_EQ(v.sounds[0], TCAS_SOUND_TEST_OK);
    EXPECT_FALSE(r.tcas.testActive);

    // With the transponder failed, TEST never starts the test.
    TcasRig failed;
    failed.in.transponderMode = MODE_TEST;
    failed.in.transponderFail = true;
    failed.second();
    EXPECT_FALSE(failed.tcas.testActive);
}

}  // namespace
