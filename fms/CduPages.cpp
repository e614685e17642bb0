#include "fms/CduPages.h"

#include "fms/Fms.h"

// The pages fill their entries as they are built.
const CduPageEntry CDU_PAGE_TABLE[26] = {
    {nullptr, nullptr},  // no page
    {&Fms::renderIdentPage, &Fms::handleIdentPageKey},  // 1 IDENT
    {&Fms::renderInitRefIndexPage, &Fms::handleInitRefIndexPageKey},  // 2 INIT/REF INDEX
    {&Fms::renderRefNavDataPage, &Fms::handleRefNavDataPageKey},  // 3 REF NAV DATA
    {&Fms::renderSelectDesiredWptPage, &Fms::handleSelectDesiredWptPageKey},  // 4 SELECT DESIRED WPT
    {&Fms::renderNavOptionsPage, &Fms::handleNavOptionsPageKey},  // 5 NAV STATUS and NAV OPTIONS
    {&Fms::renderPosInitPage, &Fms::handlePosInitPageKey},  // 6 POS INIT, POS REF and POS SHIFT
    {&Fms::renderPerfInitPage, &Fms::handlePerfInitPageKey},  // 7 PERF INIT
    {&Fms::renderN1LimitPage, &Fms::handleN1LimitPageKey},  // 8 N1 LIMIT
    {&Fms::renderRoutePage, &Fms::handleRoutePageKey},  // 9 RTE
    {&Fms::renderLegsPage, &Fms::handleLegsPageKey},  // 10 RTE LEGS
    {&Fms::renderRouteDataPage, &Fms::handleRouteDataPageKey},  // 11 RTE DATA
    {&Fms::renderTakeoffRefPage, &Fms::handleTakeoffRefPageKey},  // 12 TAKEOFF REF
    {&Fms::renderHoldPage, &Fms::handleHoldPageKey},  // 13 RTE HOLD
    {&Fms::renderApproachRefPage, &Fms::handleApproachRefPageKey},  // 14 APPROACH REF
    {&Fms::renderDesForecastsPage, &Fms::handleDesForecastsPageKey},  // 15 DES FORECASTS
    {&Fms::renderDepArrIndexPage, &Fms::handleDepArrIndexPageKey},  // 16 DEP/ARR INDEX
    {&Fms::renderProgressPage, &Fms::handleProgressPageKey},  // 17 PROGRESS
    {&Fms::renderClimbPage, &Fms::handleClimbPageKey},  // 18 CLB
    {&Fms::renderCruisePage, &Fms::handleCruisePageKey},  // 19 CRZ
    {&Fms::renderDescentPage, &Fms::handleDescentPageKey},  // 20 DES
    {&Fms::renderCruiseClimbPage, &Fms::handleCruiseClimbPageKey},  // 21 CRZ CLB
    {&Fms::renderCruiseDescentPage, &Fms::handleCruiseDescentPageKey},  // 22 CRZ DES
    {&Fms::renderDeparturesPage, &Fms::handleDeparturesPageKey},  // 23 DEPARTURES
    {&Fms::renderArrivalsPage, &Fms::handleArrivalsPageKey},  // 24 ARRIVALS
    {&Fms::renderFixInfoPage, &Fms::handleFixInfoPageKey},  // 25 FIX INFO
};
