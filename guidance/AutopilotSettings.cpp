// The tuning of the autopilot's laws from the preferences file, and the gains
// scheduled by altitude on every tick.
#include <algorithm>
#include <cmath>

#include "core/MathUtil.h"
#include "core/Units.h"
#include "guidance/Autopilot.h"
#include "module/Aircraft.h"

namespace {

// The section every table key is read from; readSettings reads its other keys from "Preferences",
// "Startup" and "FSUIPC".
constexpr const char* AUTOPILOT_SETTINGS_SECTION = "Autopilot";

// Where a value read goes: a real of the object (double or single precision)
// or one of its flags.
struct Target {
    // Each macro below sets exactly one of these three accessors and leaves the other two null.
    // readSettings chooses which one to call from the row's Kind, and then from whether real is
    // set.
    double& (*real)(Autopilot&) = nullptr;
    float& (*single)(Autopilot&) = nullptr;
    std::uint8_t& (*flag)(Autopilot&) = nullptr;
};
// Each macro wraps a captureless lambda, which converts to the plain function pointer, returning a
// reference to the named member. That lets a row name a nested field such as
// pitchRateController.kp and have readSettings write straight through it.
#define REAL(member) Target{[](Autopilot& a) -> double& { return a.member; }, nullptr, nullptr}
#define SINGLE(member) Target{nullptr, [](Autopilot& a) -> float& { return a.member; }, nullptr}
#define FLAG(member) Target{nullptr, nullptr, [](Autopilot& a) -> std::uint8_t& { return a.member; }}

// Boolean rows are read with readBool and stored as 0 or 1 in a flag. Real rows are read as double
// or float, depending on the target.
enum class Kind { Real, Boolean };
// Applied to the value read before it is stored. With defaults, maxPitch 20 stored Neg puts -20 in
// pitchUpLimit, and minPitch -15 puts 15 in pitchDownLimit, so nose-up pitch is negative in these
// limits.
enum class Stored { AsRead, Abs, Neg, NegAbs };

// What follows a key once its value is stored.
enum class Then {
    Nothing,
    VsPitchLimits,      // vsController's limits become the pitch limits
    LvlChgPitchLimits,  // lvlChgController's likewise
    HeadingLimits,      // headingController's become +-maxBank
    CopyN1Controller,   // n1Controller2 := n1Controller1, whole
    // n1Predictor2 := n1Predictor1, whole, run on the row of the predictor's last key.
    CopyN1Predictor,
    // speedController2 := speedController1, whole, run after spd_Td.
    CopySpeedController,
};

// One row of the table: where the key's value goes, how it is transformed, and what runs once it
// is stored.
struct Setting {
    const char* key;
    Kind kind;
    // Kept as double for every kind. A Boolean row treats any non-zero value as true, and a float
    // target narrows it before the read.
    double defaultValue;
    Target target;
    // Most rows leave these two at their defaults: stored as read, with nothing after.
    Stored stored = Stored::AsRead;
    Then then = Then::Nothing;
};

// Section "Autopilot", in the order the keys are read.
const Setting SETTINGS[] = {
    {"maxPitch", Kind::Real, 20, SINGLE(pitchUpLimit), Stored::Neg},
    {"minPitch", Kind::Real, -15, SINGLE(pitchDownLimit), Stored::Neg},
    {"maxBank", Kind::Real, 30, SINGLE(maxBank), Stored::Abs},
    {"pitch_spd_Kp", Kind::Real, 2, REAL(pitchRateController.kp)},
    {"pitch_spd_Ki", Kind::Real, 0, REAL(pitchRateController.ki)},
    {"pitch_spd_min_output", Kind::Real, -2.5, REAL(pitchRateController.minOutput)},
    {"pitch_spd_max_output", Kind::Real, 2.5, REAL(pitchRateController.maxOutput)},
    {"pitch_gain_lo_alt_breakpoint", Kind::Real, 20000, REAL(pitchGainLoAltitude)},
    {"pitch_gain_hi_alt_breakpoint", Kind::Real, 35000, REAL(pitchGainHiAltitude)},
    {"pitch_lo_alt_Kp", Kind::Real, -0.12, REAL(pitchLoAltKp)},
    {"pitch_hi_alt_Kp", Kind::Real, -0.08, REAL(pitchHiAltKp)},
    {"pitch_Ti", Kind::Real, 1, REAL(pitchController.ti)},
    {"pitch_Td", Kind::Real, 0.125, REAL(pitchController.td)},
    {"bank_spd_Kp", Kind::Real, 2, REAL(rollRateController.kp)},
    {"bank_spd_Ki", Kind::Real, 0, REAL(rollRateController.ki)},
    {"bank_spd_min_output", Kind::Real, -5, REAL(rollRateController.minOutput)},
    {"bank_spd_max_output", Kind::Real, 5, REAL(rollRateController.maxOutput)},
    {"bank_gain_lo_alt_breakpoint", Kind::Real, 20000, REAL(bankGainLoAltitude)},
    {"bank_gain_hi_alt_breakpoint", Kind::Real, 30000, REAL(bankGainHiAltitude)},
    {"bank_lo_alt_Kp", Kind::Real, -0.3, REAL(bankLoAltKp)},
    {"bank_hi_alt_Kp", Kind::Real, -0.2, REAL(bankHiAltKp)},
    {"bank_Ti", Kind::Real, 2, REAL(bankController.ti)},
    {"bank_Td", Kind::Real, 0.001, REAL(bankController.td)},
    {"turnBackForceScalar", Kind::Real, 1.25, REAL(turnBackForceScalar)},
    {"bfThreshold", Kind::Real, 0.75, REAL(bfThreshold)},
    {"trate_Kp", Kind::Real, 0.01, REAL(turnRateController.kp)},
    {"trate_Ti", Kind::Real, 0.1, REAL(turnRateController.ti)},
    {"trate_Td", Kind::Real, 0.005, REAL(turnRateController.td)},
    {"trate_min_output", Kind::Real, -10, REAL(turnRateController.minOutput)},
    {"ttarget_Kp", Kind::Real, -0.5, REAL(crossTrackController.kp)},
    {"ttarget_Ki", Kind::Real, 0, REAL(crossTrackController.ki)},
    {"autotrim", Kind::Boolean, 1, FLAG(autotrim)},
    {"trim_lo_rate", Kind::Real, 0.01, REAL(trimLoRate)},
    {"trim_hi_rate", Kind::Real, 0.015, REAL(trimHiRate)},
    {"trim_elev_threshold", Kind::Real, 0.03, SINGLE(trimElevatorThreshold), Stored::Abs},
    {"enableApOverforce", Kind::Boolean, 0, FLAG(enableApOverforce)},
    {"cwsp_on", Kind::Real, 0.3, SINGLE(cwsPitchOn), Stored::Abs},
    {"cwsp_off", Kind::Real, 0.1, SINGLE(cwsPitchOff), Stored::Abs},
    {"cwsp_ap_off", Kind::Real, 0.6, SINGLE(cwsPitchApOff), Stored::Abs},
    {"cwsr_on", Kind::Real, 0.3, SINGLE(cwsRollOn), Stored::Abs},
    {"cwsr_off", Kind::Real, 0.1, SINGLE(cwsRollOff), Stored::Abs},
    {"cwsr_ap_off", Kind::Real, 0.6, SINGLE(cwsRollApOff), Stored::Abs},
    {"vs_spd_Kp", Kind::Real, 2, REAL(vsRateController.kp)},
    {"vs_spd_Ki", Kind::Real, 0, REAL(vsRateController.ki)},
    {"vs_spd_min_output", Kind::Real, -1500, REAL(vsRateController.minOutput)},
    {"vs_spd_max_output", Kind::Real, 1500, REAL(vsRateController.maxOutput)},
    {"vs_gain_lo_alt_breakpoint", Kind::Real, 15000, REAL(vsGainLoAltitude)},
    {"vs_gain_hi_alt_breakpoint", Kind::Real, 35000, REAL(vsGainHiAltitude)},
    {"vs_lo_alt_Kp", Kind::Real, -4e-7, REAL(vsLoAltKp)},
    {"vs_hi_alt_Kp", Kind::Real, -3e-7, REAL(vsHiAltKp)},
    {"vs_Ti", Kind::Real, 0.00125, REAL(vsController.ti)},
    {"vs_Td", Kind::Real, 0.002, REAL(vsController.td), Stored::AsRead, Then::VsPitchLimits},
    {"vs_fpm_prediction_time", Kind::Real, 1, REAL(vsPredictor.leadTime)},
    {"vs_fpm_prediction_filter", Kind::Real, 0.8, REAL(vsPredictor.weight)},
    {"alt_Kp", Kind::Real, 2, REAL(altController.kp)},
    {"alt_Ki", Kind::Real, 0, REAL(altController.ki)},
    {"alt_min_output", Kind::Real, -500, REAL(altController.minOutput)},
    {"alt_max_output", Kind::Real, 500, REAL(altController.maxOutput)},
    {"lvlchg_acc_Kp", Kind::Real, 0.75, REAL(lvlChgAccController.kp)},
    {"lvlchg_acc_Ki", Kind::Real, 0, REAL(lvlChgAccController.ki)},
    {"lvlchg_acc_min_output", Kind::Real, -7, REAL(lvlChgAccController.minOutput)},
    {"lvlchg_acc_max_output", Kind::Real, 7, REAL(lvlChgAccController.maxOutput)},
    {"lvlchg_Kp", Kind::Real, 4e-5, REAL(lvlChgController.kp)},
    {"lvlchg_Ti", Kind::Real, 0.0005, REAL(lvlChgController.ti)},
    {"lvlchg_Td", Kind::Real, 0.001, REAL(lvlChgController.td), Stored::AsRead, Then::LvlChgPitchLimits},
    {"lvlchg_cas_prediction_time", Kind::Real, 5, REAL(lvlChgCasPredictor.leadTime)},
    {"lvlchg_cas_prediction_filter", Kind::Real, 0.2, REAL(lvlChgCasPredictor.weight)},
    {"lvlchg_capture_cas_diff", Kind::Real, 10, SINGLE(lvlChgCaptureCasDiff), Stored::Abs},
    {"lvlchg_loose_cas_diff", Kind::Real, 30, SINGLE(lvlChgLooseCasDiff), Stored::Abs},
    {"lvlchg_climb_accelerate_fpm", Kind::Real, 1000, SINGLE(lvlChgClimbAccelerateFpm)},
    {"lvlchg_descent_decelerate_fpm", Kind::Real, -500, SINGLE(lvlChgDescentDecelerateFpm)},
    {"altacq_Kp", Kind::Real, 4, REAL(altAcqController.kp)},
    {"altacq_Ki", Kind::Real, 0, REAL(altAcqController.ki)},
    {"altacq_min_output", Kind::Real, -2500, REAL(altAcqController.minOutput)},
    {"altacq_max_output", Kind::Real, 2500, REAL(altAcqController.maxOutput)},
    {"altacq_lo_alt_breakpoint", Kind::Real, 10000, REAL(altAcqLoAltitude)},
    {"altacq_hi_alt_breakpoint", Kind::Real, 35000, REAL(altAcqHiAltitude)},
    {"altacq_lo_alt_K", Kind::Real, 0.2, REAL(altAcqLoK)},
    {"altacq_hi_alt_K", Kind::Real, 0.15, REAL(altAcqHiK)},
    {"gs_Kp", Kind::Real, -5, REAL(gsController.kp)},
    {"gs_Ki", Kind::Real, 0, REAL(gsController.ki)},
    {"gs_min_output", Kind::Real, -300, REAL(gsController.minOutput)},
    {"gs_max_output", Kind::Real, 300, REAL(gsController.maxOutput)},
    {"vnav_Kp", Kind::Real, -24, REAL(vnavController.kp)},
    {"vnav_Ki", Kind::Real, 0, REAL(vnavController.ki)},
    {"vnav_min_output", Kind::Real, -2000, REAL(vnavController.minOutput)},
    {"vnav_max_output", Kind::Real, 2000, REAL(vnavController.maxOutput)},
    {"flare_pitch", Kind::Real, 5, SINGLE(flarePitch), Stored::NegAbs},
    {"trim_400", Kind::Real, 0.02, SINGLE(trim400)},
    {"trim_50", Kind::Real, 0.02, SINGLE(trim50)},
    {"hdg_LoSpd", Kind::Real, 150, SINGLE(hdgLoSpd)},
    {"hdg_HiSpd", Kind::Real, 250, SINGLE(hdgHiSpd)},
    {"hdg_LoKp", Kind::Real, -1.5, SINGLE(hdgLoKp)},
    {"hdg_HiKp", Kind::Real, -2.5, SINGLE(hdgHiKp)},
    {"hdg_Kp", Kind::Real, -2.5, REAL(headingController.kp)},
    {"hdg_Ki", Kind::Real, 0, REAL(headingController.ki), Stored::AsRead, Then::HeadingLimits},
    {"vor_Kp", Kind::Real, 15, REAL(vorController.kp)},
    {"vor_Ki", Kind::Real, 0, REAL(vorController.ki)},
    {"vor_min_output", Kind::Real, -30, REAL(vorController.minOutput)},
    {"vor_max_output", Kind::Real, 30, REAL(vorController.maxOutput)},
    {"loc_Kp", Kind::Real, 10, REAL(locController.kp)},
    {"loc_Ki", Kind::Real, 0, REAL(locController.ki)},
    {"loc_min_output", Kind::Real, -20, REAL(locController.minOutput)},
    {"loc_max_output", Kind::Real, 20, REAL(locController.maxOutput)},
    {"lnav_Kp", Kind::Real, 30, REAL(lnavController.kp)},
    {"lnav_Ki", Kind::Real, 0, REAL(lnavController.ki)},
    {"lnav_min_output", Kind::Real, -30, REAL(lnavController.minOutput)},
    {"lnav_max_output", Kind::Real, 30, REAL(lnavController.maxOutput)},
    {"lnav_max_bank", Kind::Real, 24.5, REAL(lnavMaxBank)},
    {"lnav_max_bank_ias", Kind::Real, 184, REAL(lnavMaxBankIas)},
    {"n1_Kp", Kind::Real, 0.005, REAL(n1Controller1.kp)},
    {"n1_Ti", Kind::Real, 0.1, REAL(n1Controller1.ti)},
    {"n1_Td", Kind::Real, 0.001, REAL(n1Controller1.td), Stored::AsRead, Then::CopyN1Controller},
    {"n1_prediction_time", Kind::Real, 1, REAL(n1Predictor1.leadTime)},
    {"n1_prediction_filter", Kind::Real, 0.5, REAL(n1Predictor1.weight), Stored::AsRead, Then::CopyN1Predictor},
    {"n1_max_diff", Kind::Real, 5, SINGLE(n1MaxDiff), Stored::Abs},
    {"retard_rate", Kind::Real, 0.2, SINGLE(retardRate), Stored::Abs},
    {"spd_Kp", Kind::Real, 0.0005, REAL(speedController1.kp)},
    {"spd_Ti", Kind::Real, 0.1, REAL(speedController1.ti)},
    {"spd_Td", Kind::Real, 0.001, REAL(speedController1.td), Stored::AsRead, Then::CopySpeedController},
    {"spd_cas_prediction_time", Kind::Real, 5, REAL(speedCasPredictor.leadTime)},
    {"spd_cas_prediction_filter", Kind::Real, 1, REAL(speedCasPredictor.weight)},
    {"spd_acc_Kp", Kind::Real, 0.5, REAL(speedAccController.kp)},
    {"spd_acc_Ki", Kind::Real, 0, REAL(speedAccController.ki)},
    {"spd_acc_min_output", Kind::Real, -7, REAL(speedAccController.minOutput)},
    {"spd_acc_max_output", Kind::Real, 10, REAL(speedAccController.maxOutput)},
    {"holdThrottles", Kind::Boolean, 1, FLAG(holdThrottles)},
};

#undef REAL
#undef SINGLE
#undef FLAG

// Examples: for flare_pitch (NegAbs), a file value of 5 or -5 is stored as -5 either way. For
// maxBank (Abs), -30 becomes 30.
double storedValue(Stored stored, double v) {
    switch (stored) {
        case Stored::Abs: return std::fabs(v);
        case Stored::Neg: return -v;
        case Stored::NegAbs: return -std::fabs(v);
        case Stored::AsRead: break;
    }
    return v;
}

// Each case depends on values read by earlier rows, which is why it is attached to a later key
// rather than run once at the end.
void apply(Autopilot& a, Then then) {
    switch (then) {
        // Runs on the vs_Td row, long after maxPitch and minPitch, so the values copied come from
        // this same read. With defaults, minOutput becomes -20 and maxOutput becomes 15. The Then
        // for lvlchg_Td below copies the same pair.
        case Then::VsPitchLimits:
            a.vsController.minOutput = a.pitchUpLimit;
            a.vsController.maxOutput = a.pitchDownLimit;
            break;
        case Then::LvlChgPitchLimits:
            a.lvlChgController.minOutput = a.pitchUpLimit;
            a.lvlChgController.maxOutput = a.pitchDownLimit;
            break;
        // Runs on the hdg_Ki row. maxBank is stored Abs, so with the default 30 this gives -30 to
        // 30, even if the file gives -30.
        case Then::HeadingLimits:
            a.headingController.minOutput = -a.maxBank;
            a.headingController.maxOutput = a.maxBank;
            break;
        // Runs on the n1_Td row, the last of n1Controller1's keys, so the second controller gets
        // this read's kp, ti and td, along with whatever other state the first one holds.
        case Then::CopyN1Controller: a.n1Controller2 = a.n1Controller1; break;
        case Then::CopyN1Predictor: a.n1Predictor2 = a.n1Predictor1; break;
        case Then::CopySpeedController: a.speedController2 = a.speedController1; break;
        case Then::Nothing: break;
    }
}

// p at and below altitude a, q at and above b, a straight line between.
double schedule(double h, double a, double b, double p, double q) {
    // If a >= b, every h satisfies one of the first two tests, so the division below is only
    // reached when b > a. Example: pitch defaults at h = 27500 give -0.12 + 7500 / 15000 × 0.04 =
    // -0.10.
    if (h <= a) return p;
    if (h >= b) return q;
    return p + (h - a) / (b - a) * (q - p);
}

}  // namespace

// Walks SETTINGS in order and applies each row's Then immediately after storing it, so every
// follow-up sees the values of the rows above it. Reading again overwrites every table field. Only
// the MCP kit depends on whether the first update has happened.
void Autopilot::readSettings(Aircraft* aircraft) {
    // Held until return, so the whole table is written under one lock.
    const auto lock = locked();
    this->aircraft = aircraft;
    // readBool's default of true opens the kit when the preference is absent.
    if (!firstUpdateDone && aircraft->readBool("Preferences", "useGfMcp", true)) openMcpKit();
    startupMode = aircraft->readInt("Startup", "startupMode", 0);

    for (const Setting& s : SETTINGS) {
        if (s.kind == Kind::Boolean) {
            // Stores exactly 0 or 1, whatever non-zero value the library hands back.
            s.target.flag(*this) = aircraft->readBool(AUTOPILOT_SETTINGS_SECTION, s.key, s.defaultValue != 0) ? 1 : 0;
        } else {
            // A real target goes through readDouble. A single target goes through readFloat with
            // its default narrowed to float, then through storedValue in double, then is narrowed
            // again.
            if (s.target.real)
                s.target.real(*this) = storedValue(s.stored, aircraft->readDouble(AUTOPILOT_SETTINGS_SECTION, s.key, s.defaultValue));
            else
                s.target.single(*this) =
                    float(storedValue(s.stored, aircraft->readFloat(AUTOPILOT_SETTINGS_SECTION, s.key, float(s.defaultValue))));
        }
        // Called for every row; Then::Nothing falls through with no effect.
        apply(*this, s.then);
    }
    // Read after the table, and not affected by any row.
    disableAxes = aircraft->readBool("FSUIPC", "disableAxes", true);
}

// The negated comparison also returns 0 when ti is NaN, not only when it is zero or negative.
double Autopilot::descentPitchRate() const {
    if (!(vsController.ti > 0)) return 0;
    // Same altitude schedule as the V/S gain in scheduleGains, computed here from the current
    // altitude rather than taken from vsController.kp.
    const double gain = schedule(altitude, vsGainLoAltitude, vsGainHiAltitude, vsLoAltKp, vsHiAltKp);
    // With defaults, at 15000 ft or below: |-4e-7 × -1500 / 0.00125| = 0.48, times
    // VS_DESCENT_GAIN_SHARE. The fabs removes the sign that the negative gain and negative
    // minOutput would otherwise decide.
    return std::fabs(gain * VS_DESCENT_GAIN_SHARE * vsRateController.minOutput / vsController.ti);
}

// Overwrites pitchController.kp, bankController.kp, vsController.kp and altAcqGain from altitude
// alone, so no table row sets these; the table only sets their breakpoints and end gains.
void Autopilot::scheduleGains() {
    const auto lock = locked();
    const double h = altitude;
    // Defaults: -0.12 at or below 20000 ft, -0.08 at or above 35000 ft.
    pitchController.kp = schedule(h, pitchGainLoAltitude, pitchGainHiAltitude, pitchLoAltKp, pitchHiAltKp);
    // The bank gain grows with the pitch command, up to twice at 60 degrees.
    const double c = clampBetween(-60.0, 60.0, pitchCommand) * RADIANS_PER_DEGREE;
    // The clamp keeps cos(c) at 0.5 or more, so the divisor never reaches zero. cos is even, so
    // nose-up and nose-down commands raise the gain equally.
    bankController.kp = schedule(h, bankGainLoAltitude, bankGainHiAltitude, bankLoAltKp, bankHiAltKp) / std::cos(c);
    vsController.kp = schedule(h, vsGainLoAltitude, vsGainHiAltitude, vsLoAltKp, vsHiAltKp);
    // Defaults at 22500 ft: 0.2 + 12500 / 25000 × (0.15 - 0.2) = 0.175.
    altAcqGain = schedule(h, altAcqLoAltitude, altAcqHiAltitude, altAcqLoK, altAcqHiK);
}
