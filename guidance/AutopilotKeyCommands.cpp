// The keyboard commands: a key bound to a command is looked up in the command
// table and the command carried out, under the MCP lock.
#include <cstring>

#include "guidance/Autopilot.h"
#include "module/Aircraft.h"
#include "module/KeyCommand.h"
#include "module/SystemQueries.h"

namespace {

using Action = void (*)(Autopilot& ap, Aircraft* aircraft);

// A command is matched by name to the key binding's command and runs its action with the autopilot
// and the aircraft.
struct Command {
    const char* name;
    Action action;
};

// Pressing the key for the state the channel already has turns it off; otherwise it switches to
// that state. Example: A in CWS with ap_a pressed goes to CMD through setChannel.
void toggleChannel(Autopilot& ap, int channel, std::int32_t state) {
    const std::int32_t present = channel == 1 ? ap.apA : ap.apB;
    const std::int32_t next = present == state ? CHANNEL_OFF : state;
    if (channel == 1)
        ap.setApA(next);
    else
        ap.setApB(next);
}

// In Mach the knot steps are scaled by 0.01, so spdinc adds 0.01 Mach and spdfinc adds 0.10.
void adjustSpeed(Autopilot& ap, int knots) {
    if (ap.isMachSelected())
        ap.adjustMach(float(knots) * 0.01f);
    else
        ap.adjustIas(knots);
}

void adjustVs(Autopilot& ap, bool up, bool large) { ap.adjustVerticalSpeed(Autopilot::verticalSpeedKeyStep(ap.mcpVerticalSpeed, up, large)); }

// Found by name, so order does not matter. The count must equal KEY_COMMAND_COUNT, which the
// assertion below checks.
const Command COMMANDS[] = {
    {"ap_a", [](Autopilot& ap, Aircraft*) { toggleChannel(ap, 1, CHANNEL_CMD); }},
    {"ap_b", [](Autopilot& ap, Aircraft*) { toggleChannel(ap, 2, CHANNEL_CMD); }},
    {"cws_a", [](Autopilot& ap, Aircraft*) { toggleChannel(ap, 1, CHANNEL_CWS); }},
    {"cws_b", [](Autopilot& ap, Aircraft*) { toggleChannel(ap, 2, CHANNEL_CWS); }},
    {"diseng", [](Autopilot& ap, Aircraft*) { ap.toggleDisengageBar(); }},
    {"at", [](Autopilot& ap, Aircraft*) { ap.toggleAtArm(); }},
    {"yd", [](Autopilot& ap, Aircraft*) { ap.toggleYawDamper(); }},
    {"apdisco",
     [](Autopilot& ap, Aircraft*) {
         // With CMD engaged, both channels go off and setChannel lights the lamp. A second press
         // then clears the lamp. A channel in CWS only is not turned off here.
         if (ap.isCmdEngaged()) {
             ap.setApA(CHANNEL_OFF);
             ap.setApB(CHANNEL_OFF);
         } else if (ap.getApDisconnectWarning() != 0) {
             ap.resetApDisconnectWarning();
         }
     }},
    {"atdisco",
     [](Autopilot& ap, Aircraft*) {
         // The first press disarms the A/T, lighting the lamp and sounding. A second press clears
         // the lamp.
         if (ap.isAtArmed())
             ap.toggleAtArm();
         else if (ap.getAtDisconnectWarning() != 0)
             ap.resetAtDisconnectWarning();
     }},
    {"toga", [](Autopilot& ap, Aircraft*) { ap.pressToga(); }},
    {"fd1", [](Autopilot& ap, Aircraft*) { ap.toggleFd1(); }},
    {"fd2", [](Autopilot& ap, Aircraft*) { ap.toggleFd2(); }},
    {"crs1dec", [](Autopilot&, Aircraft* a) { adjustNavCourse(a, 1, -1); }},
    {"crs1inc", [](Autopilot&, Aircraft* a) { adjustNavCourse(a, 1, 1); }},
    {"crsf1dec", [](Autopilot&, Aircraft* a) { adjustNavCourse(a, 1, -10); }},
    {"crsf1inc", [](Autopilot&, Aircraft* a) { adjustNavCourse(a, 1, 10); }},
    {"crs2dec", [](Autopilot&, Aircraft* a) { adjustNavCourse(a, 2, -1); }},
    {"crs2inc", [](Autopilot&, Aircraft* a) { adjustNavCourse(a, 2, 1); }},
    {"crsf2dec", [](Autopilot&, Aircraft* a) { adjustNavCourse(a, 2, -10); }},
    {"crsf2inc", [](Autopilot&, Aircraft* a) { adjustNavCourse(a, 2, 10); }},
    {"spddec", [](Autopilot& ap, Aircraft*) { adjustSpeed(ap, -1); }},
    {"spdinc", [](Autopilot& ap, Aircraft*) { adjustSpeed(ap, 1); }},
    {"spdfdec", [](Autopilot& ap, Aircraft*) { adjustSpeed(ap, -10); }},
    {"spdfinc", [](Autopilot& ap, Aircraft*) { adjustSpeed(ap, 10); }},
    {"spdco", [](Autopilot& ap, Aircraft*) { ap.toggleIasMach(); }},
    {"n1", [](Autopilot& ap, Aircraft*) { ap.pressN1(); }},
    {"speed", [](Autopilot& ap, Aircraft*) { ap.pressSpeed(); }},
    {"lvlchg", [](Autopilot& ap, Aircraft*) { ap.pressLvlChg(); }},
    {"vnav", [](Autopilot& ap, Aircraft*) { ap.pressVnav(); }},
    {"hdgdec", [](Autopilot& ap, Aircraft*) { ap.adjustHeading(-1); }},
    {"hdginc", [](Autopilot& ap, Aircraft*) { ap.adjustHeading(1); }},
    {"hdgfdec", [](Autopilot& ap, Aircraft*) { ap.adjustHeading(-10); }},
    {"hdgfinc", [](Autopilot& ap, Aircraft*) { ap.adjustHeading(10); }},
    {"hdgbdec", [](Autopilot& ap, Aircraft*) { ap.adjustBankLimit(-5); }},
    {"hdgbinc", [](Autopilot& ap, Aircraft*) { ap.adjustBankLimit(5); }},
    {"hdgsel", [](Autopilot& ap, Aircraft*) { ap.pressHdgSel(); }},
    {"lnav", [](Autopilot& ap, Aircraft*) { ap.pressLnav(); }},
    {"vorloc", [](Autopilot& ap, Aircraft*) { ap.pressVorLoc(); }},
    {"app", [](Autopilot& ap, Aircraft*) { ap.pressApp(); }},
    {"altdec", [](Autopilot& ap, Aircraft*) { ap.adjustAltitude(-100); }},
    {"altinc", [](Autopilot& ap, Aircraft*) { ap.adjustAltitude(100); }},
    {"altfdec", [](Autopilot& ap, Aircraft*) { ap.adjustAltitude(-1000); }},
    {"altfinc", [](Autopilot& ap, Aircraft*) { ap.adjustAltitude(1000); }},
    {"althld", [](Autopilot& ap, Aircraft*) { ap.pressAltHold(); }},
    {"vsdec", [](Autopilot& ap, Aircraft*) { adjustVs(ap, false, false); }},
    {"vsinc", [](Autopilot& ap, Aircraft*) { adjustVs(ap, true, false); }},
    {"vsfdec", [](Autopilot& ap, Aircraft*) { adjustVs(ap, false, true); }},
    {"vsfinc", [](Autopilot& ap, Aircraft*) { adjustVs(ap, true, true); }},
    {"vshld", [](Autopilot& ap, Aircraft*) { ap.pressVs(); }},
    {"ehmdec", [](Autopilot&, Aircraft* a) { ehsi1Command(a, EhsiCommand::ModeDown); }},
    {"ehminc", [](Autopilot&, Aircraft* a) { ehsi1Command(a, EhsiCommand::ModeUp); }},
    {"ehrdec", [](Autopilot&, Aircraft* a) { ehsi1Command(a, EhsiCommand::RangeDown); }},
    {"ehrinc", [](Autopilot&, Aircraft* a) { ehsi1Command(a, EhsiCommand::RangeUp); }},
    {"ehtfc", [](Autopilot&, Aircraft* a) { ehsi1Command(a, EhsiCommand::ToggleTraffic); }},
    {"ehva", [](Autopilot&, Aircraft* a) { ehsi1Command(a, EhsiCommand::ToggleVorAdf); }},
    {"ehnav", [](Autopilot&, Aircraft* a) { ehsi1Command(a, EhsiCommand::ToggleNavaids); }},
    {"ehapt", [](Autopilot&, Aircraft* a) { ehsi1Command(a, EhsiCommand::ToggleAirports); }},
    {"ehrte", [](Autopilot&, Aircraft* a) { ehsi1Command(a, EhsiCommand::ToggleRouteData); }},
    {"ehwpt", [](Autopilot&, Aircraft* a) { ehsi1Command(a, EhsiCommand::ToggleWaypoints); }},
    {"xpdrdec", [](Autopilot&, Aircraft* a) { transponderModeLeft(a); }},
    {"xpdrinc", [](Autopilot&, Aircraft* a) { transponderModeRight(a); }},
    {"tcdec", [](Autopilot&, Aircraft* a) { tcasBandSwitchLeft(a); }},
    {"tcinc", [](Autopilot&, Aircraft* a) { tcasBandSwitchRight(a); }},
    {"caution", [](Autopilot&, Aircraft* a) { resetMasterCaution(a); }},
    {"gearhorn", [](Autopilot&, Aircraft* a) { mechanisationCommand(a, MechanisationCommand::CutOutGearWarning); }},
    {"lt_panel", [](Autopilot&, Aircraft* a) { lightsCommand(a, LightsCommand::TogglePanel); }},
    {"lt_posdec", [](Autopilot&, Aircraft* a) { lightsCommand(a, LightsCommand::PositionLeft); }},
    {"lt_posinc", [](Autopilot&, Aircraft* a) { lightsCommand(a, LightsCommand::PositionRight); }},
    {"lt_beacon", [](Autopilot&, Aircraft* a) { lightsCommand(a, LightsCommand::ToggleBeacon); }},
    {"lt_landing", [](Autopilot&, Aircraft* a) { lightsCommand(a, LightsCommand::ToggleLanding); }},
    {"lt_taxi", [](Autopilot&, Aircraft* a) { lightsCommand(a, LightsCommand::ToggleTaxi); }},
    {"lt_logo", [](Autopilot&, Aircraft* a) { lightsCommand(a, LightsCommand::ToggleLogo); }},
    {"ab_dec", [](Autopilot&, Aircraft* a) { mechanisationCommand(a, MechanisationCommand::AutobrakeLeft); }},
    {"ab_inc", [](Autopilot&, Aircraft* a) { mechanisationCommand(a, MechanisationCommand::AutobrakeRight); }},
    {"cdu_kbd", [](Autopilot&, Aircraft* a) { fmsToggleKeyboardMode(a); }},
};

static_assert(sizeof COMMANDS / sizeof COMMANDS[0] == KEY_COMMAND_COUNT);

}  // namespace

// Within ±1000 fpm the small step is 50, beyond it 100. The band edge belongs to the side the step
// moves away from. Example: up from 1000 gives +100, down from 1000 gives −50.
int Autopilot::verticalSpeedKeyStep(float v, bool up, bool large) {
    const bool inside = up ? (v >= -1000 && v < 1000) : (v > -1000 && v <= 1000);
    if (!large) return (inside ? 50 : 100) * (up ? 1 : -1);
    // The large steps land on a whole hundred from an odd fifty.
    const bool offHundred = static_cast<int>(v) % 100 != 0;
    // Example: 450 up large gives +950, reaching 1400. 500 up large gives +1000. 1050, outside the
    // band, up large gives +1000.
    return (inside && offHundred ? 950 : 1000) * (up ? 1 : -1);
}

// Linear search; the first match runs. An unknown name returns false with nothing done.
bool runKeyCommand(Autopilot& ap, Aircraft* aircraft, const char* name) {
    for (const Command& c : COMMANDS)
        if (std::strcmp(c.name, name) == 0) {
            c.action(ap, aircraft);
            return true;
        }
    return false;
}

bool Autopilot::onKeyDown(Aircraft* aircraft, int virtualKey, bool shift, bool ctrl) {
    const auto lock = locked();
    // Refused before the pointer is stored, so methods reading this->aircraft keep the last
    // non-null one.
    if (!aircraft) return false;
    this->aircraft = aircraft;
    // The Alt state comes from the aircraft, not from the arguments.
    const KeyCommand* command = findKeyCommand(virtualKey, keyModifierMask(shift, ctrl, aircraft->altDown));
    if (!command) return false;
    // The key is taken whatever the command does.
    runKeyCommand(*this, aircraft, command->name);
    return true;
}
