/*
 * Flies the simulator level at 1500 ft toward a terrain ramp and checks the ground proximity
 * warning's callouts and PULL UP lamp. gpwsStarts counts how often a sound's first mixer buffer
 * has started, giving 0 when the aircraft has no sound manager, the sound is missing or the buffer
 * is no MixerBuffer. The test polls it every frame to record when each callout was first heard.
 */
#include <gtest/gtest.h>

#include <map>

#include "host/world/World.h"
#include "module/Aircraft.h"
#include "module/CSound.h"
#include "module/SoundManager.h"
#include "platform/sound/MixerBuffer.h"
#include "systems/Gpws.h"
#include "tests/support/TestBed.h"
#include "tests/support/WaveFixture.h"

namespace {

enum : int { PULL_UP = 16, TERRAIN_TERRAIN = 18, TERRAIN = 19, TOO_LOW_TERRAIN = 21 };

unsigned gpwsStarts(const Aircraft* a, int sound) {
    CSound* s = a->soundManager ? a->soundManager->sound(sound) : nullptr;
    auto* b = s ? dynamic_cast<platform::sound::MixerBuffer*>(s->buffers[0]) : nullptr;
    return b ? b->starts() : 0;
}

}  // namespace

// Level at 1500 ft above a plain at 200 kt toward ground rising 3000 ft a
// mile: the radio altimeter's halved closure passes mode 2A's threshold
// (4970 ft/min at 1500 ft), "terrain terrain" first, then "pull up".
TEST(GpwsFlight, RisingGroundAheadGivesTerrainTerrainThenPullUp) {
    TestBed bed;
    for (int id : {PULL_UP, TERRAIN_TERRAIN, TERRAIN, TOO_LOW_TERRAIN}) wave::writeSound(id, wave::tone(8000, 0.4));
    bed.inAir(200, 1500, 90).start().runFor(3);
    Aircraft* a = bed.aircraft();
    ASSERT_NE(a->gpws(), nullptr);
    EXPECT_FALSE(a->gpws()->unpowered);
    EXPECT_FALSE(a->getGpws()->isPullUpLightOn());

    host::World& w = bed.sim().world();
    // The ramp begins 1.0 ahead along course 90, the heading the aircraft was placed on.
    w.terrain.setRamp(host::travel(w.flight.state.position, 90, 1.0), 90, 3000, 1200);
    std::map<int, double> firstHeard;
    bool lamp = false;
    // 800 frames of 0.05 s cover 40 s; t counts from the ramp's placing.
    for (double t = 0; t < 40; t += 0.05) {
        bed.frame(0.05);
        // Latched, so a lamp that lights and goes out again still counts.
        lamp = lamp || a->getGpws()->isPullUpLightOn();
        // TERRAIN is polled too so that it can be checked never to sound.
        for (int id : {PULL_UP, TERRAIN_TERRAIN, TERRAIN})
            if (!firstHeard.count(id) && gpwsStarts(a, id) > 0) firstHeard[id] = t;
    }
    EXPECT_TRUE(lamp) << "the PULL UP lamp";
    ASSERT_TRUE(firstHeard.count(TERRAIN_TERRAIN)) << "terrain terrain";
    ASSERT_TRUE(firstHeard.count(PULL_UP)) << "pull up";
    EXPECT_LT(firstHeard[TERRAIN_TERRAIN], firstHeard[PULL_UP]);
    EXPECT_FALSE(firstHeard.count(TERRAIN)) << "'terrain' alone only in landing configuration";
    EXPECT_GT(w.flight.state.height(), 100) << "level above the ramp's top, not into it";
}
