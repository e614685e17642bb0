/*
 * Turns a simulator token into a radio altitude in feet on each update and, every two seconds of
 * module time, derives a closure rate from the change since the last sample. Both indicators'
 * power is checked on one bus, and failed is set unless both are powered. The RadAltRecord base is
 * saved and loaded whole; antennaOffset and started are outside it and are not saved.
 */
#include "systems/RadAlt.h"

#include "core/Elapsed.h"
#include "core/SavedBlock.h"
#include "module/Aircraft.h"
#include "module/SystemQueries.h"
#include "systems/Electric.h"

namespace {

enum : int { TOKEN_HEIGHT_ABOVE_GROUND = 614 };

constexpr std::uint32_t SAMPLE_MS = 2000;

constexpr const char* RADALT_SECTION = "737.RadAlt";

}  // namespace

RadAlt::RadAlt(Aircraft*) {}

void RadAlt::update(Aircraft* aircraft) {
    const std::int32_t now = aircraft->getTime();
    // Example: a token value of 100 gives 328.084 - 8.5 - 2 = 317.584 ft.
    radioAltitude = float(aircraft->tokens.real(TOKEN_HEIGHT_ABOVE_GROUND) * 3.28084 - antennaOffset - 2);
    if (!started) {
        lastSampleAltitude = radioAltitude;
        lastSampleTime = std::uint32_t(now);
    }
    const std::uint32_t elapsed = elapsedMs(now, std::int32_t(lastSampleTime));
    if (elapsed >= SAMPLE_MS) {
        previousClosureRate = closureRate;
        // Descent is positive and halved: going from 1000 ft to 900 ft over 2000 ms gives 100 / 2
        // * 60 * 0.5 = 1500.
        closureRate = float(-(double(radioAltitude) - lastSampleAltitude) / (elapsed * 0.001) * 60 * 0.5);
        lastSampleAltitude = radioAltitude;
        lastSampleTime = std::uint32_t(now);
    }
    // While the time reads zero, each update re-seeds the sample, so no rate is taken.
    if (now != 0) started = true;
}

void RadAlt::updatePower(Aircraft* aircraft) {
    // Both indicators hang on the same bus.
    captainPowered = isBusPowered(aircraft, AC_MAIN_BUS_1);
    firstOfficerPowered = isBusPowered(aircraft, AC_MAIN_BUS_1);
    failed = !(captainPowered && firstOfficerPowered);
}

void RadAlt::addElectricalLoad(Aircraft*, ElectricalLoads& loads) {
    loads.bus[AC_MAIN_BUS_1] += 5;
    loads.bus[AC_MAIN_BUS_2] += 5;
}

void RadAlt::saveState(FlightFileContext* context) { saveRecord<RadAltRecord>(context, RADALT_SECTION, "data", *this); }
void RadAlt::loadState(FlightFileContext* context) { loadRecord<RadAltRecord>(context, RADALT_SECTION, "data", *this); }

float RadAlt::getAltitude() { return radioAltitude; }

// Coarser steps higher up, each toward zero: 2 ft below 100, 10 ft below 1000, 20 ft above.
std::int32_t RadAlt::getDisplayedAltitude() {
    const std::int32_t feet = truncateToInt32(radioAltitude);
    const std::int32_t step = feet < 100 ? 2 : feet < 1000 ? 10 : 20;
    return feet / step * step;
}

bool RadAlt::isCaptainPowered() { return captainPowered; }
bool RadAlt::isFirstOfficerPowered() { return firstOfficerPowered; }
