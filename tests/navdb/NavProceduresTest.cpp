/*
 * Checks terminal procedures read from the fixture database: the legs of SIDs, STARs and
 * approaches, the procedure and transition names offered for an airport and runway, and which
 * runway each approach serves. Leg lists are reduced to Leg values so a whole sequence can be
 * compared in one expectation and printed readably on failure. Out-parameter lists are reused
 * across calls or preloaded with entries, which shows that each call clears its list before
 * filling it.
 */
#include "nav/GcNav.h"
#include "tests/navdb/NavDbBed.h"

namespace {

// What identifies a terminal leg of the fixture: its path terminator, fix and altitude.
struct Leg {
    std::int32_t legType;
    std::int32_t fixId;
    std::string altitude;
    // Holds procKind. In the sequences below, 2 marks SID legs, 1 STAR legs, 4 the approach
    // transition, 3 the final approach and 5 the missed approach.
    std::int32_t role;
    // The defaulted comparison lets EXPECT_EQ compare whole vectors of legs.
    bool operator==(const Leg&) const = default;
};

// Lets gtest print a mismatched Leg as its fields instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Leg& leg) {
    return out << "{type " << leg.legType << " fix " << leg.fixId << " '" << leg.altitude << "' role "
               << leg.role << "}";
}

// Keeps only the four identifying fields, so expectations don't depend on the other columns.
std::vector<Leg> legsOf(const std::vector<TerminalLegRecord>& records) {
    std::vector<Leg> legs;
    for (const TerminalLegRecord& r : records) legs.push_back({r.legType, r.fixId, r.altitudeText, r.procKind});
    return legs;
}

std::vector<std::int32_t> rolesOf(const std::vector<TerminalLegRecord>& records) {
    std::vector<std::int32_t> roles;
    for (const TerminalLegRecord& r : records) roles.push_back(r.procKind);
    return roles;
}

}  // namespace

// For 27L with CUMOL, the legs run from the VA leg of the runway transition through the common
// route to the enroute transition. DOBAX gives one leg more than CUMOL.
TEST_F(NavDb, SidLegsRunwayTransitionCommonRouteEnrouteTransition) {
    Runway rw27l;
    f().getRunwayInfo(14, rw27l);
    std::vector<TerminalLegRecord> legs;
    f().getSidLegs("XALP", rw27l, "BRK1A", "CUMOL", legs);
    EXPECT_EQ(legsOf(legs), (std::vector<Leg>{{LEG_VA, 0, "1900", 2},
                                              {LEG_DF, 1, "", 2},
                                              {LEG_TF, 2, "5000A", 2},
                                              {LEG_TF, 3, "", 2}}));
    ASSERT_EQ(legs.size(), 4u);
    // Columns and their null rules: an empty turn is none, L left, anything else right.
    EXPECT_EQ(legs[0].turnDirection, TURN_NONE);
    EXPECT_EQ(legs[0].course, 275.0f);
    EXPECT_EQ(legs[1].turnDirection, TURN_LEFT);
    EXPECT_EQ(legs[1].flyOver, 1);
    EXPECT_EQ(legs[1].fixLatitude, 47.2);
    EXPECT_EQ(legs[2].turnDirection, TURN_RIGHT);
    EXPECT_EQ(legs[2].speedLimit, 250) << "250.9 truncated";
    EXPECT_EQ(legs[2].navaidId, 1);
    EXPECT_EQ(legs[2].navaidBearing, 52.5f);
    EXPECT_EQ(legs[2].navaidDistance, 18.4f);
    EXPECT_EQ(legs[2].legDistance, 16.5f);
    EXPECT_EQ(legs[2].flyOver, 0);
    EXPECT_EQ(legs[3].turnDirection, TURN_NONE) << "a null turn leaves the default";

    f().getSidLegs("XALP", rw27l, "BRK1A", "DOBAX", legs);
    EXPECT_EQ(legs.size(), 5u);
    Runway noIdent;
    noIdent.databaseId = 14;
    // noIdent has runway 14's database ID but no ident, and its VA leg disappears, so the runway
    // transition is matched by ident alone.
    f().getSidLegs("XALP", noIdent, "BRK1A", "CUMOL", legs);
    EXPECT_EQ(legsOf(legs), (std::vector<Leg>{{LEG_DF, 1, "", 2}, {LEG_TF, 2, "5000A", 2}, {LEG_TF, 3, "", 2}}))
        << "a runway without an ident has no runway transition";
    f().getSidLegs("XALP", rw27l, "", "CUMOL", legs);
    EXPECT_TRUE(legs.empty()) << "no SID, no legs";
    EXPECT_TRUE(newLogLines().empty());
}

// The sequence runs STAR (with ELVAS and the 27L transition) to fix 21, then the RINKA approach
// transition from fix 21, then the final approach to the MAP leg, and finally the missed approach,
// which ends in a hold.
TEST_F(NavDb, ArrivalAndApproachLegsTakeTheirRoles) {
    Runway rw27l;
    f().getRunwayInfo(14, rw27l);
    std::vector<TerminalLegRecord> legs;
    f().getStarIapLegs("XALP", rw27l, "KOR1E", "ELVAS", "I27L", "ILS 27L", "RINKA", legs);
    EXPECT_EQ(legsOf(legs), (std::vector<Leg>{{LEG_IF, 5, "", 1},
                                              {LEG_TF, 6, "", 1},
                                              {LEG_TF, 3, "", 1},
                                              {LEG_TF, 2, "8000", 1},
                                              {LEG_TF, 21, "4000", 1},
                                              {LEG_IF, 21, "4000", 4},
                                              {LEG_PI, 21, "4000", 4},
                                              {LEG_CF, 22, "2400", 3},
                                              {LEG_CF, 0, "MAP", 3},
                                              {LEG_CA, 0, "2000", 5},
                                              {LEG_DF, 23, "", 5},
                                              {LEG_HM, 23, "4000", 5}}));
    ASSERT_EQ(legs.size(), 12u);
    EXPECT_EQ(legs[6].turnDirection, TURN_LEFT);
    EXPECT_EQ(legs[10].flyOver, 1);

    // Only an approach: the final approach to its missed-approach point, then the missed approach.
    Runway none;
    f().getStarIapLegs("XALP", none, "", "", "I27L", "ILS 27L", "", legs);
    EXPECT_EQ(rolesOf(legs), (std::vector<std::int32_t>{3, 3, 5, 5, 5}));
    // A STAR without a runway: no runway transition.
    f().getStarIapLegs("XALP", none, "KOR1E", "", "", "", "", legs);
    // KOR1E alone gives two legs, fewer than with 27L and ELVAS added.
    EXPECT_EQ(legs.size(), 2u);
    EXPECT_TRUE(newLogLines().empty());
}

// Lowercasing the MAP altitude of row 1044 leaves no leg matching "MAP". No split into final and
// missed approach happens, so all five legs stay final approach.
TEST_F(NavDb, ApproachWithoutAMissedApproachPointIsFinalApproachThroughout) {
    useVariant("UPDATE TerminalLegs SET Alt = 'map' WHERE ID = 1044;");
    Runway none;
    std::vector<TerminalLegRecord> legs;
    f().getStarIapLegs("XALP", none, "", "", "I27L", "ILS 27L", "", legs);
    EXPECT_EQ(rolesOf(legs), (std::vector<std::int32_t>{3, 3, 3, 3, 3})) << "\"MAP\" is compared exactly";
}

TEST_F(NavDb, ProceduresOfferedForARunway) {
    struct Row {
        std::int32_t runwayId;
        std::vector<std::string> sids;
        std::vector<std::string> stars;
    } rows[] = {
        {0, {"ADL2B", "ADL2B", "BRK1A", "ELV1D"}, {"KOR1E"}},  // every terminal row, by name then runway
        {14, {"BRK1A", "ELV1D"}, {"KOR1E"}},  // 27L: a runway transition of its name, or none at all
        {12, {"BRK1A", "ELV1D"}, {}},         // 27R
        {13, {"ADL2B", "ELV1D"}, {"KOR1E"}},  // 09R: tied to it
        {11, {"ADL2B", "ELV1D"}, {}},         // 09L
    };
    // names starts as {"left over"} before the first call, and each call must clear it.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.runwayId);
        Runway runway;
        // A zero ID leaves the runway default-constructed instead of looking it up.
        if (r.runwayId) f().getRunwayInfo(r.runwayId, runway);
        std::vector<std::string> names = {"left over"};
        f().getSids("XALP", runway, names);
        EXPECT_EQ(names, r.sids);
        f().getStars("XALP", runway, names);
        EXPECT_EQ(names, r.stars);
    }
    // The filtered form asks for the runway's own airport.
    Runway rw27l;
    f().getRunwayInfo(14, rw27l);
    std::vector<std::string> names;
    f().getSids("XBRV", rw27l, names);
    EXPECT_EQ(names, (std::vector<std::string>{"BRK1A", "ELV1D"}));
}

TEST_F(NavDb, RunwaysAndTransitionsOfProcedures) {
    std::vector<std::string> list;
    f().getSidRunways("XALP", "BRK1A", list);
    // 27L appears once even though BRK1A has more than one row for it.
    EXPECT_EQ(list, (std::vector<std::string>{"27L", "27R"})) << "27L is not repeated";
    f().getStarRunways("XALP", "KOR1E", list);
    // The STAR's runways are compared as a multiset, so their order is not pinned.
    EXPECT_EQ(std::multiset<std::string>(list.begin(), list.end()), (std::multiset<std::string>{"27L", "09R"}));
    f().getSidRunways("XALP", "ELV1D", list);
    EXPECT_TRUE(list.empty());

    f().getSidEnrouteTransitions("XALP", "BRK1A", list);
    EXPECT_EQ(list, (std::vector<std::string>{"CUMOL", "DOBAX"}));
    f().getStarEnrouteTransitions("XALP", "KOR1E", list);
    EXPECT_EQ(list, (std::vector<std::string>{"ELVAS"}));
    f().getIapTransitions("XALP", "I27L", "ILS 27L", list);
    EXPECT_EQ(list, (std::vector<std::string>{"RINKA"}));
    f().getIapTransitions("XALP", "R09R", "RNAV 09R", list);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(newLogLines().empty());
}

// Row 1002's transition "R" is too short to name a runway and is skipped with no error. Row 1005's
// null transition stops the enroute list with a logged "Type mismatch.", leaving the list empty.
TEST_F(NavDb, TransitionNamesTooShortOrNullAreHandled) {
    useVariant("UPDATE TerminalLegs SET Transition = 'R' WHERE ID = 1002;"
               "UPDATE TerminalLegs SET Transition = NULL WHERE ID = 1005;");
    std::vector<std::string> list;
    f().getSidRunways("XALP", "BRK1A", list);
    EXPECT_EQ(list, (std::vector<std::string>{"27L"})) << "a one-letter runway transition names no runway";
    EXPECT_TRUE(newLogLines().empty());
    f().getSidEnrouteTransitions("XALP", "BRK1A", list);
    EXPECT_TRUE(list.empty()) << "a null transition ends the list";
    EXPECT_EQ(newLogLines(), (std::vector<std::string>{"getSidEnrouteTransitions", "Type mismatch."}));
}

// getAirportIaps fills three parallel lists with one entry per approach usable on the given
// runways: short name, full name and runway served. Shrinking the usable set drops every approach
// whose runway is not in it.
TEST_F(NavDb, ApproachesAndTheRunwaysTheyServe) {
    std::vector<Runway> airport;
    f().getAirportRunways("XALP", airport);
    ASSERT_EQ(identsOf(std::vector<Waypoint>(airport.begin(), airport.end())),
              (std::vector<std::string>{"RW09L", "RW09R", "RW27L", "RW27R"}));
    // Picks runways from the airport's list in the order the idents are given.
    auto usable = [&](std::initializer_list<const char*> idents) {
        std::vector<Runway> list;
        for (const char* ident : idents)
            for (const Runway& r : airport)
                if (r.ident == ident) list.push_back(r);
        return list;
    };
    struct Row {
        std::vector<Runway> usable;
        std::vector<std::string> names, fullNames, runways;
        const char* why;
    } rows[] = {
        {usable({"RW27L", "RW09R"}),
         {"I27L", "R09R", "VORA"},
         {"ILS 27L", "RNAV 09R", "VOR-A"},
         {"RW27L", "RW09R", "RW27L"},
         "the runway in the full name; the tied runway; the runway nearest the missed-approach point"},
        {usable({"RW09R"}), {"R09R"}, {"RNAV 09R"}, {"RW09R"}, "the others lead to 27L"},
        {{}, {}, {}, {}, "no runway may be used"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        // Each out-list starts with a stale entry, so the results prove it was cleared first.
        std::vector<std::string> names = {"x"}, fullNames = {"x"};
        std::vector<Runway> runways(1);
        f().getAirportIaps("XALP", r.usable, names, fullNames, runways);
        EXPECT_EQ(names, r.names);
        EXPECT_EQ(fullNames, r.fullNames);
        EXPECT_EQ(identsOf(std::vector<Waypoint>(runways.begin(), runways.end())), r.runways);
    }
    EXPECT_TRUE(newLogLines().empty());
}

// Nulling the altitude of row 1062 leaves VOR-A with no missed-approach point. The runway nearest
// 0 N 0 E is then used instead, which this test finds itself with GcNav. As a result, VORA serves
// RW09R rather than RW27L.
TEST_F(NavDb, ApproachWithoutMissedApproachPointIsMeasuredFromZeroZero) {
    useVariant("UPDATE TerminalLegs SET Alt = NULL WHERE ID = 1062;");
    std::vector<Runway> airport;
    f().getAirportRunways("XALP", airport);
    // Nearest to 0 N 0 E of the airport's runways.
    GcNav origin(0, 0);
    // Replacing the pick only on a strictly shorter distance keeps the earlier runway when two are
    // tied.
    const Runway* nearest = &airport[0];
    for (const Runway& r : airport)
        if (origin.distanceTo(r.latitude, r.longitude) < origin.distanceTo(nearest->latitude, nearest->longitude))
            nearest = &r;
    ASSERT_EQ(nearest->ident, "RW09R");
    std::vector<std::string> names, fullNames;
    std::vector<Runway> runways;
    f().getAirportIaps("XALP", {*nearest}, names, fullNames, runways);
    EXPECT_EQ(names, (std::vector<std::string>{"R09R", "VORA"}));
    EXPECT_EQ(identsOf(std::vector<Waypoint>(runways.begin(), runways.end())),
              (std::vector<std::string>{"RW09R", "RW09R"}));
}
