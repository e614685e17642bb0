#pragma once

#include <cstdint>

// One of the module's keyboard commands: its fixed name (the key in the
// binding file) and description, and the key bound to it with its modifiers.
struct KeyCommand {
    const char* name;
    const char* description;
    const char* extra;  // stays empty
    std::uint16_t virtualKey;  // 0: unbound
    std::uint16_t modifiers;   // KEY_MOD_* bits
};

enum : int { KEY_COMMAND_COUNT = 75 };
enum : std::uint16_t { KEY_MOD_SHIFT = 1, KEY_MOD_CTRL = 2, KEY_MOD_ALT = 4 };

// The command table in its fixed order; the bindings are read at the first tick.
extern KeyCommand keyCommands[KEY_COMMAND_COUNT];

int keyModifierMask(bool shift, bool ctrl, bool alt);
// The first command in table order bound to the key with exactly these
// modifiers, or null.
const KeyCommand* findKeyCommand(int virtualKey, int modifiers);
// A binding value "MASK,KEY" as the binding file holds it; a number that is
// missing stays 0.
void parseKeyBinding(const char* text, std::uint16_t& modifiers, std::uint16_t& virtualKey);
