/*
 * Builds the traffic-alert system's once-a-second picture of surrounding aircraft from the
 * simulator's traffic service. Each update gathers the own aircraft's readings into `inputs`,
 * connects to the service if it is not yet connected, and calls `step`. `step` runs the
 * transponder test and the sensitivity level. When a collection is due, `collect` snapshots
 * `table` into `previousTable` and refills it through `readEntry` and `derive`, and then
 * `evaluate` runs. `attach` must have looked up the variable and unit ids before any entry is
 * read, and the class and condition time of each aircraft pass between collections through its id.
 */
#include "systems/Tcas.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/SimTables.h"
#include "module/Aircraft.h"
#include "module/SystemQueries.h"
#include "nav/FlatEarth.h"
#include "platform/os/Host.h"
#include "platform/sim/SimTypes.h"
#include "platform/sim/TrafficInfo.h"
#include "systems/Adc.h"
#include "systems/Electric.h"
#include "systems/Gps.h"
#include "systems/Radio.h"

using platform::sim::ITrafficInfo;

namespace {

// The gather interval is measured on the tick clock; the test hold and position grace are measured
// on module time.
constexpr std::uint32_t GATHER_INTERVAL_MS = 1000;
constexpr std::uint32_t TEST_HOLD_MS = 5000;
constexpr std::uint32_t NO_POSITION_GRACE_MS = 10000;
constexpr double RA_FLOOR_FT = 1000;       // radio altitude below which only TAs are given
constexpr double ON_GROUND_FT = 50;        // "PLANE ALT ABOVE GROUND"
constexpr double NO_CLOSURE_KT = 1e-6;   // abeam on parallel tracks, within rounding
constexpr double MAX_ALTITUDE_FT = 100000;  // beyond it the hundreds leave 32 bits

// These are the transponder mode values; every other mode (1 to 3, or any unexpected value) gives
// level 1, which turns the system off.
enum : int { MODE_TEST = 0, MODE_TA_ONLY = 4, MODE_TA_RA = 5 };

// The network clients' own placeholders, never real traffic.
constexpr const char* PLACEHOLDER_TITLES[] = {"SquawkBox", "FWINN", "FSInn", "IvAp"};

// Compares whole strings without regard to case: "fsinn" matches "FSInn", but "FSInnX" does not,
// because the loop stops at the shorter end and both strings must end together.
bool sameText(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

// A null title counts as real traffic, and any title that begins with '*' is a placeholder.
bool isPlaceholder(const char* title) {
    if (!title) return false;
    if (title[0] == '*') return true;
    for (const char* p : PLACEHOLDER_TITLES)
        if (sameText(title, p)) return true;
    return false;
}

// Example: 3512 ft becomes 3512/25 = 140.48, which rounds to 140, giving 3500. hundreds(3550)
// gives 35.5, which rounds away from zero to 36.
double nearest25(double feet) { return std::round(feet / 25) * 25; }
std::int32_t hundreds(double feet) { return std::int32_t(std::round(feet / 100)); }

// A linear search over the first `count` entries that returns the first match or null.
const TcasTraffic* findId(const TcasTraffic* table, std::uint32_t count, std::int32_t id) {
    for (std::uint32_t k = 0; k < count; ++k)
        if (table[k].id == id) return &table[k];
    return nullptr;
}

}  // namespace

Tcas::Tcas(Aircraft*) {}

Tcas::~Tcas() {
    taSet.clear();
    raSet.clear();
}

// Other levels are clamped into 1..8: level 9 reads index 8, and level 0 reads index 1.
const TcasSensitivity& Tcas::sensitivity() const {
    // Level 2 keeps judging an RA already given by level 3's limits.
    return TCAS_SENSITIVITY[std::clamp(level == 2 ? 3 : level, 1, 8)];
}

// ---------------------------------------------------------------- update

TcasInputs Tcas::gatherInputs(Aircraft* a) {
    // If there is no radio or no air data, their fields keep their defaults; transponder mode 1
    // then turns the system off.
    TcasInputs in;
    in.now = std::uint32_t(a->getTime());
    in.tick = platform::os::tickCount();
    if (const Radio* r = a->radio()) {
        in.transponderMode = r->transponderMode;
        in.transponderFail = const_cast<Radio*>(r)->isTransponderFailLight();
    }
    if (const Adc* adc = a->adc()) {
        in.altitude = adc->altitudeMsl;
        in.pressureAltitude = adc->pressureAltitude;
        in.groundElevation = adc->groundElevation;
    }
    in.verticalSpeed = irsVerticalSpeed(a, 1);
    in.radioAltitude = radioAltitude(a);
    in.heading = irsSensedTrueHeading(a, 1);
    in.groundSpeed = gpsGroundSpeed(a);
    if (Gps* g = a->gps()) {
        in.latitude = g->getLatitude();
        in.longitude = g->getLongitude();
    }
    in.onGround = isOnGround(a);
    return in;
}

// Returns at once when already connected. If the panel services, the interface getter, the
// provider or the service is missing, `service` stays null and the next update tries again.
void Tcas::connect(Aircraft*) {
    if (service) return;
    PanelServices* panels = panelServices();
    auto* provider = panels && panels->getSimInterface ? static_cast<platform::sim::ITrafficProvider*>(
                                                             panels->getSimInterface(platform::sim::TRAFFIC_SERVICE_NAME))
                                                       : nullptr;
    if (ITrafficInfo* s = provider ? provider->service(platform::sim::TRAFFIC_SERVICE_NAME) : nullptr) attach(s);
}

// A null service clears the connection and leaves the old ids in place.
void Tcas::attach(ITrafficInfo* s) {
    service = s;
    if (!s) return;
    ids.latitude = s->variableId("PLANE LATITUDE");
    ids.longitude = s->variableId("PLANE LONGITUDE");
    ids.altitude = s->variableId("PLANE ALTITUDE");
    ids.indicatedAltitude = s->variableId("INDICATED ALTITUDE");
    ids.heading = s->variableId("PLANE HEADING DEGREES TRUE");
    ids.groundVelocity = s->variableId("GROUND VELOCITY");
    ids.velocityY = s->variableId("VELOCITY WORLD Y");
    ids.altAboveGround = s->variableId("PLANE ALT ABOVE GROUND");
    ids.isUserSim = s->variableId("IS USER SIM");
    ids.engCombustion = s->variableId("ENG COMBUSTION");
    ids.feet = s->unitId("FEET");
    ids.boolean = s->unitId("BOOL");
    ids.degrees = s->unitId("DEGREES");
    ids.knots = s->unitId("KNOTS");
    ids.feetPerMinute = s->unitId("FEET PER MINUTE");
}

void Tcas::update(Aircraft* a) {
    // Inputs are gathered before the connection check, so `inputs` is current even on ticks that
    // stop early.
    inputs = gatherInputs(a);
    connect(a);
    // Without the service the update stops here and tries again next tick.
    if (!service) return;
    const TcasVoices voices = step(inputs);
    for (int k = 0; k < voices.count; ++k) enqueueSound(a, voices.sounds[k], false);
}

// Each powered tick spent in TEST with no fail light restarts the hold. Example: TEST from 1000 to
// 3000 ms means the TEST OK voice comes at the first update with `now` of 8000 or more.
TcasVoices Tcas::step(const TcasInputs& in) {
    TcasVoices voices;
    if (!unpowered && in.transponderMode == MODE_TEST && !in.transponderFail) {
        testTime = in.now;
        testActive = true;
    }
    if (testActive && in.now - testTime >= TEST_HOLD_MS) {
        testActive = false;
        voices.add(TCAS_SOUND_TEST_OK);
    }
    updateLevel(in);
    if (off) {
        count = previousCount = 0;
        taSet.clear();
        raSet.clear();
    } else if (started && in.tick - lastGatherTick >= GATHER_INTERVAL_MS) {
        if (level > 1 && !unpowered) {
            if (collect(in)) {
                const TcasVoices heard = evaluate(in);
                for (int k = 0; k < heard.count; ++k) voices.add(heard.sounds[k]);
            }
        } else {
            taSet.clear();
            raSet.clear();
            lastGatherTick = in.tick;
        }
    }
    if (in.now != 0) started = true;
    return voices;
}

// Example: in TA/RA mode with 3000 ft radio altitude and 7000 ft altitude, the computed level is
// 5. In TA/RA mode, a radio altitude below 1000 ft always computes level 2.
void Tcas::updateLevel(const TcasInputs& in) {
    const int m = in.transponderMode;
    int computed;
    if (testActive) computed = 3;
    else if (m == MODE_TA_ONLY) computed = 2;
    else if (m != MODE_TA_RA) computed = 1;
    else if (in.radioAltitude < RA_FLOOR_FT) computed = 2;
    else if (in.altitude < 2350) computed = 3;
    else if (in.altitude < 5000) computed = 4;
    else if (in.altitude < 10000) computed = 5;
    else if (in.altitude < 20000) computed = 6;
    else if (in.altitude < 42000) computed = 7;
    else computed = 8;
    // While an RA is in force, the level stays frozen. Below the RA floor it may only rise.
    if (!raInForce()) level = computed;
    else if (in.radioAltitude < RA_FLOOR_FT) level = std::max(level, computed);
    off = level == 1;
    taOnly = m == MODE_TA_ONLY || level == 2;
}

// ---------------------------------------------------------------- collection

bool Tcas::collect(const TcasInputs& in) {
    // The service's own count comes back in `n`; the ids land in `found`.
    std::int32_t found[MAX_TRAFFIC] = {};
    std::int32_t n = service ? service->aircraftWithin(RANGE_METRES, MAX_TRAFFIC, found) : 0;
    // The service's count is trusted only within the table.
    n = std::clamp<std::int32_t>(n, 0, MAX_TRAFFIC);
    // The snapshot is taken even when the position check below returns early; `table` is left
    // untouched in that case.
    std::copy(std::begin(table), std::end(table), std::begin(previousTable));
    previousCount = count;
    const bool network = service && service->isNetwork() != 0;
    if (in.latitude == 0 && in.longitude == 0 && in.now < NO_POSITION_GRACE_MS) return false;

    for (std::int32_t k = 0; k < n; ++k) {
        TcasTraffic& t = table[k];
        t = TcasTraffic{};
        t.id = found[k];
        // Class and condition time follow the aircraft from collection to collection.
        if (const TcasTraffic* p = findId(previousTable, previousCount, t.id)) {
            t.threatClass = p->threatClass;
            t.conditionTime = p->conditionTime;
        }
        if (!readEntry(in, network, t)) t.ignored = true;
        // Rejected, grounded and first-seen aircraft stay in the table, but they are marked
        // ignored.
        if (t.onGround || t.isNew) t.ignored = true;
    }
    count = std::uint32_t(n);
    // Slots past `n` are reset to id 0, the empty marker.
    for (int k = n; k < MAX_TRAFFIC; ++k) table[k] = TcasTraffic{};
    lastGatherTick = in.tick;
    lastGatherTime = in.now;
    return true;
}

// Reads one aircraft; false when any of its values is unusable.
bool Tcas::readEntry(const TcasInputs& in, bool network, TcasTraffic& t) {
    // The read writes `out` only when the service succeeds and the value is finite.
    auto read = [&](std::int32_t variable, std::int32_t unit, double& out, std::int32_t index = 0) {
        double v = 0;
        if (!service->value(t.id, variable, unit, &v, index) || !std::isfinite(v)) return false;
        out = v;
        return true;
    };
    double userSim = 0;
    // The user's own simulated aircraft is marked ignored, but it is still read.
    if (read(ids.isUserSim, ids.boolean, userSim) && userSim == 1) t.ignored = true;
    bool ok = read(ids.latitude, ids.degrees, t.latitude) && read(ids.longitude, ids.degrees, t.longitude) &&
              read(ids.altitude, ids.feet, t.altitude) && read(ids.heading, ids.degrees, t.heading);
    if (!ok || std::fabs(t.altitude) > MAX_ALTITUDE_FT) return false;

    if (!network) {
        double combustion = 0;
        // An aircraft whose engine at index 1 reports no combustion is marked ignored.
        if (read(ids.engCombustion, ids.boolean, combustion, 1) && combustion == 0) t.ignored = true;
        double aboveGround = 0;
        ok = read(ids.indicatedAltitude, ids.feet, t.indicatedAltitude) &&
             read(ids.velocityY, ids.feetPerMinute, t.verticalSpeed) &&
             read(ids.groundVelocity, ids.knots, t.groundSpeed) && read(ids.altAboveGround, ids.feet, aboveGround);
        if (!ok || std::fabs(t.indicatedAltitude) > MAX_ALTITUDE_FT) return false;
        t.onGround = aboveGround < ON_GROUND_FT;
        derive(in, t);
        return true;
    }

    // The own pressure-minus-MSL offset is applied to the traffic. Example: own 5200 against 5000
    // puts traffic at 8000 ft at 8200 indicated.
    t.indicatedAltitude = t.altitude + (in.pressureAltitude - in.altitude);
    if (isPlaceholder(service->title(t.id))) t.ignored = true;
    // With the own aircraft at or below 1750 ft radio altitude, traffic within 360 ft of the own
    // ground elevation counts as on the ground.
    t.onGround = in.radioAltitude <= 1750 && t.altitude <= in.groundElevation + 360;
    const TcasTraffic* p = findId(previousTable, previousCount, t.id);
    if (!p) {
        // There is no earlier sample to take speeds from, so a first-seen aircraft is ignored for
        // this collection.
        t.isNew = true;
    } else {
        const double seconds = double(in.now - lastGatherTime) / 1000;
        // Example: a 25 ft change between collections gives 1500 ft/min.
        t.verticalSpeed = (t.indicatedAltitude - p->indicatedAltitude) * 60;
        if (seconds > 0) {
            const FlatEarth there(p->latitude, p->longitude);
            double e, nth, moved, b;
            there.distanceBearing(t.latitude, t.longitude, e, nth, moved, b);
            // Example: moving 0.1 NM in 1 s gives 0.1 × 3600 = 360 kt.
            t.groundSpeed = moved / seconds * 3600;
        } else {
            t.groundSpeed = p->groundSpeed;
        }
    }
    derive(in, t);
    // The own aircraft, seen through the network.
    if (t.distance < 0.01 && std::fabs(t.altitude - in.altitude) <= 10) t.ignored = true;
    return true;
}

// Altitudes are rounded before the hundreds are taken, so `altitudeHundreds` and
// `relativeHundreds` come from the 25 ft values.
void Tcas::derive(const TcasInputs& in, TcasTraffic& t) const {
    t.altitude = nearest25(t.altitude);
    t.indicatedAltitude = nearest25(t.indicatedAltitude);
    t.altitudeHundreds = hundreds(t.indicatedAltitude);
    const double above = t.altitude - in.altitude;
    t.relativeHundreds = hundreds(above);
    const FlatEarth here(in.latitude, in.longitude);
    here.distanceBearing(t.latitude, t.longitude, t.east, t.north, t.distance, t.bearing);
    constexpr double RAD = 3.14159265358979323846 / 180;
    // The closure is the own speed along the bearing plus the traffic's speed toward the own
    // aircraft. Example: own 300 kt heading 090, traffic at bearing 090, 10 NM away, heading 270
    // at 200 kt gives 300 + 200 = 500 kt and a tau of 10 × 3600 / 500 = 72 s. A negative closure
    // gives a negative tau.
    const double closure = in.groundSpeed * std::cos((t.bearing - in.heading) * RAD) +
                           t.groundSpeed * std::cos((t.bearing - t.heading + 180) * RAD);
    // Without closure the range test rests on DMOD, and the separation is
    // the present one.
    if (std::fabs(closure) > NO_CLOSURE_KT) {
        t.tau = t.distance * 3600 / closure;
        t.predictedSeparation = above + (t.verticalSpeed - in.verticalSpeed) * t.tau / 60;
    } else {
        t.tau = -1;
        t.predictedSeparation = above;
    }
    const double converging = in.verticalSpeed - t.verticalSpeed;
    // Example: traffic 1000 ft above, own climbing 1000 ft/min and traffic level give 60 s. A
    // negative value means the altitudes are diverging.
    t.verticalTau = converging != 0 ? above / converging * 60 : -1;
}

// ---------------------------------------------------------------- System slots

void Tcas::addElectricalLoad(Aircraft*, ElectricalLoads& loads) { loads.bus[AC_STANDBY_BUS] += 2; }

// While the AC standby bus is unpowered, `step` neither starts the test nor collects traffic.
void Tcas::updatePower(Aircraft* a) { unpowered = !isBusPowered(a, AC_STANDBY_BUS); }
