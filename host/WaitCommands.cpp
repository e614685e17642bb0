/*
 * Registers two scenario commands, "wait" and "allow", each with a check run when the line is read
 * and an action run when the scenario plays it. A wait first probes its quantity. If the
 * comparison does not hold yet, simulated time runs for up to SECONDS, probing again on each
 * callback, and the command then reports "ok" with the elapsed time or throws with the last value
 * seen. "allow caution" installs a watch named "caution" that turns MASTER CAUTION lighting for a
 * channel outside its mask into a fault.
 */
#include "host/WaitCommands.h"

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "host/Arguments.h"
#include "host/CduCommands.h"
#include "host/CockpitReadout.h"
#include "host/Scenario.h"
#include "host/calls/InterfaceCalls.h"
#include "module/IAircraft.h"
#include "systems/IEicasDau.h"

namespace host {

namespace {

using Args = Scenario::Args;

constexpr const char* kWaitUsage = "wait QUANTITY OP VALUE SECONDS (OP one of < <= > >= = !=; QUANTITY as expect "
                                   "reads it: flight height, call autopilot getPitchMode, ...) | wait cdu ROW SECONDS TEXT";

enum class Op { Less, LessOrEqual, Greater, GreaterOrEqual, Equal, NotEqual, None };

// "==" is accepted as well as "=".
Op opOf(const std::string& word) {
    if (word == "<") return Op::Less;
    if (word == "<=") return Op::LessOrEqual;
    if (word == ">") return Op::Greater;
    if (word == ">=") return Op::GreaterOrEqual;
    if (word == "=" || word == "==") return Op::Equal;
    if (word == "!=") return Op::NotEqual;
    return Op::None;
}

// Equal and NotEqual compare doubles exactly, and Op::None never holds.
bool holds(double seen, Op op, double value) {
    switch (op) {
        case Op::Less: return seen < value;
        case Op::LessOrEqual: return seen <= value;
        case Op::Greater: return seen > value;
        case Op::GreaterOrEqual: return seen >= value;
        case Op::Equal: return seen == value;
        case Op::NotEqual: return seen != value;
        case Op::None: break;
    }
    return false;
}

// Where a wait line's OP stands, its words checked.
size_t waitOpAt(const Args& a) {
    // The first operator word splits the line: at least one quantity word must come before it and
    // exactly VALUE and SECONDS after. For example, "flight height > 1000 30" splits at 2, and 2+3
    // = 5 words.
    size_t at = 0;
    while (at < a.size() && opOf(a[at]) == Op::None) ++at;
    if (at == 0 || at + 3 != a.size()) throw std::invalid_argument(std::string("usage: ") + kWaitUsage);
    // Parsed only so that a VALUE that is not a number fails here, at check time.
    parseReal(a[at + 1]);
    const double seconds = parseReal(a[at + 2]);
    if (seconds < 0 || seconds > Scenario::MAX_RUN_SECONDS)
        throw std::invalid_argument("wait takes 0 to " + std::to_string(int(Scenario::MAX_RUN_SECONDS)) + " seconds");
    return at;
}

void wait(Scenario& scenario, Simulator& sim, const Args& a) {
    // CDU waits have their own syntax and are handled by waitCduRow.
    if (!a.empty() && a[0] == "cdu") {
        waitCduRow(scenario, sim, a);
        return;
    }
    const size_t at = waitOpAt(a);
    const Op op = opOf(a[at]);
    const Args words(a.begin(), a.begin() + std::ptrdiff_t(at));
    const double value = parseReal(a[at + 1]);
    const double seconds = parseReal(a[at + 2]);
    std::string what;
    // probe also fills `what` with the quantity's description for the messages.
    double seen = scenario.probe(words, what);
    const double began = sim.simTime();
    // A condition that already holds completes with 0 s elapsed and runs no time.
    bool done = holds(seen, op, value);
    if (!done)
        scenario.runUntil(seconds, [&] {
            seen = scenario.probe(words, what);
            return done = holds(seen, op, value);
        });
    std::ostringstream text;
    text << what << " " << a[at] << " " << a[at + 1];
    if (!done) {
        std::ostringstream fault;
        fault << "wait: " << text.str() << " did not hold within " << a[at + 2] << " s (it is " << seen << ")";
        // A "call gpu ..." wait that fails gets the reason ground power is held back, when there
        // is one.
        if (words.size() >= 2 && words[0] == "call" && words[1] == "gpu") {
            const std::string why = groundPowerHeldBack(sim);
            if (!why.empty()) fault << ": ground power does not come while " << why;
        }
        throw std::invalid_argument(fault.str());
    }
    scenario.output() << "ok: " << text.str() << " (" << seen << ") after " << sim.simTime() - began << " s\n";
}

// The channels MASTER CAUTION may light for, one bit each.
std::uint32_t allowedChannels(const Args& a) {
    // "none" alone gives an empty mask. Each channel is bounded to 0..kCautionChannels-1 by
    // parseWhole; for example, "caution 0 3" gives mask 0b1001 = 9.
    if (a.size() < 2 || a[0] != "caution") throw std::invalid_argument("usage: allow caution CHANNEL...|none");
    if (a.size() == 2 && a[1] == "none") return 0;
    std::uint32_t mask = 0;
    for (size_t i = 1; i < a.size(); ++i) mask |= 1u << parseWhole(a[i], 0, kCautionChannels - 1);
    return mask;
}

// For example, mask 9 lists "0 3" and mask 0 lists "none".
std::string channelList(std::uint32_t mask) {
    std::string list;
    for (int c = 0; c < kCautionChannels; ++c)
        if (mask & (1u << c)) list += (list.empty() ? "" : " ") + std::to_string(c);
    return list.empty() ? "none" : list;
}

}  // namespace

void addWaitCommands(Scenario& scenario) {
    scenario.addCommand(
        "wait", [&scenario](Simulator& s, const Args& a) { wait(scenario, s, a); },
        [&scenario](const Args& a) {
            if (!a.empty() && a[0] == "cdu") {
                checkWaitCduWords(a);
                return;
            }
            // The same split as at run time, so a malformed wait fails before the scenario starts.
            const size_t at = waitOpAt(a);
            scenario.checkProbeWords(Args(a.begin(), a.begin() + std::ptrdiff_t(at)));
        });
    // From this line to the next such line, an annunciator that lights with
    // MASTER CAUTION on a channel not named is a fault.
    scenario.addCommand(
        "allow",
        [&scenario](Simulator&, const Args& a) {
            const std::uint32_t allowed = allowedChannels(a);
            std::uint32_t seen = 0;  // the channels lit at the last look
            // `seen` is captured by value and mutable, so it persists across this watch's calls.
            // Only channels newly lit since the last look count, so a disallowed channel is
            // reported once per lighting. It is reset when MASTER CAUTION is off, so a relight
            // counts as fresh.
            scenario.setWatch("caution", [allowed, seen](Simulator& sim) mutable -> std::string {
                IAircraft* root = sim.aircraft();
                IEicasDau* dau = root ? root->getEicasDau() : nullptr;
                if (!dau || !dau->isMasterCautionActive()) {
                    seen = 0;
                    return "";
                }
                const std::uint32_t lit = litAnnunciators(*dau);
                // For example, with seen 0b0010 and lit 0b0110, fresh is 0b0100. With allowed
                // 0b0010 that leaves 0b0100, a fault for channel 2.
                const std::uint32_t fresh = lit & ~seen;
                seen = lit;
                if (!(fresh & ~allowed)) return "";
                std::ostringstream fault;
                fault << "MASTER CAUTION at " << sim.simTime() << " s for channel(s) " << channelList(fresh & ~allowed)
                      << " (allowed: " << channelList(allowed) << ")";
                return fault.str();
            });
        },
        [](const Args& a) { allowedChannels(a); });
}

}  // namespace host
