/*
 * Tests the global key-command table: its fixed contents and order, how a "mask,key" binding value
 * is parsed, how the first tick loads bindings from the binding file, and how a command is looked
 * up by key and modifiers. keyCommands is one global array that every test shares. Tests that bind
 * keys by hand therefore go through Bindings, which clears every entry before and after. The file
 * test relies on each start rebuilding the whole table.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "module/KeyCommand.h"
#include "tests/support/TestBed.h"

namespace {

// Linear search by name in table order; returns -1 when no entry has that name.
int indexOf(const char* name) {
    for (int i = 0; i < KEY_COMMAND_COUNT; ++i)
        if (std::strcmp(keyCommands[i].name, name) == 0) return i;
    return -1;
}

// Sets the bindings for a look-up test and clears them again.
struct Bindings {
    // Clearing on entry as well as exit means bindings left by an earlier started TestBed cannot
    // leak into a look-up test.
    Bindings() { clear(); }
    ~Bindings() { clear(); }
    static void clear() {
        // A virtual key of 0 is how an entry counts as unbound, so zeroing both fields unbinds
        // every command.
        for (KeyCommand& c : keyCommands) c.virtualKey = c.modifiers = 0;
    }
    // Writes the mask and key straight into the global entry, as the first tick's file reading
    // would.
    void bind(const char* name, int mask, int key) {
        keyCommands[indexOf(name)].modifiers = std::uint16_t(mask);
        keyCommands[indexOf(name)].virtualKey = std::uint16_t(key);
    }
};

}  // namespace

TEST(KeyCommandTable, HoldsTheSeventyFiveCommandsInTheirOrder) {
    std::set<std::string> names;
    // Besides collecting names, checks that no entry carries anything in its extra text.
    for (const KeyCommand& c : keyCommands) {
        names.insert(c.name);
        EXPECT_STREQ(c.extra, "") << c.name;
    }
    // A set drops duplicates, so its size equals KEY_COMMAND_COUNT only if all names differ.
    EXPECT_EQ(names.size(), std::size_t(KEY_COMMAND_COUNT)) << "names are unique";
    struct Spot {
        int index;
        const char* name;
        const char* description;
    };
    const Spot spots[] = {
        {0, "ap_a", "Toggle Autopilot A"},        {7, "apdisco", "Press A/P Disconnect"},
        {44, "vsdec", "Rotate VERT SPEED Dn"},    {49, "ehmdec", "Rotate EHSI Mode Left"},
        {61, "tcdec", "Move TCAS Band Switch Up"}, {64, "gearhorn", "Landing Gear Warning Cutout"},
        {74, "cdu_kbd", "CDU Keyboard Mode"},
    };
    // Spot checks at both ends and in between pin the table's order without listing all entries.
    for (const Spot& s : spots) {
        EXPECT_STREQ(keyCommands[s.index].name, s.name);
        EXPECT_STREQ(keyCommands[s.index].description, s.description);
    }
}

TEST(KeyBinding, ValuesParseAsMaskThenKey) {
    struct Case {
        const char* text;
        std::uint16_t mask, key;
    };
    const Case cases[] = {
        {"2,65", 2, 65},
        {"0,0", 0, 0},
        {"3", 3, 0},              // one number: the mask, the key stays unbound
        {"3,", 3, 0},
        {"abc", 0, 0},            // not a number: both 0
        {",65", 0, 0},
        {"", 0, 0},
        {" 2, 65", 2, 65},        // blanks before a number are skipped
        {"2 ,65", 2, 0},          // the comma must follow the mask
        {"+1,+66", 1, 66},
        {"1,65,7", 1, 65},
        {"4,66abc", 4, 66},
        {"-1,65", 0xFFFF, 65},    // a negative mask matches no modifiers
        {"99999999999,65", 0xFFFF, 65},
    };
    for (const Case& c : cases) {
        // Starting both outputs at 7 shows that the parser writes 0 for a missing or unreadable
        // field rather than leaving the old value.
        std::uint16_t mask = 7, key = 7;
        parseKeyBinding(c.text, mask, key);
        EXPECT_EQ(mask, c.mask) << '"' << c.text << '"';
        EXPECT_EQ(key, c.key) << '"' << c.text << '"';
    }
}

TEST(KeyBinding, FirstTickReadsEveryCommandFromTheBindingFile) {
    {
        TestBed bed;
        bed.folder().write("Kovrant/B737/kbd.ini",
                           "[Keyboard]\n"
                           "ap_a=2,65\n"
                           "lt_panel=3\n"
                           "fd1=garbage\n"
                           "cdu_kbd = 1, 75\n"
                           "[Other]\n"
                           "ap_b=2,66\n");
        // A 0.2 s run reaches the first processed tick, which reads the file; ap_a is entry 0, so
        // keyCommands[0] holds its binding.
        bed.start().runFor(0.2);
        EXPECT_EQ(keyCommands[0].modifiers, 2);
        EXPECT_EQ(keyCommands[0].virtualKey, 65);
        EXPECT_EQ(keyCommands[indexOf("lt_panel")].modifiers, 3);
        EXPECT_EQ(keyCommands[indexOf("lt_panel")].virtualKey, 0);
        // "garbage" parses as no number, leaving fd1 unbound.
        EXPECT_EQ(keyCommands[indexOf("fd1")].virtualKey, 0);
        EXPECT_EQ(keyCommands[indexOf("cdu_kbd")].modifiers, 1);
        EXPECT_EQ(keyCommands[indexOf("cdu_kbd")].virtualKey, 75);
        EXPECT_EQ(keyCommands[indexOf("ap_b")].virtualKey, 0) << "only section Keyboard counts";
    }
    TestBed bed;  // no binding file: every command unbound, whatever an earlier start read
    bed.start().runFor(0.2);
    for (const KeyCommand& c : keyCommands) {
        EXPECT_EQ(c.virtualKey, 0) << c.name;
        EXPECT_EQ(c.modifiers, 0) << c.name;
    }
}

// Bindings are chosen so that two commands share Ctrl+V and two share key A with different masks.
TEST(KeyBinding, LookUpTakesTheFirstCommandWithTheKeyAndExactModifiers) {
    Bindings b;
    b.bind("ap_a", KEY_MOD_CTRL, 'A');
    b.bind("vnav", KEY_MOD_CTRL, 'V');
    b.bind("lnav", KEY_MOD_CTRL, 'V');  // later in the table than vnav
    b.bind("at", KEY_MOD_CTRL | KEY_MOD_SHIFT, 'A');
    b.bind("toga", KEY_MOD_ALT, 'T');
    // keyModifierMask takes shift, ctrl and alt in that order: (false, true, false) is Ctrl alone
    // and so matches ap_a's KEY_MOD_CTRL.
    EXPECT_STREQ(findKeyCommand('A', keyModifierMask(false, true, false))->name, "ap_a");
    EXPECT_STREQ(findKeyCommand('A', keyModifierMask(true, true, false))->name, "at");
    EXPECT_EQ(findKeyCommand('A', keyModifierMask(false, false, false)), nullptr);
    EXPECT_EQ(findKeyCommand('A', keyModifierMask(false, true, true)), nullptr) << "Alt makes another mask";
    EXPECT_STREQ(findKeyCommand('V', KEY_MOD_CTRL)->name, "vnav") << "of two bindings the earlier acts";
    EXPECT_STREQ(findKeyCommand('T', keyModifierMask(false, false, true))->name, "toga");
    // Key 0 with no modifiers would match every cleared entry if unbound entries were not
    // excluded.
    EXPECT_EQ(findKeyCommand(0, 0), nullptr) << "unbound commands match no key";
    // All three flags together give 7, so each flag is a separate bit of the mask.
    EXPECT_EQ(keyModifierMask(true, true, true), 7);
}
