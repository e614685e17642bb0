#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/AudioStream.h"
#include "host/CockpitReadout.h"
#include "host/Desktop.h"
#include "host/FlightFiles.h"
#include "host/FsuipcStore.h"
#include "host/McpKit.h"
#include "host/GpsPlan.h"
#include "host/HostLog.h"
#include "host/Joysticks.h"
#include "host/KeyEvents.h"
#include "host/Module.h"
#include "host/Panel.h"
#include "host/RadarGauge.h"
#include "host/SimDate.h"
#include "host/Variables.h"
#include "host/world/NavaidSource.h"
#include "host/world/World.h"
#include "host/world/WorldBinding.h"
#include "platform/sim/SimTypes.h"

class IAircraft;

namespace host {

// The stand-in simulator: fills the module's import table and coordinates the
// stores that keep what the module reads and sets (variables, key events, the
// desktop with its windows, keyboard and timers, saved flights, joysticks,
// FSUIPC) and its world (the air, the flight, engines, fuel, controls and
// radios). It steps them in simulated time: frames at the tick rate (the 18 Hz
// counter, token 1, and the simulator time, token 604; the world moves in each
// frame that is not paused) and the module's 50 ms timer between them. One
// simulator is active at a time.
class Simulator {
public:
    // root: the directory that stands for the simulator's folder.
    explicit Simulator(const std::string& root);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    static Simulator* current() { return current_; }

    // Fills every import-table entry, then calls the module's initialisation.
    void attach(const ModuleHandle& module);
    // The module's shutdown, once for each attach.
    void detach();
    const ModuleHandle& module() const { return module_; }
    IAircraft* aircraft() const;

    // The start notification the timer waits for.
    void start();
    bool started() const { return started_; }

    // Simulated time: frames at the tick rate, the timer every 50 ms between
    // (or uneven frames, below). After each timer call goOn, when given, says
    // whether to go on; the time run is returned.
    double runFor(double seconds, const std::function<bool()>& goOn = {});
    // From now on runFor runs frames of uneven length from a seeded sequence:
    // 20 to 200 ms, every tenth or so a frame in which no time passes, the
    // timer once after each.
    void setUnevenFrames(std::uint32_t seed);
    // One simulator frame of the given length (0 keeps the time), then one
    // timer call.
    void frame(double seconds);
    void fireTimer() {
        desktop_.fireTimers();
        if (afterTimer) afterTimer();
    }
    // Called after every timer call, whatever runs the time (a scenario's
    // run or wait, runFor, frame): a watch kept over a whole flight.
    std::function<void()> afterTimer;
    double simTime() const { return simTime_; }
    double frameRate = 18.0;
    static constexpr double kTimerPeriod = 0.05;  // s, the module's timer

    void setPaused(bool paused) { state_.paused = paused ? 1 : 0; }
    bool paused() const { return state_.paused != 0; }
    void setSoundOn(bool on) { state_.soundOn = on ? 1 : 0; }
    bool soundOn() const { return state_.soundOn != 0; }
    // The state block's 16-bit word that the panel lighting reads; 0 unless set.
    void setStateWord(std::uint16_t word) { state_.stateWord = word; }
    std::uint16_t stateWord() const { return state_.stateWord; }
    // What the module's sounds play, from now on, mixed in simulated time
    // and written to path as it plays. A folder without sound files would
    // give a recording of silence: at start that is said once in the log,
    // and the file goes.
    bool recordAudio(const std::string& path, std::string& error);
    // Ends the recording whole; false with the reason a write failed.
    bool finishAudio(std::string& error);

    // Makes the module's random generator repeatable: every seeding uses this
    // seed from now on, whatever the module seeds it with.
    void setRandomSeed(std::uint32_t seed);

    // Saved flights: the world's own sections (host/SavedWorld.h) and the
    // module's, announced to it.
    bool saveFlight(const std::string& path, std::string& error) { return flightFiles_.save(path, error); }
    bool loadFlight(const std::string& path, std::string& error) { return flightFiles_.load(path, error); }
    // Where the next frame and the module's next timer call stand from now,
    // in seconds: a flight resumed with them interleaves its frames and the
    // module's ticks as the run that saved it did.
    double frameDue() const { return nextFrameAt_ - wallTime_; }
    double timerDue() const { return nextTimerAt_ - wallTime_; }
    void setDue(double frame, double timer) {
        nextFrameAt_ = wallTime_ + frame;
        nextTimerAt_ = wallTime_ + timer;
    }

    // The stores.
    Variables& variables() { return variables_; }
    const Variables& variables() const { return variables_; }
    KeyEvents& keyEvents() { return keyEvents_; }
    Desktop& desktop() { return desktop_; }
    Joysticks& joysticks() { return joysticks_; }
    FsuipcStore& fsuipc() { return fsuipc_; }
    McpKit& mcpKit() { return mcpKit_; }  // the device kit with its virtual MCP unit
    HostLog& log() { return log_; }
    SimDate& date() { return date_; }
    GpsPlan& gps() { return gps_; }
    // The gauges that draw the displays, one surface each.
    Panel& panel() { return panel_; }
    // The file the folder's navigation database was built from, as a `navdb`
    // line named it; empty for the folder's own. Saved flights carry it.
    std::string navDatabaseName;
    // While set, the panel steps every display once a frame (Panel::stepDisplays),
    // paused or not, after the world and the outside gauges; a scenario runs so.
    bool displaysStepped = false;
    // The GPS module "FS9GPS" offered by the panel services (from the start),
    // or taken away.
    void setGpsPresent(bool present);
    // The traffic service "ITrafficInfo" (offered from the start).
    void setTrafficPresent(bool present);
    World& world() { return world_; }
    // The outside weather-radar gauge (off until switched on).
    RadarGauge& radar() { return radar_; }
    // The world's tie to the stores: publish() after changing the world
    // between frames; its quantities and trace.
    WorldBinding& worldBinding() { return binding_; }

    // The simulator's internal data of the user's aircraft, which the module
    // reads and writes in place (the world's).
    SimAircraftData& aircraftData() { return world_.data(); }

    // The radio stations the simulator's receivers find besides those a
    // scenario defines (the navigation database's; none until set).
    void setNavaids(std::shared_ptr<const NavaidSource> source) {
        navaids_ = std::move(source);
        world_.reception.database = navaids_.get();
    }
    const NavaidSource* navaids() const { return navaids_.get(); }
    // The radios' stations and the ground's runways from the navigation
    // database in the simulator folder (Kovrant/Nd/nd.mdb), when it holds
    // one; a database that does not open is logged and gives none.
    void useFolderDatabase();

    // What the weather service (table 0x1C) answers: a record whose layer
    // holds the world's temperature at the point asked, a record without a
    // layer, or no record. The wind it answers is the world's.
    enum class WeatherAnswer { Layer, NoLayer, None };
    void setWeatherAnswer(WeatherAnswer answer) { weatherAnswer_ = answer; }

    // The simulator's tables hold plain function pointers; these reach the
    // current simulator (SimulatorTables.cpp).
    struct Tables;

private:
    friend struct Tables;

    static inline Simulator* current_ = nullptr;

    void fillTables();
    void notify(std::uint32_t code, std::uint32_t event, void* data);
    void advanceFrame(double seconds);
    void setWallTime(double seconds);
    void dropSilentRecording();
    double nextUnevenFrame();

    HostLog log_;
    Variables variables_{log_};
    KeyEvents keyEvents_;
    Desktop desktop_;
    FlightFiles flightFiles_;
    Joysticks joysticks_;
    FsuipcStore fsuipc_;
    McpKit mcpKit_;
    SimDate date_;
    GpsPlan gps_;
    Panel panel_;
    RadarGauge radar_{variables_};
    World world_;
    WorldBinding binding_{world_, variables_, keyEvents_, fsuipc_, joysticks_};
    CockpitReadout cockpit_;
    std::unique_ptr<AudioStream> audio_;

    ModuleHandle module_;
    int attachCount_ = 0;
    double simTime_ = 0;
    double nextFrameAt_ = 0;
    double nextTimerAt_ = kTimerPeriod;
    double wallTime_ = 0;
    bool started_ = false;
    bool uneven_ = false;
    std::uint64_t unevenState_ = 0;
    std::vector<std::pair<std::uint32_t, NotificationCallback>> notifications_;

    SimStateBlock state_{};
    PanelServices panels_{};
    SimCoreServices core_{};
    FlightFileServices flightFileTable_{};
    AircraftDataServices aircraftDataServices_{};
    JoystickGate joystickGate_{};
    SimPositionServices positions_{};
    SimWeatherServices weather_{};
    WeatherAnswer weatherAnswer_ = WeatherAnswer::Layer;
    SimWeatherLayer weatherLayer_{};
    SimWeatherRecord weatherRecord_{};
    std::uint8_t unusedTables_[6][64]{};
    std::shared_ptr<const NavaidSource> navaids_;
};

}  // namespace host
