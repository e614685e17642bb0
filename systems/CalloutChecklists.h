#pragma once

class Aircraft;

// One item of an audible checklist: the challenge read first, then, once the
// cockpit satisfies the item, its response (one or two sounds).
struct ChecklistItem {
    int challenge;  // 0: none, the response is read at once
    // Null: always satisfied. Else the response sound (the item's own or one
    // chosen from the cockpit's state), or 0 while the item is not satisfied.
    int (*check)(Aircraft* aircraft);
    int response;  // when check is null
    int secondResponse;  // 0: none
};

struct Checklist {
    const ChecklistItem* items;
    int count;
    int completion;  // 0: none
};

// The nine checklists, by index.
const Checklist& checklist(int index);

// The responses chosen from a reading: the start pressure (the larger duct
// pressure, psi), the altimeters (the simulator's sea-level pressure and
// altimeter 1's setting, mbar; 0 while neither QNH nor standard), the flaps
// for takeoff and for landing (degrees; 0 at any other setting).
int startPressurePhrase(float psi);
int altimeterPhrase(float seaLevelMbar, float settingMbar);
int takeoffFlapsPhrase(float flaps);
int landingFlapsPhrase(float flaps);
