// REF NAV DATA, the database look-up page, and SELECT DESIRED WPT, the list of
// the places an identifier names.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "fms/CduEntryText.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "nav/GcNav.h"

namespace {

// Six candidates fill one SELECT DESIRED WPT page. The same count turns a page number into the
// first index when drawing, and turns a line key into a list index when choosing.
constexpr std::size_t CANDIDATES_PER_PAGE = 6;

// The unit label is shared by the elevation line and the runway length line.
const std::string FEET = "FT";

// An NDB's frequency in kHz with its tenth, padded as the page shows it.
std::string ndbFrequency(const FmsParser& parser, std::int32_t frequency) {
    // NDB frequencies are kept in the same BCD field as VHF ones, so the number is cast before the
    // one-decimal formatter is used.
    std::string text = parser.formatFreqOneDecimal(static_cast<BcdFrequency>(frequency));
    // A five-character result gets a trailing zero, so NDB frequencies come out six characters
    // wide.
    if (text.size() == 5) text += "0";
    return text;
}

// A runway designator as the database keys it: "RW27L" -> "27L".
std::string designator(const std::string& runwayIdent) {
    // The first two characters are dropped by position only; nothing checks that they are "RW". An
    // ident of two characters or fewer gives an empty designator.
    return runwayIdent.size() > 2 ? runwayIdent.substr(2) : std::string();
}

// ---- Drawing -----------------------------------------------------------------

void drawLatLon(Fms& fms, const Waypoint& place) {
    // The labels go on row 5 and the values on row 6. Longitude is right-aligned to column 24 so
    // it ends at the screen edge whatever its width.
    fms.putText(5, 1, "LATITUDE", CDU_SMALL, 0);
    fms.putTextRight(5, 24, "LONGITUDE", CDU_SMALL, 0);
    fms.putText(6, 0, fms.parser.formatLatitude(place.latitude), CDU_LARGE, 0);
    fms.putTextRight(6, 24, fms.parser.formatLongitude(place.longitude), CDU_LARGE, 0);
}

// "FT" is right-aligned to column 24 and the number ends at column 22. For example, 1234 fills
// columns 19 to 22 and "FT" fills 23 to 24.
void drawElevation(Fms& fms, std::int32_t feet) {
    fms.putTextRight(7, 24, "ELEVATION", CDU_SMALL, 0);
    fms.putTextRight(8, 24, FEET, CDU_SMALL, 0);
    fms.putTextRight(8, 22, fms.parser.formatInteger(feet), CDU_LARGE, 0);
}

// The caller picks the row: airports and stations use row 9, and a fix, which has no elevation,
// uses row 7.
void drawMagVar(Fms& fms, int labelRow, double variation) {
    fms.putText(labelRow, 1, "MAG VAR", CDU_SMALL, 0);
    fms.putText(labelRow + 1, 0, fms.parser.formatMagVar(variation), CDU_LARGE, 0);
}

// The dashes mark the three entry lines that handleRefNavDataPageKey accepts while nothing is
// shown: 1L, 1R and 2L. NAV OPTIONS on 6R is offered only in this state.
void drawNothing(Fms& fms) {
    fms.putText(1, 1, "WPT IDENT", CDU_SMALL, 0);
    fms.putText(2, 0, "-----", CDU_LARGE, 0);
    fms.putTextRight(1, 24, "NAVAID IDENT", CDU_SMALL, 0);
    fms.putTextRight(2, 24, "----", CDU_LARGE, 0);
    fms.putText(3, 1, "AIRPORT IDENT", CDU_SMALL, 0);
    fms.putText(4, 0, "----", CDU_LARGE, 0);
    fms.putRightPrompt("NAV OPTIONS", 12);
}

// An airport, with the runway's place and length when one is chosen.
void drawAirport(Fms& fms) {
    // The airport's own waypoint supplies its ident and magnetic variation even when a runway is
    // chosen.
    const Waypoint& airport = refNavData.waypoint;
    const Runway& runway = refNavData.runway;
    // A runway counts as chosen only when it carries a database id. Both enterAirportRunway and
    // enterAirport leave the id at 0 when the lookup fails.
    const bool withRunway = runway.databaseId != 0;
    // Runway is used through its Waypoint base, so latitude, longitude and elevation come from the
    // runway threshold when one is chosen and from the airport otherwise.
    const Waypoint& place = withRunway ? static_cast<const Waypoint&>(runway) : airport;
    fms.putText(1, 1, "RUNWAY IDENT", CDU_SMALL, 0);
    fms.putText(2, 0, withRunway ? runway.ident : std::string("-----"), CDU_LARGE, 0);
    fms.putText(3, 1, "AIRPORT IDENT", CDU_SMALL, 0);
    fms.putText(4, 0, airport.ident, CDU_LARGE, 0);
    drawLatLon(fms, place);
    drawElevation(fms, place.elevation);
    // The magnetic variation is always the airport's, even with a runway chosen.
    drawMagVar(fms, 9, airport.magneticVariation);
    if (!withRunway) return;
    // "11000FT 3353M": the metres end before the "M", the feet before their unit.
    const std::string metres = fms.parser.formatInteger(runway.rwData.length / 3.28084);
    // metresStart is the blank column just left of the metres, which end at column 23. With
    // "3353", metresStart is 19, so "FT" ends at 18 and the feet end at 16.
    const int metresStart = 23 - static_cast<int>(metres.size());
    fms.putTextRight(9, 24, "LENGHT", CDU_SMALL, 0);
    fms.putTextRight(10, 24, "M", CDU_SMALL, 0);
    fms.putTextRight(10, 23, metres, CDU_LARGE, 0);
    fms.putTextRight(10, metresStart - 1, FEET, CDU_SMALL, 0);
    fms.putTextRight(10, metresStart - 3, fms.parser.formatInteger(runway.rwData.length), CDU_LARGE, 0);
}

void drawStation(Fms& fms) {
    const Waypoint& station = refNavData.waypoint;
    // An ILS is recognised by the waypoint kind. An NDB is recognised only by the navaid record
    // that enterNavaid or selectDesiredWaypoint read, and it is ruled out for an ILS so that a
    // navaid record left from an earlier look-up cannot count.
    const bool ils = station.kind == WAYPOINT_ILS;
    const bool ndb = !ils && refNavData.navaid.navaidClass == NAVAID_NDB;
    fms.putTextRight(1, 24, "NAVAID IDENT", CDU_SMALL, 0);
    fms.putTextRight(2, 24, station.ident, CDU_LARGE, 0);
    // An NDB has no CLASS line. An ILS always shows "IT", and other navaids show their database
    // type code.
    if (!ndb) {
        fms.putTextRight(3, 24, "CLASS", CDU_SMALL, 0);
        fms.putTextRight(4, 24, ils ? std::string("IT") : refNavData.navaid.typeCode, CDU_LARGE, 0);
    }
    drawLatLon(fms, station);
    fms.putText(7, 1, "FREQ", CDU_SMALL, 0);
    // NDBs use the one-decimal kHz form and everything else uses two decimals.
    const std::string frequency = ndb ? ndbFrequency(fms.parser, station.frequency)
                                      : fms.parser.formatFreqTwoDecimals(static_cast<BcdFrequency>(station.frequency));
    fms.putText(8, 0, frequency, CDU_LARGE, 0);
    // An NDB stops after its frequency, so it shows no magnetic variation or elevation.
    if (ndb) return;
    drawMagVar(fms, 9, station.magneticVariation);
    drawElevation(fms, station.elevation);
}

// Only the labels of the reference ident and radial/distance lines are drawn; no values go under
// them.
void drawFix(Fms& fms) {
    const Waypoint& fix = refNavData.waypoint;
    fms.putText(1, 1, "WPT IDENT", CDU_SMALL, 0);
    fms.putText(2, 0, fix.ident, CDU_LARGE, 0);
    drawLatLon(fms, fix);
    drawMagVar(fms, 7, fix.magneticVariation);
    fms.putText(9, 1, "REF IDENT", CDU_SMALL, 0);
    fms.putTextRight(9, 24, "RADIAL/DIST", CDU_SMALL, 0);
}

// A runway waiting for its airport.
void drawRunwayAlone(Fms& fms) {
    fms.putText(1, 1, "RUNWAY IDENT", CDU_SMALL, 0);
    fms.putText(2, 0, refNavData.runway.ident, CDU_LARGE, 0);
    fms.putText(3, 1, "AIRPORT IDENT", CDU_SMALL, 0);
    fms.putText(4, 0, std::u16string(4, CDU_BOX), CDU_LARGE, 0);
    fms.putText(5, 1, "LATITUDE", CDU_SMALL, 0);
    fms.putTextRight(5, 24, "LONGITUDE", CDU_SMALL, 0);
    fms.putTextRight(7, 24, "ELEVATION", CDU_SMALL, 0);
}

// ---- Entries -----------------------------------------------------------------

// The candidates a search found for the identifier, nearest to the FMS
// position first: none is refused, one is taken, several are listed.
// False when the entry was refused (the scratchpad restored).
template <class Search>
bool searchCandidates(Fms& fms, const std::string& text, Search search, Waypoint& found) {
    // The ident is checked before any search. On every refusal the typed text goes back to the
    // scratchpad so the crew can correct it.
    if (!fms.parser.isValidIdent(text)) {
        fms.postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
        fms.setScratchpad(text);
        return false;
    }
    std::vector<Waypoint> candidates;
    search(text, candidates);
    // Distances are measured from the FMS position, not from the aircraft's sensors.
    const GcNav here(fmsPosition.latitude, fmsPosition.longitude);
    for (Waypoint& w : candidates) w.distance = here.distanceTo(w.latitude, w.longitude);
    // The sort is stable, so candidates at equal distance keep the order the search returned them
    // in.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Waypoint& a, const Waypoint& b) { return a.distance < b.distance; });
    if (candidates.empty()) {
        fms.postMessage(NOT_IN_DATA_BASE, MESSAGE_ENTRY_ERROR);
        fms.setScratchpad(text);
        return false;
    }
    // Several matches leave this page for SELECT DESIRED WPT. The entry then completes in
    // selectDesiredWaypoint, and false tells the caller to change nothing now. No message is
    // posted and the scratchpad is not restored.
    if (candidates.size() > 1) {
        fms.openChoiceList(text, candidates);
        return false;
    }
    // found is written only on success; a refused entry leaves it untouched.
    found = candidates.front();
    return true;
}

// 1L with nothing or a fix shown: a runway waiting for its airport, or a fix.
void enterWaypointIdent(Fms& fms, std::string text) {
    // A runway-shaped entry becomes a lone runway only while nothing is shown, and no database
    // lookup happens yet. The shown waypoint becomes a copy of that runway, and the page is drawn
    // from its kind. With a fix shown, the same text goes to the fix search.
    if (refNavData.waypoint.kind == WAYPOINT_NONE && fms.parser.isRunwayEntry(text)) {
        refNavData.runway = Runway();
        refNavData.runway.ident = text;
        refNavData.waypoint = refNavData.runway;
        return;
    }
    Waypoint fix;
    if (searchCandidates(fms, text, [&](const std::string& t, std::vector<Waypoint>& l) { fms.searchWpts(t, l); },
                         fix))
        refNavData.waypoint = fix;
}

// 1L with an airport shown: one of its runways ("27" is RW27).
void enterAirportRunway(Fms& fms, const std::string& text) {
    // Entries of up to three characters get an "RW" prefix: "27" becomes "RW27" and "27L" becomes
    // "RW27L". A four-character "RW27" is left alone. The original text is what gets restored on a
    // refusal.
    std::string entry = text.size() < 4 ? "RW" + text : text;
    if (!fms.parser.isRunwayEntry(entry)) {
        fms.postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
        fms.setScratchpad(text);
        return;
    }
    Runway runway;
    // The runway is looked up under the shown airport's ident with the bare designator, for
    // example "27L".
    fms.getRunwayInfoByIdent(refNavData.waypoint.ident, designator(entry), runway);
    // A failed lookup keeps any runway chosen before.
    if (runway.databaseId == 0) {
        fms.postMessage(NOT_IN_DATA_BASE, MESSAGE_ENTRY_ERROR);
        fms.setScratchpad(text);
        return;
    }
    // The shown waypoint stays the airport. Setting the runway alone switches drawAirport to the
    // runway's position and length.
    refNavData.runway = runway;
}

// 1L with a runway waiting for its airport: another runway.
void replaceLoneRunway(Fms& fms, const std::string& text) {
    // Here the entry must already be in full runway form, because no "RW" prefix is added. Only
    // the ident changes and the database is not consulted.
    std::string entry = text;
    if (!fms.parser.isRunwayEntry(entry)) {
        fms.postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
        fms.setScratchpad(text);
        return;
    }
    refNavData.runway.ident = refNavData.waypoint.ident = entry;
}

// 2L: an airport, with the runway waiting for it when there is one.
void enterAirport(Fms& fms, const std::string& text) {
    // Unlike fixes and navaids, an airport is not offered as a choice list: the first search
    // result is taken.
    if (!fms.parser.isValidIdent(text)) {
        fms.postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
        fms.setScratchpad(text);
        return;
    }
    std::vector<Waypoint> airports;
    fms.searchAirports(text, airports);
    if (airports.empty()) {
        fms.postMessage(NOT_IN_DATA_BASE, MESSAGE_ENTRY_ERROR);
        fms.setScratchpad(text);
        return;
    }
    const Waypoint& airport = airports.front();
    Runway runway;
    // A lone runway waiting for its airport must exist at that airport. Otherwise the whole entry
    // is refused and the lone runway stays shown.
    if (refNavData.waypoint.kind == WAYPOINT_RUNWAY) {
        fms.getRunwayInfoByIdent(airport.ident, designator(refNavData.runway.ident), runway);
        if (runway.databaseId == 0) {
            fms.postMessage(NOT_IN_DATA_BASE, MESSAGE_ENTRY_ERROR);
            fms.setScratchpad(text);
            return;
        }
    }
    // When no runway was waiting, the runway stored is a default Runway, so entering an airport
    // clears any runway chosen at the previous one.
    refNavData.waypoint = airport;
    fms.getAirportInfo(airport.databaseId, refNavData.airport);
    refNavData.runway = runway;
}

// 1R: a navaid or an ILS, read whole from its own table.
void enterNavaid(Fms& fms, const std::string& text) {
    // VORs and ILSes go into one list, so an ident that names both kinds opens a choice list.
    auto search = [&](const std::string& t, std::vector<Waypoint>& l) {
        fms.searchVors(t, l);
        fms.searchIlses(t, l);
    };
    Waypoint station;
    if (!searchCandidates(fms, text, search, station)) return;
    // The full record comes from the station's own table. Its elevation is copied onto the
    // waypoint because drawStation reads elevation from the waypoint.
    if (station.kind == WAYPOINT_ILS) {
        fms.getIlsInfo(station.databaseId, refNavData.ils);
        station.elevation = refNavData.ils.elevation;
    } else {
        fms.getNavaidInfo(station.databaseId, refNavData.navaid);
        station.elevation = refNavData.navaid.elevation;
    }
    // The shown waypoint is replaced only after the record has been read, so the page never shows
    // a new kind with an old record.
    refNavData.waypoint = station;
}

}  // namespace

// ---- REF NAV DATA ---------------------------------------------------------------

void Fms::renderRefNavDataPage() {
    // The title, page number, separator and INDEX prompt are drawn for every kind; the rest
    // depends on what is shown.
    putText(0, 3, "REF NAV DATA", CDU_LARGE, 0);
    putPageNumber(1, 1);
    putText(11, 0, std::string(13, '-'), CDU_LARGE, 0);
    putLeftPrompt("INDEX", 12);
    // ILS and navaid share one drawing. Any other kind gets only the frame.
    switch (refNavData.waypoint.kind) {
        case WAYPOINT_NONE: drawNothing(*this); break;
        case WAYPOINT_AIRPORT: drawAirport(*this); break;
        case WAYPOINT_ILS:
        case WAYPOINT_NAVAID: drawStation(*this); break;
        case WAYPOINT_FIX: drawFix(*this); break;
        case WAYPOINT_RUNWAY: drawRunwayAlone(*this); break;
        default: break;
    }
}

// DELETE in the scratchpad is not handled here; returning false leaves it to the caller.
bool Fms::handleRefNavDataPageKey(std::int32_t key) {
    if (isScratchpadDelete()) return false;
    const std::int32_t kind = refNavData.waypoint.kind;
    // takeEntry takes the scratchpad text whatever is in it. With an empty scratchpad nothing is
    // entered, yet the key still counts as handled.
    auto takeEntry = [this](std::string& text) {
        text = takeScratchpad();
        return !text.empty();
    };
    std::string text;
    switch (key) {
        // What 1L accepts depends on what is shown. Kinds not listed take no entry on 1L.
        case leftKey(1):
            if (kind == WAYPOINT_NONE || kind == WAYPOINT_FIX) {
                if (takeEntry(text)) enterWaypointIdent(*this, text);
            } else if (kind == WAYPOINT_AIRPORT) {
                if (takeEntry(text)) enterAirportRunway(*this, text);
            } else if (kind == WAYPOINT_RUNWAY) {
                if (takeEntry(text)) replaceLoneRunway(*this, text);
            }
            return true;
        case leftKey(2):
            if ((kind == WAYPOINT_NONE || kind == WAYPOINT_AIRPORT || kind == WAYPOINT_RUNWAY) && takeEntry(text))
                enterAirport(*this, text);
            return true;
        case rightKey(1):
            if ((kind == WAYPOINT_NONE || kind == WAYPOINT_ILS || kind == WAYPOINT_NAVAID) && takeEntry(text))
                enterNavaid(*this, text);
            return true;
        // With nothing shown, 6L goes to the INIT/REF INDEX page. Otherwise it clears only the
        // shown waypoint; the airport, ILS, navaid and runway records stay as they were.
        case leftKey(6):
            if (kind == WAYPOINT_NONE)
                page = PAGE_INIT_REF_INDEX;
            else
                refNavData.waypoint = Waypoint();
            return true;
        // NAV OPTIONS is offered, and opens on its page 2, only while nothing is shown.
        case rightKey(6):
            if (kind == WAYPOINT_NONE) {
                navOptions.page = 2;
                page = PAGE_NAV_OPTIONS;
            }
            return true;
        default: return false;
    }
}

// ---- SELECT DESIRED WPT ---------------------------------------------------------

namespace {

// A candidate's frequency as the list shows it; none without one.
std::string candidateFrequency(const FmsParser& parser, const Waypoint& candidate) {
    // A candidate without a frequency shows an empty field.
    if (candidate.frequency == 0) return std::string();
    // Candidates are not read from the navaid table, so an NDB is recognised here by its type text
    // rather than by navaidClass.
    if (candidate.kind == WAYPOINT_NAVAID && candidate.strType == "NDB")
        return ndbFrequency(parser, candidate.frequency);
    return parser.formatFreqTwoDecimals(static_cast<BcdFrequency>(candidate.frequency));
}

}  // namespace

void Fms::renderSelectDesiredWptPage() {
    SelectWaypointList& list = selectWaypointList;
    // The page is clamped into range before drawing, because the list may have been refilled with
    // fewer pages since it was last shown.
    list.page = pageWithin(list.page, list.pageCount);
    putText(0, 1, "SELECT DESIRED WPT", CDU_LARGE, 0);
    // An empty list still shows as page 1 of 1.
    putPageNumber(list.page, std::max(list.pageCount, 1));
    // For example, page 2 starts at candidate 6 and shows candidates 6 to 11 when the list holds
    // them.
    const std::size_t first = static_cast<std::size_t>(list.page - 1) * CANDIDATES_PER_PAGE;
    for (std::size_t j = 0; j < CANDIDATES_PER_PAGE && first + j < list.candidates.size(); ++j) {
        const Waypoint& candidate = list.candidates[first + j];
        // Candidates use rows 1, 3, 5, 7, 9 and 11 for the small header, with their data on the
        // row below.
        const int row = 2 * static_cast<int>(j) + 1;
        putText(row, 1, list.requestText, CDU_SMALL, 0);
        putText(row, 7, candidate.strType, CDU_SMALL, 0);
        // The position is right-aligned and the frequency left-aligned on the same large row.
        putTextRight(row + 1, 24,
                     parser.formatLatitude(candidate.latitude) + parser.formatLongitude(candidate.longitude),
                     CDU_LARGE, 0);
        putText(row + 1, 0, candidateFrequency(parser, candidate), CDU_LARGE, 0);
    }
}

bool Fms::handleSelectDesiredWptPageKey(std::int32_t key) {
    if (isScratchpadDelete()) return false;
    SelectWaypointList& list = selectWaypointList;
    // The page is clamped again here so that a key pressed on a stale page number still maps into
    // the list.
    list.page = pageWithin(list.page, list.pageCount);
    if (key == KEY_PREV_PAGE || key == KEY_NEXT_PAGE) {
        list.page = pageStepped(list.page, list.pageCount, key == KEY_PREV_PAGE ? -1 : 1);
        return true;
    }
    // Only the twelve line keys, 1L to 6R, pick a candidate; any other key is passed on.
    if (key < KEY_1L || key > rightKey(6)) return false;
    const std::int32_t line = key % 6;  // 0 to 5, either side
    selectDesiredWaypoint((list.page - 1) * static_cast<std::int32_t>(CANDIDATES_PER_PAGE) + line);
    return true;
}
