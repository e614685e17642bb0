/*
 * Turns the module's cockpit state into a trace row on each call. Both hashes are 64-bit FNV-1a
 * over bytes taken low byte first: the key-event hash carries over between calls, and the screen
 * hash starts afresh each time.
 */
#include "host/CockpitReadout.h"

#include <algorithm>

#include "fms/Cdu.h"
#include "fms/IFms.h"
#include "guidance/IAutopilot.h"
#include "host/Simulator.h"
#include "module/IAircraft.h"
#include "systems/IEicasDau.h"

namespace host {

namespace {

constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// Feeds the low bytes of value, least significant first, with one xor and one multiply each.
void fold(std::uint64_t& hash, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        hash ^= (value >> (8 * i)) & 0xFF;
        hash *= kFnvPrime;
    }
}

}  // namespace

std::uint32_t litAnnunciators(IEicasDau& dau) {
    std::uint32_t lit = 0;
    for (int c = 0; c < kCautionChannels; ++c)
        if (dau.isAnnunciatorLit(c)) lit |= 1u << c;
    return lit;
}

void CockpitReadout::read(Simulator& sim, CockpitRow& row) {
    const auto& log = sim.keyEvents().log;
    // Read every traced frame; a trace opened late folds the events still kept.
    for (hashed_ = std::max(hashed_, log.firstKept()); hashed_ < log.size(); ++hashed_) {
        fold(keyHash_, log[hashed_].first, 4);
        fold(keyHash_, log[hashed_].second, 4);
    }
    row.keyEvents = log.size();
    row.keyEventHash = keyHash_;

    IAircraft* root = sim.aircraft();
    // Without an aircraft only the key-event fields are set, and the rest keep what the row held.
    if (!root) return;
    if (IAutopilot* ap = root->getAutopilot()) {
        row.pitchMode = ap->getPitchMode();
        row.rollMode = ap->getRollMode();
        row.armedPitchMode = ap->getArmedPitchMode();
        row.armedRollMode = ap->getArmedRollMode();
        row.atMode = ap->getAtMode();
        row.cmdA = ap->getApA();
        row.cmdB = ap->getApB();
        row.fd1 = ap->isFd1On();
        row.fd2 = ap->isFd2On();
    }
    if (IEicasDau* dau = root->getEicasDau()) {
        row.masterCaution = dau->isMasterCautionActive();
        row.annunciators = litAnnunciators(*dau);
    }
    if (IFms* fms = root->getFms()) {
        row.exec = fms->isExecLit();
        row.msg = fms->isMsgLit();
        // The FNV-1a 64-bit offset basis; with no screen the hash stays at this value.
        std::uint64_t hash = 14695981039346656037ull;
        if (DisplayPos* screen = fms->getScreen())
            for (int i = 0; i < CDU_CELLS; ++i) {
                // Each cell adds four bytes: two of its character, one of its attribute and one of
                // its size.
                fold(hash, screen[i].getChar(), 2);
                fold(hash, screen[i].getAttribute(), 1);
                fold(hash, screen[i].getSize(), 1);
            }
        row.cduHash = hash;
    }
}

}  // namespace host
