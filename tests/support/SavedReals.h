/*
 * Checks that the reals held in saved record blocks are finite. realsFinite decodes a block's
 * hexadecimal text into bytes and walks them against the record's table of real places, reading a
 * float or double wherever the table marks one as starting there. SAVED_REAL_BLOCKS pairs each
 * section and key of a saved flight with the check for its record type, so one loop over the table
 * can test a whole saved flight.
 */
#pragma once

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/SavedBlock.h"
#include "fms/Fms.h"
#include "guidance/Autopilot.h"
#include "systems/Adc.h"
#include "systems/Baro.h"
#include "systems/Electric.h"
#include "systems/FuelSystem.h"
#include "systems/Hydraulic.h"
#include "systems/JetEngine.h"
#include "tests/systems/FlightBlocks.h"

// Every float and double of a record block, as a saved flight holds it in
// hexadecimal, is finite.
template <class Record>
bool realsFinite(const std::string& hex) {
    const std::vector<std::uint8_t> bytes = blocks::bytes(hex);
    // A block longer than the record fails; a shorter one is checked only as far as it goes, and a
    // real cut off by its end is skipped.
    if (bytes.size() > sizeof(Record)) return false;
    const auto& places = saved_block_detail::REAL_PLACES<Record>;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        if (places[at] == saved_block_detail::FLOAT_AT && at + 4 <= bytes.size()) {
            float v;
            // memcpy reads the value whatever the alignment of its first byte.
            std::memcpy(&v, &bytes[at], sizeof v);
            if (!std::isfinite(v)) return false;
        }
        if (places[at] == saved_block_detail::DOUBLE_AT && at + 8 <= bytes.size()) {
            double v;
            std::memcpy(&v, &bytes[at], sizeof v);
            if (!std::isfinite(v)) return false;
        }
    }
    return true;
}

// Record blocks of a saved flight in the air with a route, and the check of
// their reals.
struct SavedRealBlock {
    const char* section;
    const char* key;
    bool (*check)(const std::string&);
};

// Numbered keys, such as data.1 and data.2, name separate instances of one record type, each
// checked with the same function.
inline const SavedRealBlock SAVED_REAL_BLOCKS[] = {
    {"737.Baro", "data", realsFinite<BaroRecord>},
    {"737.ADC", "data.0", realsFinite<AdcSpeedRecord>},
    {"737.ADC", "data.1", realsFinite<AdcStateRecord>},
    {"737.ADC", "data.2", realsFinite<AdcEngineRecord>},
    {"737.Electric", "genData.1", realsFinite<GeneratorRecord>},
    {"737.Electric", "genData.2", realsFinite<GeneratorRecord>},
    {"737.Hydraulic", "data.1", realsFinite<HydraulicRecord>},
    {"737.Hydraulic", "data.2", realsFinite<HydraulicRecord>},
    {"737.Engine", "data.1", realsFinite<JetEngineRecord>},
    {"737.Fuel", "data", realsFinite<FuelSystemRecord>},
    {"737.Autopilot", "data.0", realsFinite<AutopilotRecord>},
    {"FMC", "Lnav.Data", realsFinite<LnavRecord>},
    {"FMC", "route.actFpl.legs.1.wpt.data", realsFinite<WaypointBlock>},
    {"FMC", "route.actFpl.legs.0.holding", realsFinite<HoldRecord>},
};
