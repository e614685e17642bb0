#include "cdu/TransitionAltitude.h"

// The performance record's initial TRANS ALT. Switch to reading the modified
// performance record here when it arrives; every formatter call comes through.
std::int32_t formatterTransitionAltitude() { return 18000; }
