/*
 * Tests the checklist and callout logic of Callouts in two ways. Some tests call a Callouts built
 * with a null aircraft directly, to check toggling, phrase choice and the 52-byte saved record.
 * Others go through CalloutsBed, which starts a full TestBed and reads back which sounds the host
 * actually started. CalloutsBed does its setup in its constructor, so it must be constructed
 * before start(): that is where the sound files and the startup-mode preference are put in place.
 * Results are checked by sound id and by the times the SoundLog recorded, so the order and spacing
 * of phrases are tested, not just their presence.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/FlightDocument.h"
#include "host/SoundLog.h"
#include "module/Aircraft.h"
#include "module/SoundManager.h"
#include "systems/Adc.h"
#include "systems/CalloutChecklists.h"
#include "systems/Callouts.h"
#include "systems/IGps.h"
#include "systems/IRadAlt.h"
#include "systems/ILights.h"
#include "systems/IPneumatic.h"
#include "tests/support/TestBed.h"
#include "tests/support/WaveFixture.h"

namespace {

enum : int { HELLO_CAPTAIN = 68, ARRIVAL = 222 };

// The sound ids of the buffers the module started, with their times.
struct Heard {
    int id;
    double time;
};

// A simulator whose sound folder holds a short tone for every sound, so that
// each phrase queued plays and the host logs it.
struct CalloutsBed {
    // Writes a tone file for each id from 0 to SOUND_COUNT - 1 and sets the startup-mode
    // preference before the bed starts; the greeting test relies on "0" being the cold and dark
    // start.
    explicit CalloutsBed(const char* startupMode = "1") {
        for (int id = 0; id < SOUND_COUNT; ++id) wave::writeSound(id, wave::tone(8000, 0.05));
        bed.preference("Startup", "startupMode", startupMode);
    }
    CalloutsBed& start() {
        bed.start().runFor(0.1);
        return *this;
    }
    Callouts& callouts() { return *bed.aircraft()->callouts(); }
    // Rebuilds the list on every call from the host's SoundLog, in the order the starts were
    // logged. Each started file is matched against every sound's table name. A start matching no
    // name is dropped, and one matching several names yields one entry per match.
    std::vector<Heard> heard() const {
        std::vector<Heard> out;
        for (const host::SoundLog::Start& s : host::SoundLog::instance().starts())
            for (int id = 0; id < SOUND_COUNT; ++id)
                if (host::SoundLog::names(s.file, SoundManager::table()[id].name)) out.push_back({id, s.time});
        return out;
    }
    std::vector<int> ids() const {
        std::vector<int> out;
        for (const Heard& h : heard()) out.push_back(h.id);
        return out;
    }
    // Counts every start of the id over the whole run, so a phrase played twice gives 2 however
    // far apart the two starts are.
    int count(int id) const {
        int n = 0;
        for (const Heard& h : heard()) n += h.id == id;
        return n;
    }

    TestBed bed;
};

// Keeps the ids with from <= id <= to, both ends inclusive, in their original order and with
// repeats, so a test can compare one checklist's exact sequence; e.g. only({105, 106, 130, 112},
// 106, 114) gives {106, 112}.
std::vector<int> only(const std::vector<int>& ids, int from, int to) {
    std::vector<int> out;
    for (int id : ids)
        if (id >= from && id <= to) out.push_back(id);
    return out;
}

// Toggling checklist 2 while 0 runs stops 0 at CHECKLIST_NOT_RUN and resets item and waiting to 0.
// Toggling a running checklist stops it, and toggling a completed one restarts it from item 0.
TEST(CalloutsToggle, OneChecklistRunsAtATimeAndEachToggleStartsAfresh) {
    Callouts c(nullptr);
    EXPECT_EQ(c.toggleChecklist(0), 0);
    EXPECT_EQ(c.getChecklistState(0), CHECKLIST_RUNNING);
    c.item = 5;
    c.waiting = 1;
    c.toggleChecklist(2);
    EXPECT_EQ(c.getChecklistState(0), CHECKLIST_NOT_RUN) << "stopped at its item";
    EXPECT_EQ(c.getChecklistState(2), CHECKLIST_RUNNING);
    EXPECT_EQ(c.item, 0);
    EXPECT_EQ(c.waiting, 0);
    c.toggleChecklist(2);
    EXPECT_EQ(c.getChecklistState(2), CHECKLIST_NOT_RUN) << "a running checklist stops";
    c.state[4] = CHECKLIST_COMPLETED;
    c.item = 3;
    c.toggleChecklist(4);
    EXPECT_EQ(c.getChecklistState(4), CHECKLIST_RUNNING) << "a completed one runs again";
    EXPECT_EQ(c.item, 0);

    // Outside 0 to 8: ignored, 0.
    const CalloutsRecord before = c;
    for (int index : {-1, 9, 1000, -2147483647 - 1}) {
        EXPECT_EQ(c.toggleChecklist(index), 0);
        EXPECT_EQ(c.getChecklistState(index), 0);
    }
    EXPECT_TRUE(static_cast<const CalloutsRecord&>(c) == before);
}

TEST(CalloutsPhrases, StartPressureAltimetersAndFlaps) {
    struct Case {
        float psi;
        int phrase;
    };
    // Each band includes its lower end: below 3 psi gives 186, 3 to under 7 gives 187, 7 to under
    // 20 gives 188, 20 to under 32 gives 189, 32 to under 37 gives 190, and 37 or more gives 191.
    // For example, 19.99 psi still gives 188.
    for (const Case& k : std::vector<Case>{{0, 186},
                                           {2.99f, 186},
                                           {3, 187},
                                           {6.99f, 187},
                                           {7, 188},
                                           {19.99f, 188},
                                           {20, 189},
                                           {31.99f, 189},
                                           {32, 190},
                                           {36.99f, 190},
                                           {37, 191},
                                           {60, 191}})
        EXPECT_EQ(startPressurePhrase(k.psi), k.phrase) << k.psi << " psi";

    // With 1020 as the first value, 1020.3 gets 176 but 1019.5 gets nothing, and 1013.25 gets 177
    // while 1013.45 gets nothing. When both values are 1013.2, the QNH answer 176 is chosen over
    // the standard one.
    EXPECT_EQ(altimeterPhrase(1020, 1020.3f), 176) << "QNH";
    EXPECT_EQ(altimeterPhrase(1020, 1019.5f), 0);
    EXPECT_EQ(altimeterPhrase(1020, 1013.25f), 177) << "standard with another QNH";
    EXPECT_EQ(altimeterPhrase(1013.2f, 1013.2f), 176) << "QNH first";
    EXPECT_EQ(altimeterPhrase(1020, 1013.45f), 0);

    // Only flaps 5 for takeoff and 40 for landing are answered here; 10 and 25 return 0, which
    // leaves the checklist waiting on that item.
    EXPECT_EQ(takeoffFlapsPhrase(5), 181);
    EXPECT_EQ(takeoffFlapsPhrase(10), 0) << "flaps 10 keep the checklist waiting";
    EXPECT_EQ(landingFlapsPhrase(40), 185);
    EXPECT_EQ(landingFlapsPhrase(25), 0);
}

TEST(CalloutsSaved, FiftyTwoBytesAndOutOfRangeStatesReadZero) {
    TestBed bed;
    bed.start().runFor(0.1);
    Callouts c(nullptr);
    c.state[0] = CHECKLIST_COMPLETED;
    c.state[8] = CHECKLIST_RUNNING;
    c.item = 7;
    c.waiting = 1;
    c.greetingPlayed = 1;
    c.lastStepTime = 0x01020304;
    c.arrivalMade = 1;
    host::FlightDocument doc;
    FlightFileContext context;
    doc.bind(context);
    c.saveState(&context);
    // Filled with 0xEE first so that every checked byte must have come from the saved key, not
    // from the buffer's starting contents.
    std::vector<std::uint8_t> b(52, 0xEE);
    FlightFileKey key{"data", b.data(), 1, FLIGHT_KEY_RAW, 52, 0};
    ASSERT_TRUE(doc.has("737.Call", "data"));
    doc.readKey("737.Call", key);
    auto i32 = [&](int at) {
        std::int32_t v;
        std::memcpy(&v, &b[at], 4);
        return v;
    };
    // Each state[k] is an int32 at offset 4 * k, so state[8] sits at 32. After the states come
    // item at 36, waiting and greetingPlayed as single bytes at 40 and 41, lastStepTime at 44 and
    // arrivalMade at 48, for 52 bytes in all.
    EXPECT_EQ(i32(0), 2);
    EXPECT_EQ(i32(32), 1);
    EXPECT_EQ(i32(36), 7);
    EXPECT_EQ(b[40], 1);
    EXPECT_EQ(b[41], 1);
    EXPECT_EQ(i32(44), 0x01020304);
    EXPECT_EQ(b[48], 1);

    // States outside 0 to 2 and a negative item counter read 0.
    std::int32_t bad = 7;
    // Damages state[1] with 7, state[2] with -3 and item with -3, then writes the key back so
    // loadState reads them. The valid state[0], state[8], lastStepTime and arrivalMade must come
    // through unchanged.
    std::memcpy(&b[4], &bad, 4);
    bad = -3;
    std::memcpy(&b[8], &bad, 4);
    std::memcpy(&b[36], &bad, 4);
    FlightFileKey back{"data", b.data(), 1, FLIGHT_KEY_RAW, 52, 0};
    doc.writeKey("737.Call", back);
    Callouts d(nullptr);
    d.loadState(&context);
    EXPECT_EQ(d.getChecklistState(0), CHECKLIST_COMPLETED);
    EXPECT_EQ(d.getChecklistState(1), 0);
    EXPECT_EQ(d.getChecklistState(2), 0);
    EXPECT_EQ(d.getChecklistState(8), CHECKLIST_RUNNING);
    EXPECT_EQ(d.item, 0);
    EXPECT_EQ(d.lastStepTime, 0x01020304);
    EXPECT_EQ(d.arrivalMade, 1);
}

// The greeting 12 s after a cold and dark start, only then.
TEST(CalloutsGreeting, TwelveSecondsAfterAColdAndDarkStartOnly) {
    {
        // start() already ran 0.1 s, so the checks fall at 11.6 s, before the greeting, and at
        // 13.1 s, after it; the further 20 s prove it plays only once.
        CalloutsBed b("0");
        b.start();
        b.bed.runFor(11.5);
        EXPECT_EQ(b.count(HELLO_CAPTAIN), 0);
        b.bed.runFor(1.5);
        EXPECT_EQ(b.count(HELLO_CAPTAIN), 1);
        b.bed.runFor(20);
        EXPECT_EQ(b.count(HELLO_CAPTAIN), 1) << "once";
    }
    for (const char* mode : {"1", "2"}) {
        CalloutsBed b(mode);
        b.start();
        b.bed.runFor(20);
        EXPECT_EQ(b.count(HELLO_CAPTAIN), 0) << "startup mode " << mode;
    }
    {
        CalloutsBed b("0");
        b.start();
        // Starting checklist 0 right after startup suppresses the greeting, and its first
        // challenge, 69, plays exactly once in 15 s.
        b.callouts().toggleChecklist(0);
        b.bed.runFor(15);
        EXPECT_EQ(b.count(HELLO_CAPTAIN), 0) << "the cockpit preparation started";
        EXPECT_EQ(b.count(69), 1) << "its first challenge, once";
    }
}

// Each step at most one phrase group, 500 ms apart; items always satisfied
// answer at the next step; the completion phrase, then completed.
TEST(CalloutsChecklists, ApproachReadsInOrderHalfASecondApart) {
    CalloutsBed b("2");
    b.start();
    // The assert makes a failure here point at the startup state rather than at the phrase order
    // checked below.
    ASSERT_NE(b.bed.aircraft()->getPneumatic()->getPackFlowL(), 0) << "packs flowing in startup mode 2";
    b.callouts().toggleChecklist(3);
    b.bed.runFor(6);
    const std::vector<int> want = {130, 131, 132, 133, 134, 135, 136, 137, 138};
    std::vector<Heard> phrases;
    for (const Heard& h : b.heard())
        if (h.id >= 130 && h.id <= 138) phrases.push_back(h);
    ASSERT_EQ(phrases.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(phrases[i].id, want[i]);
        if (i) {
            // Allows 0.06 s below the 500 ms step for frame timing, so neighbouring phrases must
            // start at least 0.44 s apart.
            EXPECT_GE(phrases[i].time - phrases[i - 1].time, 0.5 - 0.06) << "at " << i;
        }
    }
    EXPECT_EQ(b.callouts().getChecklistState(3), CHECKLIST_COMPLETED);
}

// An item never satisfied keeps the checklist at its challenge, read once.
TEST(CalloutsChecklists, AnUnsatisfiedItemWaitsWithoutRepeating) {
    CalloutsBed b("2");
    b.start();
    // Over 10 s only the first challenge 210 is heard from the 210 to 220 range, and it is not
    // repeated while the list stays CHECKLIST_RUNNING.
    b.callouts().toggleChecklist(7);  // landing: engine start switches not on
    b.bed.runFor(10);
    EXPECT_EQ(only(b.ids(), 210, 220), std::vector<int>{210});
    EXPECT_EQ(b.callouts().getChecklistState(7), CHECKLIST_RUNNING);

    // The safety announcement: one phrase, then completed.
    b.callouts().toggleChecklist(8);
    b.bed.runFor(2);
    EXPECT_EQ(b.count(221), 1);
    EXPECT_EQ(b.callouts().getChecklistState(8), CHECKLIST_COMPLETED);
    EXPECT_EQ(b.callouts().getChecklistState(7), CHECKLIST_NOT_RUN) << "stopped by the other";
}

// The before-start list on the APU: doors, packs off, the pressure of the APU
// bleed, the beacon.
TEST(CalloutsChecklists, BeforeStartOnTheApu) {
    CalloutsBed b("1");
    b.start();
    b.bed.runFor(30);
    Aircraft* a = b.bed.aircraft();
    IPneumatic* p = a->getPneumatic();
    // With the APU bleed on and the beacon off, the list first stops at the packs item and later
    // at the beacon item.
    if (!p->isApuBleedOn()) p->toggleApuBleed();
    if (a->getLights()->isBeaconOn()) a->getLights()->toggleBeacon();
    b.bed.runFor(5);
    b.callouts().toggleChecklist(1);
    b.bed.runFor(3);
    EXPECT_EQ(only(b.ids(), 106, 114), (std::vector<int>{106, 107, 108})) << "waiting for the packs";
    while (p->getPackL() != 0) p->packLLeft();
    while (p->getPackR() != 0) p->packRLeft();
    b.bed.runFor(3);
    const std::vector<int> heard = only(b.ids(), 106, 191);
    ASSERT_GE(heard.size(), 6u);
    // The sixth phrase in the range is one of 186 to 191, whichever startPressurePhrase chose from
    // the pressure at that moment.
    EXPECT_EQ(heard[5] >= 186 && heard[5] <= 191, true) << "a start pressure";
    EXPECT_EQ(heard.back(), 112) << "waiting for the beacon";
    a->getLights()->toggleBeacon();
    b.bed.runFor(3);
    const std::vector<int> all = only(b.ids(), 106, 191);
    ASSERT_GE(all.size(), 3u);
    // Once the beacon is on, 113 and 114 follow the earlier 112, and each of them is heard only
    // once.
    EXPECT_EQ(std::vector<int>(all.end() - 3, all.end()), (std::vector<int>{112, 113, 114}));
    EXPECT_EQ(b.count(113), 1);
    EXPECT_EQ(b.count(114), 1);
    EXPECT_EQ(b.callouts().getChecklistState(1), CHECKLIST_COMPLETED);
}

// After a landing, taxiing between 20 and 30 kt: the announcement, once;
// re-armed 1000 ft above the ground.
TEST(CalloutsArrival, OncePerLandingWhileTaxiingSlowly) {
    {
        CalloutsBed b("2");
        b.bed.onRunway();
        b.start();
        Aircraft* a = b.bed.aircraft();
        // Sets the simulator's ground speed before each 0.1 s frame, so the GPS ground speed read
        // by the callouts follows the requested knots.
        auto taxi = [&](double knots, double seconds) {
            for (double t = 0; t < seconds; t += 0.1) {
                b.bed.sim().world().flight.state.groundSpeed = knots;
                b.bed.frame(0.1);
            }
        };
        taxi(25, 3);
        ASSERT_NEAR(a->getGps()->getGroundSpeed(), 25, 1);
        EXPECT_EQ(b.count(ARRIVAL), 0) << "no landing yet";

        // A flight: airborne at one time, on the ground at a later one.
        a->adc()->liftOffTime = 1000;
        a->adc()->touchdownTime = a->getTime();
        taxi(35, 3);
        EXPECT_EQ(b.count(ARRIVAL), 0) << "too fast";
        taxi(25, 3);
        EXPECT_EQ(b.count(ARRIVAL), 1);
        // Dropping to 15 kt and coming back to 25 kt does not play the announcement again;
        // arrivalMade stays 1 until it is re-armed in the air.
        taxi(15, 2);
        taxi(25, 5);
        EXPECT_EQ(b.count(ARRIVAL), 1) << "once per landing";
        EXPECT_EQ(b.callouts().arrivalMade, 1);
    }
    CalloutsBed air("2");
    // Starts airborne with arrivalMade forced to 1; clearing it within a second is what lets the
    // next landing play the announcement again.
    air.bed.inAir(200, 3000);
    air.start();
    air.callouts().arrivalMade = 1;
    air.bed.runFor(1);
    EXPECT_EQ(air.callouts().arrivalMade, 0)
        << "re-armed above 1000 ft; radio altitude " << air.bed.aircraft()->getRadAlt()->getAltitude();
}

// A flight saved at the gate with the announcement made starts its
// checklists again: the shutdown list runs.
TEST(CalloutsArrival, AGateFlightLoadedRunsTheShutdownList) {
    TempFolder files;
    const std::string flight = files.path() + "/gate.flt";
    {
        CalloutsBed b("1");
        b.start();
        b.callouts().arrivalMade = 1;
        std::string error;
        ASSERT_TRUE(b.bed.sim().saveFlight(flight, error)) << error;
    }
    CalloutsBed b("1");
    std::string error;
    // loadFlight comes before start() in this second bed, so the flight's saved arrivalMade is
    // what the started module holds.
    ASSERT_TRUE(b.bed.sim().loadFlight(flight, error)) << error;
    b.start();
    EXPECT_EQ(b.callouts().arrivalMade, 1);
    // With arrivalMade restored as 1, toggling checklist 4 still plays its first challenge, 139,
    // once.
    b.callouts().toggleChecklist(4);
    b.bed.runFor(2);
    EXPECT_EQ(b.count(139), 1) << "the shutdown list's first challenge";
}

}  // namespace
