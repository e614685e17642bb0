/*
 * Classifies each tracked aircraft as none, proximate, traffic (TA) or resolution threat (RA),
 * then starts, revises or ends a resolution advisory and returns the voices to play. evaluate()
 * runs each cycle. It stores the inputs that predict() reads and fills threats[] with the indices
 * of this cycle's RA threats. At its end it swaps taSet and raSet with this cycle's sets, which
 * classify() then reads as the previous ones. predict() results are cached per advisory in
 * predictions[], and the voice choice reads the crossing flag of the advisory just chosen.
 */
#include <algorithm>
#include <cmath>

#include "systems/Tcas.h"

// The classification of the traffic and the resolution advisories.

namespace {

// A TA or RA condition must hold for more than this many milliseconds before classify() raises the
// class; until then the class is left as it was.
constexpr std::uint32_t CONDITION_MS = 2500;
constexpr std::uint32_t FIRST_CHANGE_MS = 9000;  // an RA stands this long before it is revised
// Minimum time between later revisions, counted from advisoryChange.
constexpr std::uint32_t NEXT_CHANGE_MS = 5000;
// At or below this radio altitude (ft) no TA or RA is declared; traffic can only be proximate or
// nothing.
constexpr double CLASSIFY_FLOOR_FT = 50;
// A descend sense is offered for a new RA only above this radio altitude.
constexpr double DESCEND_FLOOR_FT = 1100;
// Radio altitude needed to strengthen a descent; the lower figure applies while own vertical speed
// is negative, so 1500 ft allows it when descending but not in level flight.
constexpr double INCREASE_DESCENT_DESCENDING_FT = 1450;
constexpr double INCREASE_DESCENT_FT = 1650;
// A crossing reversal is allowed only when the nearest threat is more than this many feet away
// vertically.
constexpr double REVERSAL_CLOSEST_FT = 300;
// Crew response delay in seconds that predict() assumes for a new RA; revisions use
// CHANGE_DELAY_S.
constexpr double NEW_RA_DELAY_S = 5;
constexpr double CHANGE_DELAY_S = 2.5;
constexpr double PROXIMATE_NM = 6;
constexpr double PROXIMATE_FT = 1200;
// An RA threat keeps its place on these wider limits.
constexpr double TAU_WIDENING_S = 5;
constexpr double DMOD_WIDENING_NM = 0.2;
constexpr double ALIM_WIDENING_FT = 100;

// True only for 0..limit, so a negative tau (the gap opening) never passes a time test.
bool within(double value, double limit) { return value >= 0 && value <= limit; }

// The range and vertical conditions of one test.
bool meets(const TcasTraffic& t, double tau, double dmod, double separation, bool widened) {
    // At level 5 widening turns the RA limits of 25 s and 0.55 NM into 30 s and 0.75 NM.
    if (widened) {
        tau += TAU_WIDENING_S;
        dmod += DMOD_WIDENING_NM;
    }
    // Range passes on tau or, for slow closure, on distance inside DMOD.
    const bool range = within(t.tau, tau) || t.distance <= dmod;
    // Vertical passes on vertical tau or on the separation magnitude, plus 100 ft when widened,
    // being no more than ZTHR for a TA or ALIM for an RA.
    const double margin = std::fabs(t.predictedSeparation) + (widened ? ALIM_WIDENING_FT : 0);
    return range && (within(t.verticalTau, tau) || margin <= separation);
}

// One test aircraft: offsets east and north in NM, height above own aircraft in ft, vertical speed
// in ft/min and the class it is shown with.
struct TestTarget {
    std::int32_t id;
    double east, north, above, verticalSpeed;
    std::int32_t threatClass;
};
constexpr TestTarget TEST_TARGETS[] = {
    {1, -2, 3, 1000, 0, 0},
    {2, 2, 3, 200, -600, 1},
    {3, -2, 0, -200, 600, 2},
    {4, 2, 0, -1000, 0, 3},
};

// Both index TCAS_ADVISORY, so the advisory must lie in 0..TCAS_ADVISORIES-1; level off is neither
// up nor down.
bool isUp(int advisory) { return TCAS_ADVISORY[advisory].sense == TcasSense::Up; }
bool isDown(int advisory) { return TCAS_ADVISORY[advisory].sense == TcasSense::Down; }

// The voice of a new advisory (or of a change to a corrective one).
int newAdvisoryVoice(int advisory, bool crossing) {
    // Only climb, descend and the maintain advisories have a crossing variant; preventive
    // advisories and level off say monitor vertical speed.
    switch (advisory) {
        case RA_CLIMB: return crossing ? TCAS_SOUND_CLIMB_CROSSING : TCAS_SOUND_CLIMB;
        case RA_DESCEND: return crossing ? TCAS_SOUND_DESCEND_CROSSING : TCAS_SOUND_DESCEND;
        case RA_MAINTAIN_CLIMB:
        case RA_MAINTAIN_DESCENT: return crossing ? TCAS_SOUND_MAINTAIN_VS_CROSSING : TCAS_SOUND_MAINTAIN_VS;
        default: return TCAS_SOUND_MONITOR_VS;
    }
}

// Order matters: level off first, then a change between up and down is a reversal (descend to
// climb says climb now). From level off to climb neither sense test holds, so the climb voice is
// used.
int changeVoice(int from, int to, bool crossing) {
    if (to == RA_LEVEL_OFF) return TCAS_SOUND_MONITOR_VS;
    if (isDown(from) && isUp(to)) return TCAS_SOUND_CLIMB_NOW;
    if (isUp(from) && isDown(to)) return TCAS_SOUND_DESCEND_NOW;
    if (to == RA_CLIMB || to == RA_DESCEND || to == RA_MAINTAIN_CLIMB || to == RA_MAINTAIN_DESCENT)
        return newAdvisoryVoice(to, crossing);
    if (to == RA_INCREASE_CLIMB) return TCAS_SOUND_INCREASE_CLIMB;
    if (to == RA_INCREASE_DESCENT) return TCAS_SOUND_INCREASE_DESCENT;
    return TCAS_SOUND_ADJUST_VS;
}

}  // namespace

void Tcas::fillTestTargets(const TcasInputs& in) {
    count = 0;
    for (const TestTarget& target : TEST_TARGETS) {
        TcasTraffic& t = table[count++];
        t = TcasTraffic{};
        t.id = target.id;
        t.east = target.east;
        t.north = target.north;
        t.distance = std::hypot(target.east, target.north);
        t.altitude = in.altitude + target.above;
        t.indicatedAltitude = t.altitude;
        t.relativeHundreds = std::int32_t(std::lround(target.above / 100));
        t.altitudeHundreds = std::int32_t(std::lround(in.altitude / 100)) + t.relativeHundreds;
        t.verticalSpeed = target.verticalSpeed;
        t.threatClass = target.threatClass;
    }
    // Clears the slots past count so no earlier traffic remains.
    for (int k = int(count); k < MAX_TRAFFIC; ++k) table[k] = TcasTraffic{};
}

// conditionTime 0 means no condition is being timed; ids go into newTa or newRa only once their
// condition has held long enough.
void Tcas::classify(const TcasInputs& in, TcasTraffic& t, std::set<std::int32_t>& newTa,
                    std::set<std::int32_t>& newRa) const {
    if (t.ignored || t.onGround || t.id == 0) {
        t.threatClass = 0;
        t.conditionTime = 0;
        return;
    }
    if (in.radioAltitude > CLASSIFY_FLOOR_FT) {
        const bool inRa = raSet.count(t.id) != 0;
        const TcasSensitivity& ta = TCAS_SENSITIVITY[level];
        // Level 2 gives no RA, but an aircraft already in the RA set is tested on level 3 so it
        // can stay an RA threat.
        const int raLevel = level == 2 && inRa ? 3 : level;
        const TcasSensitivity& ra = TCAS_SENSITIVITY[raLevel];
        // Meeting the RA test counts as meeting the TA test too.
        const bool raMet = raLevel >= 3 && meets(t, ra.raTau, ra.raDmod, ra.alim, inRa);
        const bool taMet = raMet || meets(t, ta.taTau, ta.taDmod, ta.zthr, false);
        if (taMet) {
            if (t.conditionTime == 0) t.conditionTime = in.now;
            if (in.now - t.conditionTime > CONDITION_MS) {
                t.threatClass = raMet ? 3 : 2;
                (raMet ? newRa : newTa).insert(t.id);
            }
            // While the condition is being timed the class keeps its previous value and neither
            // set gets the id.
            return;
        }
    }
    // Below the floor or with no condition met: proximate within 6 NM and 1200 ft, else 0, and the
    // timer restarts.
    t.threatClass = t.distance <= PROXIMATE_NM && std::fabs(in.altitude - t.altitude) <= PROXIMATE_FT ? 1 : 0;
    t.conditionTime = 0;
}

TcasVoices Tcas::evaluate(const TcasInputs& in) {
    inputs = in;
    TcasVoices voices;
    // Test mode only lays out the test targets: no voices, and sets and advisory stay as they are.
    if (testActive) {
        fillTestTargets(in);
        return voices;
    }
    std::set<std::int32_t> newTa, newRa;
    threatCount = 0;
    for (std::uint32_t k = 0; k < count; ++k) {
        classify(in, table[k], newTa, newRa);
        // threats[] holds table indices of aircraft confirmed as RA threats this cycle; predict()
        // and modifiedAdvisory() read only these.
        if (table[k].threatClass == 3 && newRa.count(table[k].id)) threats[threatCount++] = int(k);
    }

    if (newRa.empty()) {
        // Traffic is announced only when there was no TA last cycle, so a TA added to an existing
        // set stays silent.
        if (raInForce()) voices.add(TCAS_SOUND_CLEAR_OF_CONFLICT);
        else if (taSet.empty() && !newTa.empty()) voices.add(TCAS_SOUND_TRAFFIC);
    } else if (!raInForce()) {
        advisory = chooseNewAdvisory(in);
        newAdvisory = true;
        // Both timers start now, so modifiedAdvisory() holds the RA for FIRST_CHANGE_MS.
        advisoryStart = advisoryChange = in.now;
        voices.add(newAdvisoryVoice(advisory, predictions[advisory].crossing));
    } else {
        const int revised = modifiedAdvisory(in);
        // A voice plays and advisoryChange restarts only when the advisory actually changes.
        if (revised != advisory) {
            newAdvisory = false;
            voices.add(changeVoice(advisory, revised, predictions[revised].crossing));
            advisory = revised;
            advisoryChange = in.now;
        }
    }
    taSet.swap(newTa);
    raSet.swap(newRa);
    return voices;
}

// Separation is intruder minus own altitude (ft) at closest approach, for the threat nearest in
// altitude, if the crew flies the candidate after delay seconds.
TcasPrediction Tcas::predict(int candidate, double delay) const {
    const double target = TCAS_ADVISORY[candidate].targetVerticalSpeed;
    const TcasInputs& in = inputs;
    TcasPrediction p;
    bool first = true;
    for (int k = 0; k < threatCount; ++k) {
        const TcasTraffic& t = table[threats[k]];
        double difference;
        if (t.tau >= 0) {
            // Own speed ramps linearly to the target over the delay, then holds it. Example: own
            // 10000 ft level, climb 1500, delay 5, tau 25 gives 10000 + 62.5 + 500 = 10562.5. An
            // intruder at 10200 ft descending 600 reaches 9950, giving -612.5.
            const double early = std::min(t.tau, delay);
            const double own = in.altitude + (in.verticalSpeed + target) / 2 * early / 60 +
                               target * (t.tau - early) / 60;
            difference = t.altitude + t.verticalSpeed * t.tau / 60 - own;
        } else {
            difference = t.altitude - in.altitude;
        }
        if (first || std::fabs(difference) < std::fabs(p.separation)) p.separation = difference;
        first = false;
    }
    // Crossing when any threat's stored predictedSeparation has the opposite sign to this result.
    for (int k = 0; k < threatCount; ++k) {
        const double s = table[threats[k]].predictedSeparation;
        if ((s > 0 && p.separation < 0) || (s < 0 && p.separation > 0)) p.crossing = true;
    }
    return p;
}

// The candidate with the largest separation among those that reach ALIM and
// do not cross; failing that, the largest separation. Ties to the earlier.
int Tcas::chooseFrom(const int* candidates, int n, double delay) {
    // fallback starts at the first candidate, so n must be at least 1. Each prediction stays in
    // predictions[] for the voice choice.
    const double alim = sensitivity().alim;
    int best = -1, fallback = candidates[0];
    for (int k = 0; k < n; ++k) {
        const int c = candidates[k];
        predictions[c] = predict(c, delay);
        const double s = std::fabs(predictions[c].separation);
        if (s >= alim && !predictions[c].crossing && (best < 0 || s > std::fabs(predictions[best].separation)))
            best = c;
        if (s > std::fabs(predictions[fallback].separation)) fallback = c;
    }
    return best >= 0 ? best : fallback;
}

// The sense comes first: climb always, descend above 1100 ft radio altitude, level off only
// against several threats. Then the strength within that sense is chosen.
int Tcas::chooseNewAdvisory(const TcasInputs& in) {
    int senses[3] = {RA_CLIMB};
    int n = 1;
    if (in.radioAltitude > DESCEND_FLOOR_FT) senses[n++] = RA_DESCEND;
    if (threatCount > 1) senses[n++] = RA_LEVEL_OFF;
    const int sense = chooseFrom(senses, n, NEW_RA_DELAY_S);
    if (sense == RA_LEVEL_OFF) {
        predictions[RA_LEVEL_OFF] = predict(RA_LEVEL_OFF, NEW_RA_DELAY_S);
        return RA_LEVEL_OFF;
    }
    int within[2];
    if (sense == RA_CLIMB) {
        // Climbing at 1000 ft/min or more gives maintain climb instead of climb, weighed against
        // don't descend; the down side mirrors this.
        within[0] = in.verticalSpeed >= 1000 ? RA_MAINTAIN_CLIMB : RA_CLIMB;
        within[1] = RA_DONT_DESCEND;
    } else {
        within[0] = in.verticalSpeed <= -1000 ? RA_MAINTAIN_DESCENT : RA_DESCEND;
        within[1] = RA_DONT_CLIMB;
    }
    return chooseFrom(within, 2, NEW_RA_DELAY_S);
}

// Revises the advisory in force against this evaluation's threats: it stays,
// is weakened, strengthened or reversed, or else the best evaluated stands.
int Tcas::modifiedAdvisory(const TcasInputs& in) {
    // At level 2 the RA becomes don't climb, ignoring the timing rules.
    if (level == 2) return RA_DONT_CLIMB;
    if (in.now - advisoryStart < FIRST_CHANGE_MS || in.now - advisoryChange < NEXT_CHANGE_MS) return advisory;
    const double alim = sensitivity().alim;
    // The advisory in force is predicted with no delay because the crew already flies it; present
    // is what a change must beat.
    predictions[advisory] = predict(advisory, 0);
    const double present = std::fabs(predictions[advisory].separation);
    const bool gives = present > alim;
    const bool preventive = !TCAS_ADVISORY[advisory].corrective;

    int best = advisory;
    // consider() predicts with the 2.5 s delay and keeps in best the largest separation seen,
    // starting from the advisory in force.
    auto consider = [&](int c) {
        predictions[c] = predict(c, CHANGE_DELAY_S);
        if (std::fabs(predictions[c].separation) > std::fabs(predictions[best].separation)) best = c;
        return std::fabs(predictions[c].separation);
    };
    auto improves = [&](int c) {
        const double s = consider(c);
        return s > alim && s > present;
    };

    // Level off stands while it gives ALIM. Otherwise climb or descend is taken if it reaches
    // ALIM, else the best of the three.
    if (advisory == RA_LEVEL_OFF) {
        if (gives) return advisory;
        const int options[2] = {RA_CLIMB, RA_DESCEND};
        const int c = chooseFrom(options, 2, CHANGE_DELAY_S);
        consider(options[0]);
        consider(options[1]);
        return std::fabs(predictions[c].separation) > alim ? c : best;
    }
    if (preventive && gives) return advisory;

    // closest is the signed present altitude difference to the nearest threat. diverging holds
    // only when every threat's tau is negative, which includes having no threats.
    double closest = 0;
    bool diverging = true;
    for (int k = 0; k < threatCount; ++k) {
        const TcasTraffic& t = table[threats[k]];
        const double d = t.altitude - in.altitude;
        if (k == 0 || std::fabs(d) < std::fabs(closest)) closest = d;
        if (t.tau >= 0) diverging = false;
    }
    const bool up = TCAS_ADVISORY[advisory].sense == TcasSense::Up;
    const int weakestFirst = up ? RA_DONT_DESCEND : RA_DONT_CLIMB;
    const int weakestLast = up ? RA_DONT_DESCEND_2000 : RA_DONT_CLIMB_2000;
    const int strengthened = up ? RA_INCREASE_CLIMB : RA_INCREASE_DESCENT;
    const int corrective = up ? RA_CLIMB : RA_DESCEND;
    const int reversal = up ? RA_DESCEND : RA_CLIMB;

    if (diverging) {
        if (preventive) return advisory;
        return std::fabs(closest) > alim ? weakestFirst : advisory;
    }
    // The advisory is weakened to the preventive one of its sense whose separation is smallest
    // while still above ALIM.
    if (!preventive && gives) {
        if (std::fabs(closest) <= alim) return advisory;
        int weakest = -1;
        for (int c = weakestFirst; c <= weakestLast; ++c) {
            predictions[c] = predict(c, CHANGE_DELAY_S);
            const double s = std::fabs(predictions[c].separation);
            if (s > alim && (weakest < 0 || s < std::fabs(predictions[weakest].separation))) weakest = c;
        }
        return weakest >= 0 ? weakest : advisory;
    }
    const bool mayIncreaseDescent =
        in.radioAltitude >= (in.verticalSpeed < 0 ? INCREASE_DESCENT_DESCENDING_FT : INCREASE_DESCENT_FT);
    // The checks run in order: strengthen, then corrective from the first preventive step, then
    // reverse. Short-circuiting means only the candidates reached are predicted and can become
    // best.
    if (!preventive && advisory != strengthened && (up || mayIncreaseDescent) && improves(strengthened))
        return strengthened;
    if (advisory == weakestFirst && improves(corrective)) return corrective;
    if (improves(reversal) && (std::fabs(closest) > REVERSAL_CLOSEST_FT || !predictions[reversal].crossing))
        return reversal;
    return best;
}
