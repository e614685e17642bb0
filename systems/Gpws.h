#pragma once

#include <cstdint>

#include "core/Elapsed.h"
#include "core/System.h"
#include "systems/IGpws.h"

// The radio-altitude callouts, in their place in the saved block: 100, 200,
// 300, 400, 10, 20, 30, 40, 50 ft.
enum : int { GPWS_CALLOUTS = 9 };

// What the computer keeps between ticks; "737.GPWS" "data" saves all of it but
// started.
struct GpwsState {
    bool belowMinimums = false;
    bool minimumsArmed = false;
    bool approachingMinimums = false;  // crossing DH + 100 ft downwards this tick
    bool unpowered = false;            // bus 2
    std::uint32_t minimumsTime = 0;     // module time belowMinimums last became set
    std::int32_t armTime = -1;          // -1 idle, else when the arming condition began
    float previousRadioAltitude = 0;    // ft
    float previousBank = 0;             // degrees, absolute
    bool sinkRate = false;  // mode 1
    bool pullUp = false;
    bool sinkAnnounced = false;
    bool terrain = false;  // mode 2
    bool terrainAnnounced = false;
    bool altitudeLoss = false;  // mode 3
    bool takeoffArmed = false;
    bool dontSink = false;
    float maxBaroAltitude = 0;  // ft, since lift-off
    float previousBaroAltitude = 0;
    bool tooLow = false;  // mode 4
    bool gearEnvelope = false;
    bool flapEnvelope = false;
    float tooLowAltitude = 0;  // ft, at the last mode 4 voice
    bool tooLowLatched = false;
    bool glideslopeSoft = false;  // mode 5, the BELOW G/S lamp
    bool glideslopeHard = false;
    bool glideslopeAnnounced = false;
    bool glideslopeCancelled = false;
    bool bankAngle = false;
    bool calloutDue[GPWS_CALLOUTS] = {};
    std::uint32_t terrainTime = 0;  // module time the mode 2 envelope was last met
    bool calloutLatch[GPWS_CALLOUTS] = {};
};

// Everything the computer reads of its neighbours, gathered once at the top of
// each update: the evaluation is a function of this, its state and the clock.
struct GpwsInputs {
    std::int32_t now = 0;        // module time, ms
    std::int32_t frameTime = 0;  // ms, 0 while paused
    float radioAltitude = 0;     // ft
    float closureRate = 0;       // ft/min, the radio altimeter's
    float verticalSpeed = 0;     // ft/min, IRS 1
    float bank = 0;              // degrees, IRS 1's smoothed roll, absolute
    float ias = 0;               // kt
    float baroAltitude = 0;      // ft
    float flaps = 0;             // degrees
    bool gearDown = false;
    bool gearUp = true;
    bool onGround = true;
    std::int32_t liftOffTime = LONG_AGO;
    int pitchMode = 0;        // the autopilot's
    float courseDots = 0;     // the commanding side's NAV receiver
    float glideslopeDots = 0;  // negative below the beam
    bool glideslopeFlag = false;
    std::int32_t decisionHeight = 200;  // ft, the commanding side's PFD
};

// The voices one evaluation queues, in order: one warning, then the
// advisories (glideslope, bank angle, minimums, a callout).
struct GpwsVoices {
    static constexpr int MAX = 6;
    int sounds[MAX] = {};
    int count = 0;
    void add(int sound) {
        if (count < MAX) sounds[count++] = sound;
    }
};

// The ground-proximity warning computer: sink rate (mode 1), terrain closure
// (mode 2), altitude loss after takeoff (mode 3), terrain clearance out of
// landing configuration (mode 4), below the glideslope (mode 5), bank angle,
// minimums and the radio-altitude callouts.
class Gpws : public System, public IGpws, public GpwsState {
public:
    explicit Gpws(Aircraft* aircraft);

    // System
    void update(Aircraft* aircraft) override;
    void addElectricalLoad(Aircraft* aircraft, ElectricalLoads& loads) override;
    void updatePower(Aircraft* aircraft) override;
    void saveState(FlightFileContext* context) override;
    void loadState(FlightFileContext* context) override;

    // IGpws
    bool isPullUpLightOn() override;
    bool isBelowGlideslopeLightOn() override;
    void cancelGlideslopeAlert() override;

    // The update in parts: the readings of this tick, then the step on them,
    // whose voices the update queues. The step evaluates (powered and not
    // paused) and keeps this tick's radio altitude for the next.
    static GpwsInputs gatherInputs(Aircraft* aircraft);
    GpwsVoices step(const GpwsInputs& in);
    GpwsVoices evaluate(const GpwsInputs& in);

    GpwsInputs inputs;
    bool started = false;

private:
    void calloutRearming(const GpwsInputs& in);
    void sinkRateMode(const GpwsInputs& in);
    void terrainClosureMode(const GpwsInputs& in, bool wasTerrain);
    void altitudeLossMode(const GpwsInputs& in);
    void terrainClearanceMode(const GpwsInputs& in);
    void glideslopeMode(const GpwsInputs& in);
    void bankAngleCheck(const GpwsInputs& in);
    void minimumsCheck(const GpwsInputs& in);
    void calloutsDue(const GpwsInputs& in);
    void warningVoice(const GpwsInputs& in, const GpwsState& before, GpwsVoices& voices);
    void advisoryVoices(const GpwsState& before, GpwsVoices& voices);
    void bookkeeping(const GpwsInputs& in);
};
