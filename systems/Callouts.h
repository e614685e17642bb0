#pragma once

#include <cstddef>
#include <cstdint>

#include "core/System.h"
#include "systems/ICallouts.h"

enum : int { CHECKLISTS = 9 };
enum ChecklistState : std::int32_t { CHECKLIST_NOT_RUN = 0, CHECKLIST_RUNNING = 1, CHECKLIST_COMPLETED = 2 };

// "737.Call" "data": what the first officer keeps of the flight.
struct CalloutsRecord {
    std::int32_t state[CHECKLISTS] = {};  // ChecklistState
    std::int32_t item = 0;                // of the running checklist
    std::uint8_t waiting = 0;             // the item's challenge has been read
    std::uint8_t greetingPlayed = 0;
    std::uint8_t padding[2] = {};
    std::int32_t lastStepTime = 0;  // module time, ms
    std::uint8_t arrivalMade = 0;
    std::uint8_t padding2[3] = {};

    bool operator==(const CalloutsRecord&) const = default;
};
static_assert(sizeof(CalloutsRecord) == 52);
static_assert(offsetof(CalloutsRecord, item) == 36);
static_assert(offsetof(CalloutsRecord, waiting) == 40);
static_assert(offsetof(CalloutsRecord, greetingPlayed) == 41);
static_assert(offsetof(CalloutsRecord, lastStepTime) == 44);
static_assert(offsetof(CalloutsRecord, arrivalMade) == 48);

// The first officer's voice: nine checklists read one step every 500 ms, the
// greeting in a cold and dark cockpit and the cabin's arrival announcement.
class Callouts : public System, public ICallouts, public CalloutsRecord {
public:
    explicit Callouts(Aircraft* aircraft);

    // System
    void update(Aircraft* aircraft) override;
    void readSettings(Aircraft* aircraft) override;
    void saveState(FlightFileContext* context) override;
    void loadState(FlightFileContext* context) override;

    // ICallouts
    int toggleChecklist(int index) override;
    int getChecklistState(int index) override;

    bool started = false;
    std::int32_t startupMode = 0;  // 0 cold and dark

private:
    void step(Aircraft* aircraft, int checklist);
    void arrival(Aircraft* aircraft);
};
