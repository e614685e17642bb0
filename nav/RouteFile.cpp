/*
 * Reads and writes company route files in INI form. The Origin and Destination sections name the
 * airports and runways. The Route section holds countOfPoints and, for each leg, keys under a
 * Wpt.NN. prefix, with raw records stored as base64. Loading checks every leg in readLegs,
 * resolves the ends on a copy of the plan, passes each leg through refreshLegWaypoint, and only
 * then replaces the plan. Saving fails as a whole when the file refuses any key.
 */
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "nav/Base64.h"
#include "nav/FlightPlan.h"
#include "nav/PlanServices.h"
#include "platform/os/Ini.h"

namespace {

constexpr std::uint32_t TEXT_SIZE = 64;     // idents, via and runway texts
constexpr std::uint32_t BLOCK_SIZE = 2048;  // base64 of a raw block
// Caps the count read from countOfPoints. Legs past 99 take three-digit prefixes such as Wpt.100.
constexpr long MAX_ROUTE_LEGS = 999;

// Only used to test whether any key of a leg is present. The save writes the first eight for every
// leg, and hold and pcdr only for some legs.
const char* const LEG_KEYS[] = {"ident", "type", "latitude", "longtitude", "via",
                                "disco", "vnav", "trm",      "hold",       "pcdr"};

std::string legPrefix(int n) {
    char prefix[32];
    // Leg 3 gives "Wpt.03." and leg 12 gives "Wpt.12.".
    std::snprintf(prefix, sizeof prefix, "Wpt.%02d.", n);
    return prefix;
}

std::string number(const char* format, double value) {
    char text[64];
    // With "%lf", 51.4775 is written as "51.477500", with six decimals.
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The C library's reading of an integer, kept inside the 32-bit range.
std::int32_t integerOf(const std::string& text) {
    // Text with no digits reads as 0, so an absent disco key (default "") means no discontinuity.
    // "5000000000" clamps to the int32 maximum.
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

bool isInteger(const std::string& text) {
    char* end = nullptr;
    std::strtoll(text.c_str(), &end, 10);
    // The whole text must be read. "12x" fails, and so does "" because end stays at the start.
    // Leading whitespace such as " 12" passes, since strtoll skips it.
    return end != text.c_str() && *end == '\0';
}

// A text of the file that a save could write back: no control character
// (a carriage return inside a line would end the line it is written on).
bool writableText(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

bool finiteAll(std::initializer_list<double> values) {
    // Any NaN or infinity fails the block. An empty list passes.
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// Only the floating fields of each block are checked here. The integer fields of the terminal
// block are range-checked in readLegs.
bool finiteBlock(const VnavRecord& v) { return finiteAll({v.mach, v.pathAngle, v.speedValue}); }

bool finiteBlock(const TerminalLegData& t) {
    return finiteAll({t.fixLatitude, t.fixLongitude, t.navaidLatitude, t.navaidLongitude, t.navaidBearing,
                      t.navaidDistance, t.course, t.legDistance, t.verticalAngle});
}

bool finiteBlock(const HoldRecord& h) {
    if (!finiteAll({h.radius, h.legTime, h.legLength, h.speed, h.secondSpeed, h.inboundCourseMag, h.inboundCourse,
                    h.entryPointALatitude, h.entryPointBLatitude, h.entryPointALongitude, h.entryPointBLongitude,
                    h.centre1Latitude, h.centre1Longitude, h.centre2Latitude, h.centre2Longitude}))
        return false;
    for (int k = 0; k < 4; ++k)
        if (!finiteAll({h.cornerLatitude[k], h.cornerLongitude[k]})) return false;
    return true;
}

bool finiteBlock(const ProcedureTurnRecord& t) {
    if (!finiteAll({t.radius, t.outboundTime, t.outboundDistance, t.courseMag, t.course, t.speed, t.extent,
                    t.oneMinuteLength, t.centreLatitude, t.centreLongitude}))
        return false;
    for (int k = 0; k < 4; ++k)
        if (!finiteAll({t.pointLatitude[k], t.pointLongitude[k]})) return false;
    return true;
}

// The decoded bytes over the start of a record; a short block leaves the rest.
template <typename Record>
void decodeInto(const std::string& text, Record& record, std::size_t size) {
    std::vector<std::uint8_t> bytes = base64Decode(text);
    // Decoded bytes beyond size are dropped. A shorter decode leaves the record's later bytes as
    // they were before the call.
    std::memcpy(static_cast<void*>(&record), bytes.data(), std::min(bytes.size(), size));
}

// The legs of a company route as written, before the database sees them.
// False, naming the key, for a file that cannot be a route.
bool readLegs(const platform::os::IniDocument& file, std::vector<FlightPlanLeg>& legs, std::string& badKey) {
    std::string countText;
    // An absent count is a valid route with no legs. A present but bad count fails.
    if (!file.find("Route", "countOfPoints", countText, TEXT_SIZE)) return true;  // a route without legs
    // badKey is set before each check, so a false return names the key that failed.
    badKey = "Route/countOfPoints";
    // Only digits are accepted: "", "+3", "-1" and " 3" all fail before strtol runs.
    if (countText.empty() || countText.find_first_not_of("0123456789") != std::string::npos) return false;
    // errno is cleared so that ERANGE can only come from this strtol. A count of 1000 fails on the
    // cap.
    errno = 0;
    long count = std::strtol(countText.c_str(), nullptr, 10);
    if (errno == ERANGE || count > MAX_ROUTE_LEGS) return false;

    for (int n = 0; n < count; ++n) {
        std::string prefix = legPrefix(n);
        auto key = [&](const char* name) { return prefix + name; };
        auto get = [&](const char* name, const char* defaultValue, std::uint32_t size) {
            return file.get("Route", key(name).c_str(), defaultValue, size);
        };
        bool present = false;
        std::string ignored;
        // The || stops the lookups once one key is found. Size 2 is enough, since only presence
        // matters. A leg with no keys at all, as when the count exceeds the legs written, fails
        // under its ident key.
        for (const char* name : LEG_KEYS) present = present || file.find("Route", key(name).c_str(), ignored, 2);
        badKey = "Route/" + key("ident");
        if (!present) return false;

        // A leg without its kind would take the position of the leg before,
        // and every later save and load would drop that leg as a repeat.
        std::string kindText;
        badKey = "Route/" + key("type");
        if (!file.find("Route", key("type").c_str(), kindText, TEXT_SIZE) || !isInteger(kindText)) return false;

        FlightPlanLeg leg;
        leg.wpt.ident = get("ident", "", TEXT_SIZE);
        badKey = "Route/" + key("ident");
        if (!writableText(leg.wpt.ident)) return false;
        // Out-of-range kinds are clamped by integerOf, not rejected.
        leg.wpt.kind = integerOf(kindText);
        // Unparseable text reads as 0. Latitude is bounded by 90, but longitude is accepted up to
        // 360 either way.
        leg.wpt.latitude = std::strtod(get("latitude", "0.0", TEXT_SIZE).c_str(), nullptr);
        leg.wpt.longitude = std::strtod(get("longtitude", "0.0", TEXT_SIZE).c_str(), nullptr);
        badKey = "Route/" + key("latitude");
        if (!std::isfinite(leg.wpt.latitude) || std::fabs(leg.wpt.latitude) > 90.0) return false;
        badKey = "Route/" + key("longtitude");
        if (!std::isfinite(leg.wpt.longitude) || std::fabs(leg.wpt.longitude) > 360.0) return false;
        const std::string via = get("via", "", TEXT_SIZE);
        badKey = "Route/" + key("via");
        if (!writableText(via)) return false;
        leg.setVia(via);
        leg.setDiscontinuity(integerOf(get("disco", "", TEXT_SIZE)) != 0);

        decodeInto(get("vnav", "", BLOCK_SIZE), leg.vnav, sizeof(VnavRecord));
        badKey = "Route/" + key("vnav");
        if (!finiteBlock(leg.vnav)) return false;
        TerminalLegData& terminal = leg.trmLeg;
        // Only the first TERMINAL_LEG_BLOCK_SIZE (92) bytes are decoded, so the unsaved trailing
        // padding keeps its default.
        decodeInto(get("trm", "", BLOCK_SIZE), terminal, TERMINAL_LEG_BLOCK_SIZE);
        badKey = "Route/" + key("trm");
        // legType must lie in LEG_AF..LEG_DS and procKind in PROC_ENROUTE..PROC_MISSED_APPROACH
        // before the leg is accepted.
        if (terminal.legType < LEG_AF || terminal.legType > LEG_DS || terminal.procKind < PROC_ENROUTE ||
            terminal.procKind > PROC_MISSED_APPROACH || !finiteBlock(terminal))
            return false;
        // The trm block is decoded before this choice is made. The save writes hold and pcdr under
        // the same two tests, so a file gives back the blocks it was saved with.
        if (leg.isHold()) {
            decodeInto(get("hold", "", BLOCK_SIZE), leg.holding, sizeof(HoldRecord));
            badKey = "Route/" + key("hold");
            if (!finiteBlock(leg.holding)) return false;
        } else if (terminal.legType == LEG_PI) {
            decodeInto(get("pcdr", "", BLOCK_SIZE), leg.pcdrTurn, sizeof(ProcedureTurnRecord));
            badKey = "Route/" + key("pcdr");
            if (!finiteBlock(leg.pcdrTurn)) return false;
        }
        legs.push_back(std::move(leg));
    }
    return true;
}

}  // namespace

bool FlightPlan::saveRouteFile(const std::string& fileName) const {
    platform::os::IniWriter file;
    // A key the file refuses (a text it could not read back) fails the save:
    // a route file without it would load otherwise.
    bool written = true;
    auto put = [&](const char* section, const std::string& key, const std::string& value) {
        // set is called before the && written, so every key is still attempted after an earlier
        // refusal.
        written = file.set(section, key.c_str(), value) && written;
    };
    auto writeEnd = [&](const char* section, const Waypoint& end, const Runway& runway) {
        // A runway end is saved as its airport plus the runway ident without "RW", for example
        // "27L". Any other end saves only its ident.
        if (end.kind == WAYPOINT_RUNWAY) {
            put(section, "airport", runway.aptIdent);
            put(section, "runway", runway.identAfterPrefix());
        } else {
            put(section, "airport", end.ident);
        }
    };
    writeEnd("Origin", org, orgRwy);
    writeEnd("Destination", dest, destRwy);
    put("Route", "countOfPoints", std::to_string(legCount()));
    for (int n = 0; n < legCount(); ++n) {
        const FlightPlanLeg& leg = legs[n];
        std::string prefix = legPrefix(n);
        auto set = [&](const char* name, const std::string& value) { put("Route", prefix + name, value); };
        set("ident", leg.wpt.ident);
        set("type", std::to_string(leg.wpt.kind));
        set("latitude", number("%lf", leg.wpt.latitude));
        set("longtitude", number("%lf", leg.wpt.longitude));
        set("via", leg.viaText);
        set("disco", leg.isDiscontinuity() ? "1" : "0");
        set("vnav", base64Encode(&leg.vnav, sizeof(VnavRecord)));
        const TerminalLegData& terminal = leg.trmLeg;
        set("trm", base64Encode(&terminal, TERMINAL_LEG_BLOCK_SIZE));
        if (leg.isHold()) set("hold", base64Encode(&leg.holding, sizeof(HoldRecord)));
        if (terminal.legType == LEG_PI) set("pcdr", base64Encode(&leg.pcdrTurn, sizeof(ProcedureTurnRecord)));
    }
    // The file is not written at all when any set failed.
    return written && file.write(fileName);
}

bool FlightPlan::loadRouteEndsFrom(const platform::os::IniDocument& file, std::string& reason) {
    PlanServices& services = planServices();
    // The plan is cleared before the ends are set. Both callers run this on a copy, so their own
    // plan is untouched on failure.
    clear();
    auto loadEnd = [&](const char* section, bool origin) {
        std::string ident = file.get(section, "airport", "", TEXT_SIZE);
        std::vector<Waypoint> airports;
        // The first airport the search returns is taken.
        services.searchAirports(ident, airports);
        if (airports.empty()) {
            reason = std::string(section) + " airport " + ident + " is not in the database";
            return false;
        }
        if (origin) setOrigin(airports.front());
        else setDestination(airports.front());
        std::string runwayText = file.get(section, "runway", "", TEXT_SIZE);
        // A missing runway key is still a success, with only the airport set.
        if (runwayText.empty()) return true;
        Runway runway;
        services.getRunwayInfoByIdent(airports.front().ident, runwayText, runway);
        // A databaseId of 0 is the mark that the lookup found no runway at that airport.
        if (runway.databaseId == 0) {
            reason = std::string(section) + " runway " + runwayText + " is not at " + airports.front().ident;
            return false;
        }
        if (origin) {
            setOriginRunway(runway);
        } else {
            setDestinationRunway(runway);
            // Only the destination takes an ILS, looked up from its runway.
            Ils ils;
            services.getIlsInfoForRunway(runway, ils);
            setDestinationIls(ils);
        }
        return true;
    };
    // The destination is not tried when the origin fails, so reason names the first failure.
    return loadEnd("Origin", true) && loadEnd("Destination", false);
}

bool FlightPlan::loadRouteEnds(const std::string& fileName) {
    platform::os::IniDocument file;
    std::string reason;
    if (!file.load(fileName)) return false;
    // The plan changes only when both ends are known.
    FlightPlan loaded = *this;
    // reason is dropped here, and failure shows only as false.
    if (!loaded.loadRouteEndsFrom(file, reason)) return false;
    *this = loaded;
    return true;
}

bool FlightPlan::loadRouteFile(const std::string& fileName) {
    PlanServices& services = planServices();
    auto fail = [&](const std::string& why) {
        services.log("Route file " + fileName + ": " + why);
        services.postMessage("ROUTE NOT LOADED", PLAN_MESSAGE_ENTRY);
        return false;
    };
    platform::os::IniDocument file;
    // fail logs the file name and the cause, posts ROUTE NOT LOADED, and returns false.
    if (!file.load(fileName)) return fail("cannot be read");
    std::vector<FlightPlanLeg> read;
    std::string badKey;
    // The legs are checked before the ends, so a malformed file fails without any database lookup.
    if (!readLegs(file, read, badKey)) return fail("bad value of " + badKey);

    // Loaded aside and taken over only when its ends are known: a route that
    // cannot be loaded leaves the plan as it was.
    FlightPlan loaded = *this;
    std::string reason;
    if (!loaded.loadRouteEndsFrom(file, reason)) return fail(reason);

    // Only reached once the file, its legs and its ends have all been accepted.
    services.clearPilotWaypoints();
    // The flag is set only around the leg loop. It is cleared before normalizeDiscontinuities and
    // recomputeGeometry run once over the whole route.
    loaded.recomputationSuspended = true;
    bool partial = false;
    for (FlightPlanLeg& leg : read) {
        // Its ends come first: a runway leg belongs to the route's destination.
        if (services.refreshLegWaypoint(leg, loaded.dest.aptIdent)) loaded.legs.push_back(std::move(leg));
        else partial = true;
    }
    loaded.recomputationSuspended = false;
    loaded.normalizeDiscontinuities();
    loaded.recomputeGeometry();
    *this = loaded;
    // The alert is posted after the plan has been replaced, and the call still returns true.
    if (partial) services.postMessage("PARTIAL ROUTE LOADED", PLAN_MESSAGE_ALERT);
    return true;
}
