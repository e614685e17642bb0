/*
 * Applies the radio panel's key events to the two sides and the transponder. Set events turn an
 * event value into a frequency word, swap events exchange active and standby, and ident events
 * record whether that ident is heard.
 */
#include "host/world/RadioStack.h"

#include <utility>

#include "host/world/RadioWords.h"
#include "host/world/SimEvents.h"

namespace host {

bool RadioStack::keyEvent(std::uint32_t event, std::uint32_t value) {
    RadioSide& s1 = side[0];
    RadioSide& s2 = side[1];
    // The value is read as signed and folded into 0 to 359, and only the OBS events use it: -10
    // gives 350, and 370 gives 10.
    const int course = int(((std::int32_t(value) % 360) + 360) % 360);
    switch (event) {
        case ev::COM1_SET: s1.comActive = comWordFromEvent(value); break;
        case ev::COM2_SET: s2.comActive = comWordFromEvent(value); break;
        case ev::COM1_STANDBY_SET: s1.comStandby = comWordFromEvent(value); break;
        case ev::COM2_STANDBY_SET: s2.comStandby = comWordFromEvent(value); break;
        case ev::COM1_SWAP: std::swap(s1.comActive, s1.comStandby); break;
        case ev::COM2_SWAP: std::swap(s2.comActive, s2.comStandby); break;
        case ev::NAV1_SET: s1.navActive = navWordFromEvent(value); break;
        case ev::NAV2_SET: s2.navActive = navWordFromEvent(value); break;
        case ev::NAV1_STANDBY_SET: s1.navStandby = navWordFromEvent(value); break;
        case ev::NAV2_STANDBY_SET: s2.navStandby = navWordFromEvent(value); break;
        case ev::NAV1_SWAP: std::swap(s1.navActive, s1.navStandby); break;
        case ev::NAV2_SWAP: std::swap(s2.navActive, s2.navStandby); break;
        case ev::OBS1_SET: s1.course = course; break;
        case ev::OBS2_SET: s2.course = course; break;
        // The value is stored as the ADF word unchanged.
        case ev::ADF1_SET: s1.adf = value; break;
        case ev::ADF2_SET: s2.adf = value; break;
        // Only the low 16 bits of the value are kept.
        case ev::TRANSPONDER_SET: transponder = value & 0xFFFF; break;
        case ev::NAV1_IDENT: s1.navIdent = value != 0; break;
        case ev::NAV2_IDENT: s2.navIdent = value != 0; break;
        case ev::DME1_IDENT: s1.dmeIdent = value != 0; break;
        case ev::DME2_IDENT: s2.dmeIdent = value != 0; break;
        case ev::ADF1_IDENT: s1.adfIdent = value != 0; break;
        case ev::ADF2_IDENT: s2.adfIdent = value != 0; break;
        // Any other event changes nothing.
        default: return false;
    }
    return true;
}

}  // namespace host
