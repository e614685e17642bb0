#pragma once

#include <cstddef>
#include <cstdint>

#include "systems/IPowerSource.h"

class Electric;

// The record every source saves first: 24 bytes from its voltage.
struct PowerSourceRecord {
    float voltage = 0;
    float load = 0;
    float previousLoad = 0;
    float nominalVoltage = 0;
    float frequency = 0;
    std::uint8_t connected = 0;
    std::uint8_t changed = 0;
    std::uint8_t sourcePadding[2] = {};

    bool operator==(const PowerSourceRecord&) const = default;
};
static_assert(sizeof(PowerSourceRecord) == 24);
static_assert(offsetof(PowerSourceRecord, frequency) == 16);
static_assert(offsetof(PowerSourceRecord, connected) == 20);
static_assert(offsetof(PowerSourceRecord, changed) == 21);

// One source of the electrical network: a voltage it delivers, the load the
// network drew from it this tick and whether it is connected. The
// transformer-rectifier units are plain sources whose voltage and load the
// network sets; the others add their own physics.
class PowerSource : public IPowerSource, public PowerSourceRecord {
public:
    explicit PowerSource(Electric* owner = nullptr) : owner(owner) {}

    float getVoltage() override;
    float getNominalVoltage() override;
    float getLoad() override;
    bool isConnected() override;
    void setConnected(bool connected) override;
    void toggleConnected() override;
    void update(Aircraft* aircraft) override;
    void readSettings(Aircraft* aircraft) override;
    void saveBase(FlightFileContext* context, const char* key) override;
    void loadBase(FlightFileContext* context, const char* key) override;

    // The network's load accounting. Changed marks a crossing of 200 A.
    void setLoad(float amps);
    void addLoad(float amps) { setLoad(load + amps); }

    Electric* owner;  // the network that holds the source
    std::int32_t unused = 0;
};

// The section every source of the network saves into.
constexpr const char* ELECTRIC_SECTION = "737.Electric";
