#pragma once

#include <cstddef>
#include <string>
#include <vector>

class IAircraft;

namespace host {
class Simulator;
}
namespace platform::gfx {
class DeviceContext;
}

// Where a number the module hands out is not a number. Each check lists what
// it found, one line each ("fms getSpeedBug(2)"), empty when all is well.

// The call tables' numeric getters (operations named get..., is... or
// has...), each run as the panel's gauges run it; an indexed one with the
// indexes 0 to 11 (every annunciator channel, speed bug, window).
std::vector<std::string> nonFiniteGetters(IAircraft* root);

// What the simulator holds from the module as reals: the named variables
// and the reals of its aircraft data block. Key events, FSUIPC offsets and
// the value setter carry integers, which the module converts with its
// bounded conversion (a NaN gives 0) and the sanitizer build checks.
std::vector<std::string> nonFiniteHandedToSimulator(host::Simulator& sim);

// Every real of every recorded call: points, boxes, text areas, clips,
// angles, pen widths and dashes, font sizes.
std::vector<std::string> nonFiniteRecorded(const platform::gfx::DeviceContext& dc, const std::string& display);

// Every display drawn once on a recording surface, then checked; a display
// that cannot draw now (a slot empty, a throttle that skipped) is no fault.
// callsChecked, when given, counts the recorded calls looked at.
std::vector<std::string> nonFiniteInDisplays(host::Simulator& sim, std::size_t* callsChecked = nullptr);
