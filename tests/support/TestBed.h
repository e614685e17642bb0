#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/LinkedModule.h"
#include "host/Module.h"
#include "host/Simulator.h"
#include "module/Aircraft.h"

using host::linkedModule;

// A fresh simulator folder under /tmp, removed again at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }
    // Writes a file below the folder (slashes; directories are created).
    void write(const std::string& relative, const std::string& content) const;
    std::string read(const std::string& relative) const;

private:
    std::string path_;
};

// The stand-in simulator with the module attached, and a small builder for
// starting states. Each bed has its own simulator folder.
class TestBed {
public:
    explicit TestBed(const host::ModuleHandle& module = linkedModule());
    ~TestBed();

    host::Simulator& sim() { return *sim_; }
    // The root object of the linked module (null for a loaded build or before init).
    Aircraft* aircraft() const;
    IAircraft* root() const { return sim_->aircraft(); }
    const TempFolder& folder() const { return folder_; }

    // The simulator folder's navigation database, before the first tick:
    // none at all, or a copy of another file (a host path).
    TestBed& withoutNavDatabase();
    TestBed& navDatabase(const std::string& file);

    // Writes a preference into the module's preferences file before the first tick.
    TestBed& preference(const std::string& section, const std::string& key, const std::string& value);

    // Starting states, called before start(). Each sets what the simulator
    // and the preferences provide; start() then runs the first tick and sets
    // the switches a crew would, in the order asked. A state that needs a
    // system the module does not have yet is set all the same and comes to
    // life when that system arrives (see each line).
    TestBed& coldAndDark();  // startup mode 0: battery off, nothing powered
    TestBed& batteryOn();    // cold and dark, then the battery guard closed and the battery on line
    // Battery on and parked; ground power asked for, a minute for the ground
    // crew, then its switch ON.
    TestBed& groundPowerConnected();
    TestBed& apuRunning();      // startup mode 1; keeps running once the fuel system feeds it
    TestBed& enginesRunning();  // startup mode 2 with both engines burning at idle in the simulator
    // The simulator's world (host/world/) before the first tick:
    TestBed& onGround();        // standing still where the aircraft is
    // Standing still on a runway, gear down, brakes released.
    TestBed& onRunway(double latitude = 47, double longitude = 8, double heading = 0, double elevation = 0);
    // Standing with the parking brake set and both engines stopped.
    TestBed& parked();
    // Level at an indicated airspeed and altitude, trimmed hands off, heading
    // north, engines running (startup mode 2).
    TestBed& inAir(double knots, double feet, double heading = 0);
    // The tanks' contents, in pounds.
    TestBed& fuel(double tank1, double tank2, double centre = 0);
    // Makes the module's random draws repeatable with this seed.
    TestBed& randomSeed(std::uint32_t seed);

    TestBed& start();
    TestBed& runFor(double seconds);
    // Frames of random length (20 to 200 ms), each followed by a timer call;
    // after each, each(its length) says whether to go on.
    TestBed& runUneven(double seconds, unsigned seed = 1, const std::function<bool(double)>& each = nullptr);
    TestBed& frame(double seconds);
    TestBed& pause(bool on);

    std::vector<std::string> logLines() const;
    void detach();

private:
    TestBed& afterFirstTick(std::function<void(TestBed&)> action);

    bool stateAsked_ = false;  // a starting state was asked for: start() runs the first tick
    std::vector<std::function<void(TestBed&)>> setup_;
    TempFolder folder_;
    std::unique_ptr<host::Simulator> sim_;
    bool attached_ = false;
};
