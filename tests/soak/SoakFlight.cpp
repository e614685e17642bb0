#include "tests/soak/SoakFlight.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "guidance/AutopilotModes.h"
#include "guidance/IAutopilot.h"
#include "host/Panel.h"
#include "host/Scenario.h"
#include "host/Simulator.h"
#include "host/world/Fuel.h"
#include "module/IAircraft.h"
#include "systems/IRadio.h"
#include "tests/soak/FiniteChecks.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TestBed.h"

namespace {

// The soak starts from an arrival of its own for now; the whole flight
// (host/scenarios/whole-flight.scn) may later lead into the hold instead. On
// ground power on a strip beneath the arrival's start (the FMS position
// follows the IRSs' motion, not the bed's jumps), the IRSs aligned there and
// the company route loaded with the STAR SOV1B and ILS 05; then at 10000 ft
// on the STAR's leg from SOVIL to LARIK, to hold at LARIK. POS INIT's
// reference airport is XTAL and the IRSs are set where they stand; the lines
// after the route:
const char* const ARRIVAL_POSITION = "N4803.8E00850.9";
const char* const ARRIVAL_AFTER_THE_ROUTE =
    // PERF INIT: ZFW, reserves, cost index and 10000 ft to cruise at.
    "cdu key INIT_REF\n"
    "run 0.2\n"
    "cdu type 100\n"
    "cdu key 3L\n"
    "cdu type 5\n"
    "cdu key 4L\n"
    "cdu type 45\n"
    "cdu key 5L\n"
    "cdu type 10000\n"
    "cdu key 1R\n"
    "run 0.2\n"
    "cdu key EXEC\n"
    "run 0.2\n"
    // In the air on the leg to LARIK; DIRECT TO LARIK, its hold, CMD A in
    // LNAV and VNAV with the directors and the autothrottle. RTE HOLD shows
    // the missed approach's hold: NEXT HOLD puts one at LARIK.
    "set aircraft parkingbrake 0\n"
    "call autopilot toggleFd1\n"
    "call autopilot toggleFd2\n"
    "call autopilot toggleAtArm\n"
    "call autopilot adjustAltitude 10000\n"
    "fly 10000 250 26 48.0625 8.8482\n"
    "run 2\n"
    "cdu key LEGS\n"
    "cdu type LARIK\n"
    "cdu key 1L\n"
    "run 0.2\n"
    "cdu key EXEC\n"
    "run 0.2\n"
    "cdu key HOLD\n"
    "run 0.2\n"
    "cdu key 6L\n"
    "run 0.2\n"
    "cdu type LARIK\n"
    "cdu key 6L\n"
    "run 0.2\n"
    "cdu key EXEC\n"
    "run 0.2\n"
    "call autopilot setApA 1\n"
    "call autopilot pressLnav\n"
    "call autopilot pressVnav\n"
    "run 5\n"
    "expect call autopilot getRollMode 3\n"
    "expect call autopilot getPitchMode 6\n"
    "cdu key LEGS\n"
    "run 0.2\n";

// Holding at LARIK: LNAV, VNAV, CMD A, near the fix at its altitude.
const char* const HOLDING =
    "expect call autopilot getRollMode 3\n"
    "expect call autopilot getPitchMode 6\n"
    "expect call autopilot getApA 1\n"
    "expect flight altitude 10000 300\n"
    "expect flight distance 48.241046 8.978134 0 15\n";

#if defined(__SANITIZE_ADDRESS__)
constexpr bool ADDRESS_SANITIZED = true;
#else
constexpr bool ADDRESS_SANITIZED = false;
#endif

// The CDU's page keys a crew looks at during a hold; LEGS is where each step
// comes back to.
const char* const PAGES[] = {"PROG", "CLB", "CRZ", "DES", "INIT_REF", "N1_LIMIT", "FIX", "DEP_ARR", "RTE", "HOLD"};

}  // namespace

SoakFlight::SoakFlight(TestBed& bed, std::uint32_t seed, double holdSeconds)
    : bed_(bed),
      rng_(seed),
      holdSeconds_(holdSeconds),
      watch_(std::make_unique<OutputWatch>(bed.sim(), std::numeric_limits<double>::infinity())) {
    bed_.sim().setUnevenFrames(seed);
}

bool SoakFlight::fail(const std::string& why) {
    if (failure_.empty()) failure_ = why;
    return false;
}

bool SoakFlight::run(const std::string& lines, const std::string& what) {
    const ScenarioOutcome o = runScenario(bed_, lines, [this](host::Scenario& s) {
        s.setWatch("LNAV and VNAV", [this](host::Simulator&) {
            noteModes();
            return std::string();
        });
    });
    if (!o.ok) return fail(what + ": " + o.error + "\n" + o.out);
    if (o.failures) return fail(what + ": " + std::to_string(o.failures) + " expectations failed\n" + o.out);
    if (!watch_->ok()) return fail(what + ": " + watch_->fault());
    return true;
}

bool SoakFlight::arrive() {
    return run(std::string("navdb flight.sql\nvariation 2\nrunway 48.0625 8.8482 26 1750\n") + kOnGroundPower +
                   irsAlignedAt(ARRIVAL_POSITION, "XTAL") + "expect call irs2 isNavInvalid 0\n" +
                   kEnginesOnTheGenerators + kCompanyRouteWithArrival + ARRIVAL_AFTER_THE_ROUTE,
               "the arrival");
}

bool SoakFlight::stillHolding(const std::string& after) { return run(HOLDING, "holding after " + after); }

bool SoakFlight::topUpFuel() {
    const host::Fuel& fuel = bed_.sim().world().fuel;
    if (fuel.quantity(host::Fuel::TANK1) + fuel.quantity(host::Fuel::TANK2) >= LOW_FUEL) return true;
    ++topUps_;
    const std::string full = std::to_string(int(FULL_TANK));
    return run("set fuel 1 " + full + "\nset fuel 2 " + full + "\n", "topping up the fuel");
}

void SoakFlight::noteModes() {
    if (!watchingModes_ || leftAt_ >= 0) return;
    IAutopilot* ap = bed_.root()->getAutopilot();
    if (ap->getRollMode() == ROLL_LNAV && ap->getPitchMode() == PITCH_VNAV) return;
    leftAt_ = bed_.sim().simTime();
    leftRoll_ = int(ap->getRollMode());
    leftPitch_ = int(ap->getPitchMode());
}

bool SoakFlight::backInLnavAndVnav(const std::string& after) {
    // A step may take LNAV or VNAV away, or they may have left at any time
    // since the last step: the crew presses again every ten seconds, for two
    // minutes at most. When they left is printed, not only the step after
    // which it was seen.
    IAutopilot* ap = bed_.root()->getAutopilot();
    for (int tries = 0; tries < 12; ++tries) {
        if (ap->getRollMode() == ROLL_LNAV && ap->getPitchMode() == PITCH_VNAV) {
            leftAt_ = -1;
            return true;
        }
        if (tries == 0) {
            ++reengaged_;
            std::printf("soak: at %.0f s after %s, roll mode %d and pitch mode %d (left at %.1f s in roll mode %d "
                        "and pitch mode %d): LNAV and VNAV pressed again\n",
                        bed_.sim().simTime(), after.c_str(), int(ap->getRollMode()), int(ap->getPitchMode()),
                        leftAt_, leftRoll_, leftPitch_);
        } else {
            std::printf("soak:   and at %.0f s still roll mode %d and pitch mode %d\n", bed_.sim().simTime(),
                        int(ap->getRollMode()), int(ap->getPitchMode()));
        }
        std::string lines;
        if (ap->getRollMode() != ROLL_LNAV) lines += "call autopilot pressLnav\nrun 1\n";
        if (ap->getPitchMode() != PITCH_VNAV) lines += "call autopilot pressVnav\n";
        if (!run(lines + "run 10\n", "LNAV and VNAV again after " + after)) return false;
    }
    return fail("LNAV and VNAV did not come back after " + after);
}

SoakFlight::Step SoakFlight::nextStep() {
    // Every kind once in each round of seven, in a seeded order: a short soak
    // meets each of them all the same.
    if (bagUsed_ == STEP_KINDS) {
        for (int k = 0; k < STEP_KINDS; ++k) bag_[k] = Step(k);
        std::shuffle(bag_.begin(), bag_.end(), rng_);
        bagUsed_ = 0;
    }
    return bag_[bagUsed_++];
}

bool SoakFlight::hold() {
    const double start = bed_.sim().simTime();
    const double hour = 3600;
    // The resident size holds in a long soak only once every step kind has
    // been taken, and not under AddressSanitizer, whose pools grow for hours.
    const bool longHold = holdSeconds_ >= 4 * hour;
    watch_->heapHoldsFrom(start + (longHold ? 2 * hour : holdSeconds_ / 2), longHold && !ADDRESS_SANITIZED);
    watchingModes_ = true;
    leftAt_ = -1;
    if (!topUpFuel()) return false;
    for (int k = 1;; ++k) {
        const double next = std::min(start + k * STEP_PERIOD, start + holdSeconds_);
        const double left = next - bed_.sim().simTime();
        if (left > 0 && !run("run " + std::to_string(left) + "\n", "the hold")) return false;
        if (next >= start + holdSeconds_) break;
        if (!step(nextStep()) || !topUpFuel()) return false;
        drawDisplays();
    }
    const bool holding = stillHolding("the hold");
    watchingModes_ = false;
    return holding;
}

void SoakFlight::drawDisplays() {
    host::Simulator& sim = bed_.sim();
    for (int s = FIRST_DISPLAY_SLOT; s <= LAST_DISPLAY_SLOT; ++s) {
        // A display that cannot draw now (a slot empty, a throttle that
        // skipped) draws at the next step.
        std::string error;
        sim.panel().draw(sim.aircraft(), DisplaySlot(s), error);
    }
}

bool SoakFlight::step(Step kind) {
    ++steps_[int(kind)];
    const std::string side = pick(2) ? "2" : "1";
    std::string lines;
    std::string what;
    switch (kind) {
        case Step::Mcp: {
            const int delta = (1 + pick(35)) * 5 * (pick(2) ? 1 : -1);
            const char* const changes[] = {"adjustHeading ", "adjustIas ", "adjustVerticalSpeed "};
            const int which = pick(4);
            if (which < 3) {
                what = std::string("the MCP's ") + changes[which] + std::to_string(delta);
                lines = "call autopilot " + std::string(changes[which]) + std::to_string(delta) + "\n";
            } else {
                what = "the MCP's altitude up and back";
                lines = "call autopilot adjustAltitude 1000\nrun 10\ncall autopilot adjustAltitude -1000\n";
            }
            lines += "run 30\n";
            break;
        }
        case Step::ModeButton: {
            const char* const buttons[] = {
                "call autopilot pressHdgSel\nrun 20\n",
                "call autopilot pressAltHold\nrun 20\n",
                "call autopilot toggleFd1\nrun 10\ncall autopilot toggleFd1\n",
            };
            const char* const names[] = {"HDG SEL", "ALT HOLD", "FD 1 off and on"};
            const int which = pick(3);
            what = std::string(names[which]) + " and back";
            lines = std::string(buttons[which]);
            break;
        }
        case Step::CduPage: {
            const char* page = PAGES[pick(int(std::size(PAGES)))];
            what = std::string("the CDU's ") + page + " and back";
            lines = std::string("cdu key ") + page + "\nrun 2\ncdu key NEXT_PAGE\nrun 2\ncdu key LEGS\nrun 1\n" +
                    "expect cdu 0 |  ACT RTE   LEGS    ?/?|\n";
            break;
        }
        case Step::NavFrequency: {
            const int mhz = pick(7) - 3;
            const int khz = (pick(39) - 19) * 50;
            what = "NAV " + side + " standby " + std::to_string(mhz) + " MHz " + std::to_string(khz) + " kHz, swapped";
            lines = "call radio" + side + " adjustNavStandbyFrequency " + std::to_string(mhz) + " " +
                    std::to_string(khz) + "\nrun 1\ncall radio" + side + " transferNavFrequencies\nrun 10\n";
            break;
        }
        case Step::EhsiModeAndRange: {
            const std::string mode = pick(2) ? "modeUp" : "modeDown";
            const std::string range = pick(2) ? "rangeUp" : "rangeDown";
            what = "EHSI " + side + " " + mode + " and " + range;
            for (int i = 0, n = 1 + pick(3); i < n; ++i) lines += "call ehsi" + side + " " + mode + "\nrun 0.5\n";
            for (int i = 0, n = 1 + pick(3); i < n; ++i) lines += "call ehsi" + side + " " + range + "\nrun 0.5\n";
            lines += "run 5\n";
            break;
        }
        case Step::DisplaysRecorded: {
            const std::vector<std::string> found = nonFiniteInDisplays(bed_.sim());
            if (!found.empty()) return fail("a recorded display coordinate: " + found.front());
            what = "every display drawn";
            lines = "run 1\n";
            break;
        }
        case Step::SavedFlight:
            what = "a saved flight";
            lines = "save flight soak-" + std::to_string(saves_++ % 2) + ".flt\nrun 1\n";
            break;
    }
    what = "step " + std::to_string(++stepCount_) + " (" + what + ")";
    return run(lines, what) && backInLnavAndVnav(what) && stillHolding(what);
}

std::string SoakFlight::mcpSpeed(int knots) const {
    IAutopilot* ap = bed_.root()->getAutopilot();
    return "call autopilot adjustIas " + std::to_string(knots - int(std::lround(ap->getMcpIas()))) + "\n";
}

std::string SoakFlight::tuneNav(int side, int mhz, int khz) const {
    IRadio* radio = bed_.root()->getRadio();
    IRadio::IHalf* half = side == 1 ? radio->getHalf1() : radio->getHalf2();
    const double now = std::atof(half->getNavActiveText());
    const int nowMhz = int(now);
    const int nowKhz = int(std::lround((now - nowMhz) * 1000));
    return "call radio" + std::to_string(side) + " adjustNavActiveFrequency " + std::to_string(mhz - nowMhz) + " " +
           std::to_string(khz - nowKhz) + "\n";
}

bool SoakFlight::land() {
    // Down to 4000 ft in the hold, in LVL CHG at 210 kt, then EXIT HOLD on
    // RTE HOLD: LNAV flies the STAR on to OSMAN and the approach's course to
    // TALIF, with room to slow down wherever in the hold the exit came.
    if (!run("call autopilot adjustAltitude -6000\ncall autopilot pressLvlChg\nrun 1\n" + mcpSpeed(210) +
                 "wait flight altitude < 4100 900\nrun 20\n"
                 "expect flight distance 48.241046 8.978134 0 15\n",
             "the descent in the hold"))
        return false;
    if (!run("cdu key HOLD\nrun 0.2\ncdu key 6R\nrun 0.2\ncdu key EXEC\nrun 0.2\ncdu key LEGS\nrun 0.2\n"
             "expect call autopilot getRollMode 3\n",
             "leaving the hold"))
        return false;
    // ILS 05 on both receivers; the autobrake at 2 and the speed brake armed.
    // The LEGS page goes into the report when the approach fails.
    if (!run("print cdu\n" + tuneNav(1, 109, 900) + tuneNav(2, 109, 900) +
                 "run 2\n"
                 "call mechanisation autobrakeRight\n"
                 "call mechanisation autobrakeRight\n"
                 "call mechanisation sendEvent66066\n"
                 "run 1\n"
                 "expect call mechanisation getAutobrake 3\n"
                 "expect call mechanisation isSpeedBrakeArmedLight 1\n"
                 "wait flight distance 48.422377 9.105047 < 3 1200\n"
                 // APP arms once the localizer is received, past OSMAN.
                 "wait call radio1 isLocalizerValid = 1 600\n"
                 "call autopilot pressApp\n"
                 "set aircraft flaps 3\n",
             "arming the approach"))
        return false;
    if (!run(mcpSpeed(170) + "wait call autopilot getRollMode = 2 600\n", "the localizer")) return false;
    if (!run("set aircraft flaps 5\nset aircraft gear 1\n" + mcpSpeed(160) +
                 "wait call autopilot getPitchMode = 7 600\n"
                 "set aircraft flaps 7\n",
             "the glide slope"))
        return false;
    if (!run(mcpSpeed(150) + "run 5\ncall autopilot setApB 1\nrun 1\nexpect call autopilot getApB 1\n"
             "wait flight height < 1 600\n"
             "wait flight gs < 1 120\n"
             // Stopped on runway 05, near its centreline.
             "expect flight centreline 0 75\n"
             "expect flight along 4900 4900\n",
             "the landing"))
        return false;
    watch_->checkNow();
    return watch_->ok() || fail("after the landing: " + watch_->fault());
}
