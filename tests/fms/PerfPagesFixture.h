#pragma once

#include <gtest/gtest.h>

#include <string>

#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"
#include "systems/Adc.h"
#include "systems/Mechanisation.h"
#include "tests/fms/RoutePagesFixture.h"

// The performance pages on a route of plain fixes 10 NM apart due east of
// XALP (F0 ... F5), the aircraft at the first leg's start. The air data are
// written straight into the records the pages read (no tick runs between
// writing and drawing): gear placard 270 kt, maximum speed 340 kt and flap
// placard 190 kt (ours).
class PerfPagesFixture : public RoutePagesFixture {
protected:
    void setWorld(float altitude, float flaps) {
        fms.adc->baroAltitude = altitude;
        fms.adc->gearPlacard = 270.0f;
        fms.adc->maxSpeed = 340.0f;
        fms.adc->flapPlacard = 190.0f;
        fms.mechanisation->flapAngle = flaps;
    }
    // The route flown with complete data and computed paths: ACT shown, the
    // current leg the active one (a).
    void flyActiveRoute() {
        ASSERT_NE(fms.adc, nullptr);
        ASSERT_NE(fms.mechanisation, nullptr);
        rig.build().origin("XALP").destination("XBRV");
        rig.appendFixes(6);
        completePerformance();
        rig.build().activate().exec();
        ASSERT_FALSE(fms.route.modPending);
        a = rig.mod().activeLegIndex;
        ASSERT_GE(a, 0);
        ASSERT_LT(a + 3, rig.mod().legCount());
        const Waypoint start = rig.mod().legStartFix(a);
        fmsPosition.latitude = start.latitude;
        fmsPosition.longitude = start.longitude;
        fms.actVnav.computed = fms.modVnav.computed = 1;
    }
    int a = 0;  // the active leg, the pages' current leg
    std::string zulu(double seconds) { return fms.parser.formatZuluTenths(seconds); }
    double now() { return zuluTimeSeconds(g_aircraft); }
};
