/*
 * Holds the table of bindable cockpit commands and the helpers that map key presses to them and
 * read a binding from text. Each command starts with key 0, which means unbound. keyModifierMask
 * builds a modifier mask from three flags, and findKeyCommand looks up a pressed key and mask in
 * table order. parseKeyBinding turns "mask,key" text into a modifier mask and a key as 16-bit
 * values.
 */
#include "module/KeyCommand.h"

#include <cctype>
#include <climits>

// Entries give only their name and text; every key and modifier starts at 0 and stays so until a
// binding is stored into the entry.
KeyCommand keyCommands[KEY_COMMAND_COUNT] = {
    {"ap_a", "Toggle Autopilot A", "", 0, 0},
    {"ap_b", "Toggle Autopilot B", "", 0, 0},
    {"cws_a", "Toggle CWS A", "", 0, 0},
    {"cws_b", "Toggle CWS B", "", 0, 0},
    {"diseng", "Toggle A/P Disengage Bar", "", 0, 0},
    {"at", "Toggle A/T Arm", "", 0, 0},
    {"yd", "Toggle Yaw Damper", "", 0, 0},
    {"apdisco", "Press A/P Disconnect", "", 0, 0},
    {"atdisco", "Press A/T Disconnect", "", 0, 0},
    {"toga", "Press TO/GA", "", 0, 0},
    {"fd1", "Toggle Flight Directors 1", "", 0, 0},
    {"fd2", "Toggle Flight Directors 2", "", 0, 0},
    {"crs1dec", "Rotate CRS 1 Left", "", 0, 0},
    {"crs1inc", "Rotate CRS 1 Right", "", 0, 0},
    {"crsf1dec", "Fast Rotate CRS 1 Left", "", 0, 0},
    {"crsf1inc", "Fast Rotate CRS 1 Right", "", 0, 0},
    {"crs2dec", "Rotate CRS 2 Left", "", 0, 0},
    {"crs2inc", "Rotate CRS 2 Right", "", 0, 0},
    {"crsf2dec", "Fast Rotate CRS 2 Left", "", 0, 0},
    {"crsf2inc", "Fast Rotate CRS 2 Right", "", 0, 0},
    {"spddec", "Rotate IAS/MACH Left", "", 0, 0},
    {"spdinc", "Rotate IAS/MACH Right", "", 0, 0},
    {"spdfdec", "Fast Rotate IAS/MACH Left", "", 0, 0},
    {"spdfinc", "Fast Rotate IAS/MACH Right", "", 0, 0},
    {"spdco", "Toggle Change Over Button", "", 0, 0},
    {"n1", "Toggle N1 Button", "", 0, 0},
    {"speed", "Toggle SPD Button", "", 0, 0},
    {"lvlchg", "Toggle LVL CHG Button", "", 0, 0},
    {"vnav", "Toggle VNAV Button", "", 0, 0},
    {"hdgdec", "Rotate HDG Left", "", 0, 0},
    {"hdginc", "Rotate HDG Right", "", 0, 0},
    {"hdgfdec", "Fast Rotate HDG Left", "", 0, 0},
    {"hdgfinc", "Fast Rotate HDG Right", "", 0, 0},
    {"hdgbdec", "Rotate Bank Limit Left", "", 0, 0},
    {"hdgbinc", "Rotate Bank Limit Right", "", 0, 0},
    {"hdgsel", "Toggle HDG SEL Button", "", 0, 0},
    {"lnav", "Toggle LNAV Button", "", 0, 0},
    {"vorloc", "Toggle VORLOC Button", "", 0, 0},
    {"app", "Toggle APP Button", "", 0, 0},
    {"altdec", "Rotate ALTITUDE Left", "", 0, 0},
    {"altinc", "Rotate ALTITUDE Right", "", 0, 0},
    {"altfdec", "Fast Rotate ALTITUDE Left", "", 0, 0},
    {"altfinc", "Fast Rotate ALTITUDE Right", "", 0, 0},
    {"althld", "Toggle ALT HLD Button", "", 0, 0},
    {"vsdec", "Rotate VERT SPEED Dn", "", 0, 0},
    {"vsinc", "Rotate VERT SPEED Up", "", 0, 0},
    {"vsfdec", "Fast Rotate VERT SPEED Dn", "", 0, 0},
    {"vsfinc", "Fast Rotate VERT SPEED Up", "", 0, 0},
    {"vshld", "Toggle V/S Button", "", 0, 0},
    {"ehmdec", "Rotate EHSI Mode Left", "", 0, 0},
    {"ehminc", "Rotate EHSI Mode Right", "", 0, 0},
    {"ehrdec", "Decrease EHSI Range", "", 0, 0},
    {"ehrinc", "Increase EHSI Range", "", 0, 0},
    {"ehtfc", "Toggle TFC Button", "", 0, 0},
    {"ehva", "Toggle VOR/ADF Button", "", 0, 0},
    {"ehnav", "Toggle NAVAID Button", "", 0, 0},
    {"ehapt", "Toggle APT Button", "", 0, 0},
    {"ehrte", "Toggle RTE DATA Button", "", 0, 0},
    {"ehwpt", "Toggle WPT Button", "", 0, 0},
    {"xpdrdec", "Rotate XPDR Mode Left", "", 0, 0},
    {"xpdrinc", "Rotate XPDR Mode Right", "", 0, 0},
    {"tcdec", "Move TCAS Band Switch Up", "", 0, 0},
    {"tcinc", "Move TCAS Band Switch Down", "", 0, 0},
    {"caution", "Press Master Caution", "", 0, 0},
    {"gearhorn", "Landing Gear Warning Cutout", "", 0, 0},
    {"lt_panel", "Toggle Panel Lights", "", 0, 0},
    {"lt_posdec", "Position Lights Switch Up", "", 0, 0},
    {"lt_posinc", "Position Lights Switch Down", "", 0, 0},
    {"lt_beacon", "Toggle Red Beacon Lights", "", 0, 0},
    {"lt_landing", "Toggle Landing Lights", "", 0, 0},
    {"lt_taxi", "Toggle Taxi Lights", "", 0, 0},
    {"lt_logo", "Toggle Logo Lights", "", 0, 0},
    {"ab_dec", "Autobrake Switch Left", "", 0, 0},
    {"ab_inc", "Autobrake Switch Right", "", 0, 0},
    {"cdu_kbd", "CDU Keyboard Mode", "", 0, 0},
};

// The flags are added, so shift with ctrl gives KEY_MOD_SHIFT + KEY_MOD_CTRL. findKeyCommand
// matches only when a stored modifier value equals this sum exactly.
int keyModifierMask(bool shift, bool ctrl, bool alt) {
    return (shift ? KEY_MOD_SHIFT : 0) + (ctrl ? KEY_MOD_CTRL : 0) + (alt ? KEY_MOD_ALT : 0);
}

const KeyCommand* findKeyCommand(int virtualKey, int modifiers) {
    // An unbound command holds key 0, which no key press carries.
    if (virtualKey == 0) return nullptr;
    // Modifiers must match exactly, so a binding for ctrl alone does not fire when shift is also
    // held. When two commands share the same combination, the earlier entry wins.
    for (const KeyCommand& c : keyCommands)
        if (c.virtualKey == virtualKey && c.modifiers == modifiers) return &c;
    return nullptr;
}

namespace {

// A decimal number as the C library's "%d" scan reads it (leading blanks, a
// sign, digits), kept inside the int range; false when there is none.
bool scanNumber(const char*& p, int& value) {
    const char* q = p;
    while (std::isspace(static_cast<unsigned char>(*q))) ++q;
    bool negative = false;
    if (*q == '+' || *q == '-') negative = *q++ == '-';
    // A lone sign or blank text fails here, before p has moved.
    if (!std::isdigit(static_cast<unsigned char>(*q))) return false;
    long long v = 0;
    for (; std::isdigit(static_cast<unsigned char>(*q)); ++q)
        if (v <= INT_MAX) v = v * 10 + (*q - '0');
    if (negative) v = -v;
    value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
    p = q;
    return true;
}

}  // namespace

void parseKeyBinding(const char* text, std::uint16_t& modifiers, std::uint16_t& virtualKey) {
    int mask = 0, key = 0;
    const char* p = text ? text : "";
    // "3,65" gives mask 3 and key 65. "3" without a comma keeps mask 3 with key 0, which is
    // unbound. A blank before the comma, as in "3 ,65", also leaves key 0, and null text gives
    // both 0.
    if (scanNumber(p, mask) && *p == ',') {
        ++p;
        scanNumber(p, key);
    }
    // Narrowing to 16 bits is modular: -1 becomes 65535 and 70000 becomes 4464.
    modifiers = std::uint16_t(mask);
    virtualKey = std::uint16_t(key);
}
