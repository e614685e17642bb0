// The vertical laws.
#include "guidance/Autopilot.h"

// Still to come with the guidance laws: the altitude and glide-slope
// captures, the law of the pitch mode, the stabiliser trim and the speed
// protection, each tick before the lateral step.
void Autopilot::updateVerticalModes() {}
