/*
 * Gives each test a simulator in its own temporary folder with the module attached, and a builder
 * for its starting state. State methods write preferences and world values at once and mark that a
 * state was asked; those that need live systems queue actions instead. start() starts the
 * simulator and, only when a state was asked, runs 0.1 s so the systems exist, then runs the
 * queued actions in the order asked. The bed detaches on destruction, and its folder, declared
 * before the simulator, is removed after it.
 */
#include "tests/support/TestBed.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "fms/FmsStatics.h"
#include "module/ModuleGlobals.h"
#include "module/SimAccess.h"
#include "platform/db/Instance.h"
#include "systems/IBattery.h"
#include "systems/IElectric.h"
#include "systems/IGpu.h"
#include "platform/os/Ini.h"
#include "variant/Variant.h"

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    // TMPDIR is honoured: the fuzzers write files for every input and keep
    // them in memory (scripts/fuzz).
    std::string pattern = (fs::temp_directory_path() / "logic73x-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX inside the string's own buffer, so path_ gets the
    // unique name it created.
    const char* made = ::mkdtemp(pattern.data());
    if (!made) throw std::runtime_error("cannot make a temporary folder");
    path_ = made;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    fs::remove_all(path_, ec);
}

void TempFolder::write(const std::string& relative, const std::string& content) const {
    fs::path p = fs::path(path_) / relative;
    // Missing parent directories are created, so relative may name a nested path such as
    // "a/b/c.txt".
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
}

std::string TempFolder::read(const std::string& relative) const {
    std::ifstream in(fs::path(path_) / relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TestBed::TestBed(const host::ModuleHandle& module) {
    // A linked module stays loaded from test to test: each bed starts it as
    // a fresh load would, with no failed database connection behind it.
    if (module.path == "linked") {
        navConnectFailed = false;
        resetFmsStatics();
    }
    // Injected failures for connection and command creation and for close are set back to success
    // on every bed, so one test's injection does not reach the next.
    platform::db::failCreation(platform::db::ObjectClass::Connection, platform::db::HR_OK);
    platform::db::failCreation(platform::db::ObjectClass::Command, platform::db::HR_OK);
    platform::db::failClose(platform::db::HR_OK);
    // The folder is prepared before the Simulator is built on it and the module attached.
    host::prepareSimulatorFolder(folder_.path());
    sim_ = std::make_unique<host::Simulator>(folder_.path());
    sim_->attach(module);
    attached_ = true;
}

TestBed::~TestBed() { detach(); }

void TestBed::detach() {
    if (!attached_) return;
    sim_->detach();
    attached_ = false;
}

Aircraft* TestBed::aircraft() const {
    // Only the linked module's root is an Aircraft, so any other module gets null rather than a
    // cast that would not hold.
    if (sim_->module().path != "linked") return nullptr;
    return static_cast<Aircraft*>(sim_->aircraft());
}

TestBed& TestBed::withoutNavDatabase() {
    std::error_code ec;
    fs::remove(fs::path(folder_.path()) / "Kovrant" / "Nd" / "nd.mdb", ec);
    return *this;
}

TestBed& TestBed::navDatabase(const std::string& file) {
    fs::path target = fs::path(folder_.path()) / "Kovrant" / "Nd" / "nd.mdb";
    fs::create_directories(target.parent_path());
    fs::copy_file(file, target, fs::copy_options::overwrite_existing);
    return *this;
}

TestBed& TestBed::preference(const std::string& section, const std::string& key, const std::string& value) {
    std::string path = std::string("C:\\Kovrant\\B737\\") + currentVariant().iniFileName;
    platform::os::writePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), path);
    return *this;
}

TestBed& TestBed::start() {
    sim_->start();
    if (!stateAsked_) return *this;
    stateAsked_ = false;
    // Two timer calls: the first tick and the systems exist.
    sim_->runFor(0.1);
    // setup_ is moved out and cleared first, so the queue is empty while the actions run; an
    // action queued during them is not run by this start().
    auto actions = std::move(setup_);
    setup_.clear();
    // groundPowerConnected, for one, queues the battery action and then the ground power one,
    // whose runFor(61) happens inside start().
    for (auto& action : actions) action(*this);
    return *this;
}

TestBed& TestBed::afterFirstTick(std::function<void(TestBed&)> action) {
    stateAsked_ = true;
    setup_.push_back(std::move(action));
    return *this;
}

namespace {

IElectric& electricOf(TestBed& bed) {
    // Throws rather than returning null, so a queued action fails plainly when the module has no
    // root or no electrical system.
    IElectric* e = bed.root() ? bed.root()->getElectric() : nullptr;
    if (!e) throw std::runtime_error("the module has no electrical system");
    return *e;
}

}  // namespace

TestBed& TestBed::coldAndDark() {
    stateAsked_ = true;
    return preference("Startup", "startupMode", "0");
}

TestBed& TestBed::batteryOn() {
    coldAndDark();
    return afterFirstTick([](TestBed& bed) {
        IBattery* battery = electricOf(bed).getBattery();
        // The guard is toggled only when open, so it ends closed whatever state it started in.
        if (battery->isGuardOpen()) battery->toggleGuard();
        battery->setConnected(true);
    });
}

TestBed& TestBed::groundPowerConnected() {
    // batteryOn queues its action before this one, so the battery is on line before ground power
    // is asked for.
    batteryOn().parked();
    return afterFirstTick([](TestBed& bed) {
        electricOf(bed).getGpu()->setAvailable();
        bed.runFor(61);
        electricOf(bed).setGroundPowerSwitch(2);
    });
}

TestBed& TestBed::apuRunning() {
    stateAsked_ = true;
    return preference("Startup", "startupMode", "1");
}

TestBed& TestBed::enginesRunning() {
    stateAsked_ = true;
    preference("Startup", "startupMode", "2");
    sim_->world().setEnginesRunning();
    // Each world change is followed by refresh so the binding matches the world before the first
    // tick.
    sim_->worldBinding().refresh();
    return *this;
}

TestBed& TestBed::onGround() {
    host::World& w = sim_->world();
    const host::FlightState s = w.flight.state;
    // Keeps the current position, heading and ground elevation and reuses onRunway to stand the
    // aircraft there.
    return onRunway(s.position.latitude, s.position.longitude, s.heading, s.groundElevation);
}

TestBed& TestBed::onRunway(double latitude, double longitude, double heading, double elevation) {
    stateAsked_ = true;
    sim_->world().placeOnRunway({latitude, longitude}, heading, elevation);
    sim_->worldBinding().refresh();
    return *this;
}

TestBed& TestBed::parked() {
    onGround();
    sim_->world().setEnginesStopped();
    sim_->world().controls.state.parkingBrake = host::Controls::kBrakeMax;
    sim_->worldBinding().refresh();
    return *this;
}

TestBed& TestBed::inAir(double knots, double feet, double heading) {
    enginesRunning();
    // placeInAir takes feet before knots, the reverse of inAir's own parameters.
    sim_->world().placeInAir(feet, knots, heading);
    sim_->worldBinding().refresh();
    return *this;
}

TestBed& TestBed::fuel(double tank1, double tank2, double centre) {
    SimAircraftData& data = sim_->aircraftData();
    data.tank1Quantity = tank1;
    data.tank2Quantity = tank2;
    data.centreTankQuantity = centre;
    sim_->worldBinding().refresh();
    return *this;
}

TestBed& TestBed::randomSeed(std::uint32_t seed) {
    sim_->setRandomSeed(seed);
    return *this;
}

TestBed& TestBed::runFor(double seconds) {
    sim_->runFor(seconds);
    return *this;
}

TestBed& TestBed::runUneven(double seconds, unsigned seed, const std::function<bool(double)>& each) {
    // The same seed gives the same frame lengths, so a failing uneven run can be repeated.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> length(0.020, 0.200);
    // The loop ends once the sum reaches seconds, so a run can overshoot by up to one frame: for 1
    // s, frames of 0.15 s each would make seven frames, 1.05 s.
    for (double done = 0; done < seconds;) {
        double dt = length(rng);
        sim_->frame(dt);
        done += dt;
        // each sees the length of the frame that just ran; returning false ends the run early.
        if (each && !each(dt)) break;
    }
    return *this;
}

TestBed& TestBed::frame(double seconds) {
    sim_->frame(seconds);
    return *this;
}

TestBed& TestBed::pause(bool on) {
    sim_->setPaused(on);
    return *this;
}

std::vector<std::string> TestBed::logLines() const {
    // The log is read relative to the bed's folder; a missing log reads as empty and gives no
    // lines.
    std::string text = folder_.read(std::string("Kovrant/B737/") + currentVariant().logFileName);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
