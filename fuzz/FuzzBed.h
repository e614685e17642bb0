#pragma once

#include "fms/Fms.h"
#include "module/Aircraft.h"
#include "tests/support/TestBed.h"

// The simulator and the aircraft the fuzzers share between inputs: building
// them for every input would leave a few runs a second. Level at 5000 ft near
// XALP with the engines running, the FMC powered, a virtual MCP unit of
// product 0x64, the fixture database, and an active route XALP - XBRV with
// PERF INIT complete. Made at the first call.
TestBed& sharedBed();
Aircraft& sharedAircraft();
Fms& sharedFms();

// Only one aircraft lives in a process: a fuzzer that needs a bed of its own
// lets the shared one go first.
void releaseSharedBed();
