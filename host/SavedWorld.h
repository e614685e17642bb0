#pragma once

#include <string>

namespace host {

class FlightDocument;
class Simulator;

// The simulator's own part of a saved flight, in sections beside the
// module's: where the aircraft is and how it flies, its engines, fuel,
// controls and radios, the simulator's switches, the air and the ground,
// the date and time. Plain keys, so that a position can be edited by hand.
// The simulator's clock (token 604) and tick counter run on in the run that
// loads it: the module keeps its own time in its sections.

// Writes the sections (README, "Saved flights").
void saveWorld(Simulator& sim, FlightDocument& doc);

// Restores what the sections hold; a key that is absent keeps the world's
// value, so an old flight without them changes nothing. A value that cannot
// be read fails the whole restore, with nothing changed, and says which key.
bool restoreWorld(Simulator& sim, const FlightDocument& doc, std::string& error);

}  // namespace host
