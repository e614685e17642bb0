// Departure, arrival and approach procedures: their names, runways and
// transitions, and their legs as terminal-leg records. One database error
// ends the whole method; what it appended stays.
#include <algorithm>

#include "fms/Fms.h"
#include "nav/GcNav.h"
#include "navdb/NavQuery.h"
#include "platform/db/ComError.h"
#include "platform/db/Recordset.h"

using platform::db::ComError;
using platform::db::FieldValue;
using platform::db::FieldName;
using platform::db::Recordset;

namespace {

// Each leg query in two forms: with the terminal legs' speed limit, for
// databases that carry it, and without.
struct LegText {
    const char* withSpeedLimit;
    const char* withoutSpeedLimit;
    // Chosen per call from speedRestrictionsAvailable: the speed-limit text names
    // TerminalLegsEx.SpeedLimit, which the probe found missing when the flag is false.
    const char* text(bool speedLimit) const { return speedLimit ? withSpeedLimit : withoutSpeedLimit; }
};

#define LEG_SELECT "SELECT DISTINCT Terminals.Proc, TerminalLegs.*, TerminalLegsEx.IsFlyOver"
#define LEG_SPEED_LIMIT ", TerminalLegsEx.SpeedLimit"
#define LEG_JOINS                                                                                             \
    "((TerminalLegs INNER JOIN Terminals ON TerminalLegs.TerminalID = Terminals.ID) INNER JOIN Airports ON " \
    "Airports.ID = Terminals.AirportID) \t\t\t\tLEFT JOIN TerminalLegsEx ON TerminalLegs.ID = "              \
    "TerminalLegsEx.ID \t\t\t\tWHERE Airports.ICAO = ? AND "
// String literals concatenate as select, optional speed column, FROM, joins and condition; the
// joins end in "WHERE Airports.ICAO = ? AND ", so the airport ident is the first bound value in
// every leg query and the condition's own ? follow it.
#define LEG_TEXT(from, condition) \
    LegText { LEG_SELECT LEG_SPEED_LIMIT from LEG_JOINS condition, LEG_SELECT from LEG_JOINS condition }

// SID: runway transition, common route, enroute transition (two blanks after FROM).
const LegText S1 = LEG_TEXT(" FROM \t\t\t\t",
                            "Terminals.Proc = 2 AND Terminals.Name = ? AND TerminalLegs.Transition = ? \t\t\t\tAND "
                            "TerminalLegs.Type IN ('1', '4') ORDER BY TerminalLegs.ID");
// The common route has no transition filter, so it binds only airport and name.
const LegText S2 = LEG_TEXT(" FROM \t\t\t\t",
                            "Terminals.Proc = 2 AND Terminals.Name = ? \t\t\t\tAND TerminalLegs.Type IN ('2', '5') "
                            "ORDER BY TerminalLegs.ID");
const LegText S3 = LEG_TEXT(" FROM  \t\t\t\t",
                            "Terminals.Proc = 2 AND Terminals.Name = ? AND TerminalLegs.Transition = ? \t\t\t\tAND "
                            "TerminalLegs.Type IN ('3', '6') ORDER BY TerminalLegs.ID");
// STAR: enroute transition, common route, runway transition.
const LegText A1 = LEG_TEXT(" FROM \t\t\t\t",
                            "Terminals.Proc = 1 AND Terminals.Name = ? AND TerminalLegs.Transition = ? \t\t\t\tAND "
                            "TerminalLegs.Type IN ('1', '4', '7') ORDER BY TerminalLegs.ID");
const LegText A2 = LEG_TEXT(" FROM \t\t\t\t",
                            "Terminals.Proc = 1 AND Terminals.Name = ? \t\t\t\tAND TerminalLegs.Type IN ('2', '5', "
                            "'8') ORDER BY TerminalLegs.ID");
const LegText A3 = LEG_TEXT(" FROM \t\t\t\t",
                            "Terminals.Proc = 1 AND Terminals.Name = ? AND TerminalLegs.Transition = ? \t\t\t\tAND "
                            "TerminalLegs.Type IN ('3', '6', '9') ORDER BY TerminalLegs.ID");
// Approach: transition; final approach with the missed approach.
const LegText I1 = LEG_TEXT(" FROM \t\t\t\t",
                            "Terminals.Proc = 3 AND Terminals.Name = ? AND Terminals.FullName = ? AND "
                            "TerminalLegs.Transition = ? \t\t\t\tORDER BY TerminalLegs.ID");
// Legs with no transition form the final approach and the missed approach; getStarIapLegs splits
// them at the 'MAP' leg.
const LegText I2 = LEG_TEXT(" FROM \t\t\t\t",
                            "Terminals.Proc = 3 AND Terminals.Name = ? AND Terminals.FullName = ? AND "
                            "TerminalLegs.Transition IS NULL \t\t\t\tORDER BY TerminalLegs.ID");

// The shared start of the three transition lists; callers append their own WHERE and ORDER BY.
#define TRANSITIONS_FROM                                                                                        \
    "SELECT DISTINCT TerminalLegs.Transition FROM "                                                             \
    "(TerminalLegs INNER JOIN Terminals ON TerminalLegs.TerminalID = Terminals.ID) INNER JOIN Airports ON " \
    "Airports.ID = Terminals.AirportID "

// The names of the procedures of one kind; for a runway, those that serve it.
struct ProcedureNameTexts {
    const char* all;
    const char* forRunway;
};

// The runway form binds airport ident, runway ID and runway ident in that order: a procedure
// qualifies when tied to that runway ID, or untied with a runway-transition leg named by the
// runway ident (e.g. "RW27L"), or untied with no runway-transition legs at all.
const ProcedureNameTexts SID_NAMES = {
    "SELECT Terminals.Name FROM Terminals INNER JOIN Airports ON Terminals.ICAO = Airports.ICAO \t\t\tWHERE "
    "Airports.ICAO = ? AND Proc = 2 ORDER BY Terminals.Name, Terminals.Rwy",
    "SELECT Terminals.Name FROM Terminals INNER JOIN Airports ON Terminals.ICAO = Airports.ICAO \t\t\tWHERE "
    "Airports.ICAO = ? AND Proc = 2 AND (RwyID = ? OR RwyID IS NULL AND \t\t\tEXISTS (SELECT Transition FROM "
    "TerminalLegs WHERE TerminalID = Terminals.ID And Type IN ('1', '4') AND Transition = ?) \t\t\tOR RwyID IS NULL "
    "AND NOT EXISTS (SELECT Transition FROM TerminalLegs WHERE TerminalID = Terminals.ID And Type IN ('1', '4')) "
    "\t\t\t) ORDER BY Terminals.Name, Terminals.Rwy",
};
// The same rule as SID_NAMES, with the STAR's runway-transition leg types.
const ProcedureNameTexts STAR_NAMES = {
    "SELECT Terminals.Name FROM Terminals INNER JOIN Airports ON Terminals.ICAO = Airports.ICAO \t\t\tWHERE "
    "Airports.ICAO = ? AND Proc = 1 ORDER BY Terminals.Name, Terminals.Rwy",
    "SELECT Terminals.Name FROM Terminals INNER JOIN Airports ON Terminals.ICAO = Airports.ICAO \t\t\tWHERE "
    "Airports.ICAO = ? AND Proc = 1 AND (RwyID = ? OR RwyID IS NULL AND \t\t\tEXISTS (SELECT Transition FROM "
    "TerminalLegs WHERE TerminalID = Terminals.ID And Type IN ('3', '6', '9') AND Transition = ?) \t\t\tOR RwyID IS "
    "NULL AND NOT EXISTS (SELECT Transition FROM TerminalLegs WHERE TerminalID = Terminals.ID And Type IN ('3', '6', "
    "'9')) \t\t\t) ORDER BY Terminals.Name, Terminals.Rwy",
};

// A procedure's runway, and its runway transitions.
struct ProcedureRunwayTexts {
    // terminalRunway reads the procedure's Rwy column; runwayTransitions lists the transition
    // names of its runway-transition legs.
    const char* terminalRunway;
    const char* runwayTransitions;
};

// Both texts bind airport ident then procedure name; the first compares Terminals.ICAO directly,
// without joining Airports.
const ProcedureRunwayTexts SID_RUNWAYS = {
    "SELECT Terminals.Rwy FROM Terminals \t\t\tWHERE Terminals.ICAO = ? AND Proc = 2 AND NAME = ?",
    "SELECT DISTINCT TerminalLegs.Transition FROM \t\t(TerminalLegs INNER JOIN Terminals ON TerminalLegs.TerminalID = "
    "Terminals.ID) INNER JOIN Airports ON Airports.ID = Terminals.AirportID \t\tWHERE Airports.ICAO = ? AND "
    "Terminals.Proc = 2 AND Terminals.Name = ? \t\tAND TerminalLegs.Type IN ('1', '4')",
};
const ProcedureRunwayTexts STAR_RUNWAYS = {
    "SELECT Terminals.Rwy FROM Terminals \t\t\tWHERE Terminals.ICAO = ? AND Proc = 1 AND NAME = ?",
    "SELECT DISTINCT TerminalLegs.Transition FROM \t\t(TerminalLegs INNER JOIN Terminals ON TerminalLegs.TerminalID = "
    "Terminals.ID) INNER JOIN Airports ON Airports.ID = Terminals.AirportID \t\tWHERE Airports.ICAO = ? AND "
    "Terminals.Proc = 1 AND Terminals.Name = ? \t\tAND TerminalLegs.Type IN ('3', '6', '9')",
};

// An exact match on the full ident, e.g. "RW27L" against each runway's ident.
bool identIn(const std::string& ident, const std::vector<Runway>& runways) {
    return std::any_of(runways.begin(), runways.end(), [&](const Runway& r) { return r.ident == ident; });
}

}  // namespace

// Drains the whole rowset into legs in query order, each tagged with role; readTerminalLeg reads
// the speed limit only when the flag says the query selected it, so flag and text must agree.
void Fms::appendTerminalLegs(NavQuery& query, std::int32_t role, std::vector<TerminalLegRecord>& legs) {
    for (Recordset& rows = query.execute(); !rows.eof(); rows.moveNext()) {
        TerminalLegRecord record;
        readTerminalLeg(record, rows, speedRestrictionsAvailable);
        record.procKind = role;
        legs.push_back(record);
    }
}

void Fms::getSidLegs(const std::string& airportIdent, Runway runway, const std::string& sid,
                     const std::string& transition, std::vector<TerminalLegRecord>& legs) {
    // Legs accumulate in flying order: runway transition, common route, enroute transition, each
    // part run only when its inputs are non-empty.
    legs.clear();
    bool speed = speedRestrictionsAvailable;
    try {
        if (!sid.empty() && !runway.ident.empty()) {
            // navQuery connects first if needed; the NavQuery and its rows are released at the end
            // of each block.
            NavQuery query = navQuery(S1.text(speed));
            // runway.ident carries the "RW" prefix, so size 5 fits "RW27L"; the Transition column
            // must hold the same prefixed form for a match.
            query.text(airportIdent, 4).text(sid, 8).text(runway.ident, 5);
            appendTerminalLegs(query, PROC_SID, legs);
        }
        if (!sid.empty()) {
            NavQuery query = navQuery(S2.text(speed));
            query.text(airportIdent, 4).text(sid, 8);
            appendTerminalLegs(query, PROC_SID, legs);
        }
        // This part runs even when the runway is empty, so a SID with no runway still gets its
        // common route and enroute legs.
        if (!sid.empty() && !transition.empty()) {
            NavQuery query = navQuery(S3.text(speed));
            query.text(airportIdent, 4).text(sid, 8).text(transition, 5);
            appendTerminalLegs(query, PROC_SID, legs);
        }
    } catch (const ComError& e) {
        logNavError("getSidLegs", e);
    }
}

void Fms::getStarIapLegs(const std::string& airportIdent, Runway runway, const std::string& star,
                         const std::string& starTransition, const std::string& approach,
                         const std::string& approachFullName, const std::string& approachTransition,
                         std::vector<TerminalLegRecord>& legs) {
    // The order is STAR enroute transition, STAR common route, STAR runway transition, approach
    // transition, then final and missed approach.
    legs.clear();
    bool speed = speedRestrictionsAvailable;
    try {
        if (!star.empty() && !starTransition.empty()) {
            NavQuery query = navQuery(A1.text(speed));
            query.text(airportIdent, 4).text(star, 8).text(starTransition, 5);
            appendTerminalLegs(query, PROC_STAR, legs);
        }
        if (!star.empty()) {
            NavQuery query = navQuery(A2.text(speed));
            query.text(airportIdent, 4).text(star, 8);
            appendTerminalLegs(query, PROC_STAR, legs);
        }
        // A runway with database ID 0 counts as none; the STAR's runway transition is matched by
        // the prefixed runway ident.
        if (!star.empty() && runway.databaseId != 0) {
            NavQuery query = navQuery(A3.text(speed));
            query.text(airportIdent, 4).text(star, 8).text(runway.ident, 5);
            appendTerminalLegs(query, PROC_STAR, legs);
        }
        if (!approach.empty() && !approachTransition.empty()) {
            // Approach parts match on both name (size 8) and full name (size 28), so two
            // approaches sharing a name stay apart.
            NavQuery query = navQuery(I1.text(speed));
            query.text(airportIdent, 4).text(approach, 8).text(approachFullName, 28).text(approachTransition, 5);
            appendTerminalLegs(query, PROC_APPROACH_TRANSITION, legs);
        }
        if (!approach.empty()) {
            NavQuery query = navQuery(I2.text(speed));
            query.text(airportIdent, 4).text(approach, 8).text(approachFullName, 28);
            // The legs after the missed-approach point are the missed approach.
            bool mapPassed = false;
            for (Recordset& rows = query.execute(); !rows.eof(); rows.moveNext()) {
                // A new record per row means a null Alt leaves altitudeText at its default rather
                // than at the previous leg's value.
                TerminalLegRecord record;
                readTerminalLeg(record, rows, speed);
                // The flag flips only after the 'MAP' leg is pushed, so that leg stays final
                // approach: legs A, B (Alt 'MAP'), C give final, final, missed.
                record.procKind = mapPassed ? PROC_MISSED_APPROACH : PROC_FINAL_APPROACH;
                legs.push_back(record);
                if (record.altitudeText == "MAP") mapPassed = true;
            }
        }
    } catch (const ComError& e) {
        logNavError("getStarIapLegs", e);
    }
}

namespace {

void appendTexts(Recordset& rows, FieldName column, std::vector<std::string>& texts) {
    // Appends and never clears, so callers clear the list first.
    for (; !rows.eof(); rows.moveNext()) texts.push_back(rows.value(column).toText());
}

// All procedures of the airport with a runway of ID 0, else those that serve
// the runway (the runway's own airport ident is the one asked for then).
void listProcedureNames(Fms& fms, const ProcedureNameTexts& texts, const std::string& airportIdent,
                        const Runway& runway, std::vector<std::string>& names) {
    if (runway.databaseId == 0) {
        NavQuery query = fms.navQuery(texts.all);
        appendTexts(query.text(airportIdent, 4).execute(), "Name", names);
    } else {
        NavQuery query = fms.navQuery(texts.forRunway);
        // runway.ident is bound at size 5 in its prefixed form, such as "RW27L".
        appendTexts(query.text(runway.aptIdent, 4).integer(runway.databaseId).text(runway.ident, 5).execute(), "Name",
                    names);
    }
}

// The procedure's own runway, then the runways of its runway transitions
// ("RW27L" gives 27L). A name too short to hold a designator is skipped.
void listProcedureRunways(Fms& fms, const ProcedureRunwayTexts& texts, const std::string& airportIdent,
                          const std::string& procedure, std::vector<std::string>& runways) {
    {
        // The inner block ends the first query and its rowset before the second starts.
        NavQuery query = fms.navQuery(texts.terminalRunway);
        Recordset& rows = query.text(airportIdent, 4).text(procedure, 8).execute();
        // Only the first row is read; a null Rwy adds nothing, so the list may start with a
        // transition runway.
        if (!rows.eof()) {
            FieldValue runway = rows.value("Rwy");
            if (!runway.isNull()) runways.push_back(runway.toText());
        }
    }
    NavQuery query = fms.navQuery(texts.runwayTransitions);
    for (Recordset& rows = query.text(airportIdent, 4).text(procedure, 8).execute(); !rows.eof(); rows.moveNext()) {
        FieldValue transition = rows.value("Transition");
        if (transition.isNull()) continue;
        std::string name = transition.toText();
        if (name.size() < 2) continue;
        std::string designator = name.substr(2);
        // Only the procedure's own runway is checked for duplicates, since the query's DISTINCT
        // keeps transitions from repeating; e.g. if Rwy reads "27L", transitions RW27L and RW09R
        // give 27L, 09R.
        if (!runways.empty() && designator == runways.front()) continue;
        runways.push_back(designator);
    }
}

}  // namespace

void Fms::getSids(const std::string& airportIdent, Runway runway, std::vector<std::string>& names) {
    // Cleared first, so an error leaves only the names read before it.
    names.clear();
    try {
        listProcedureNames(*this, SID_NAMES, airportIdent, runway, names);
    } catch (const ComError& e) {
        logNavError("getSids", e);
    }
}

void Fms::getStars(const std::string& airportIdent, Runway runway, std::vector<std::string>& names) {
    names.clear();
    try {
        listProcedureNames(*this, STAR_NAMES, airportIdent, runway, names);
    } catch (const ComError& e) {
        logNavError("getSids", e);
    }
}

void Fms::getSidRunways(const std::string& airportIdent, const std::string& sid, std::vector<std::string>& runways) {
    runways.clear();
    try {
        listProcedureRunways(*this, SID_RUNWAYS, airportIdent, sid, runways);
    } catch (const ComError& e) {
        logNavError("getSidRunways", e);
    }
}

void Fms::getStarRunways(const std::string& airportIdent, const std::string& star, std::vector<std::string>& runways) {
    runways.clear();
    try {
        listProcedureRunways(*this, STAR_RUNWAYS, airportIdent, star, runways);
    } catch (const ComError& e) {
        logNavError("getStarRunways", e);
    }
}

void Fms::getSidEnrouteTransitions(const std::string& airportIdent, const std::string& sid,
                                   std::vector<std::string>& transitions) {
    transitions.clear();
    // The enroute-transition leg types of a SID; ORDER BY 1 sorts by the one selected column, and
    // queryRows logs any error and keeps the names read so far.
    queryRows(
        *this, "getSidEnrouteTransitions",
        TRANSITIONS_FROM
        "WHERE Airports.ICAO = ? AND Terminals.Proc = 2 AND Terminals.Name = ? AND TerminalLegs.Type IN ('3', '6') "
        "ORDER BY 1 ASC",
        [&](NavQuery& q) { q.text(airportIdent, 4).text(sid, 8); },
        [&](const Recordset& rows) { transitions.push_back(rows.value("Transition").toText()); });
}

void Fms::getStarEnrouteTransitions(const std::string& airportIdent, const std::string& star,
                                    std::vector<std::string>& transitions) {
    transitions.clear();
    // The same shape as the SID list, with the STAR's enroute leg types.
    queryRows(
        *this, "getStarEnrouteTransitions",
        TRANSITIONS_FROM
        "WHERE Airports.ICAO = ? AND Terminals.Proc = 1 AND Terminals.Name = ? AND TerminalLegs.Type IN ('1', '4', "
        "'7') ORDER BY 1 ASC",
        [&](NavQuery& q) { q.text(airportIdent, 4).text(star, 8); },
        [&](const Recordset& rows) { transitions.push_back(rows.value("Transition").toText()); });
}

void Fms::getIapTransitions(const std::string& airportIdent, const std::string& name, const std::string& fullName,
                            std::vector<std::string>& transitions) {
    transitions.clear();
    // For approaches every non-null transition counts, since legs without one are the final and
    // missed approach.
    queryRows(
        *this, "getIapTransitions",
        TRANSITIONS_FROM
        "WHERE Airports.ICAO = ? AND Terminals.Proc = 3 AND Terminals.Name = ? AND Terminals.FullName = ? AND "
        "TerminalLegs.Transition IS NOT NULL ORDER BY 1 ASC",
        [&](NavQuery& q) { q.text(airportIdent, 4).text(name, 8).text(fullName, 28); },
        [&](const Recordset& rows) { transitions.push_back(rows.value("Transition").toText()); });
}

void Fms::getAirportIaps(const std::string& airportIdent, const std::vector<Runway>& usableRunways,
                         std::vector<std::string>& names, std::vector<std::string>& fullNames,
                         std::vector<Runway>& runways) {
    names.clear();
    fullNames.clear();
    runways.clear();
    try {
        std::vector<Runway> airportRunways;
        // The airport's runways are read once and reused for every untied approach below.
        getAirportRunways(airportIdent, airportRunways);
        NavQuery query = navQuery(
            "SELECT Terminals.Name, Terminals.FullName, RwyID FROM Terminals INNER JOIN Airports ON Terminals.ICAO = "
            "Airports.ICAO \t\tWHERE Airports.ICAO = ? AND Proc = 3 ORDER BY Terminals.Name, Terminals.Rwy");
        // Each approach row is kept only if a runway in usableRunways can be assigned to it; the
        // three outputs grow in step, so index i of each belongs to one approach.
        for (Recordset& rows = query.text(airportIdent, 4).execute(); !rows.eof(); rows.moveNext()) {
            FieldValue runwayId = rows.value("RwyID");
            std::string name = rows.value("Name").toText();
            std::string fullName = rows.value("FullName").toText();
            const Runway* found = nullptr;
            // tied lives for the whole row, so found may point at it until the push below copies
            // it.
            Runway tied;
            if (!runwayId.isNull()) {
                // The approach's own runway.
                getRunwayInfo(runwayId.toInt32(), tied);
                // A tied approach whose runway is not usable is dropped; the name and
                // nearest-runway searches do not apply to it.
                if (identIn(tied.ident, usableRunways)) found = &tied;
            } else {
                // Not tied to a runway: the runway its name carries, else the
                // one nearest its missed-approach point.
                TerminalLegRecord missedApproachPoint;
                // The missed-approach point is read even when the name search below succeeds;
                // without a 'MAP' row its coordinates stay at their defaults.
                getIapMapPoint(airportIdent, name, fullName, missedApproachPoint);
                for (const Runway& r : airportRunways) {
                    // The first airport runway whose identAfterPrefix occurs in the full name and
                    // that is usable wins.
                    if (fullName.find(r.identAfterPrefix()) != std::string::npos && identIn(r.ident, usableRunways)) {
                        found = &r;
                        break;
                    }
                }
                // Distances are measured from the missed-approach fix to each runway's stored
                // position.
                if (!found && !airportRunways.empty()) {
                    GcNav from(missedApproachPoint.fixLatitude, missedApproachPoint.fixLongitude);
                    // The sort reorders airportRunways in place and the order persists, so later
                    // untied approaches search their names in the order of the last sort.
                    for (Runway& r : airportRunways) r.distance = from.distanceTo(r.latitude, r.longitude);
                    std::sort(airportRunways.begin(), airportRunways.end(),
                              [](const Runway& a, const Runway& b) { return a.distance < b.distance; });
                    // Only the nearest runway is tried; if it is not usable, the approach is
                    // dropped even when a farther runway is usable.
                    if (identIn(airportRunways.front().ident, usableRunways)) found = &airportRunways.front();
                }
            }
            if (!found) continue;
            runways.push_back(*found);
            names.push_back(name);
            fullNames.push_back(fullName);
        }
    } catch (const ComError& e) {
        // An error keeps the approaches accepted before it, with the three lists still the same
        // length.
        logNavError("getAirportIaps", e);
    }
}
