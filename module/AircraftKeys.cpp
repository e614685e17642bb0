/*
 * Looks up one command's binding; a missing entry reads as "0,0" before parseKeyBinding fills
 * modifiers and key.
 */
#include "module/Aircraft.h"
#include "module/KeyCommand.h"
#include "platform/os/Ini.h"

void Aircraft::readKeyBinding(KeyCommand& command) {
    char value[32];
    platform::os::getPrivateProfileString("Keyboard", command.name, "0,0", value, sizeof value, keyBindingPath);
    parseKeyBinding(value, command.modifiers, command.virtualKey);
}
