#pragma once

#include <string>
#include <vector>

// A law's sweep: a grid of closed-loop cases over its envelope, each held to
// one set of invariants. CTest flies a few corners of each grid; with
// LOGIC_SWEEP=full (scripts/sweep) the tests fly the whole grid.
bool sweepWholeGrid();
// Whether the case is to be flown: with LOGIC_SWEEP_CASE set, only the cases
// whose names hold its text (to fly one case again, traced, say).
bool sweepCaseWanted(const std::string& caseName);

// The cases of a grid a run flies: all of them with LOGIC_SWEEP=full, else
// those whose `corner` is set.
template <class Case>
std::vector<Case> sweepCasesFlown(const std::vector<Case>& grid) {
    std::vector<Case> cases;
    for (const Case& c : grid)
        if (c.corner || sweepWholeGrid()) cases.push_back(c);
    return cases;
}

// One invariant's worst figure in a case, against its bound: a figure above
// its bound breaks the invariant (state each so that larger is worse: a count
// of drops or reversals, NM beyond a line, degrees over a limit).
struct SweepFigure {
    std::string name;
    double value;
    double bound;
};
bool sweepFigureBroken(const SweepFigure& figure);

// Appends the case's line to the file LOGIC_SWEEP_OUT names, if set, for
// scripts/sweep's summary: the law, the case and its figures, tab-separated,
// each figure "name=value/bound". The text of the broken figures, one a line,
// for the test's own assertion message; empty when every one held.
std::string reportSweepCase(const std::string& law, const std::string& caseName,
                            const std::vector<SweepFigure>& figures);
