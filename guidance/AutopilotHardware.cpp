// The MCP hardware link.
#include "guidance/Autopilot.h"

// Still to come: the device kit. Until then the kit stays closed
// (kitOpenResult not 0), so no unit is ever served.
void Autopilot::openMcpKit() {}

void Autopilot::startMcpLink() {}

void Autopilot::updateMcp60() {}

void Autopilot::updateMcp64() {}

void Autopilot::closeMcpKit() {}
