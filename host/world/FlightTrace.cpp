/*
 * Writes the flight trace as CSV. header builds the column names once, open truncates the file and
 * writes them, due decides each frame whether a row is owed, and row formats one frame into a
 * reused buffer. Each value goes through a put overload that appends it and a comma, so the order
 * of the puts in row must match the header's column order.
 */
#include "host/world/FlightTrace.h"

#include <charconv>
#include <cmath>
#include <initializer_list>

#include "host/world/FlightQuantities.h"
#include "host/world/World.h"

namespace host {

namespace {

// std::to_chars with 17 significant digits uses no locale and is enough for a double to read back
// to the same bits: 0.1 comes out as 0.10000000000000001.
void put(std::string& line, double v) {
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 17);
    line.append(text, r.ptr);
    line += ',';
}

void put(std::string& line, std::uint64_t v) {
    char text[24];
    const auto r = std::to_chars(text, text + sizeof text, v);
    line.append(text, r.ptr);
    line += ',';
}

void put(std::string& line, int v) { put(line, double(v)); }

// The world's quantities the trace carries beyond its own columns.
constexpr const char* kQuantityColumns[][2] = {
    {"along", "along"},
    {"centreline", "centreline"},
    {"loc_dots", "loc dots"},
    {"gs_dots", "gs dots"},
    {"touchdown_sink", "touchdown sink"},
    {"touchdown_distance", "touchdown distance"},
    {"touchdown_offset", "touchdown offset"},
    {"touchdown_speed", "touchdown speed"},
};

}  // namespace

const char* FlightTrace::header() {
    // Built once and kept for the process, so the returned pointer stays valid. The column names
    // come from each pair's first element.
    static const std::string text = [] {
        std::string h =
            "time,latitude,longitude,altitude,height,ias,tas,mach,vs,heading,track,pitch,bank,alpha,n1_1,n1_2,"
            "flaps,gear,on_ground,elevator,aileron,trim,spoilers,brake_left,brake_right,parking_brake,throttle_1,"
            "throttle_2,flap_lever,speedbrake_lever,speedbrake_armed,gear_lever,key_events,key_hash,pitch_mode,"
            "roll_mode,armed_pitch_mode,armed_roll_mode,at_mode,cmd_a,cmd_b,fd_1,fd_2,master_caution,"
            "annunciators,exec,msg,cdu_hash";
        for (const auto& column : kQuantityColumns) h += std::string(",") + column[0];
        return h;
    }();
    return text.c_str();
}

bool FlightTrace::open(const std::string& path, std::string& error) {
    // Binary mode keeps each newline a single byte on every platform, so two runs' files compare
    // byte for byte.
    out_.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out_) {
        error = "cannot write the trace file '" + path + "'";
        return false;
    }
    out_ << header() << "\n";
    // This lies below any frame time, so the first frame after opening at a non-negative time gets
    // a row.
    nextRowAt_ = -1;
    return true;
}

bool FlightTrace::due(double time) {
    if (every_ <= 0) return true;
    // A frame that ends a hair before the multiple counts as on it.
    constexpr double SLACK = 1e-9;
    if (time + SLACK < nextRowAt_) return false;
    // The next row waits for the first multiple of every_ past this frame, not for time plus
    // every_, so uneven frames don't shift the grid. With every_ at 0.5, a frame at 0.7 sets 1.0,
    // and a frame at 1.2 then sets 1.5.
    nextRowAt_ = (std::floor((time + SLACK) / every_) + 1) * every_;
    return true;
}

void FlightTrace::row(double time, const World& w, const CockpitRow& c) {
    if (!out_.is_open()) return;
    const FlightState& s = w.flight.state;
    const ControlsState& k = w.controls.state;
    std::string& line = line_;
    line.clear();
    for (double v : {time, s.position.latitude, s.position.longitude, s.altitude, w.wheelHeight(),
                     w.indicatedAirspeed(), s.trueAirspeed, w.mach(), s.verticalSpeed, s.heading, s.track, s.pitch,
                     s.bank, s.alpha, w.engines.engine[0].n1, w.engines.engine[1].n1, k.flapAngle,
                     w.controls.gearExtension()})
        put(line, v);
    put(line, s.onGround ? 1 : 0);
    // Brake pressures are divided by kBrakeMax so they appear as fractions like the other
    // controls.
    for (double v : {w.controls.elevatorFraction(), w.controls.aileronFraction(), w.controls.trimFraction(),
                     w.controls.spoilerFraction(), k.brakeLeft / double(Controls::kBrakeMax),
                     k.brakeRight / double(Controls::kBrakeMax), k.parkingBrake / double(Controls::kBrakeMax),
                     w.engines.engine[0].lever, w.engines.engine[1].lever})
        put(line, v);
    for (int v : {k.flapDetent, k.spoilerLever, k.spoilersArmed, k.gearHandle}) put(line, v);
    put(line, c.keyEvents);
    put(line, c.keyEventHash);
    for (int v : {c.pitchMode, c.rollMode, c.armedPitchMode, c.armedRollMode, c.atMode, c.cmdA, c.cmdB, c.fd1, c.fd2,
                  c.masterCaution})
        put(line, v);
    put(line, std::uint64_t(c.annunciators));
    put(line, c.exec);
    put(line, c.msg);
    put(line, c.cduHash);
    for (const auto& column : kQuantityColumns) {
        // The result of value is ignored. v starts at 0, so the column holds 0 when value writes
        // nothing.
        double v = 0;
        // The quantity is looked up by the second element of the pair, the name FlightQuantities
        // knows.
        FlightQuantities::value(w, column[1], v);
        put(line, v);
    }
    // Every put ended with a comma, and the last one becomes the row's newline.
    line.back() = '\n';
    out_ << line;
}

void FlightTrace::close() {
    if (out_.is_open()) out_.close();
}

}  // namespace host
