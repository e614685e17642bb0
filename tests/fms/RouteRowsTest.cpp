/*
 * Tests how VIA and TO entries on the RTE rows change the modified plan, calling enterRouteVia and
 * enterRouteTo directly after setting the selected row and scratchpad. Row 0 holds the first leg,
 * and the row index equal to the row count is the first empty row; an airway entered there waits
 * in viaEntry until a TO fix on the same run expands it into legs. An airway on an existing row
 * instead replaces that row's TO leg with the airway's points. The tests also check the limit of
 * 150 rows or legs plus new points, and deletions on each kind of row.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/fms/RouteRig.h"

// The RTE page's VIA and TO columns on the fixture airway UZ100: its first
// run ADLOX BEREK CUMOL DOBAX, its second ELVAS KOR FIROM GAMUR.
namespace {

class RouteRows : public ::testing::Test {
protected:
    // Returns whether the entry was taken; the scratchpad and message stack show what a refusal
    // left.
    bool via(int row, const std::string& text) {
        fms.route.selectedIndex = row;
        fms.setScratchpad(text);
        rig.clearMessages();
        return fms.enterRouteVia();
    }
    // Like via, but for the TO column of the selected row.
    bool to(int row, const std::string& text) {
        fms.route.selectedIndex = row;
        fms.setScratchpad(text);
        rig.clearMessages();
        return fms.enterRouteTo();
    }
    // The route rows of the modified plan; this is also the index of the first empty row.
    int rows() { return static_cast<int>(rig.mod().routeRows.size()); }
    // Joins each leg's via text with spaces, so a first leg with no via text gives a leading
    // space.
    std::string vias() {
        std::string text;
        for (std::size_t i = 0; i < rig.mod().legs.size(); ++i) text += (i ? " " : "") + rig.mod().legs[i].viaText;
        return text;
    }

    RouteRig rig;
    Fms& fms = rig.fms;
};

}  // namespace

TEST_F(RouteRows, AnAirwayOnTheFirstEmptyRowWaitsForItsToFix) {
    rig.build().origin("XALP").destination("XBRV").fix("ADLOX").activate().exec();
    struct Refused {
        int row;
        const char* text;
        const char* message;
        const char* why;
    } refused[] = {
        {0, "UZ100", "INVALID ENTRY", "row 0"},
        {1, "UZ999", "NOT IN DATABASE", "no such airway"},
        {1, "UZ200", "INVALID ENTRY", "the last fix is not on it"},
        {1, "UZ-1", "INVALID ENTRY", "not an airway identifier"},
        {2, "UZ100", "", "a row past the first empty one"},
    };
    for (const Refused& r : refused) {
        EXPECT_FALSE(via(r.row, r.text)) << r.why;
        EXPECT_EQ(rig.message(), r.message) << r.why;
        EXPECT_EQ(fms.scratchpad, r.text) << r.why;
        EXPECT_EQ(fms.route.viaEntry, "") << r.why;
    }
    // An empty scratchpad is refused too, with no message and nothing held in viaEntry.
    EXPECT_FALSE(via(1, "")) << "an empty scratchpad is not taken";

    ASSERT_TRUE(via(1, "UZ100"));
    EXPECT_EQ(fms.route.viaEntry, "UZ100");
    EXPECT_EQ(fms.scratchpad, "");
    // FIROM is on UZ100's second run, not the run that holds ADLOX, so the pending airway has no
    // way to reach it.
    EXPECT_FALSE(to(1, "FIROM")) << "on the airway, but not on ADLOX's run";
    EXPECT_EQ(rig.message(), "INVALID ENTRY");
    EXPECT_FALSE(to(0, "DOBAX"));
    EXPECT_EQ(rig.message(), "INVALID ENTRY");
    // A TO entry on a row other than the first empty one returns true but leaves the plan, the
    // scratchpad and the pending airway untouched.
    EXPECT_TRUE(to(4, "DOBAX")) << "another row: used, nothing changes";
    EXPECT_EQ(fms.scratchpad, "DOBAX");
    EXPECT_EQ(RouteRig::idents(rig.mod()), "ADLOX");
    EXPECT_EQ(fms.route.viaEntry, "UZ100");

    // Expanding ADLOX to DOBAX adds the three points after ADLOX, each with UZ100 as its via, and
    // folds them into one row.
    ASSERT_TRUE(to(1, "DOBAX"));
    EXPECT_EQ(RouteRig::idents(rig.mod()), "ADLOX BEREK CUMOL DOBAX");
    EXPECT_EQ(vias(), " UZ100 UZ100 UZ100");
    ASSERT_EQ(rows(), 2);
    EXPECT_EQ(rig.mod().routeRows[1].via, "UZ100");
    EXPECT_EQ(rig.mod().routeRows[1].to, "DOBAX");
    EXPECT_EQ(fms.route.viaEntry, "");
    EXPECT_EQ(fms.scratchpad, "");
    EXPECT_TRUE(fms.isExecLit());

    // DELETE on the first empty row drops a waiting airway, and only that.
    ASSERT_TRUE(via(2, "UZ100"));
    EXPECT_TRUE(to(2, SCRATCHPAD_DELETE));
    EXPECT_EQ(fms.route.viaEntry, "");
    EXPECT_EQ(fms.scratchpad, "");
    // With nothing waiting, DELETE is refused, and it is refused on any row past the first empty
    // one.
    EXPECT_FALSE(to(2, SCRATCHPAD_DELETE)) << "nothing waits";
    EXPECT_FALSE(to(3, SCRATCHPAD_DELETE));

    // A pilot waypoint is on no airway.
    rig.build().point(47.5, 9.5);
    // The pilot waypoint is now the last fix, and no airway can start there.
    EXPECT_FALSE(via(rows(), "UZ100"));
    EXPECT_EQ(rig.message(), "INVALID ENTRY");

    // Any other edit gives up a waiting airway.
    rig.build().origin("XALP").destination("XBRV").fix("ADLOX");
    ASSERT_TRUE(via(1, "UZ100"));
    // Inserting a waypoint is an edit other than TO, so the waiting airway is dropped.
    fms.insertWaypoint(0, "FIROM");
    EXPECT_EQ(fms.route.viaEntry, "");
}

TEST_F(RouteRows, AnAirwayExpansionIsRouteFullPast150RowsAndPoints) {
    // 146 fillers plus ADLOX give 147 rows, and the 3 new points make 150, which is taken; 147
    // fillers make 151, which fails with ROUTE FULL and leaves ADLOX last.
    for (int fillers : {146, 147}) {
        rig.build().origin("XALP").destination("XBRV");
        rig.appendFixesTo(fillers, 47.2, 8.3);
        rig.build().fix("ADLOX");
        ASSERT_EQ(rows(), fillers + 1);
        ASSERT_TRUE(via(rows(), "UZ100"));
        bool taken = to(rows(), "DOBAX");
        if (fillers == 146) {
            EXPECT_TRUE(taken) << "147 rows and 3 points";
            EXPECT_EQ(rig.mod().legs.back().wpt.ident, "DOBAX");
        } else {
            EXPECT_FALSE(taken) << "148 rows and 3 points";
            EXPECT_EQ(rig.message(), "ROUTE FULL");
            EXPECT_EQ(rig.mod().legs.back().wpt.ident, "ADLOX");
        }
    }
}

// VIA on a row that exists: the airway's points take the place of its TO
// leg and the route goes on after them, without a break.
TEST_F(RouteRows, AnAirwayOnAnExistingRowReplacesItsToLegAndKeepsWhatFollows) {
    rig.build().origin("XALP").destination("XBRV").fixes({"ADLOX", "DOBAX", "FIROM"}).activate().exec();
    // Row 1's TO leg DOBAX becomes BEREK CUMOL DOBAX, and FIROM follows with no via text, hence
    // the trailing space.
    ASSERT_TRUE(via(1, "UZ100"));
    EXPECT_EQ(RouteRig::idents(rig.mod()), "ADLOX BEREK CUMOL DOBAX FIROM");
    EXPECT_EQ(vias(), " UZ100 UZ100 UZ100 ");
    EXPECT_EQ(fms.scratchpad, "");
    EXPECT_TRUE(fms.isExecLit());

    // A discontinuity right after the TO leg goes with it.
    rig.build().origin("XALP").destination("XBRV").fixes({"ADLOX", "ELVAS", "DOBAX"});
    // The insertion leaves a discontinuity after FIROM, before DOBAX.
    fms.insertWaypoint(2, "FIROM");
    ASSERT_EQ(RouteRig::idents(rig.mod()), "ADLOX ELVAS FIROM -- DOBAX");
    // ELVAS to FIROM on the second run adds KOR, and the discontinuity after the replaced leg goes
    // too, so DOBAX follows directly.
    ASSERT_TRUE(via(2, "UZ100"));
    EXPECT_EQ(RouteRig::idents(rig.mod()), "ADLOX ELVAS KOR FIROM DOBAX");

    rig.build().origin("XALP").destination("XBRV").fixes({"ADLOX", "GAMUR", "ALP", "DOBAX"});
    const std::string before = RouteRig::idents(rig.mod());
    struct Case {
        int row;
        const char* text;
        const char* message;
        const char* why;
    } cases[] = {
        {0, "UZ100", "INVALID ENTRY", "row 0"},
        {1, "UZ999", "NOT IN DATABASE", "no such airway"},
        {1, "UZ100", "INVALID ENTRY", "GAMUR is on it, but not on ADLOX's run"},
        {2, "UZ100", "INVALID ENTRY", "ALP is not on it"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(via(c.row, c.text)) << c.why;
        EXPECT_EQ(rig.message(), c.message) << c.why;
        EXPECT_EQ(fms.scratchpad, c.text) << c.why;
        EXPECT_EQ(RouteRig::idents(rig.mod()), before) << c.why;
    }

    // A discontinuity row has nothing to fly the airway to.
    rig.build().origin("XALP").destination("XBRV").fixes({"ADLOX", "BEREK", "DOBAX"});
    // DELETE through the LEGS line select on index 1 leaves row 1 without a TO fix, which the
    // assertion below checks.
    fms.setScratchpad(SCRATCHPAD_DELETE);
    fms.route.selectedIndex = 1;
    fms.legsLineSelect();
    ASSERT_TRUE(rig.mod().routeRows[1].isEmpty());
    EXPECT_FALSE(via(1, "UZ100"));
    EXPECT_EQ(rig.message(), "INVALID ENTRY");
}

TEST_F(RouteRows, AnAirwayOnAnExistingRowIsRouteFullPast150LegsAhead) {
    // The DOBAX row's airway adds BEREK and CUMOL: 145 fillers give 147 legs ahead plus 3 points,
    // 150, which is taken; 146 give 151, which fails.
    for (int fillers : {145, 146}) {
        rig.build().origin("XALP").destination("XBRV").fixes({"ADLOX", "DOBAX"});
        rig.appendFixes(fillers);
        bool taken = via(1, "UZ100");
        EXPECT_EQ(taken, fillers == 145) << fillers + 2 << " legs ahead and 3 points";
        if (!taken) {
            EXPECT_EQ(rig.message(), "ROUTE FULL");
        }
    }
}

TEST_F(RouteRows, ToColumnEntriesAndDeletions) {
    rig.build().origin("XALP").destination("XBRV").fix("ADLOX").airway("UZ100", "DOBAX").fix("FIROM");
    ASSERT_EQ(rows(), 3);

    // An empty scratchpad on a row copies its TO fix; past the rows it is refused.
    EXPECT_TRUE(to(1, ""));
    EXPECT_EQ(fms.scratchpad, "DOBAX") << "an empty scratchpad copies the TO fix";
    EXPECT_FALSE(to(5, ""));

    // A new TO fix on the airway row goes before the row's TO leg with a discontinuity, and the
    // airway points already flown to are kept.
    ASSERT_TRUE(to(1, "GAMUR"));
    EXPECT_EQ(RouteRig::idents(rig.mod()), "ADLOX BEREK CUMOL GAMUR -- DOBAX FIROM") << "before the TO leg";
    fms.eraseModification();  // nothing active: the plan stays
    rig.build().origin("XALP").destination("XBRV").fix("ADLOX").airway("UZ100", "DOBAX").fix("FIROM");
    ASSERT_TRUE(to(rows(), "GAMUR"));
    EXPECT_EQ(RouteRig::idents(rig.mod()), "ADLOX BEREK CUMOL DOBAX FIROM GAMUR") << "the first empty row appends";
    EXPECT_FALSE(to(rows() + 1, "ELVAS")) << "rows beyond are ignored";
    EXPECT_EQ(fms.scratchpad, "ELVAS");

    // DELETE on an airway row takes every leg of the airway, leaving a
    // discontinuity; on a direct row the TO leg.
    rig.build().origin("XALP").destination("XBRV").fix("ADLOX").airway("UZ100", "DOBAX").fix("FIROM");
    rig.build().activate().exec();
    // DELETE on the airway row takes BEREK, CUMOL and DOBAX and leaves a discontinuity before
    // FIROM.
    EXPECT_TRUE(to(1, SCRATCHPAD_DELETE));
    EXPECT_EQ(RouteRig::idents(rig.mod()), "ADLOX -- FIROM");
    EXPECT_EQ(fms.scratchpad, "");
    EXPECT_TRUE(fms.isExecLit());
    EXPECT_TRUE(to(2, SCRATCHPAD_DELETE));
    EXPECT_EQ(RouteRig::idents(rig.mod()), "ADLOX") << "the last leg, and the discontinuity before it";

    // A pilot waypoint deleted from its row leaves the registry.
    rig.build().origin("XALP").destination("XBRV").fix("ADLOX").point(47.5, 9.5).fix("DOBAX");
    // The pilot waypoint was registered as WPT01 when it was added to the route.
    ASSERT_EQ(fms.pilotWaypoints.count("WPT01"), 1u);
    EXPECT_TRUE(to(1, SCRATCHPAD_DELETE));
    EXPECT_EQ(fms.pilotWaypoints.count("WPT01"), 0u);
}
