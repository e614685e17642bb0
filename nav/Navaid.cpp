/*
 * Tells from the navaid class code whether a navaid carries a VOR or a DME; any other class
 * answers false to both.
 */
#include "nav/Navaid.h"

bool Navaid::hasVor() const {
    return navaidClass == NAVAID_VOR || navaidClass == NAVAID_VORTAC || navaidClass == NAVAID_VORDME;
}

bool Navaid::hasDme() const {
    switch (navaidClass) {
    case NAVAID_VORTAC:
    case NAVAID_TACAN:
    case NAVAID_VORDME:
    case NAVAID_NDBDME:
    case NAVAID_DME:
        return true;
    default:
        return false;
    }
}
