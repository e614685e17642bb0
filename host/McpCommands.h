#pragma once

namespace host {

class Scenario;

// The scenario's commands for the virtual MCP unit: "mcp unit 60|64|none",
// "mcp knob NAME DETENTS", "mcp button NAME", "mcp switch NAME on|off",
// "expect mcp display NAME "TEXT"" and "expect mcp lamps VALUE" (README).
void addMcpCommands(Scenario& scenario);

}  // namespace host
