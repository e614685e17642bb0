#pragma once

#include <cstddef>
#include <cstdint>

#include "core/Elapsed.h"
#include "systems/IGpu.h"
#include "systems/PowerSource.h"

// "gpuData": what ground power saves after its base record.
struct GpuRecord {
    std::uint8_t ready = 0;
    std::uint8_t readyLast = 0;
    std::uint8_t conditionsMet = 0;
    std::uint8_t requested = 0;
    std::int32_t metTime = 0;
    std::int32_t endTime = LONG_AGO;

    bool operator==(const GpuRecord&) const = default;
};
static_assert(sizeof(GpuRecord) == 12);
static_assert(offsetof(GpuRecord, metTime) == 4);
static_assert(offsetof(GpuRecord, endTime) == 8);

// Ground power: the ground crew brings it a minute after it is asked for while
// the aircraft stands parked with its engines stopped, and takes it away 20 s
// after an engine starts or the brake is released.
class Gpu : public PowerSource, public IGpu, public GpuRecord {
public:
    explicit Gpu(Electric* owner);

    // IGpu
    bool isPowerReady() override;
    void setAvailable() override;
    void clearAvailable() override;

    void setConnected(bool connected) override;
    void update(Aircraft* aircraft) override;
    virtual bool isAvailable();
    virtual void saveState(FlightFileContext* context);
    virtual void loadState(FlightFileContext* context);
};
