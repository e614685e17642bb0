/*
 * Speaks the first officer's checklists, the cold-and-dark greeting and the arrival call, all
 * driven from update each tick. At most once every 500 ms, update calls step for each running
 * checklist. step walks the shared item and waiting fields: it reads a challenge on one step,
 * reads the response on a later step once the item's check passes, and reads the completion after
 * the last item. toggleChecklist starts or stops a list and rewinds that walk.
 */
#include "systems/Callouts.h"

#include <cstdint>

#include "core/SavedBlock.h"
#include "module/Aircraft.h"
#include "module/SystemQueries.h"
#include "systems/Adc.h"
#include "systems/CalloutChecklists.h"
#include "systems/IGps.h"
#include "systems/IRadAlt.h"

namespace {

constexpr const char* CALLOUTS_SECTION = "737.Call";
constexpr std::uint32_t CALLOUT_STEP_MS = 500;
constexpr std::uint32_t GREETING_AFTER_MS = 12000;
constexpr float ARRIVAL_REARM_FT = 1000;
constexpr float ARRIVAL_MIN_KT = 20;
constexpr float ARRIVAL_MAX_KT = 30;

enum : int { SOUND_HELLO_CAPTAIN = 68, SOUND_ARRIVAL = 222 };
enum : int { COCKPIT_PREPARATION_INDEX = 0 };

bool validIndex(int index) { return index >= 0 && index < CHECKLISTS; }

// Sound 0 stands for none, so an item with no second response, or a checklist with no completion
// sound, plays nothing.
void say(Aircraft* aircraft, int sound) {
    if (sound) enqueueSound(aircraft, sound, true);
}

}  // namespace

Callouts::Callouts(Aircraft*) {}

void Callouts::readSettings(Aircraft* a) { startupMode = a->readInt("Startup", "startupMode", 0); }

void Callouts::update(Aircraft* a) {
    const std::uint32_t now = static_cast<std::uint32_t>(a->getTime());
    if (started) {
        // The difference is unsigned, so it survives a wrap of the module time. A loaded
        // lastStepTime later than now, e.g. 1000 against 200, gives a huge difference, so the
        // checklists step at once.
        if (now - static_cast<std::uint32_t>(lastStepTime) >= CALLOUT_STEP_MS) {
            for (int i = 0; i < CHECKLISTS; ++i)
                if (state[i] == CHECKLIST_RUNNING) step(a, i);
            lastStepTime = static_cast<std::int32_t>(now);
        }
        if (startupMode == 0 && !greetingPlayed && state[COCKPIT_PREPARATION_INDEX] == CHECKLIST_NOT_RUN &&
            now > GREETING_AFTER_MS) {
            say(a, SOUND_HELLO_CAPTAIN);
            greetingPlayed = 1;
        }
    }
    arrival(a);
    // Stepping and the greeting begin on the tick after the first one with a nonzero time, while
    // arrival runs from the very first tick.
    if (now != 0) started = true;
}

// Made once after each landing, while taxiing slowly; re-armed once the
// aircraft is 1000 ft above the ground. Re-arming ends only this part of the
// tick: a flight saved with the flag set still starts its checklists.
void Callouts::arrival(Aircraft* a) {
    if (arrivalMade) {
        IRadAlt* radAlt = a->getRadAlt();
        if (radAlt && radAlt->getAltitude() >= ARRIVAL_REARM_FT) arrivalMade = 0;
        return;
    }
    const Adc* adc = a->adc();
    IGps* gps = a->getGps();
    if (!adc || !gps || !isOnGround(a)) return;
    const bool landed = static_cast<std::uint32_t>(adc->touchdownTime) > static_cast<std::uint32_t>(adc->liftOffTime);
    const float speed = gps->getGroundSpeed();
    if (landed && speed > ARRIVAL_MIN_KT && speed < ARRIVAL_MAX_KT) {
        arrivalMade = 1;
        say(a, SOUND_ARRIVAL);
    }
}

void Callouts::step(Aircraft* a, int index) {
    const Checklist& list = checklist(index);
    // This also covers an item index above count left by a loaded flight. The completion sound
    // plays one step, 500 ms, after the last response.
    if (item >= list.count) {
        say(a, list.completion);
        state[index] = CHECKLIST_COMPLETED;
        return;
    }
    const ChecklistItem& it = list.items[item];
    if (!waiting && it.challenge) {
        say(a, it.challenge);
        waiting = 1;
        return;
    }
    const int response = it.check ? it.check(a) : it.response;
    // An unsatisfied check returns 0 and leaves waiting set, so the item is checked again each
    // step without its challenge being repeated.
    if (!response) return;
    say(a, response);
    say(a, it.secondResponse);
    ++item;
    waiting = 0;
}

void Callouts::saveState(FlightFileContext* context) {
    saveRecord<CalloutsRecord>(context, CALLOUTS_SECTION, "data", *this);
}

void Callouts::loadState(FlightFileContext* context) {
    // r starts as the current record, so anything loadRecord leaves unwritten keeps its present
    // value.
    CalloutsRecord r = *this;
    loadRecord(context, CALLOUTS_SECTION, "data", r);
    for (std::int32_t& s : r.state)
        if (s < CHECKLIST_NOT_RUN || s > CHECKLIST_COMPLETED) s = CHECKLIST_NOT_RUN;
    if (r.item < 0) r.item = 0;
    static_cast<CalloutsRecord&>(*this) = r;
}

int Callouts::toggleChecklist(int index) {
    if (!validIndex(index)) return 0;
    if (state[index] == CHECKLIST_RUNNING) {
        state[index] = CHECKLIST_NOT_RUN;
    } else {
        // Starting one checklist stops any other that is running, because item and waiting are
        // shared by all of them.
        for (std::int32_t& s : state)
            if (s == CHECKLIST_RUNNING) s = CHECKLIST_NOT_RUN;
        state[index] = CHECKLIST_RUNNING;
    }
    item = 0;
    waiting = 0;
    return 0;
}

int Callouts::getChecklistState(int index) { return validIndex(index) ? state[index] : 0; }
