/*
 * Checks the TCAS in two ways. A HeadOn fixture puts one traffic aircraft straight ahead at the
 * same altitude; the tests count how often each voice's buffer was started and sample the PFD and
 * EHSI readings every frame. A picture fixture instead reads PNGs rendered by the tcas-traffic
 * scenario and counts pixels near the advisory colours.
 */
#include <gtest/gtest.h>

#include "host/world/World.h"
#include "module/Aircraft.h"
#include "module/CSound.h"
#include "module/SoundManager.h"
#include "module/SystemQueriesEhsi.h"
#include "module/SystemQueriesPfd.h"
#include "platform/sound/MixerBuffer.h"
#include "systems/Radio.h"
#include "systems/Tcas.h"
#include "tests/support/ScenarioPictures.h"
#include "tests/support/TestBed.h"
#include "tests/support/WaveFixture.h"

namespace {

// Sound ids: HeadOn writes a tone for each one, and tcasStarts looks each one up.
enum : int { CLIMB = 1, TRAFFIC_TRAFFIC = 12, CLEAR_OF_CONFLICT = 13 };
// Values written into the radio's transponderMode.
enum : int { MODE_TA_ONLY = 4, MODE_TA_RA = 5 };

// Returns 0 when there is no sound manager, no sound with that id, or the first buffer is not a
// MixerBuffer, so a voice that cannot be found reads as never played.
unsigned tcasStarts(const Aircraft* a, int sound) {
    CSound* s = a->soundManager ? a->soundManager->sound(sound) : nullptr;
    auto* b = s ? dynamic_cast<platform::sound::MixerBuffer*>(s->buffers[0]) : nullptr;
    return b ? b->starts() : 0;
}

// Level at 8000 ft heading north at 250 kt, an aircraft head-on at the same
// altitude `nm` ahead, the transponder at `mode`.
struct HeadOn {
    TestBed bed;
    explicit HeadOn(int mode, double nm = 6) {
        // The tones are written before start(), one 0.3 s tone per voice.
        for (int id : {CLIMB, TRAFFIC_TRAFFIC, CLEAR_OF_CONFLICT}) wave::writeSound(id, wave::tone(8000, 0.3));
        bed.inAir(250, 8000, 0).start().runFor(3);
        // The mode is set only after three seconds of flight.
        bed.aircraft()->radio()->transponderMode = mode;
        host::World& w = bed.sim().world();
        host::Traffic::Aircraft& t = w.traffic.put(2);
        // The traffic is placed nm along the own track, heading the opposite way at the same
        // ground speed. At 250 kt each, 6 NM closes at 500 kt in about 43 s, inside the 60 s the
        // tests fly.
        t.position = host::travel(w.flight.state.position, w.flight.state.track, nm);
        t.altitude = w.flight.state.altitude;
        t.heading = host::wrap360(w.flight.state.track + 180);
        t.knots = w.flight.state.groundSpeed;
    }
};

}  // namespace

TEST(TcasFlight, HeadOnGivesTrafficThenClimbThenClearOfConflict) {
    HeadOn h(MODE_TA_RA);
    Aircraft* a = h.bed.aircraft();
    ASSERT_NE(a->tcas(), nullptr);
    bool cue = false, drawnAsRa = false;
    // 600 frames of 0.1 s; cue and drawnAsRa latch once they are seen in any frame.
    for (double t = 0; t < 60; t += 0.1) {
        h.bed.frame(0.1);
        const TcasAdvisoryReading pfd = tcasAdvisory(a);
        cue = cue || (pfd.advisory && pfd.kind == RA_CLIMB);
        const EhsiTrafficReading ehsi = ehsiTraffic(a);
        for (int k = 0; k < ehsi.count; ++k) drawnAsRa = drawnAsRa || (!ehsi.traffic[k].skip && ehsi.traffic[k].threat == 3);
    }
    // Each voice must start exactly once over the whole encounter, not once per frame of the
    // advisory.
    EXPECT_EQ(tcasStarts(a, TRAFFIC_TRAFFIC), 1u);
    EXPECT_EQ(tcasStarts(a, CLIMB), 1u);
    EXPECT_EQ(tcasStarts(a, CLEAR_OF_CONFLICT), 1u);
    EXPECT_TRUE(cue) << "the attitude display's climb cue";
    EXPECT_TRUE(drawnAsRa) << "the EHSI's RA symbol";
    // After clear of conflict, no resolution advisory is left.
    EXPECT_TRUE(a->tcas()->raSet.empty());
}

TEST(TcasFlight, TaOnlyGivesOnlyTheTrafficAdvisory) {
    HeadOn h(MODE_TA_ONLY);
    Aircraft* a = h.bed.aircraft();
    h.bed.runFor(60);
    EXPECT_EQ(tcasStarts(a, TRAFFIC_TRAFFIC), 1u);
    EXPECT_EQ(tcasStarts(a, CLIMB), 0u);
    EXPECT_EQ(tcasStarts(a, CLEAR_OF_CONFLICT), 0u);
}

TEST(TcasFlight, WithoutTheServiceNothingIsCollectedUntilItComes) {
    TestBed bed;
    // With the traffic service absent from the start, the TCAS must collect nothing, even in
    // TA/RA.
    bed.sim().setTrafficPresent(false);
    bed.inAir(250, 8000, 0).start().runFor(3);
    Aircraft* a = bed.aircraft();
    a->radio()->transponderMode = MODE_TA_RA;
    bed.runFor(3);
    EXPECT_EQ(a->tcas()->count, 0u);
    bed.sim().setTrafficPresent(true);
    bed.runFor(3);
    // Once the service is present, the table holds a single entry: the own aircraft, flagged as
    // ignored.
    EXPECT_EQ(a->tcas()->count, 1u) << "the own aircraft, ignored";
    EXPECT_TRUE(a->tcas()->table[0].ignored);
}

// host/scenarios/tcas-traffic.scn through simhost (its voices are checked by
// its own expects): the advisories as the displays show them.
namespace {

class TcasPictures : public ScenarioPictureTest<TcasPictures> {
public:
    static constexpr const char* SCENARIO = "tcas-traffic.scn";
};

constexpr platform::gfx::ARGB RED = 0xFFFF0000, AMBER = 0xFFF8DF23;

// Counts over the whole picture, from the origin to its full width and height.
int countAll(const platform::gfx::DeviceContext& dc, platform::gfx::ARGB colour) {
    return countNear(dc, colour, 0, 0, dc.width(), dc.height());
}

}  // namespace

TEST_F(TcasPictures, EhsiShowsEachAdvisorysSymbol) {
    const struct {
        const char* name;
        bool amber, red;
    } pictures[] = {
        {"tcas-ta-ehsi.png", true, false},       // the amber circle and TRAFFIC
        {"tcas-ra-ehsi.png", false, true},       // the red square and TRAFFIC
        {"tcas-ta-only-ehsi.png", true, false},  // TA ONLY: never red
        {"tcas-test-ehsi.png", true, true},      // the four test targets
    };
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.name);
        auto dc = picture(p.name);
        ASSERT_TRUE(dc);
        // The margins are wide: more than 200 pixels where a colour belongs and fewer than 20
        // where it must not appear.
        if (p.amber)
            EXPECT_GT(countAll(*dc, AMBER), 200);
        else
            EXPECT_LT(countAll(*dc, AMBER), 20);
        if (p.red)
            EXPECT_GT(countAll(*dc, RED), 200);
        else
            EXPECT_LT(countAll(*dc, RED), 20);
    }
}

TEST_F(TcasPictures, AttitudeDisplayShowsTheResolutionAdvisorysCue) {
    auto clear = picture("tcas-clear-pfd.png"), ra = picture("tcas-ra-pfd.png");
    ASSERT_TRUE(clear && ra);
    // The RA picture must have at least 150 more red pixels than the clear one.
    EXPECT_GT(countAll(*ra, RED), countAll(*clear, RED) + 150) << "the red lines of the forbidden attitudes";
}
