/*
 * Wraps an MmioFile opened from disk or from a copy of an executable resource; open() runs
 * readFormat() and then reset(), and closes again on any failure, so a failed open leaves the
 * object empty. readFormat walks the RIFF/WAVE header to the "fmt " chunk and builds formatBlock
 * as a WaveFormatEx record followed by its extra bytes. reset descends to the "data" chunk and
 * sets dataSize; read() hands out bytes up to it, counting them in dataRead. format() and
 * extraBytes() point into formatBlock and stay valid only until close or the next open.
 */
#include "module/WaveFile.h"

#include <algorithm>
#include <cstdio>

#include "platform/os/Host.h"

using namespace platform::sound;

namespace {
constexpr std::uint32_t FOURCC_WAVE = makeFourCC('W', 'A', 'V', 'E');
constexpr std::uint32_t FOURCC_FMT = makeFourCC('f', 'm', 't', ' ');
constexpr std::uint32_t FOURCC_DATA = makeFourCC('d', 'a', 't', 'a');
constexpr std::uint32_t PCM_FORMAT_SIZE = 16;
// The whole record, larger than the first PCM_FORMAT_SIZE bytes read from the chunk; the
// difference is where the extra-size count lives.
constexpr std::uint32_t FORMAT_RECORD_SIZE = sizeof(WaveFormatEx);
}  // namespace

WaveFile::~WaveFile() { close(); }

Result WaveFile::open(const std::string& name) {
    // Dropping any earlier file first means a reopen never mixes in the previous chunk positions.
    close();
    mmio = MmioFile::open(name);
    if (!mmio) {
        std::vector<std::uint8_t> copy;
        // The resource is tried under two type names; its bytes are copied and opened from memory.
        if (platform::os::executableResource(name.c_str(), "WAVE", copy) ||
            platform::os::executableResource(name.c_str(), "WAV", copy))
            mmio = MmioFile::openMemory(std::move(copy));
    }
    if (!mmio) return E_FAIL;
    Result r = readFormat();
    if (failed(r)) {
        close();
        return r;
    }
    r = reset();
    if (failed(r)) {
        close();
        return r;
    }
    // openMode is set only once both the format and the data chunk were found.
    openMode = OPEN_READ;
    return DS_OK;
}

Result WaveFile::close() {
    mmio.reset();
    formatBlock.clear();
    riffChunk = MmChunkInfo{};
    chunk = MmChunkInfo{};
    dataSize = 0;
    dataRead = 0;
    openMode = 0;
    return DS_OK;
}

Result WaveFile::readFormat() {
    if (!mmio) return CO_E_NOTINITIALIZED;
    // Starts from offset 0 every time, so it may run again after data was read.
    mmio->seek(0, SEEK_SET);
    if (mmio->descend(riffChunk, nullptr, 0) != MMSYSERR_NOERROR) return E_FAIL;
    if (riffChunk.id != FOURCC_RIFF || riffChunk.formType != FOURCC_WAVE) return E_FAIL;

    MmChunkInfo fmt;
    fmt.id = FOURCC_FMT;
    if (mmio->descend(fmt, &riffChunk, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return E_FAIL;
    if (fmt.size < PCM_FORMAT_SIZE) return E_FAIL;

    WaveFormatEx record{};
    // Only the base part is read here; the rest of the record stays zeroed until the count is
    // handled.
    if (mmio->read(&record, PCM_FORMAT_SIZE) != std::int32_t(PCM_FORMAT_SIZE)) return E_FAIL;

    std::uint16_t extra = 0;
    // A PCM record never reads the count, so its extraSize comes out 0.
    if (record.formatTag != WAVE_FORMAT_PCM && fmt.size >= FORMAT_RECORD_SIZE) {
        // The count is only there when the chunk is long enough to hold it,
        // and it cannot promise more bytes than the chunk has.
        if (mmio->read(&extra, sizeof extra) != std::int32_t(sizeof extra)) return E_FAIL;
        // A chunk holding the record plus 4 bytes whose count claims 100 yields extra = 4.
        extra = std::uint16_t(std::min<std::uint32_t>(extra, fmt.size - FORMAT_RECORD_SIZE));
    }
    // Overwritten so the record's count always matches the bytes actually stored after it.
    record.extraSize = extra;
    formatBlock.assign(FORMAT_RECORD_SIZE + extra, 0);
    std::copy_n(reinterpret_cast<const std::uint8_t*>(&record), FORMAT_RECORD_SIZE, formatBlock.begin());
    // On a short read formatBlock is cleared, so format() returns null.
    if (extra && mmio->read(formatBlock.data() + FORMAT_RECORD_SIZE, extra) != std::int32_t(extra)) {
        formatBlock.clear();
        return E_FAIL;
    }
    mmio->ascend(fmt);
    return DS_OK;
}

Result WaveFile::reset() {
    if (!mmio) return CO_E_NOTINITIALIZED;
    // The +4 steps past the form type that follows the RIFF header, so the search starts at the
    // first sub-chunk.
    if (mmio->seek(std::int32_t(riffChunk.dataOffset + 4), SEEK_SET) < 0) return E_FAIL;
    chunk = MmChunkInfo{};
    chunk.id = FOURCC_DATA;
    if (mmio->descend(chunk, &riffChunk, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return E_FAIL;
    // A header that promises more than the file holds would size a buffer
    // for bytes that never come.
    const std::uint32_t inFile = mmio->size() > chunk.dataOffset ? mmio->size() - chunk.dataOffset : 0;
    // A header claiming 1000 data bytes with only 600 left in the file gives dataSize 600.
    dataSize = std::min(chunk.size, inFile);
    dataRead = 0;
    return DS_OK;
}

std::uint32_t WaveFile::read(void* buffer, std::uint32_t size) {
    if (!mmio || !buffer) return 0;
    // dataRead is clamped to dataSize so the subtraction never wraps: dataSize 600, dataRead 500
    // and size 4096 give want 100.
    const std::uint32_t want = std::min(size, dataSize - std::min(dataRead, dataSize));
    if (want == 0) return 0;
    // Capped to the int32 range because the underlying read takes a signed count.
    std::int32_t got = mmio->read(buffer, std::int32_t(std::min<std::uint32_t>(want, 0x7FFFFFFF)));
    // An error or end of file returns 0 without advancing dataRead.
    if (got <= 0) return 0;
    dataRead += std::uint32_t(got);
    return std::uint32_t(got);
}

const WaveFormatEx* WaveFile::format() const {
    return formatBlock.size() >= FORMAT_RECORD_SIZE ? reinterpret_cast<const WaveFormatEx*>(formatBlock.data())
                                                    : nullptr;
}

const std::uint8_t* WaveFile::extraBytes() const {
    // Null when the record has no extra bytes.
    return formatBlock.size() > FORMAT_RECORD_SIZE ? formatBlock.data() + FORMAT_RECORD_SIZE : nullptr;
}
