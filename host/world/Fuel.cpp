/*
 * Tank quantities live in the aircraft data and are reached through quantity. Each engine's
 * selector maps, through tanksOf, to a mask of tanks that available tests and burn draws down.
 * keyEvent sets the selectors from two ranges of tank-selector events.
 */
#include "host/world/Fuel.h"

#include <algorithm>

#include "host/world/SimEvents.h"

namespace host {

double& Fuel::quantity(Tank tank) {
    switch (tank) {
        case TANK1: return data_.tank1Quantity;
        case TANK2: return data_.tank2Quantity;
        default: return data_.centreTankQuantity;
    }
}

unsigned Fuel::tanksOf(int selector) {
    switch (selector) {
        case ALL: return 1u << TANK1 | 1u << TANK2 | 1u << CENTRE;
        // The aircraft has no auxiliary tanks: those positions feed from the
        // main tank of their side.
        case LEFT:
        case LEFT_AUX: return 1u << TANK1;
        case RIGHT:
        case RIGHT_AUX: return 1u << TANK2;
        case CENTRE_TANK: return 1u << CENTRE;
        // An unknown selector draws from no tank, so that engine has no fuel available.
        default: return 0;
    }
}

bool Fuel::keyEvent(std::uint32_t event) {
    if (event >= ev::TANK_SELECTOR1_ALL && event <= ev::TANK_SELECTOR1_CENTRE) {
        // The events run in the Selector enum's order from ALL, so the offset from the first event
        // plus ALL gives the selector: an offset of 5 gives CENTRE_TANK.
        selector[0] = int(event - ev::TANK_SELECTOR1_ALL) + ALL;
        return true;
    }
    if (event >= ev::TANK_SELECTOR2_ALL && event <= ev::TANK_SELECTOR2_CENTRE) {
        selector[1] = int(event - ev::TANK_SELECTOR2_ALL) + ALL;
        return true;
    }
    return false;
}

bool Fuel::available(int engine) const {
    if (engine < 0 || engine > 1) return false;
    const unsigned tanks = tanksOf(selector[engine]);
    for (int t = 0; t < TANK_COUNT; ++t)
        if (tanks & (1u << t) && quantity(Tank(t)) > 0) return true;
    return false;
}

void Fuel::burn(int engine, double poundsPerHour, double dt) {
    if (engine < 0 || engine > 1 || poundsPerHour <= 0 || dt <= 0) return;
    const unsigned tanks = tanksOf(selector[engine]);
    // Several tanks share the burn in proportion to what they hold.
    double held = 0;
    for (int t = 0; t < TANK_COUNT; ++t)
        if (tanks & (1u << t)) held += std::max(0.0, quantity(Tank(t)));
    if (held <= 0) return;
    // The flow is per hour: 3600 lb/h over a 1 s frame burns 1 lb.
    const double pounds = poundsPerHour * dt / 3600.0;
    for (int t = 0; t < TANK_COUNT; ++t) {
        if (!(tanks & (1u << t))) continue;
        double& q = quantity(Tank(t));
        if (q <= 0) continue;
        // Each tank gives its share of what the selected tanks hold. Burning 400 lb from tanks of
        // 1000 and 3000 takes 100 and 300, and no tank goes below zero.
        q = std::max(0.0, q - pounds * q / held);
    }
}

}  // namespace host
