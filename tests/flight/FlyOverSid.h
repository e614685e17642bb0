#pragma once

// Departures of XALP for every runway, each direct to the fly-over fix FOVR
// and then to a fix of its own, added to the fixture navigation database.
#include <cstdio>
#include <string>
#include <vector>

#include "host/world/Earth.h"
#include "tests/fms/ProcedureBed.h"

struct FlyOverNext {
    const char* sid;    // the departure's name
    const char* ident;  // its fix after FOVR
    host::GeoPoint place;
    // The leg to it: track to fix, direct to fix, or course to fix (its
    // course line through FOVR); and whether FOVR is flown over (a fix
    // before a DF leg is, whatever its mark).
    const char* type = "TF";
    bool flownOver = true;
};

// The SQL: FOVR, each next fix, and each departure (DF FOVR, flown over
// unless the departure says not, then the departure's leg to its fix),
// their legs at the altitude given ("11000A"; none if empty).
inline std::string flyOverSidSql(const host::GeoPoint& fovr, const std::vector<FlyOverNext>& nexts,
                                 const std::string& altitude) {
    const auto row = [](int id, const char* ident, const host::GeoPoint& p) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "INSERT INTO Waypoints (ID, Ident, Latitude, Longtitude, Collocated, NavaidID) VALUES "
                      "(%d, '%s', %.6f, %.6f, 0, NULL);\n",
                      id, ident, p.latitude, p.longitude);
        return std::string(text);
    };
    const std::string constraint = altitude.empty() ? "NULL" : "'" + altitude + "'";
    const auto leg = [&](const char* type, int id, const host::GeoPoint& p) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "'2', NULL, '%s', %d, %.6f, %.6f, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, %s, NULL",
                      type, id, p.latitude, p.longitude, constraint.c_str());
        return std::string(text);
    };
    std::string sql = row(61, "FOVR", fovr);
    for (std::size_t k = 0; k < nexts.size(); ++k) {
        const int fix = 62 + int(k), procedure = 91 + int(k);
        sql += row(fix, nexts[k].ident, nexts[k].place);
        sql += procedureSql(procedure, 2, "'" + std::string(nexts[k].sid) + "', NULL, NULL, NULL",
                            {leg("DF", 61, fovr), leg(nexts[k].type, fix, nexts[k].place)});
        if (nexts[k].flownOver)
            sql += "INSERT INTO TerminalLegsEx (ID, IsFlyOver, SpeedLimit) VALUES (" +
                   std::to_string(testLegId(procedure, 0)) + ", 1, NULL);\n";
    }
    return sql;
}
