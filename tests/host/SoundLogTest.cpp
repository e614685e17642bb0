/*
 * Checks how sounds are matched and logged and how scenarios test them. SoundLog::names matches a
 * file's full path against a name below the sound folder. A SoundLog records entries in order, and
 * find searches only from the last mark. The scenario test drives a TestBed through runScenario:
 * tones are declared before start, the module plays them, and expect lines are counted as failures
 * rather than stopping the run.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/SoundLog.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TestBed.h"

using host::SoundLog;

TEST(SoundLog, NamesAFileBelowTheSoundFolderWhole) {
    const std::string path = "C:\\Kovrant\\b737\\Sounds\\Gpws\\400.wav";
    EXPECT_TRUE(SoundLog::names(path, "Gpws\\400.wav"));
    EXPECT_TRUE(SoundLog::names(path, "gpws/400.WAV")) << "case and slashes";
    // "1400.wav" ends in "400.wav" but still does not match, because the name must cover a whole
    // component of the path.
    EXPECT_FALSE(SoundLog::names("C:\\Kovrant\\b737\\Sounds\\Gpws\\1400.wav", "Gpws\\400.wav")) << "a whole name";
    EXPECT_FALSE(SoundLog::names(path, "")) << "nothing names no file";
    EXPECT_FALSE(SoundLog::names("", "Gpws\\400.wav")) << "a buffer made from memory";
}

TEST(SoundLog, FindsFromTheMarkInOrder) {
    SoundLog log;
    log.add(1, "S\\a.wav");
    log.add(2, "S\\b.wav");
    // Entries added before the mark, here positions 0 and 1, are out of reach of find.
    log.mark();
    log.add(3, "S\\c.wav");
    log.add(4, "S\\a.wav");
    EXPECT_EQ(log.find("b.wav"), SoundLog::npos) << "before the mark";
    // find returns the position in the log, not the first argument to add: a.wav's later entry
    // sits at position 3.
    EXPECT_EQ(log.find("a.wav"), 3u);
    // c.wav is at position 2, so a search that starts at 3 finds nothing.
    EXPECT_EQ(log.find("c.wav", 3), SoundLog::npos) << "after the one found";
}

// The scenario's sound checks: tones written before start are the module's
// sounds, each start logged; an order not heard, a sound not played and a
// tone asked for after start each fail.
TEST(SoundScenario, TonesPlayAndTheirStartsAreChecked) {
    TestBed bed;
    const ScenarioOutcome o = runScenario(bed,
                                          "sound tone Gpws\\400.wav Gpws\\whoop whoop pull up.wav\n"
                                          "preference Startup startupMode 2\n"
                                          "start\n"
                                          "run 1\n"
                                          "mark\n"
                                          "call aws play 36 1\n"
                                          "run 1\n"
                                          "call aws play 16 1\n"
                                          "run 1\n"
                                          "expect sound Gpws\\400.wav played\n"
                                          "expect sounds Gpws\\400.wav Gpws\\whoop whoop pull up.wav\n"
                                          "expect sounds Gpws\\whoop whoop pull up.wav Gpws\\400.wav\n"
                                          "expect sound Gpws\\300.wav played\n"
                                          "mark\n"
                                          "expect sound Gpws\\400.wav silent\n");
    EXPECT_TRUE(o.ok) << o.error << o.out;
    // The run itself succeeds, and two expectations fail: the sounds 300.wav, which was never
    // played, and one of the two orders.
    EXPECT_EQ(o.failures, 2) << o.out;

    // The same bed has already started, so a tone declared now is refused.
    const ScenarioOutcome late = runScenario(bed, "sound tone Gpws\\400.wav\n");
    EXPECT_FALSE(late.ok) << "the module has read its sounds";
    // A name that climbs out of the sound folder is an error, not a failed expectation.
    const ScenarioOutcome outside = runScenario(bed, "expect sound ..\\x.wav played\n");
    EXPECT_FALSE(outside.ok);
}
