#pragma once

#include <cstdint>

#include "systems/IGenerator.h"
#include "systems/PowerSource.h"

// "genData.%d": what an engine generator saves after its base record.
struct GeneratorRecord {
    float driveTemperature = 0;  // °C
    float temperatureRise = 0;

    bool operator==(const GeneratorRecord&) const = default;
};
static_assert(sizeof(GeneratorRecord) == 8);

// An engine-driven generator: on line while its engine burns, with a drive
// that warms with the load it carries.
class Generator : public PowerSource, public IGenerator, public GeneratorRecord {
public:
    // engine and key index: 1 or 2.
    Generator(Electric* owner, int index);

    // IGenerator (and the source slot it shares)
    float getLoad() override;
    float getDriveTemperature() override;
    float getTemperatureRise() override;

    void update(Aircraft* aircraft) override;
    virtual bool isAvailable();
    virtual void saveState(FlightFileContext* context);
    virtual void loadState(FlightFileContext* context);

    bool firstUpdateDone = false;
    std::int32_t engineIndex;
    std::int32_t keyIndex;
};
