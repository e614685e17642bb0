/*
 * Models the engines: the aircraft data tables, the key events, and a per-frame step of spool,
 * thrust, fuel flow and temperatures. Each frame, keyEvent calls come first, then beginFrame
 * latches any starter press for that frame, then step advances every engine using the shared air
 * and the idle N1 worked out from the tables. setRunning, setLever and setStopped place an engine
 * directly, and a trimmed N1 holds the lever at that N1 in later steps.
 */
#include "host/world/Engines.h"

#include <algorithm>
#include <cmath>

#include "host/world/SimEvents.h"
#include "host/world/Toward.h"

namespace host {

namespace {

// step scales fuel flow by data.fuelFlowScalar divided by this value, so the nominal scalar leaves
// the flows unchanged.
constexpr double kNominalFuelFlowScalar = 1.15;
constexpr double kIdleFuelFlow = 1000;   // lb/h at the nominal scalar
constexpr double kFullFuelFlow = 10000;
constexpr double kGroundIdleParameter = 0.65 / 3.0;  // the idle table gives 21.5 % at Mach 0

// A first-order lag that closes the fraction dt/seconds of the gap, capped at 1. For example, dt
// 0.5 and 2 s close a quarter of the gap, while dt ≥ seconds lands on the target.
double lag(double value, double target, double dt, double seconds) {
    return value + (target - value) * std::min(1.0, dt / seconds);
}

// Linear look-up in one of the simulator's tables, clamped at its edges.
double lookup(const SimTable& t, double rowValue, double columnValue) {
    // Row 0 holds the column axis and column 0 the row axis, and the data starts at (1,1). A table
    // with fewer than two rows or columns, or one too large for its cells, gives 0.
    if (t.rows < 2 || t.columns < 2 || long(t.rows) * t.columns > SIM_TABLE_CELLS) return 0;
    // Finds i with axis(i) ≤ value ≤ axis(i+1) and the fraction between them. For example, Mach
    // 0.45 on {0, 0.3, 0.6, 0.9} gives i = 2 and f = 0.5. A value below the axis gives i = 1 and f
    // = 0, and one above it gives the last pair with f = 1.
    auto bracket = [](int count, double value, auto axis, int& i, double& f) {
        i = 1;
        f = 0;
        if (count <= 2 || value <= axis(1)) return;
        for (i = 1; i + 1 < count; ++i) {
            const double a = axis(i), b = axis(i + 1);
            if (value <= b) {
                f = b > a ? (value - a) / (b - a) : 0;
                return;
            }
        }
        i = count - 2;
        f = 1;
    };
    int r = 1, c = 1;
    double fr = 0, fc = 0;
    bracket(t.rows, rowValue, [&](int i) { return *t.at(i, 0); }, r, fr);
    bracket(t.columns, columnValue, [&](int i) { return *t.at(0, i); }, c, fc);
    // Clamping lets i+1 stay in range when an axis has a single value.
    auto cell = [&](int i, int j) {
        const double* p = t.at(std::min(i, t.rows - 1), std::min(j, t.columns - 1));
        return p ? *p : 0.0;
    };
    const double top = cell(r, c) + (cell(r, c + 1) - cell(r, c)) * fc;
    const double bottom = cell(r + 1, c) + (cell(r + 1, c + 1) - cell(r + 1, c)) * fc;
    return top + (bottom - top) * fr;
}

// The caller passes rows*columns values in row-major order, with the axis row and column included.
void fillTable(SimTable& t, int rows, int columns, std::initializer_list<double> cells) {
    t.rows = rows;
    t.columns = columns;
    int i = 0;
    for (double v : cells) t.cells[i++] = v;
}

// Thrust as a fraction of static thrust, by N1.
double thrustFraction(double n1) {
    // Rises linearly to 3 % at N1 21, then follows a 1.6 power curve up to 1 at kMaxN1. For
    // example, N1 10 gives about 1.4 %.
    if (n1 <= 21) return 0.03 * std::max(0.0, n1) / 21;
    return 0.03 + 0.97 * std::pow(std::min(1.0, (n1 - 21) / (Engines::kMaxN1 - 21)), 1.6);
}

// N2 of a burning engine at an N1.
double n2At(double n1, double idle) {
    // Below idle, N2 runs linearly from light-off N2 to idle N2. Above idle, it runs from idle N2
    // up to 100 at kMaxN1.
    if (n1 <= idle) return Engines::kLightOffN2 + (Engines::kIdleN2 - Engines::kLightOffN2) * std::max(0.0, n1) / idle;
    return Engines::kIdleN2 + (100 - Engines::kIdleN2) * (n1 - idle) / (Engines::kMaxN1 - idle);
}

}  // namespace

double EngineState::oilPressure() const { return 0.9 * n2; }
double EngineState::vibration() const { return 1.6 * n1 / 100; }

// Only tableA's cell (1,1), the ground idle parameter, is read in this file, by idleN1.
void Engines::initialiseData(SimAircraftData& data) {
    data.staticThrust = 18500;
    data.fuelFlowScalar = kNominalFuelFlowScalar;
    // Corrected idle N1 by an idle parameter (rows) and Mach (columns).
    fillTable(data.idleTable, 3, 5, {0, 0, 0.3, 0.6, 0.9,   //
                                     0, 15, 18, 21, 24,     //
                                     1, 45, 48, 51, 54});
    fillTable(data.tableA, 3, 4, {0, 0, 0.5, 1.0,                                              //
                                  0, kGroundIdleParameter, kGroundIdleParameter, kGroundIdleParameter,  //
                                  1, 1, 1, 1});
    fillTable(data.tableB, 3, 4, {0, 0, 0.5, 1.0,  //
                                  0, 74.2, 78, 82.5,  //
                                  1, 100, 100, 100});
}

double Engines::idleN1(const SimAircraftData& data, double mach, double temperature) {
    const double* p = data.tableA.at(1, 1);
    const double parameter = p ? *p : kGroundIdleParameter;
    // Converts corrected N1 to physical N1. At 15 °C k is 1, so idle at Mach 0 is 21.5. At −30 °C
    // k ≈ 1.089, giving about 19.7. The temperature is floored at 100 K.
    const double k = std::sqrt(288.15 / std::max(100.0, temperature + 273.15));
    const double corrected = lookup(data.idleTable, parameter, std::clamp(mach, 0.0, 0.9));
    return std::clamp(corrected / k, 5.0, kMaxN1 - 10);
}

double Engines::thrustAt(double n1, const EngineAir& air, const SimAircraftData& data) {
    // Static thrust scaled by the thrust fraction, σ^0.6, and (1 − 0.5·Mach), with the Mach factor
    // floored at 0.2.
    return data.staticThrust * thrustFraction(n1) * std::pow(std::max(0.0, air.densityRatio), 0.6) *
           std::max(0.2, 1.0 - 0.5 * air.mach);
}

double Engines::n1ForThrust(double thrust, const EngineAir& air, const SimAircraftData& data) {
    double low = 0, high = kMaxN1;
    // Bisection on [0, kMaxN1], which relies on thrustAt rising with N1. A thrust out of reach
    // settles at kMaxN1.
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (low + high);
        (thrustAt(mid, air, data) < thrust ? low : high) = mid;
    }
    return 0.5 * (low + high);
}

// The inverse of the target formula in step, clamped to 0..1.
double Engines::leverFor(double n1, double idle) { return std::clamp((n1 - idle) / (kMaxN1 - idle), 0.0, 1.0); }

bool Engines::keyEvent(std::uint32_t event, std::uint32_t value) {
    // Each engine's events are offset by its index, with the fuel idle and cutoff events 5 apart.
    // The first event that matches returns true.
    for (int i = 0; i < kCount; ++i) {
        EngineState& e = engine[i];
        const std::uint32_t k = std::uint32_t(i);
        if (event == ev::THROTTLE1_SET + k) {
            // 16384 maps to 1 and negative values to reverse. setLever clamps the result and
            // clears any trimmed N1.
            setLever(i, std::int32_t(value) / 16384.0);
        } else if (event == ev::FUEL_IDLE1 + 5 * k) {
            e.valve = 1;
        } else if (event == ev::FUEL_CUTOFF1 + 5 * k) {
            e.valve = 0;
        } else if (event == ev::STARTER1 + k) {
            e.starterRequested = true;
        } else if (event == ev::START_TOGGLE1 + k) {
            e.startToggle = !e.startToggle;
        } else if (event == ev::RUNNING_TOGGLE1 + k) {
            e.running = !e.running;
        } else if (event == ev::ANTI_ICE1 + k) {
            e.antiIce = value != 0;
        } else {
            continue;
        }
        return true;
    }
    return false;
}

// Turning the request into the starter flag and clearing it makes each STARTER event drive the
// starter for a single step.
void Engines::beginFrame() {
    for (EngineState& e : engine) {
        e.starter = e.starterRequested;
        e.starterRequested = false;
    }
}

void Engines::step(double dt, const EngineAir& air, const SimAircraftData& data, const bool fuelAvailable[kCount]) {
    const double idle = idleN1(data, air.mach, air.temperature);
    const double scalar = data.fuelFlowScalar / kNominalFuelFlowScalar;
    for (int i = 0; i < kCount; ++i) {
        EngineState& e = engine[i];
        // Losing the valve or the fuel stops combustion at once. Combustion relights only while
        // the engine is fed and N2 is at least the light-off N2.
        const bool fed = e.valve != 0 && fuelAvailable[i];
        if (e.combustion && !fed) e.combustion = false;
        if (!e.combustion && fed && e.n2 >= kLightOffN2) e.combustion = true;

        // A trimmed engine has its lever recomputed every step, so its N1 holds as idle changes
        // with the air.
        if (e.trimmedN1 >= 0) e.lever = leverFor(e.trimmedN1, idle);
        if (e.combustion) {
            // The target uses |lever|, so a reverse lever spools up as well, and thrust becomes 40
            // % of forward thrust pointing backwards.
            const double target = idle + (kMaxN1 - idle) * std::min(1.0, std::fabs(e.lever));
            // Slow from light-off to idle, a few seconds' lag above it.
            e.n1 = lag(e.n1, target, dt, e.n1 < idle - 0.5 ? 8.0 : 2.0);
            e.n2 = lag(e.n2, n2At(e.n1, idle), dt, 1.0);
            const double forward = thrustAt(e.n1, air, data);
            e.thrust = e.lever < 0 ? -0.4 * forward : forward;
            // Idle flow once spooled up, and the rest by the thrust above idle's.
            const double share = std::clamp(forward / std::max(1.0, data.staticThrust), 0.0, 1.0);
            const double aboveIdle = std::max(0.0, share - thrustFraction(21)) / (1 - thrustFraction(21));
            const double spooled = std::clamp(e.n1 / idle, 0.0, 1.0);
            e.fuelFlow = scalar * (kIdleFuelFlow * spooled + (kFullFuelFlow - kIdleFuelFlow) * aboveIdle);
            const double hot = 200 + 650 * std::pow(std::clamp((e.n2 - 20) / 80, 0.0, 1.0), 1.5);
            e.egt = lag(e.egt, air.temperature + hot, dt, 2.0);
        } else {
            if (e.starter) {
                // The starter drives N2 toward kStarterN2 with a step of 1.5 per second, and N1
                // lags toward 15 % of N2.
                e.n2 = toward(e.n2, kStarterN2, 1.5 * dt);
                e.n1 = lag(e.n1, 0.15 * e.n2, dt, 2.0);
            } else {
                // Winding down to what the airflow turns.
                e.n2 = lag(e.n2, 15 * air.mach, dt, 8.0);
                e.n1 = lag(e.n1, 25 * air.mach, dt, 8.0);
            }
            e.thrust = 0;
            e.fuelFlow = 0;
            e.egt = lag(e.egt, air.temperature, dt, 20.0);
        }
        // Oil temperature lags slowly toward ambient plus 0.9·N2, whether or not the engine burns.
        e.oilTemperature = lag(e.oilTemperature, air.temperature + 0.9 * e.n2, dt, 60.0);
    }
}

// Puts the engine straight into a steady burning state. The EGT and oil temperature are worked out
// for an ambient of 15 °C, and trimmed keeps N1 fixed in later steps.
void Engines::setRunning(int index, double n1, double idle, bool trimmed) {
    if (index < 0 || index >= kCount) return;
    EngineState& e = engine[index];
    e.trimmedN1 = trimmed ? n1 : -1;
    e.valve = 1;
    e.combustion = true;
    e.running = true;
    e.n1 = n1;
    e.n2 = n2At(n1, idle);
    e.lever = leverFor(n1, idle);
    e.egt = 15 + 200 + 650 * std::pow(std::clamp((e.n2 - 20) / 80, 0.0, 1.0), 1.5);
    e.oilTemperature = 15 + 0.9 * e.n2;
}

void Engines::setLever(int index, double lever) {
    if (index < 0 || index >= kCount) return;
    engine[index].lever = std::clamp(lever, -1.0, 1.0);
    engine[index].trimmedN1 = -1;
}

// Resets every field to EngineState's defaults.
void Engines::setStopped(int index) {
    if (index < 0 || index >= kCount) return;
    EngineState& e = engine[index];
    e = EngineState{};
}

// Reverse thrust is negative, so it reduces the total.
double Engines::totalThrust() const {
    double t = 0;
    for (const EngineState& e : engine) t += e.thrust;
    return t;
}

}  // namespace host
