#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "fms/Fms.h"
#include "tests/support/NavDbFixture.h"
#include "tests/support/TestBed.h"

// A started aircraft whose FMS has opened the simulator folder's navigation
// database (the fixture unless the test swaps or removes it first).
class NavDb : public ::testing::Test {
protected:
    Fms& start() {
        bed.start().runFor(0.2);
        fms = bed.aircraft()->fms();
        if (!fms) throw std::runtime_error("no FMS in slot 21");
        mark();
        return *fms;
    }
    Fms& f() { return fms ? *fms : start(); }
    // The log lines written since the last mark.
    void mark() { logMark = bed.logLines().size(); }
    std::vector<std::string> newLogLines() const {
        std::vector<std::string> lines = bed.logLines();
        return std::vector<std::string>(lines.begin() + std::min(logMark, lines.size()), lines.end());
    }
    // A variant of the fixture database, made by a few SQL lines.
    void useVariant(const std::string& sql) { bed.navDatabase(buildNavDb(bed.folder(), sql)); }

    static std::vector<std::string> identsOf(const std::vector<Waypoint>& list) {
        std::vector<std::string> idents;
        for (const Waypoint& w : list) idents.push_back(w.ident);
        return idents;
    }
    template <class T>
    static std::multiset<std::string> identSet(const std::vector<T>& list) {
        std::multiset<std::string> idents;
        for (const T& w : list) idents.insert(w.ident);
        return idents;
    }
    // Things of the database by their IDs.
    template <class T>
    T lookUp(void (Fms::*get)(std::int32_t, T&), std::int32_t id) {
        T thing;
        (f().*get)(id, thing);
        return thing;
    }
    Waypoint fix(std::int32_t id) { return lookUp(&Fms::getWaypointInfo, id); }
    Navaid navaid(std::int32_t id) { return lookUp(&Fms::getNavaidInfo, id); }
    Airport airport(std::int32_t id) { return lookUp(&Fms::getAirportInfo, id); }
    Runway runway(std::int32_t id) { return lookUp(&Fms::getRunwayInfo, id); }

    TestBed bed;
    Fms* fms = nullptr;
    size_t logMark = 0;
};

// The lines a successful opening writes, with the probe's line after them.
inline std::vector<std::string> openingLines() {
    return {"Creating Connection", "CoCreateInstance", "QueryInstance", "Attach", "Release", "Connect",
            "driver={Microsoft Access Driver (*.mdb)};dbq=C:\\Kovrant\\Nd\\nd.mdb", "Opened db"};
}
