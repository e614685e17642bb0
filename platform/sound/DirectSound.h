#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/os/Host.h"

// A DirectSound-shaped device and its buffers. Results are the Windows result
// codes: negative is a failure, zero or positive a success (some successes
// carry information, as DS_NO_VIRTUALIZATION does).
namespace platform::sound {

using Result = std::int32_t;

inline bool failed(Result r) { return r < 0; }
inline bool succeeded(Result r) { return r >= 0; }

constexpr Result DS_OK = 0;
constexpr Result DS_NO_VIRTUALIZATION = 0x0878000A;
constexpr Result E_FAIL = std::int32_t(0x80004005u);
constexpr Result E_INVALIDARG = std::int32_t(0x80070057u);
constexpr Result E_OUTOFMEMORY = std::int32_t(0x8007000Eu);
constexpr Result CO_E_NOTINITIALIZED = std::int32_t(0x800401F0u);
constexpr Result DSERR_INVALIDPARAM = E_INVALIDARG;
constexpr Result DSERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr Result DSERR_CONTROLUNAVAIL = std::int32_t(0x8878001Eu);
constexpr Result DSERR_INVALIDCALL = std::int32_t(0x88780032u);
constexpr Result DSERR_BADFORMAT = std::int32_t(0x88780064u);
constexpr Result DSERR_NODRIVER = std::int32_t(0x88780078u);
constexpr Result DSERR_BUFFERLOST = std::int32_t(0x88780096u);
constexpr Result DSERR_UNINITIALIZED = std::int32_t(0x887800AAu);

enum : std::uint16_t {
    WAVE_FORMAT_PCM = 1,
    WAVE_FORMAT_IEEE_FLOAT = 3,
};

// Cooperative levels.
enum : std::uint32_t { DSSCL_NORMAL = 1, DSSCL_PRIORITY = 2, DSSCL_EXCLUSIVE = 3, DSSCL_WRITEPRIMARY = 4 };

// Buffer capabilities.
enum : std::uint32_t {
    DSBCAPS_PRIMARYBUFFER = 0x1,
    DSBCAPS_STATIC = 0x2,
    DSBCAPS_CTRL3D = 0x10,
    DSBCAPS_CTRLFREQUENCY = 0x20,
    DSBCAPS_CTRLPAN = 0x40,
    DSBCAPS_CTRLVOLUME = 0x80,
};

enum : std::uint32_t { DSBPLAY_LOOPING = 0x1 };
enum : std::uint32_t { DSBSTATUS_PLAYING = 0x1, DSBSTATUS_BUFFERLOST = 0x2, DSBSTATUS_LOOPING = 0x4 };
enum : std::uint32_t { DSBLOCK_FROMWRITECURSOR = 0x1, DSBLOCK_ENTIREBUFFER = 0x2 };

constexpr std::int32_t DSBVOLUME_MIN = -10000;
constexpr std::int32_t DSBVOLUME_MAX = 0;
constexpr std::uint32_t DSBSIZE_MIN = 4;
constexpr std::uint32_t DSBSIZE_MAX = 0x0FFFFFFF;

#pragma pack(push, 1)
// The wave format record: the 16-byte PCM part, then the count of extra
// bytes that follow the record.
struct WaveFormatEx {
    std::uint16_t formatTag;
    std::uint16_t channels;
    std::uint32_t samplesPerSec;
    std::uint32_t avgBytesPerSec;
    std::uint16_t blockAlign;
    std::uint16_t bitsPerSample;
    std::uint16_t extraSize;
};
#pragma pack(pop)
static_assert(sizeof(WaveFormatEx) == 18, "wave format record");
static_assert(offsetof(WaveFormatEx, extraSize) == 16, "the PCM part is the first 16 bytes");

struct Guid {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::uint8_t data4[8];
};
// The default 3D algorithm is the all-zero id.
constexpr Guid DS3DALG_DEFAULT{};

struct BufferDesc {
    std::uint32_t size = sizeof(BufferDesc);
    std::uint32_t flags = 0;
    std::uint32_t bufferBytes = 0;
    std::uint32_t reserved = 0;
    const WaveFormatEx* format = nullptr;
    Guid algorithm3d{};
};

class DirectSoundBuffer {
public:
    virtual Result getStatus(std::uint32_t* status) = 0;
    // A region of the buffer for writing; the second part is the wrap-around.
    virtual Result lock(std::uint32_t offset, std::uint32_t bytes, void** part1, std::uint32_t* bytes1, void** part2,
                        std::uint32_t* bytes2, std::uint32_t flags) = 0;
    virtual Result unlock(void* part1, std::uint32_t bytes1, void* part2, std::uint32_t bytes2) = 0;
    virtual Result play(std::uint32_t reserved, std::uint32_t priority, std::uint32_t flags) = 0;
    virtual Result stop() = 0;
    virtual Result setCurrentPosition(std::uint32_t position) = 0;
    virtual Result getCurrentPosition(std::uint32_t* play, std::uint32_t* write) = 0;
    // Hundredths of a decibel, DSBVOLUME_MIN to DSBVOLUME_MAX.
    virtual Result setVolume(std::int32_t volume) = 0;
    virtual Result getVolume(std::int32_t* volume) = 0;
    virtual Result restore() = 0;
    virtual std::uint32_t addRef() = 0;
    virtual std::uint32_t release() = 0;

protected:
    virtual ~DirectSoundBuffer() = default;
};

class DirectSound8 {
public:
    virtual Result setCooperativeLevel(os::WindowHandle window, std::uint32_t level) = 0;
    virtual Result createSoundBuffer(const BufferDesc* desc, DirectSoundBuffer** buffer) = 0;
    // A second buffer that plays the same memory with a position, status and
    // volume of its own.
    virtual Result duplicateSoundBuffer(DirectSoundBuffer* original, DirectSoundBuffer** duplicate) = 0;
    virtual std::uint32_t addRef() = 0;
    virtual std::uint32_t release() = 0;

protected:
    virtual ~DirectSound8() = default;
};

// The default device.
Result directSoundCreate8(DirectSound8** device);

}  // namespace platform::sound
