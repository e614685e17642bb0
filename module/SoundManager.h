#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "platform/sound/DirectSound.h"

class CSound;

// One entry of the sound table: the id and the file below the sound folder.
struct SoundFile {
    int id;
    const char* name;
};

enum : int { SOUND_COUNT = 223 };

// The aircraft's sounds: the 223 numbered wave files of the sound table in
// sound buffers, a master volume, the simulator's mute and pause, and a queue
// of voice sounds that play one after the other.
class SoundManager {
public:
    SoundManager();
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    static const SoundFile* table();

    void setFolder(const std::string& folder);
    platform::sound::Result initialize(platform::os::WindowHandle window, std::uint32_t cooperativeLevel);
    void loadAll();
    bool load(int id, const std::string& name);
    platform::sound::Result create(CSound** sound, const std::string& fileName, std::uint32_t creationFlags,
                                   const platform::sound::Guid& algorithm3d, std::uint32_t bufferCount);

    void setMasterVolume(std::int32_t volume);
    void setMuted(bool muted);
    void setPaused(bool paused);
    void setVolume(int id, std::int32_t volume);
    std::int32_t getVolume(int id);

    bool play(int id);
    bool playLooped(int id);
    bool stop(int id);
    bool isPlaying(int id);
    bool enqueue(int id);
    // Once a tick: the next queued sound starts when the one before has stopped.
    void update();

    CSound* sound(int id) const;

    platform::sound::DirectSound8* device;
    std::string folder;
    std::map<int, std::unique_ptr<CSound>> sounds;
    std::deque<int> speechQueue;
    std::int32_t masterVolume;
    bool muted;
    bool paused;

private:
    bool start(int id, std::uint32_t flags);
};
