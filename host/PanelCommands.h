#pragma once

namespace host {

class Scenario;

// "snapshot DISPLAY FILE": the display drawn as its gauge draws it, written
// as a PNG file.
void addPanelCommands(Scenario& scenario);

}  // namespace host
