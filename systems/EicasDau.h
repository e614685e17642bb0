#pragma once

#include <cstddef>
#include <cstdint>

#include "core/System.h"
#include "systems/IEicasDau.h"

enum : int { CAUTION_CHANNELS = 12 };

// One input of a channel: whether it is on and when it last changed.
struct CautionLatch {
    std::int32_t time = 0;  // module time, ms
    std::uint8_t on = 0;
    std::uint8_t padding[3] = {};

    bool operator==(const CautionLatch&) const = default;
};
static_assert(sizeof(CautionLatch) == 8);

// "737.Dau" "data": the unit's whole state.
struct EicasDauRecord {
    CautionLatch caution[CAUTION_CHANNELS];
    CautionLatch recall[CAUTION_CHANNELS];
    std::uint8_t unpowered = 0;
    std::uint8_t reservedFlag = 0;
    std::uint8_t masterCaution = 0;
    std::uint8_t padding1 = 0;
    std::int32_t resetTime = 0;
    std::int32_t recallTime = 0;
    std::uint8_t recallActive = 0;
    std::uint8_t padding2[3] = {};

    bool operator==(const EicasDauRecord&) const = default;
};
static_assert(sizeof(EicasDauRecord) == 208);
static_assert(offsetof(EicasDauRecord, recall) == 96);
static_assert(offsetof(EicasDauRecord, unpowered) == 192);
static_assert(offsetof(EicasDauRecord, masterCaution) == 194);
static_assert(offsetof(EicasDauRecord, resetTime) == 196);
static_assert(offsetof(EicasDauRecord, recallTime) == 200);
static_assert(offsetof(EicasDauRecord, recallActive) == 204);

// The master caution with its twelve system annunciator channels. A caution
// that newly comes on lights MASTER CAUTION and its annunciator; cancelling
// puts both out while the caution stays; recall runs a one-second lamp test,
// then shows every standing condition again.
class EicasDau : public System, public IEicasDau, public EicasDauRecord {
public:
    explicit EicasDau(Aircraft* aircraft);

    // System
    void update(Aircraft* aircraft) override;
    void addElectricalLoad(Aircraft* aircraft, ElectricalLoads& loads) override;
    void updatePower(Aircraft* aircraft) override;
    void saveState(FlightFileContext* context) override;
    void loadState(FlightFileContext* context) override;

    // IEicasDau. A channel outside 0 to 11 is ignored and reads false.
    void setCaution(int channel, bool on) override;
    bool getCaution(int channel) override;
    void setCaution2(int channel, bool on) override;
    bool getCaution2(int channel) override;
    bool isAnnunciatorLit(int channel) override;
    bool resetMasterCaution() override;
    std::int32_t pressRecall() override;
    bool isReservedCautionFlagSet() override;
    bool isMasterCautionActive() override;

    Aircraft* aircraft;

private:
    void setLatch(CautionLatch& latch, bool on);
    bool isNewCaution(int channel) const;
};
