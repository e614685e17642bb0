/*
 * Connects the World model to the simulator-side stores in both directions. Input arrives three
 * ways: key events forwarded straight to the world, FSUIPC writes decoded by fsuipcWritten into
 * throttle levers and control axes, and joystick 0 polled by readJoystick each frame. Output
 * leaves through publish, which uses the nested Writer to push world state into cached
 * aircraft-variable and token slots, and which rewrites the two ident text tokens only when they
 * change. frame runs input, the world step, publish, sampling and the trace in that order, and
 * refresh re-publishes after a command changed the world between frames.
 */
#include "host/world/WorldBinding.h"

#include <algorithm>
#include <cmath>

#include "host/FsuipcStore.h"
#include "host/Joysticks.h"
#include "host/KeyEvents.h"

namespace host {

namespace {

constexpr double kMetresPerFoot = 0.3048;
constexpr double kMbarPerPsi = Atmosphere::kMbarPerPsi;

// Maps a 0..65535 reading onto ±kAxisMax around a centre of 32768. For example, 0 gives -kAxisMax,
// 49152 gives half of kAxisMax, and 65535 falls just short of +kAxisMax before rounding; the clamp
// keeps the result in range.
int axisFromJoystick(std::uint32_t position) {
    return std::clamp(int(std::lround((double(position) - 32768) / 32768 * Controls::kAxisMax)), -Controls::kAxisMax,
                      Controls::kAxisMax);
}

// True when the written bytes [offset, offset+size) touch the 2-byte field starting at at. For
// example, a 4-byte write at 0x0BB4 covers 0x0BB4..0x0BB7, so it overlaps the aileron field at
// 0x0BB6 but not the elevator field at 0x0BB2..0x0BB3.
bool overlaps(std::uint32_t offset, std::uint32_t size, std::uint32_t at) { return offset < at + 2 && at < offset + size; }

}  // namespace

// Writes the same entries in the same order every time, so each is looked up
// only once.
class WorldBinding::Writer {
public:
    explicit Writer(WorldBinding& b) : b_(b) {}
    // On the first publish each lookup is appended to varSlots_; later publishes reuse
    // varSlots_[v_] by position, so the id and index passed at a given position must stay the same
    // on every call.
    void var(int id, int index, double value) {
        if (v_ == b_.varSlots_.size()) b_.varSlots_.push_back(b_.variables_.aircraftVarSlot(id, index));
        *b_.varSlots_[v_++] = value;
    }
    // Both sides' values of a variable indexed by side (or engine).
    void sides(int id, double first, double second) {
        var(id, 1, first);
        var(id, 2, second);
    }
    // tokenInt marks the entry integer-typed, and this happens only when the entry is first looked
    // up; token leaves the entry's type as found.
    void token(int id, double value) { entry(id, false)->set(value); }
    void tokenInt(int id, double value) { entry(id, true)->set(value); }

private:
    // Uses the same position-based caching as var; a fresh Writer starts both counters at zero for
    // each publish.
    Variables::TokenEntry* entry(int id, bool integer) {
        if (t_ == b_.tokenSlots_.size()) {
            Variables::TokenEntry* e = b_.variables_.tokenEntry(id);
            if (integer) e->type = TOKEN_TYPE_INT;
            b_.tokenSlots_.push_back(e);
        }
        return b_.tokenSlots_[t_++];
    }

    WorldBinding& b_;
    // Positions reached in varSlots_ and tokenSlots_ during the current publish.
    std::size_t v_ = 0, t_ = 0;
};

// Accepts only ids 335 and 331, storing the first value in tokens 277 and 273. Reception then
// stays failed while either token is nonzero, so both must be 0 to clear it. Any other id, null
// values or a count below 1 change nothing.
void WorldBinding::RadioFailures::setValue(std::int32_t id, const std::int32_t* values, std::int32_t count) {
    if (!values || count < 1) return;
    if (id == 335)
        variables_.setTokenInt(277, values[0]);
    else if (id == 331)
        variables_.setTokenInt(273, values[0]);
    else
        return;
    reception_.failed = variables_.token(277) != 0 || variables_.token(273) != 0;
}

WorldBinding::WorldBinding(World& world, Variables& variables, KeyEvents& keyEvents, FsuipcStore& fsuipc,
                           Joysticks& joysticks)
    : world_(world), variables_(variables), fsuipc_(fsuipc), joysticks_(joysticks),
      failures_(variables, world.reception) {
    // Both callbacks hold this pointer, so the binding has to outlive the key-event listener and
    // the store's onWrite.
    keyEvents.addListener([this](std::uint32_t event, std::uint32_t value) { world_.keyEvent(event, value); });
    fsuipc.onWrite = [this](std::uint32_t offset, std::uint32_t size) { fsuipcWritten(offset, size); };
    // Both failure tokens start cleared before the first publish.
    variables.setTokenInt(277, 0);
    variables.setTokenInt(273, 0);
    // The first publish fills varSlots_ and tokenSlots_, so every later publish writes only
    // through the cached pointers.
    publish();
}

void WorldBinding::fsuipcWritten(std::uint32_t offset, std::uint32_t size) {
    ControlsState& c = world_.controls.state;
    auto axis = [&](std::uint32_t at) { return std::clamp<int>(fsuipc_.read16(at), -Controls::kAxisMax, Controls::kAxisMax); };
    // Throttles are scaled but not clamped: a stored 8192 sets the lever to 0.5 and 16384 sets it
    // to 1.0. The axes below are clamped to ±kAxisMax.
    if (overlaps(offset, size, FSUIPC_THROTTLE_1)) world_.engines.setLever(0, fsuipc_.read16(FSUIPC_THROTTLE_1) / 16384.0);
    if (overlaps(offset, size, FSUIPC_THROTTLE_2)) world_.engines.setLever(1, fsuipc_.read16(FSUIPC_THROTTLE_2) / 16384.0);
    if (overlaps(offset, size, FSUIPC_ELEVATOR)) c.elevator = axis(FSUIPC_ELEVATOR);
    if (overlaps(offset, size, FSUIPC_AILERON)) c.aileron = axis(FSUIPC_AILERON);
    if (overlaps(offset, size, FSUIPC_TRIM)) c.trim = axis(FSUIPC_TRIM);
}

void WorldBinding::readJoystick() {
    platform::os::JoyInfoEx info{};
    // A failed read clears joystickSeen_, so the next successful read applies both axes whether or
    // not they moved.
    if (!joysticks_.read(0, info)) {
        joystickSeen_ = false;
        return;
    }
    // The stick moves the surfaces when it moves, as the simulator's axis
    // events do; an axis the autopilot has taken over is left alone.
    if (joystickSeen_ && info.x == joystickX_ && info.y == joystickY_) return;
    // Bit 0x01 frees the elevator and 0x02 the ailerons; the byte is read only when the stick has
    // moved.
    const std::uint8_t disconnect = [&] {
        std::uint8_t b = 0;
        fsuipc_.read(FSUIPC_AXIS_DISCONNECT, 1, &b);
        return b;
    }();
    ControlsState& c = world_.controls.state;
    // Only an axis that changed is written, so a stick held still does not overwrite a value set
    // through FSUIPC or a command.
    if (!(disconnect & 0x01) && (!joystickSeen_ || info.y != joystickY_)) c.elevator = axisFromJoystick(info.y);
    if (!(disconnect & 0x02) && (!joystickSeen_ || info.x != joystickX_)) c.aileron = axisFromJoystick(info.x);
    // Positions are stored even for a disconnected axis, so reconnecting moves nothing until the
    // stick moves again.
    joystickSeen_ = true;
    joystickX_ = info.x;
    joystickY_ = info.y;
}

void WorldBinding::frame(double seconds, bool paused, double simTime) {
    // The joystick is read first so this step uses the latest stick, and publish runs after the
    // step so the module reads the advanced state. While paused the world is not stepped, but
    // publish and sampling still run.
    readJoystick();
    if (!paused) world_.advance(seconds);
    publish();
    quantities.sample(world_);
    // A row is written only when the trace is open and due at simTime; without readCockpit the row
    // gets a default-constructed CockpitRow.
    if (trace.isOpen() && trace.due(simTime)) {
        CockpitRow cockpit;
        if (readCockpit) readCockpit(cockpit);
        trace.row(simTime, world_, cockpit);
    }
}

void WorldBinding::refresh() {
    world_.receive();
    publish();
}

void WorldBinding::publish() {
    const World& w = world_;
    const FlightState& s = w.flight.state;
    const AirData air = w.air();
    const ControlsState& c = w.controls.state;
    Writer out(*this);

    // Air data and attitude (pitch nose down and bank left wing down positive).
    out.var(23, 0, s.groundSpeed);
    // Mach is derived from true airspeed and the local speed of sound, and calibrated airspeed is
    // then derived from Mach and the pressure ratio.
    const double mach = s.trueAirspeed / air.speedOfSound;
    out.var(24, 0, s.trueAirspeed);
    out.var(25, 0, Atmosphere::casFromMach(mach, air.pressureRatio));
    out.var(29, 0, mach);
    // Pitch and bank are written to indices 0, 1 and 2, each negated.
    for (int i = 0; i <= 2; ++i) {
        out.var(52, i, -s.pitch);
        out.var(53, i, -s.bank);
    }
    out.var(57, 0, air.pressureAltitude);
    out.var(68, 0, s.turnRate);
    out.var(156, 0, s.alpha);
    out.var(175, 0, w.weight);
    out.var(447, 0, air.temperature);
    out.var(457, 0, air.temperature);
    out.var(455, 0, air.staticPressure * kMbarPerPsi);
    out.var(456, 0, w.atmosphere.state.qnh);
    out.var(542, 0, s.loadFactor);
    out.var(583, 0, s.altitude);
    out.var(591, 0, w.magneticTrack());
    out.var(592, 0, s.track);
    // Ground elevation is written in metres times 256: 1000 ft gives 1000 × 0.3048 × 256 =
    // 78028.8.
    out.token(2, s.groundElevation * kMetresPerFoot * 256);
    out.tokenInt(60, s.onGround ? 1 : 0);
    // Feet per minute become feet per second, then metres times 256: 600 ft/min gives 10 × 0.3048
    // × 256 = 780.288.
    out.token(65, s.verticalSpeed / 60 * kMetresPerFoot * 256);
    out.token(71, s.position.latitude / 360 * 4.0007e7);
    out.token(72, s.position.longitude / 360 * 281474976710656.0);
    out.token(73, s.altitude * kMetresPerFoot);
    out.token(75, w.altimeterSetting);
    out.token(76, w.altimeterSetting * 0.02953);
    out.token(81, w.magneticHeading());
    out.token(82, w.variation);
    out.token(86, s.heading);
    out.token(343, w.atmosphere.state.windKnots);
    out.token(344, w.atmosphere.state.windFrom);
    out.token(551, s.velocityAlong);
    out.token(552, s.velocityAcross);
    // Height above the ground, in metres.
    out.token(614, (s.altitude - s.groundElevation) * kMetresPerFoot);

    // Engines, by engine index.
    const EngineState& e1 = w.engines.engine[0];
    const EngineState& e2 = w.engines.engine[1];
    // sides writes engine 1 at index 1 and engine 2 at index 2.
    out.sides(240, e1.antiIce, e2.antiIce);
    out.sides(246, e1.oilTemperature, e2.oilTemperature);
    out.sides(247, e1.oilPressure() * kMbarPerPsi, e2.oilPressure() * kMbarPerPsi);
    out.sides(248, Engines::kOilQuantity, Engines::kOilQuantity);
    out.sides(250, 100, 100);  // hydraulic reservoirs, by system
    out.sides(264, e1.combustion, e2.combustion);
    out.sides(271, e1.lever, e2.lever);
    out.sides(272, e1.valve, e2.valve);
    out.sides(274, e1.starter, e2.starter);
    out.sides(275, e1.egt, e2.egt);
    out.sides(283, e1.running, e2.running);
    out.sides(311, e1.n1, e2.n1);
    out.sides(312, e1.n2, e2.n2);
    out.sides(318, e1.egt, e2.egt);
    out.sides(325, e1.fuelFlow, e2.fuelFlow);
    out.sides(329, e1.vibration(), e2.vibration());
    out.sides(330, e1.startToggle, e2.startToggle);

    // Fuel: gallons at 6.7 lb, levels in percent of capacity.
    out.var(348, 0, w.fuel.levelPercent(Fuel::CENTRE));
    out.var(357, 0, w.fuel.levelPercent(Fuel::TANK1));
    out.var(367, 0, w.fuel.levelPercent(Fuel::TANK2));
    out.sides(388, w.fuel.selector[0], w.fuel.selector[1]);
    // Token 303 takes tank 2 and token 304 takes tank 1.
    out.token(303, w.fuel.gallons(Fuel::TANK2));
    out.token(304, w.fuel.gallons(Fuel::TANK1));
    out.token(305, w.fuel.gallons(Fuel::CENTRE));
    out.token(306, Fuel::kPoundsPerGallon);

    // Controls.
    out.var(95, 0, c.flapDetent);
    out.tokenInt(313, c.aileron);
    out.tokenInt(317, c.elevator);
    out.tokenInt(318, c.trim);
    out.tokenInt(320, c.brakeLeft);
    out.tokenInt(321, c.brakeRight);
    out.tokenInt(323, c.parkingBrake);
    out.tokenInt(324, c.spoilersArmed);
    out.tokenInt(325, c.spoilerLever);
    // Tokens 326 and 327 both carry the spoiler position.
    out.tokenInt(326, c.spoilerPosition);
    out.tokenInt(327, c.spoilerPosition);
    out.tokenInt(329, c.flapLever);
    out.tokenInt(331, c.gearHandle);
    out.tokenInt(332, c.gear[0]);
    out.tokenInt(333, c.gear[1]);
    out.tokenInt(334, c.gear[2]);
    out.token(907, c.flapAngle);

    // Radios and what they receive, by side.
    const RadioSide& r1 = w.radios.side[0];
    const RadioSide& r2 = w.radios.side[1];
    const NavReceiver& n1 = w.reception.side[0];
    const NavReceiver& n2 = w.reception.side[1];
    out.sides(471, r1.navIdent, r2.navIdent);
    out.sides(473, r1.adfIdent, r2.adfIdent);
    out.sides(476, r1.comActive, r2.comActive);
    out.sides(477, r1.comStandby, r2.comStandby);
    out.var(479, 1, w.radios.transponder);
    out.sides(482, r1.adf, r2.adf);
    out.sides(485, n1.adfSignal, n2.adfSignal);
    out.sides(486, n1.adfBearing, n2.adfBearing);
    out.sides(489, r1.navActive, r2.navActive);
    out.sides(490, r1.navStandby, r2.navStandby);
    out.sides(491, n1.signal, n2.signal);
    out.sides(495, n1.navValid, n2.navValid);
    out.sides(496, n1.localizerValid, n2.localizerValid);
    out.sides(497, n1.dmeValid, n2.dmeValid);
    out.sides(498, n1.hasGlideslope, n2.hasGlideslope);
    out.sides(499, n1.flags, n2.flags);
    out.sides(500, n1.variation, n2.variation);
    out.sides(501, n1.radial, n2.radial);
    out.sides(503, n1.localizerCourse, n2.localizerCourse);
    // The glideslope angle is scaled by 131072: 3 degrees gives 393216.
    out.sides(504, n1.glideslopeAngle * 131072, n2.glideslopeAngle * 131072);
    out.sides(506, n1.deviation, n2.deviation);
    out.sides(507, n1.glideslopeDeviation, n2.glideslopeDeviation);
    out.sides(508, n1.toFrom, n2.toFrom);
    out.sides(509, n1.glideslopeValid, n2.glideslopeValid);
    out.sides(510, r1.course, r2.course);
    // DME distance is converted from nautical miles to feet.
    out.sides(511, n1.dmeDistance * kFeetPerNm, n2.dmeDistance * kFeetPerNm);
    out.sides(512, n1.dmeSpeed, n2.dmeSpeed);
    // The received idents are text tokens; rewritten only when they change.
    const int identTokens[2] = {47, 56};
    // idents_ holds the last text written. A token is rewritten when its ident differs or when
    // tokenText reports no text for it.
    for (int i = 0; i < 2; ++i) {
        const std::string& ident = w.reception.side[i].ident;
        if (ident != idents_[i] || !variables_.tokenText(identTokens[i])) {
            idents_[i] = ident;
            variables_.setTokenText(identTokens[i], ident);
        }
    }
}

}  // namespace host
