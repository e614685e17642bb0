/*
 * Latches twelve caution channels, each with its change time, and derives MASTER CAUTION and each
 * annunciator from them. The setters stamp a latch only when it changes. update is skipped, and
 * its output cleared, while the switched hot battery bus is dead. Cancelling moves the reset time
 * to now, while recall sets it to 0, so every standing caution counts as new again.
 */
#include "systems/EicasDau.h"

#include "core/Elapsed.h"
#include "core/SavedBlock.h"
#include "module/Aircraft.h"
#include "module/SystemQueries.h"
#include "systems/Electric.h"

namespace {

bool validChannel(int channel) { return channel >= 0 && channel < CAUTION_CHANNELS; }

constexpr std::uint32_t LAMP_TEST_MS = 1000;

}  // namespace

EicasDau::EicasDau(Aircraft* aircraft) : aircraft(aircraft) {
    const std::int32_t now = aircraft ? aircraft->getTime() : 0;
    for (int i = 0; i < CAUTION_CHANNELS; ++i) {
        caution[i].time = now;
        recall[i].time = now;
    }
}

// The time changes only on a real change, so a caution that stays on keeps its first on-time.
void EicasDau::setLatch(CautionLatch& latch, bool on) {
    if ((latch.on != 0) != on) latch.time = aircraft->getTime();
    latch.on = on ? 1 : 0;
}

void EicasDau::setCaution(int channel, bool on) {
    if (validChannel(channel)) setLatch(caution[channel], on);
}

bool EicasDau::getCaution(int channel) { return validChannel(channel) && caution[channel].on != 0; }

void EicasDau::setCaution2(int channel, bool on) {
    if (validChannel(channel)) setLatch(recall[channel], on);
}

bool EicasDau::getCaution2(int channel) { return validChannel(channel) && recall[channel].on != 0; }

// A caution counts as new when it came on after the last cancel.
bool EicasDau::isNewCaution(int channel) const {
    const CautionLatch& c = caution[channel];
    // E.g. a caution on at 10,000 and cancelled at 12,000 is not new; if it goes off and comes on
    // again at 15,000, it is new.
    return c.on && std::uint32_t(c.time) > std::uint32_t(resetTime);
}

void EicasDau::update(Aircraft*) {
    if (unpowered) {
        reservedFlag = 0;
        masterCaution = 0;
        return;
    }
    const bool recalling = recallActive != 0;
    if (!masterCaution) {
        for (int i = 0; i < CAUTION_CHANNELS; ++i) {
            if (isNewCaution(i) || (recalling && (caution[i].on || recall[i].on))) {
                masterCaution = 1;
                break;
            }
        }
    } else {
        // Once lit, master caution holds only for a new caution or, during recall, for a recall
        // input that is on.
        bool standing = false;
        for (int i = 0; i < CAUTION_CHANNELS && !standing; ++i)
            standing = isNewCaution(i) || (recalling && recall[i].on);
        if (!standing) masterCaution = 0;
    }
}

// This load is drawn every tick, powered or not.
void EicasDau::addElectricalLoad(Aircraft*, ElectricalLoads& loads) { loads.bus[SWITCHED_HOT_BATTERY_BUS] += 3.0f; }

void EicasDau::updatePower(Aircraft* a) {
    unpowered = isBusPowered(a, SWITCHED_HOT_BATTERY_BUS) ? 0 : 1;
}

bool EicasDau::isAnnunciatorLit(int channel) {
    if (!validChannel(channel) || unpowered) return false;
    // Lamp test: for the first 1000 ms after recall, e.g. up to 21,000 for a press at 20,000,
    // every valid channel lights.
    if (recallActive && elapsedMs(aircraft->getTime(), recallTime) <= LAMP_TEST_MS) return true;
    return masterCaution &&
           (caution[channel].on || (recallActive && recall[channel].on));
}

bool EicasDau::resetMasterCaution() {
    resetTime = aircraft->getTime();
    recallActive = 0;
    masterCaution = 0;
    return false;
}

std::int32_t EicasDau::pressRecall() {
    recallActive = 1;
    resetTime = 0;
    recallTime = aircraft->getTime();
    return recallTime;
}

bool EicasDau::isReservedCautionFlagSet() { return reservedFlag != 0; }
bool EicasDau::isMasterCautionActive() { return masterCaution != 0; }

void EicasDau::saveState(FlightFileContext* context) {
    saveRecord<EicasDauRecord>(context, "737.Dau", "data", *this);
}

void EicasDau::loadState(FlightFileContext* context) { loadRecord<EicasDauRecord>(context, "737.Dau", "data", *this); }
