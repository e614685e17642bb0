/*
 * Registers the scenario's "mcp" action and "mcp" expectation, which parse their words and pass
 * them to the simulator's McpKit. A malformed line, an unknown name or a report the module cannot
 * receive throws invalid_argument, so the scenario stops with that message.
 */
#include "host/McpCommands.h"

#include <stdexcept>
#include <string>

#include "host/Arguments.h"
#include "host/Scenario.h"

namespace host {

namespace {

using Args = Scenario::Args;

// A knob, button or switch report needs a chosen unit first; product 0 means none.
void needUnit(Simulator& s, const char* what) {
    if (s.mcpKit().product() == 0) throw std::invalid_argument(std::string(what) + ": no MCP unit (mcp unit 60|64)");
}

// The kit's deliver calls return false when its input thread is not running or no callback is
// registered, which is what this reports.
void delivered(bool taken, const char* what) {
    if (!taken) throw std::invalid_argument(std::string(what) + ": the module has not started the MCP link");
}

}  // namespace

void addMcpCommands(Scenario& scenario) {
    scenario.addCommand("mcp", [](Simulator& s, const Args& a) {
        const char* usage = "usage: mcp unit 60|64|none | mcp knob NAME DETENTS | mcp button NAME | mcp switch NAME on|off";
        if (a.empty()) throw std::invalid_argument(usage);
        if (a[0] == "unit" && a.size() == 2) {
            // An unrecognised unit word maps to -1, which setProduct rejects with its own message.
            s.mcpKit().setProduct(a[1] == "none" ? 0 : a[1] == "60" ? 0x60 : a[1] == "64" ? 0x64 : -1);
        } else if (a[0] == "knob" && a.size() == 3) {
            needUnit(s, "mcp knob");
            delivered(s.mcpKit().deliverKnob(a[1], int(parseWhole(a[2], -32768, 32767))), "mcp knob");
        } else if (a[0] == "button" && a.size() == 2) {
            needUnit(s, "mcp button");
            delivered(s.mcpKit().deliverButton(a[1]), "mcp button");
        } else if (a[0] == "switch" && a.size() == 3 && (a[2] == "on" || a[2] == "off")) {
            needUnit(s, "mcp switch");
            delivered(s.mcpKit().deliverSwitch(a[1], a[2] == "on"), "mcp switch");
        } else {
            throw std::invalid_argument(usage);
        }
    });
    scenario.addExpectCommand("mcp", [&scenario](Simulator& s, const Args& a) {
        if (a.size() >= 2 && a[0] == "display") {
            // The text between the quotes, blanks kept.
            const std::string quoted = scenario.restOfLine(3);
            if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
                throw std::invalid_argument("usage: expect mcp display NAME \"TEXT\"");
            const std::string wanted = quoted.substr(1, quoted.size() - 2);
            scenario.expectText("mcp display " + a[1], s.mcpKit().display(a[1]), wanted);
        } else if (a.size() == 2 && a[0] == "lamps") {
            // Compared with tolerance 0; any 32-bit mask fits a double exactly, so the match is
            // exact.
            scenario.expectValue("mcp lamps", double(s.mcpKit().lamps()), double(parseWhole(a[1], 0, UINT32_MAX)), 0);
        } else {
            throw std::invalid_argument("usage: expect mcp display NAME \"TEXT\" | expect mcp lamps VALUE");
        }
    });
}

}  // namespace host
