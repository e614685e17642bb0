/*
 * Tests that each mcp command's error starts with its script line, and that quoted display texts
 * keep their blanks.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ScenarioRun.h"
#include "tests/support/TestBed.h"

// The MCP commands' errors name the line; a display's text keeps its blanks.
TEST(McpScenario, CommandErrorsAndQuotedTexts) {
    // A script and the prefix its error must start with.
    struct Row {
        const char* text;
        const char* error;
    };
    const Row rows[] = {
        {"start\nmcp knob heading 1\n", "line 2: mcp knob: no MCP unit"},
        {"mcp unit 65\n", "line 1: mcp unit: 60, 64 or none"},
        {"mcp unit 60\nstart\nrun 1\nmcp knob course2 1\n", "line 4: mcp knob: course heading speed vs altitude"},
        {"mcp unit 64\nstart\nrun 1\nmcp switch fd1 up\n", "line 4: usage: mcp unit"},
        {"mcp unit 64\nstart\nrun 1\nexpect mcp display heading 000\n", "line 4: usage: expect mcp display"},
        {"mcp unit 64\nstart\nrun 1\nexpect mcp display wheel \"1\"\n", "line 4: mcp display: course"},
    };
    for (const Row& r : rows) {
        TestBed bed;
        const ScenarioOutcome o = runScenario(bed, r.text);
        EXPECT_FALSE(o.ok) << r.text;
        // rfind with position 0 only matches at the start, so it checks a prefix and lets more
        // text follow.
        EXPECT_EQ(o.error.rfind(r.error, 0), 0u) << r.text << "\n" << o.error;
    }

    // The cold aircraft's dark panel: every display blank, quoted blanks kept.
    TestBed bed;
    // The cold panel's altitude display is empty. The first expectation passes; the second
    // compares against two blanks and fails; the lamps check passes.
    const ScenarioOutcome o = runScenario(bed,
                                          "mcp unit 60\nstart\nrun 1\n"
                                          "expect mcp display altitude \"\"\n"
                                          "expect mcp display altitude \"  \"   # two blanks: not the same\n"
                                          "expect mcp lamps 0\n");
    // A failed expectation is counted and printed but does not stop the run, so ok stays true with
    // exactly one failure.
    EXPECT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.failures, 1) << o.out;
    EXPECT_NE(o.out.find("FAILED: mcp display altitude is '', expected '  '"), std::string::npos) << o.out;
}
