#include "tests/flight/TopOfDescentShown.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "module/Aircraft.h"
#include "nav/GcNav.h"
#include "tests/fms/CduRows.h"

namespace {

// Where the whole NM shown turn from 1 to 0, short of the point they count to.
constexpr double ZERO_SHOWN_FROM_NM = 0.5;

// The NM the page in view gives "TO T/D", -1 when it gives none: PROGRESS
// has the label on the left and "hhmmZ/ dddNM" below it, CRZ and DES on the
// right.
int shownToTopOfDescent() {
    for (int r = 0; r + 1 < CDU_ROWS; ++r) {
        const std::size_t label = screenText(r).find("TO T/D");
        if (label == std::string::npos) continue;
        std::string value = screenText(r + 1);
        value.resize(CDU_COLUMNS, ' ');
        value = label == 0 ? value.substr(0, CDU_COLUMNS / 2) : value.substr(CDU_COLUMNS / 2);
        const std::size_t slash = value.find('/'), nm = value.find("NM");
        if (slash == std::string::npos || nm == std::string::npos || nm < slash) return -1;
        return std::atoi(value.substr(slash + 1, nm - slash - 1).c_str());
    }
    return -1;
}

// The active plan's "T/D" point, false when it has none.
bool mapTopOfDescent(const FlightPlan& plan, double& latitude, double& longitude) {
    for (const FlightPlanLeg& leg : plan.legs)
        for (const PilotPoint& point : leg.pseudoWaypoints)
            if (point.ident == "T/D") {
                latitude = point.latitude;
                longitude = point.longitude;
                return true;
            }
    return false;
}

}  // namespace

void TopOfDescentShown::measure(const Aircraft& aircraft, double now) {
    const Fms* fms = aircraft.fms();
    if (done_ || !fms || !fmsPosition.valid) return;
    const PerfData& perf = fms->actPerf;
    if (!perf.cruisePhase) return;
    if (!perf.descentPhase) {
        const int shown = shownToTopOfDescent();
        if (shown == 0 && lastShown_ >= 1) {
            zeroShown_ = true;
            zeroLatitude_ = fmsPosition.latitude;
            zeroLongitude_ = fmsPosition.longitude;
        } else if (shown >= 1) {
            zeroShown_ = false;
        }
        if (shown >= 0) lastShown_ = shown;
        double latitude = 0, longitude = 0;
        // The point is gone once the descent phase is set: kept from the tick before.
        mapTopOfDescentSeen_ = mapTopOfDescent(fms->route.actFpl, latitude, longitude);
        if (mapTopOfDescentSeen_)
            mapDistance_ = gcDistance(latitude, longitude, fmsPosition.latitude, fmsPosition.longitude);
        return;
    }
    done_ = true;
    if (perf.descendNow) return;
    descentBegan = now;
    if (mapTopOfDescentSeen_) mapGap = mapDistance_;
    if (zeroShown_)
        pageGap = std::fabs(ZERO_SHOWN_FROM_NM - gcDistance(zeroLatitude_, zeroLongitude_, fmsPosition.latitude,
                                                             fmsPosition.longitude));
}

std::string TopOfDescentShown::report() const {
    if (descentBegan < 0) return "top of descent shown        no descent begun at a T/D\n";
    char buffer[300];
    std::snprintf(buffer, sizeof buffer,
                  "top of descent shown, the descent begun at %.1f s:\n"
                  "  on the CDU page          %.3f NM from it (bound %.2f; -1 not shown)\n"
                  "  on the map               %.3f NM from it (bound %.2f; -1 not shown)\n",
                  descentBegan, pageGap, BOUND_NM, mapGap, BOUND_NM);
    return buffer;
}

std::string TopOfDescentShown::failures() const {
    const bool held = pageGap <= BOUND_NM && mapGap <= BOUND_NM;
    return held ? "" : report();
}
