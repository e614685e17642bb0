/*
 * Stands in for the simulator around one loaded module. The constructor installs this object as
 * the platform's host, joystick source, FSUIPC server, kit and sound log target, and the
 * destructor removes them only if it is still current. attach points each of the module's import
 * entries at one of the simulator's tables and calls moduleInit. Time runs through runFor or
 * frame. Both advance the frame, the wall clock that drives sound, and the module's timer in one
 * order, either on a fixed schedule or with seeded uneven frames.
 */
#include "host/Simulator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "host/FlightMark.h"
#include "host/SavedWorld.h"
#include "host/SimSwitches.h"
#include "host/SoundLog.h"
#include "host/world/DbNavaidSource.h"
#include "module/IAircraft.h"
#include "platform/gfdev/GfDev.h"
#include "platform/os/Paths.h"
#include "platform/os/Random.h"
#include "platform/sound/Mixer.h"

namespace host {

namespace {

bool hasSoundFiles(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Any directory error ends the walk with false, so a missing folder counts as holding no
    // sounds. The extension is lowercased so ".WAV" counts too.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string extension = it->path().extension().string();
        for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (extension == ".wav" && it->is_regular_file(ec)) return true;
    }
    return false;
}
}  // namespace

Simulator::Simulator(const std::string& root)
    : flightFiles_([this](std::uint32_t event, FlightFileContext& context) {
          notify(NOTIFY_FLIGHT_FILE, event, &context);
      }) {
    current_ = this;
    platform::os::setSimulatorRoot(root);
    platform::os::setHost(&desktop_);
    platform::os::setJoystickSource(&joysticks_);
    platform::fsuipc::setServer(&fsuipc_);
    platform::gfdev::setKit(&mcpKit_);
    state_.soundOn = 1;
    // The mixer and sound log are process-wide, so what an earlier simulator left in them is
    // cleared before this one's sounds are logged.
    platform::sound::Mixer::instance().reset();
    SoundLog::instance().clear();
    platform::sound::Mixer::instance().onStart = [this](const std::string& file) {
        SoundLog::instance().add(simTime_, file);
    };
    // The first fixed frame falls one frame period after time zero, not at zero.
    nextFrameAt_ = 1.0 / frameRate;
    fillTables();
    binding_.readCockpit = [this](CockpitRow& row) { cockpit_.read(*this, row); };
    flightFiles_.writeWorld = [this](FlightDocument& doc) {
        saveFlightMark(*this, doc);
        saveWorld(*this, doc);
    };
    flightFiles_.readWorld = [this](const FlightDocument& doc, const std::string& path, std::string& error) {
        // The build check runs first, and a failure in either step returns false with the error
        // from that step. A plan-database warning is only logged and does not fail the load.
        if (!checkFlightBuild(*this, doc, error) || !restoreWorld(*this, doc, error)) return false;
        const std::string warning = planDatabaseWarning(doc, path);
        if (!warning.empty()) log_.add(warning);
        return true;
    };
    // The unpin clears any pinned seed left by an earlier simulator. setRandomSeed pins it again.
    platform::os::unpinRandomSeed();
    addSimulatorSwitches(*this);
    setGpsPresent(true);
    setTrafficPresent(true);
}

void Simulator::setGpsPresent(bool present) {
    variables_.setSimInterface("FS9GPS", present ? static_cast<SimGpsModule*>(&gps_) : nullptr);
}

void Simulator::setTrafficPresent(bool present) {
    variables_.setSimInterface(platform::sim::TRAFFIC_SERVICE_NAME,
                               present ? static_cast<platform::sim::ITrafficProvider*>(&world_.traffic) : nullptr);
}

Simulator::~Simulator() {
    // The module's library belongs to whoever loaded it.
    while (attachCount_ > 0) detach();
    // The tables die with the simulator: leave the module no pointers to them.
    if (module_.imports)
        for (ImportEntry* e = module_.imports; e->moduleId != 0; ++e) e->table = nullptr;
    // A newer simulator may have replaced this one as current. Its hooks are left alone then.
    if (current_ == this) {
        current_ = nullptr;
        platform::sound::Mixer::instance().onStart = nullptr;
        platform::os::setHost(nullptr);
        platform::os::setJoystickSource(nullptr);
        platform::fsuipc::setServer(nullptr);
        platform::gfdev::setKit(nullptr);
        platform::os::unpinRandomSeed();
    }
}

void Simulator::attach(const ModuleHandle& module) {
    if (!module.linkage || !module.imports) throw std::runtime_error("no module to attach");
    // Attaching the module that is already attached again is allowed. It runs moduleInit once more
    // and needs one more detach.
    if (module_.linkage && module_.linkage != module.linkage) throw std::runtime_error("another module is attached");
    module_ = module;
    int unused = 0;
    // The import list ends at an entry whose moduleId is 0. Ids the simulator does not serve take
    // the entries of unusedTables_ in turn, wrapping after the sixth.
    for (ImportEntry* e = module.imports; e->moduleId != 0; ++e) {
        switch (e->moduleId) {
            case PANELS_MODULE: e->table = &panels_; break;
            case SIM_CORE_MODULE: e->table = &core_; break;
            case SIM_STATE_MODULE: e->table = &state_; break;
            case FLIGHT_FILE_MODULE: e->table = &flightFileTable_; break;
            case AIRCRAFT_DATA_MODULE: e->table = &aircraftDataServices_; break;
            case JOYSTICK_GATE_MODULE: e->table = &joystickGate_; break;
            case POSITION_MODULE: e->table = &positions_; break;
            case WEATHER_MODULE: e->table = &weather_; break;
            default: e->table = unusedTables_[unused++ % 6]; break;
        }
    }
    ++attachCount_;
    module.linkage->moduleInit();
}

void Simulator::detach() {
    // Calling detach with nothing attached does nothing, so the destructor's loop and extra calls
    // cannot underflow attachCount_.
    if (attachCount_ <= 0 || !module_.linkage) return;
    --attachCount_;
    module_.linkage->moduleDeinit();
}

IAircraft* Simulator::aircraft() const {
    return module_.linkage && module_.linkage->getAircraft ? module_.linkage->getAircraft() : nullptr;
}

void Simulator::notify(std::uint32_t code, std::uint32_t event, void* data) {
    // A callback may register or unregister others while it runs.
    auto copy = notifications_;
    for (const auto& n : copy)
        if (n.first == code) n.second(event, data);
}

void Simulator::start() {
    // The module reads its sounds at its first tick: the folder holds what it will play.
    if (!started_) dropSilentRecording();
    started_ = true;
    notify(NOTIFY_SIM_STARTED, 0, nullptr);
}

void Simulator::setRandomSeed(std::uint32_t seed) { platform::os::pinRandomSeed(seed); }

void Simulator::advanceFrame(double seconds) {
    // The simulator's clock and tick go on while it is paused; the module
    // tells a paused frame by the pause flag. The world stands still then;
    // it moves before the tokens that show its time.
    simTime_ += seconds;
    binding_.frame(seconds, paused(), simTime_);
    variables_.setToken(SIM_TIME_TOKEN, simTime_);
    variables_.setToken(SIM_TICK_TOKEN, variables_.token(SIM_TICK_TOKEN) + 1);
    // The panel's outside gauges: the radar's own step, then their call that
    // lets the aircraft's systems serve them, once a frame.
    radar_.frame(paused() ? 0 : seconds);
    IAircraft* root = aircraft();
    if (root) root->notifySystems();
    if (displaysStepped) panel_.stepDisplays(root);
}

void Simulator::setWallTime(double seconds) {
    // Sound plays in the host's time, which goes on while the simulator is paused.
    if (seconds > wallTime_) platform::sound::Mixer::instance().advance(seconds - wallTime_);
    wallTime_ = seconds;
    desktop_.wallClockMs = std::uint32_t(std::llround(wallTime_ * 1000.0));
}

// One frame followed by one timer call, at the same wall-clock step. This is the unit that the
// uneven schedule uses.
void Simulator::frame(double seconds) {
    advanceFrame(seconds);
    setWallTime(wallTime_ + seconds);
    fireTimer();
}

void Simulator::setUnevenFrames(std::uint32_t seed) {
    uneven_ = true;
    unevenState_ = seed;
}

double Simulator::nextUnevenFrame() {
    // splitmix64: the same sequence from a seed on every machine and library.
    std::uint64_t z = (unevenState_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // About one frame in ten is zero length. The rest are spread evenly over 20 to 200 ms, since
    // the top 53 bits over 2^53 give a fraction in [0, 1).
    if (z % 10 == 0) return 0;
    return 0.020 + 0.180 * double(z >> 11) / double(1ull << 53);
}

double Simulator::runFor(double seconds, const std::function<bool()>& goOn) {
    if (uneven_) {
        double done = 0;
        // The 1e-9 margin keeps rounding from adding a vanishing extra frame. The last frame is
        // cut to what remains, so done equals seconds unless goOn stops the loop.
        while (done < seconds - 1e-9) {
            const double dt = std::min(nextUnevenFrame(), seconds - done);
            frame(dt);
            done += dt;
            if (goOn && !goOn()) break;
        }
        return done;
    }
    const double start = wallTime_;
    const double end = wallTime_ + seconds;
    const double framePeriod = 1.0 / frameRate;
    // After uneven running, or a wall clock set from outside, a schedule in the past restarts one
    // period after now instead of firing a burst of catch-up frames.
    if (nextFrameAt_ < wallTime_) nextFrameAt_ = wallTime_ + framePeriod;
    if (nextTimerAt_ < wallTime_) nextTimerAt_ = wallTime_ + kTimerPeriod;
    while (true) {
        double next = std::min(nextFrameAt_, nextTimerAt_);
        if (next > end + 1e-9) break;
        setWallTime(next);
        // When a frame and a timer fall due at the same instant, the frame is advanced first, so
        // the timer sees that frame's state.
        if (nextFrameAt_ <= next) {
            advanceFrame(framePeriod);
            nextFrameAt_ += framePeriod;
        }
        if (nextTimerAt_ <= next) {
            fireTimer();
            nextTimerAt_ += kTimerPeriod;
            // The stop is checked only after timer calls, so a run ends on a timer call and never
            // partway through the frame loop.
            if (goOn && !goOn()) return wallTime_ - start;
        }
    }
    // With no event left before end, the wall clock still reaches end, so sound advances for the
    // whole span.
    setWallTime(end);
    return seconds;
}

void Simulator::useFolderDatabase() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The folder database is used only when its file exists. Otherwise the world's current
    // stations and runways stay.
    if (!fs::exists(fs::path(platform::os::simulatorRoot()) / "Kovrant" / "Nd" / "nd.mdb", ec)) return;
    auto database = std::make_shared<DbNavaidSource>();
    if (!database->isOpen()) log_.add("no radio stations: " + database->error());
    world_.runways.setDatabase(database->runways());
    setNavaids(database);
}

bool Simulator::recordAudio(const std::string& path, std::string& error) {
    constexpr std::uint32_t RECORDING_RATE = 22050;
    auto stream = std::make_unique<AudioStream>();
    if (!stream->open(path, RECORDING_RATE, error)) return false;
    // audio_ is replaced only after the file opens, so a failed open leaves any earlier recording
    // running.
    audio_ = std::move(stream);
    platform::sound::Mixer::instance().startRecording(
        RECORDING_RATE, [this](const float* samples, std::size_t frames) { audio_->write(samples, frames); });
    return true;
}

bool Simulator::finishAudio(std::string& error) {
    // With no recording, finishing succeeds. audio_ is reset even when close fails, so a second
    // call returns true.
    if (!audio_) return true;
    platform::sound::Mixer::instance().stopRecording();
    const bool ok = audio_->close(error);
    audio_.reset();
    return ok;
}

void Simulator::dropSilentRecording() {
    // The check runs only while recording. Sound files anywhere under the folder, at any depth,
    // keep the recording.
    if (!audio_ || hasSoundFiles(platform::os::toHostPath(MODULE_SOUND_FOLDER))) return;
    log_.add("no sound files in " + platform::os::toHostPath(MODULE_SOUND_FOLDER) +
             ": the recording would be silence, so " + audio_->path() +
             " is not written (put the aircraft's wave files there, or `sound tone` them before start)");
    platform::sound::Mixer::instance().stopRecording();
    audio_->discard();
    audio_.reset();
}

}  // namespace host
