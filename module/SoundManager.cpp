/*
 * Loads the numbered wave files of the sound table into buffers on one sound device and plays them
 * by id. initialize must create the device before load or loadAll, because create refuses to work
 * without it, and setFolder supplies the prefix joined to each table name. Every loaded sound
 * lives in the sounds map, and the master volume, mute and pause setters walk that map to apply
 * their state to every sound. Voice sounds go through speechQueue: enqueue starts the first one,
 * and update, called once a tick, starts the next when the front one has stopped.
 */
#include "module/SoundManager.h"

#include <new>

#include "module/CSound.h"
#include "module/WaveFile.h"

using namespace platform::sound;

namespace {

// Each entry's id equals its index, 0 through 222, so loadAll stores every file under its table
// position. Ids 56 and 57 name the same file, but each still gets its own buffers.
const SoundFile SOUND_TABLE[SOUND_COUNT] = {
    {0, "Tcas\\adjust_vertical_speed.wav"},
    {1, "Tcas\\climb_climb.wav"},
    {2, "Tcas\\climb_crossing_climb.wav"},
    {3, "Tcas\\increase_climb.wav"},
    {4, "Tcas\\climb_now.wav"},
    {5, "Tcas\\descend_descend.wav"},
    {6, "Tcas\\descend_crossing_descend.wav"},
    {7, "Tcas\\increase_descend.wav"},
    {8, "Tcas\\descend_now.wav"},
    {9, "Tcas\\maintain_vertical_speed.wav"},
    {10, "Tcas\\maintain_vertical_speed_crossing.wav"},
    {11, "Tcas\\monitor_vertical_speed.wav"},
    {12, "Tcas\\traffic_traffic.wav"},
    {13, "Tcas\\clear_of_confict.wav"},
    {14, "Tcas\\tcas_ok.wav"},
    {15, "Tcas\\tcas_fail.wav"},
    {16, "Gpws\\whoop whoop pull up.wav"},
    {17, "Gpws\\sink rate.wav"},
    {18, "Gpws\\terrain terrain.wav"},
    {19, "Gpws\\terrain.wav"},
    {20, "Gpws\\dont sink.wav"},
    {21, "Gpws\\too low terrain.wav"},
    {22, "Gpws\\too low gear.wav"},
    {23, "Gpws\\too low flap.wav"},
    {24, "Gpws\\glideslope.wav"},
    {25, "Gpws\\bank angle.wav"},
    {26, "Gpws\\approaching minimums.wav"},
    {27, "Gpws\\minimums.wav"},
    {28, "Gpws\\10.wav"},
    {29, "Gpws\\20.wav"},
    {30, "Gpws\\30.wav"},
    {31, "Gpws\\40.wav"},
    {32, "Gpws\\50.wav"},
    {33, "Gpws\\100.wav"},
    {34, "Gpws\\200.wav"},
    {35, "Gpws\\300.wav"},
    {36, "Gpws\\400.wav"},
    {37, "Gpws\\windshear.wav"},
    {38, "To\\to.wav"},
    {39, "Speed\\baover.wav"},
    {40, "Autopilot\\Apdisco.wav"},
    {41, "Autopilot\\ALT_ALERT.wav"},
    {42, "To\\bmgwarn.wav"},
    {43, "Trim\\trim.wav"},
    {44, "Pax\\paxsign.wav"},
    {45, "Pax\\att.wav"},
    {46, "Button\\button pushing.wav"},
    {47, "Button\\small_switch.wav"},
    {48, "Button\\landing_light.wav"},
    {49, "Button\\engine_starter.wav"},
    {50, "Button\\at_click.wav"},
    {51, "APU\\APU Startup.wav"},
    {52, "APU\\APU Running.wav"},
    {53, "APU\\APU shut down.wav"},
    {54, "Batteries\\instruments.wav"},
    {55, "Batteries\\generator.wav"},
    {56, "AC\\pack running.wav"},
    {57, "AC\\pack running.wav"},
    {58, "Stall\\Stall Warning.wav"},
    {59, "Air\\gear_wind.wav"},
    {60, "Air\\spoilerair.wav"},
    {61, "Spoiler\\spoiler.wav"},
    {62, "Callouts\\thrustset.wav"},
    {63, "Callouts\\80kts.wav"},
    {64, "Callouts\\v1.wav"},
    {65, "Callouts\\rotate.wav"},
    {66, "Callouts\\posrate.wav"},
    {67, "Flaps\\flaps_handle.wav"},
    {68, "FO\\ColdAndDark\\hello captain.wav"},
    {69, "FO\\ColdAndDark\\Cockpit Preparation.wav"},
    {70, "FO\\ColdAndDark\\Completed.wav"},
    {71, "FO\\ColdAndDark\\Light Test.wav"},
    {72, "FO\\ColdAndDark\\Checked.wav"},
    {73, "FO\\ColdAndDark\\Yaw Damper.wav"},
    {74, "FO\\ColdAndDark\\On.wav"},
    {75, "FO\\ColdAndDark\\Fuel.wav"},
    {76, "FO\\ColdAndDark\\Check  Pumps On.wav"},
    {77, "FO\\ColdAndDark\\Galley Power.wav"},
    {78, "FO\\ColdAndDark\\Emergency Lights.wav"},
    {79, "FO\\ColdAndDark\\Armed.wav"},
    {80, "FO\\ColdAndDark\\Passenger Signs.wav"},
    {81, "FO\\ColdAndDark\\Seat Belt Signs.wav"},
    {82, "FO\\ColdAndDark\\Window Heat.wav"},
    {83, "FO\\ColdAndDark\\Hydraulics.wav"},
    {84, "FO\\ColdAndDark\\Normal.wav"},
    {85, "FO\\ColdAndDark\\Air Cond and Press.wav"},
    {86, "FO\\ColdAndDark\\Packs Bleeds On   Set.wav"},
    {87, "FO\\ColdAndDark\\Autopilots.wav"},
    {88, "FO\\ColdAndDark\\Disengaged.wav"},
    {89, "FO\\ColdAndDark\\Autobrake.wav"},
    {90, "FO\\ColdAndDark\\RTO.wav"},
    {91, "FO\\ColdAndDark\\Speed Brake.wav"},
    {92, "FO\\ColdAndDark\\Down  Detent.wav"},
    {93, "FO\\ColdAndDark\\Parking Brake.wav"},
    {94, "FO\\ColdAndDark\\Radios and Transponder.wav"},
    {95, "FO\\ColdAndDark\\Set.wav"},
    {96, "FO\\ColdAndDark\\Rudder Aileron Trim.wav"},
    {97, "FO\\ColdAndDark\\Free and Zero.wav"},
    {98, "FO\\ColdAndDark\\Papers.wav"},
    {99, "FO\\ColdAndDark\\Aboard and Correct.wav"},
    {100, "FO\\ColdAndDark\\FMC  CDU.wav"},
    {101, "FO\\ColdAndDark\\Instruments.wav"},
    {102, "FO\\ColdAndDark\\Cross Checked.wav"},
    {103, "FO\\ColdAndDark\\N1 and IAS Bugs.wav"},
    {104, "FO\\ColdAndDark\\Set and Checked.wav"},
    {105, "FO\\ColdAndDark\\Before Start Complete.wav"},
    {106, "FO\\BeforeStart\\Doors.wav"},
    {107, "FO\\BeforeStart\\Closed.wav"},
    {108, "FO\\BeforeStart\\Air Conditioning Packs.wav"},
    {109, "FO\\BeforeStart\\Off.wav"},
    {110, "FO\\BeforeStart\\Start Pressure.wav"},
    {111, "FO\\BeforeStart\\PSI.wav"},
    {112, "FO\\BeforeStart\\Anticollision Lights.wav"},
    {113, "FO\\BeforeStart\\On.wav"},
    {114, "FO\\BeforeStart\\Cleared For Start Complete.wav"},
    {115, "FO\\AfterStart\\Electrical.wav"},
    {116, "FO\\AfterStart\\Generators On.wav"},
    {117, "FO\\AfterStart\\Pitot Heat.wav"},
    {118, "FO\\AfterStart\\On.wav"},
    {119, "FO\\AfterStart\\Air Conditioning and Pressure.wav"},
    {120, "FO\\AfterStart\\Packs on  FLT.wav"},
    {121, "FO\\AfterStart\\Recall.wav"},
    {122, "FO\\AfterStart\\Checked.wav"},
    {123, "FO\\AfterStart\\Start Levers.wav"},
    {124, "FO\\AfterStart\\Idle Detent.wav"},
    {125, "FO\\AfterStart\\Engineers Clearance.wav"},
    {126, "FO\\AfterStart\\Left Side.wav"},
    {127, "FO\\AfterStart\\Taxi Clearance.wav"},
    {128, "FO\\AfterStart\\Obtained.wav"},
    {129, "FO\\AfterStart\\After Start Complete.wav"},
    {130, "FO\\Approach\\Anti Ice.wav"},
    {131, "FO\\Approach\\As Required.wav"},
    {132, "FO\\Approach\\Air Conditioning and Pressure.wav"},
    {133, "FO\\Approach\\Set.wav"},
    {134, "FO\\Approach\\N1 and IAS Bugs.wav"},
    {135, "FO\\Approach\\Set and Checked.wav"},
    {136, "FO\\Approach\\Altimeter and Instruments.wav"},
    {137, "FO\\Approach\\Cross Checked.wav"},
    {138, "FO\\Approach\\After Start Complete.wav"},
    {139, "FO\\Shutdown\\APU.wav"},
    {140, "FO\\Shutdown\\On.wav"},
    {141, "FO\\Shutdown\\Passenger Signs.wav"},
    {142, "FO\\Shutdown\\Off.wav"},
    {143, "FO\\Shutdown\\Window Heat.wav"},
    {144, "FO\\Shutdown\\Pitot Heat and Anti Ice.wav"},
    {145, "FO\\Shutdown\\Electric Hydraulic Pumps.wav"},
    {146, "FO\\Shutdown\\Air Conditioning and Pressure.wav"},
    {147, "FO\\Shutdown\\Packs Bleeds On.wav"},
    {148, "FO\\Shutdown\\Exterior Lights.wav"},
    {149, "FO\\Shutdown\\As Required.wav"},
    {150, "FO\\Shutdown\\Engine Start Switches.wav"},
    {151, "FO\\Shutdown\\Auto Brake.wav"},
    {152, "FO\\Shutdown\\Speed Brake.wav"},
    {153, "FO\\Shutdown\\Flaps.wav"},
    {154, "FO\\Shutdown\\Up No Lights.wav"},
    {155, "FO\\Shutdown\\Parking Brake.wav"},
    {156, "FO\\Shutdown\\Start Levers.wav"},
    {157, "FO\\Shutdown\\Cutoff.wav"},
    {158, "FO\\Shutdown\\Radar Transponder.wav"},
    {159, "FO\\Shutdown\\IRS Mode Selectors.wav"},
    {160, "FO\\Shutdown\\Emergency Exit lights.wav"},
    {161, "FO\\Shutdown\\Air Conditioning Packs.wav"},
    {162, "FO\\Shutdown\\APU Ground Power Battery.wav"},
    {163, "FO\\Shutdown\\See You Later Captain.wav"},
    {164, "FO\\Shutdown\\Shut Down Complete.wav"},
    {165, "FO\\AfterTakeoff\\Cabin Crew.wav"},
    {166, "FO\\AfterTakeoff\\Start Work.wav"},
    {167, "FO\\AfterTakeoff\\Air Conditioning and Pressure.wav"},
    {168, "FO\\AfterTakeoff\\Checked and Set.wav"},
    {169, "FO\\AfterTakeoff\\Engine Start Switches.wav"},
    {170, "FO\\AfterTakeoff\\Off.wav"},
    {171, "FO\\AfterTakeoff\\Landing Gear.wav"},
    {172, "FO\\AfterTakeoff\\Up and Off.wav"},
    {173, "FO\\AfterTakeoff\\Flaps.wav"},
    {174, "FO\\AfterTakeoff\\Up No Lights.wav"},
    {175, "FO\\AfterTakeoff\\Altimeters.wav"},
    {176, "FO\\AfterTakeoff\\Set QNH.wav"},
    {177, "FO\\AfterTakeoff\\Set Standard.wav"},
    {178, "FO\\AfterTakeoff\\After Takeoff Complete.wav"},
    {179, "FO\\Numbers\\0.wav"},
    {180, "FO\\Numbers\\1.wav"},
    {181, "FO\\Numbers\\5.wav"},
    {182, "FO\\Numbers\\15.wav"},
    {183, "FO\\Numbers\\30.wav"},
    {184, "FO\\Numbers\\35.wav"},
    {185, "FO\\Numbers\\40.wav"},
    {186, "FO\\Numbers\\0psi.wav"},
    {187, "FO\\Numbers\\5psi.wav"},
    {188, "FO\\Numbers\\15psi.wav"},
    {189, "FO\\Numbers\\30psi.wav"},
    {190, "FO\\Numbers\\35psi.wav"},
    {191, "FO\\Numbers\\40psi.wav"},
    {192, "FO\\BeforeTakeoff\\Flight Controls.wav"},
    {193, "FO\\BeforeTakeoff\\Checked.wav"},
    {194, "FO\\BeforeTakeoff\\Flaps.wav"},
    {195, "FO\\BeforeTakeoff\\Green Light.wav"},
    {196, "FO\\BeforeTakeoff\\Rudder Aileron Stab Trim.wav"},
    {197, "FO\\BeforeTakeoff\\Set.wav"},
    {198, "FO\\BeforeTakeoff\\Cabin Door.wav"},
    {199, "FO\\BeforeTakeoff\\Locked.wav"},
    {200, "FO\\BeforeTakeoff\\Takeoff Briefing.wav"},
    {201, "FO\\BeforeTakeoff\\Reviewed.wav"},
    {202, "FO\\BeforeTakeoff\\Engine Start Switches.wav"},
    {203, "FO\\BeforeTakeoff\\On.wav"},
    {204, "FO\\BeforeTakeoff\\Lights Strobes.wav"},
    {205, "FO\\BeforeTakeoff\\Inboard.wav"},
    {206, "FO\\BeforeTakeoff\\Auto Throttle.wav"},
    {207, "FO\\BeforeTakeoff\\Armed.wav"},
    {208, "FO\\BeforeTakeoff\\Transponder.wav"},
    {209, "FO\\BeforeTakeoff\\Before Takeoff Complete.wav"},
    {210, "FO\\Landing\\Engine Start Switches.wav"},
    {211, "FO\\Landing\\On.wav"},
    {212, "FO\\Landing\\Master Caution Recall.wav"},
    {213, "FO\\Landing\\Checked.wav"},
    {214, "FO\\Landing\\Speedbrake.wav"},
    {215, "FO\\Landing\\Armed Green Light.wav"},
    {216, "FO\\Landing\\Landing Gear.wav"},
    {217, "FO\\Landing\\Down and Three Green.wav"},
    {218, "FO\\Landing\\Flaps.wav"},
    {219, "FO\\Landing\\Green Light.wav"},
    {220, "FO\\Landing\\Landing Complete.wav"},
    {221, "FO\\FA\\safety.wav"},
    {222, "FO\\FA\\arrival.wav"},
};

// DirectSound volumes are in hundredths of a decibel, from DSBVOLUME_MIN up to DSBVOLUME_MAX (0,
// full volume). For example, -12000 becomes DSBVOLUME_MIN, 250 or 0 becomes DSBVOLUME_MAX, and
// -3000 passes through unchanged.
std::int32_t clampVolume(std::int32_t volume) {
    if (volume < -9999) return DSBVOLUME_MIN;
    if (volume >= 0) return DSBVOLUME_MAX;
    return volume;
}

}  // namespace

// Points at SOUND_COUNT entries in id order.
const SoundFile* SoundManager::table() { return SOUND_TABLE; }

// device stays null until initialize succeeds, and a master volume of 0 means full volume.
SoundManager::SoundManager() : device(nullptr), masterVolume(0), muted(false), paused(false) {}

// The queue is emptied and each sound stopped before the map destroys the CSound objects. The
// device is released last, after the sounds whose buffers it created.
SoundManager::~SoundManager() {
    speechQueue.clear();
    for (auto& entry : sounds) entry.second->stop();
    sounds.clear();
    if (device) device->release();
    device = nullptr;
}

// The folder is joined to table names by plain concatenation, so it must end with a path
// separator: "Sound\\" + "Tcas\\climb_now.wav". Ids that are already loaded are not reloaded from
// a new folder.
void SoundManager::setFolder(const std::string& folder) { this->folder = folder; }

// A device from an earlier call is released first, so a second call replaces it.
Result SoundManager::initialize(platform::os::WindowHandle window, std::uint32_t cooperativeLevel) {
    if (device) {
        device->release();
        device = nullptr;
    }
    Result r = directSoundCreate8(&device);
    if (failed(r)) {
        // On failure device stays null, and every later create returns CO_E_NOTINITIALIZED.
        device = nullptr;
        return r;
    }
    r = device->setCooperativeLevel(window, cooperativeLevel);
    // If the cooperative level fails, the device is kept but the error is returned. Any success
    // code is reported as DS_OK.
    return failed(r) ? r : DS_OK;
}

// A file that fails to load leaves its id absent from the map, and every later call with that id
// then finds no sound and returns false or 0.
void SoundManager::loadAll() {
    for (const SoundFile& entry : SOUND_TABLE) load(entry.id, entry.name);
}

bool SoundManager::load(int id, const std::string& name) {
    // A second load of an id returns true without reading the file, even when the name differs.
    if (sounds.count(id)) return true;
    CSound* made = nullptr;
    // Success codes that carry news (no 3D virtualization) still made the sound.
    if (failed(create(&made, folder + name, DSBCAPS_CTRLVOLUME, DS3DALG_DEFAULT, 1)) || !made) return false;
    // The map now owns the sound, and the destructor stops it before destroying it.
    sounds[id].reset(made);
    return true;
}

// Opens the wave file, makes one buffer holding exactly its data, and duplicates that buffer until
// there are bufferCount buffers. It then hands the buffers and the wave to a new CSound. Each
// failure path runs cleanUp and returns the error. On success cleanUp is not run, so the buffers
// and the wave stay with the CSound.
Result SoundManager::create(CSound** sound, const std::string& fileName, std::uint32_t creationFlags,
                            const Guid& algorithm3d, std::uint32_t bufferCount) {
    if (!device) return CO_E_NOTINITIALIZED;
    if (!sound || fileName.empty() || bufferCount < 1) return E_INVALIDARG;
    *sound = nullptr;

    // The array is value-initialised, so every slot starts null and cleanUp releases only the
    // slots already filled. For example, with bufferCount 3, if duplicating slot 2 fails, only
    // slots 0 and 1 are released.
    auto* buffers = new (std::nothrow) DirectSoundBuffer*[bufferCount]();
    auto* wave = new (std::nothrow) WaveFile;
    auto cleanUp = [&] {
        if (buffers)
            for (std::uint32_t i = 0; i < bufferCount; ++i)
                if (buffers[i]) buffers[i]->release();
        delete[] buffers;
        delete wave;
    };
    if (!buffers || !wave) {
        cleanUp();
        return E_OUTOFMEMORY;
    }

    // The result of open is not checked here. An empty size or a missing format is what marks the
    // file as unusable.
    wave->open(fileName);
    if (wave->size() == 0 || !wave->format()) {
        cleanUp();
        return E_FAIL;
    }

    BufferDesc desc;
    desc.flags = creationFlags;
    desc.bufferBytes = wave->size();
    desc.algorithm3d = algorithm3d;
    desc.format = wave->format();

    Result result = DS_OK;
    Result r = device->createSoundBuffer(&desc, &buffers[0]);
    // DS_NO_VIRTUALIZATION is a success code, so it is kept to be returned once all buffers exist.
    // failed() treats it as success, so load keeps the sound.
    if (r == DS_NO_VIRTUALIZATION) result = DS_NO_VIRTUALIZATION;
    if (failed(r)) {
        cleanUp();
        return r;
    }
    // Duplicates share the first buffer's data, so the same sound can play on more than one
    // buffer.
    for (std::uint32_t i = 1; i < bufferCount; ++i) {
        r = device->duplicateSoundBuffer(buffers[0], &buffers[i]);
        if (failed(r)) {
            cleanUp();
            return r;
        }
    }

    CSound* made = new (std::nothrow) CSound(buffers, wave->size(), bufferCount, wave);
    if (!made) {
        cleanUp();
        return E_OUTOFMEMORY;
    }
    // A sound created while muted starts silent, and otherwise it starts at the current master
    // volume.
    made->setVolume(muted ? DSBVOLUME_MIN : masterVolume);
    *sound = made;
    return result;
}

// Returns null for any id that was never loaded or failed to load.
CSound* SoundManager::sound(int id) const {
    auto it = sounds.find(id);
    return it == sounds.end() ? nullptr : it->second.get();
}

// Sets every loaded sound to the clamped master volume, replacing any per-sound volume set by
// setVolume.
void SoundManager::setMasterVolume(std::int32_t volume) {
    masterVolume = clampVolume(volume);
    for (auto& entry : sounds) entry.second->setVolume(masterVolume);
}

void SoundManager::setMuted(bool muted) {
    // Muting sets every sound to DSBVOLUME_MIN rather than stopping it. Unmuting restores the
    // master volume, so per-id volumes are lost.
    if (muted == this->muted) return;
    for (auto& entry : sounds) entry.second->setVolume(muted ? DSBVOLUME_MIN : masterVolume);
    this->muted = muted;
}

void SoundManager::setPaused(bool paused) {
    // Besides pausing or resuming each buffer, the flag stops play, playLooped and update from
    // starting anything new.
    if (paused == this->paused) return;
    for (auto& entry : sounds) {
        if (paused)
            entry.second->pause();
        else
            entry.second->resume();
    }
    this->paused = paused;
}

void SoundManager::setVolume(int id, std::int32_t volume) {
    // Applies to one sound only, and unknown ids are ignored. The next setMasterVolume or setMuted
    // call overwrites it.
    if (CSound* s = sound(id)) s->setVolume(clampVolume(volume));
}

// An unknown id also returns 0, the same value as full volume.
std::int32_t SoundManager::getVolume(int id) {
    CSound* s = sound(id);
    return s ? s->getVolume() : 0;
}

bool SoundManager::start(int id, std::uint32_t flags) {
    CSound* s = sound(id);
    if (!s) return false;
    // A sound that is already playing is not restarted, so repeated calls while it sounds change
    // nothing and report success.
    if (s->isPlaying()) return true;
    // Otherwise the sound is rewound and started from the beginning.
    s->reset();
    return succeeded(s->play(0, flags));
}

bool SoundManager::play(int id) {
    // While muted a one-shot sound is not started at all, so it is not heard later on unmute.
    if (!sound(id) || paused || muted) return false;
    return start(id, 0);
}

bool SoundManager::playLooped(int id) {
    // Muting does not block loops: they keep running at DSBVOLUME_MIN and become audible when
    // setMuted(false) restores the volume.
    if (!sound(id) || paused) return false;
    return start(id, DSBPLAY_LOOPING);
}

bool SoundManager::stop(int id) {
    CSound* s = sound(id);
    // Returns false for an unknown id as well as for a failed stop.
    return s && succeeded(s->stop());
}

bool SoundManager::isPlaying(int id) {
    CSound* s = sound(id);
    return s && s->isPlaying();
}

bool SoundManager::enqueue(int id) {
    if (!sound(id)) return false;
    // Only a repeat of the last queued id is rejected. With a queue of [12], enqueue(12) fails,
    // but with [12, 5] it is accepted.
    if (!speechQueue.empty() && speechQueue.back() == id) return false;
    speechQueue.push_back(id);
    // Only the first entry starts here, and later entries wait for update. If play fails, for
    // example while muted, the id stays at the front and the call returns false; the next update
    // drops it because it is not playing.
    if (speechQueue.size() == 1) return play(id);
    return true;
}

void SoundManager::update() {
    // The front entry is the one sounding. While paused the queue holds still, so a sound that is
    // paused mid-play is not skipped.
    if (speechQueue.empty() || paused) return;
    if (isPlaying(speechQueue.front())) return;
    // With a queue of [16, 17]: nothing happens while 16 plays. Once 16 has stopped it is popped,
    // leaving [17], and 17 is started.
    speechQueue.pop_front();
    if (!speechQueue.empty()) play(speechQueue.front());
}
