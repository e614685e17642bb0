#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/Image.h"
#include "platform/sim/WeatherRadar.h"

namespace host {

class Variables;

// An outside weather-radar gauge on the simulator's panel: while on, it offers
// its control record, its picture handle and its status record as named
// variables. Each frame its beam sweeps from 0° up to 180° and starts again
// at 0°, and it takes a waiting request (copies it and clears the flag). Its
// picture is one loaded from a PNG file; none until one is.
class RadarGauge {
public:
    static constexpr double SWEEP_END = 180;     // degrees
    static constexpr double DEFAULT_SWEEP = 90;  // degrees per second

    explicit RadarGauge(Variables& variables);
    ~RadarGauge();
    RadarGauge(const RadarGauge&) = delete;
    RadarGauge& operator=(const RadarGauge&) = delete;

    void setOn(bool on);
    bool on() const { return on_; }
    void setSweepRate(double degreesPerSecond) { sweepRate_ = degreesPerSecond; }  // 0 holds the beam
    void setBeam(double degrees);
    std::int32_t beam() const { return beamAngle_; }
    // False, with the reason, when the file is no picture; the old one stays.
    bool loadPicture(const std::string& path, std::string& error);
    void setPicture(std::unique_ptr<platform::gfx::Bitmap> picture);
    void dropPicture() { setPicture(nullptr); }  // the handle reads null
    platform::gfx::Image* picture() const { return exported_; }

    // One frame of the simulator: the beam moves, a waiting request is taken.
    void frame(double seconds);

    // The last request taken, and how many were.
    const platform::sim::RadarControl& request() const { return taken_; }
    int requestsTaken() const { return requests_; }

    // The records as a client reaches them, for the tests of its clients.
    platform::sim::RadarControl& control() { return control_; }
    platform::sim::RadarStatus& status() { return status_; }

private:
    Variables& variables_;
    bool on_ = false;
    platform::sim::RadarControl control_{};
    platform::sim::RadarStatus status_{};
    std::int32_t beamAngle_ = 0;
    double beamExact_ = 0;
    double sweepRate_ = DEFAULT_SWEEP;
    std::unique_ptr<platform::gfx::Bitmap> picture_;
    platform::gfx::Image* exported_ = nullptr;  // the handle the picture variable points to
    platform::sim::RadarControl taken_{};
    int requests_ = 0;
};

}  // namespace host
