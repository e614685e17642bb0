#pragma once

namespace host {

class Scenario;

// "sound on|off", "sound tone FILE...", "expect sound FILE played|silent" and
// "expect sounds FILE...".
void addSoundCommands(Scenario& scenario);

}  // namespace host
