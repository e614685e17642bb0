#include "systems/EicasDau.h"

#include "module/Aircraft.h"
#include "module/Elapsed.h"
#include "module/FlightFile.h"
#include "module/SystemQueries.h"
#include "systems/Electric.h"

namespace {

bool validChannel(int channel) { return channel >= 0 && channel < CAUTION_CHANNELS; }

constexpr std::uint32_t LAMP_TEST_MS = 1000;

}  // namespace

EicasDau::EicasDau(Aircraft* aircraft) : aircraft(aircraft) {
    const std::int32_t now = aircraft ? aircraft->getTime() : 0;
    for (int i = 0; i < CAUTION_CHANNELS; ++i) {
        state.caution[i].time = now;
        state.recall[i].time = now;
    }
}

void EicasDau::setLatch(CautionLatch& latch, bool on) {
    if ((latch.on != 0) != on) latch.time = aircraft->getTime();
    latch.on = on ? 1 : 0;
}

void EicasDau::setCaution(int channel, bool on) {
    if (validChannel(channel)) setLatch(state.caution[channel], on);
}

bool EicasDau::getCaution(int channel) { return validChannel(channel) && state.caution[channel].on != 0; }

void EicasDau::setCaution2(int channel, bool on) {
    if (validChannel(channel)) setLatch(state.recall[channel], on);
}

bool EicasDau::getCaution2(int channel) { return validChannel(channel) && state.recall[channel].on != 0; }

// A caution counts as new when it came on after the last cancel.
bool EicasDau::isNewCaution(int channel) const {
    const CautionLatch& c = state.caution[channel];
    return c.on && std::uint32_t(c.time) > std::uint32_t(state.resetTime);
}

void EicasDau::update(Aircraft*) {
    if (state.unpowered) {
        state.reservedFlag = 0;
        state.masterCaution = 0;
        return;
    }
    const bool recall = state.recallActive != 0;
    if (!state.masterCaution) {
        for (int i = 0; i < CAUTION_CHANNELS; ++i) {
            if (isNewCaution(i) || (recall && (state.caution[i].on || state.recall[i].on))) {
                state.masterCaution = 1;
                break;
            }
        }
    } else {
        bool standing = false;
        for (int i = 0; i < CAUTION_CHANNELS && !standing; ++i)
            standing = isNewCaution(i) || (recall && state.recall[i].on);
        if (!standing) state.masterCaution = 0;
    }
}

void EicasDau::addElectricalLoad(Aircraft*, ElectricalLoads& loads) { loads.bus[SWITCHED_HOT_BATTERY_BUS] += 3.0f; }

void EicasDau::updatePower(Aircraft* a) {
    state.unpowered = isBusPowered(a, SWITCHED_HOT_BATTERY_BUS) ? 0 : 1;
}

bool EicasDau::isAnnunciatorLit(int channel) {
    if (!validChannel(channel) || state.unpowered) return false;
    if (state.recallActive && elapsedMs(aircraft->getTime(), state.recallTime) <= LAMP_TEST_MS) return true;
    return state.masterCaution &&
           (state.caution[channel].on || (state.recallActive && state.recall[channel].on));
}

bool EicasDau::resetMasterCaution() {
    state.resetTime = aircraft->getTime();
    state.recallActive = 0;
    state.masterCaution = 0;
    return false;
}

std::int32_t EicasDau::pressRecall() {
    state.recallActive = 1;
    state.resetTime = 0;
    state.recallTime = aircraft->getTime();
    return state.recallTime;
}

bool EicasDau::isReservedCautionFlagSet() { return state.reservedFlag != 0; }
bool EicasDau::isMasterCautionActive() { return state.masterCaution != 0; }

void EicasDau::saveState(FlightFileContext* context) {
    writeFlightFileKey(context, "737.Dau", "data", FLIGHT_KEY_RAW, &state, sizeof state);
}

void EicasDau::loadState(FlightFileContext* context) {
    EicasDauRecord r = state;
    readFlightFileKey(context, "737.Dau", "data", FLIGHT_KEY_RAW, &r, sizeof r);
    state = r;
}
