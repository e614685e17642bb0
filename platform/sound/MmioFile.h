#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The multimedia file reader in the Windows shape: a RIFF file read chunk by
// chunk, from a file or from a copy in memory.
namespace platform::sound {

constexpr std::uint32_t makeFourCC(char a, char b, char c, char d) {
    return std::uint32_t(std::uint8_t(a)) | std::uint32_t(std::uint8_t(b)) << 8 |
           std::uint32_t(std::uint8_t(c)) << 16 | std::uint32_t(std::uint8_t(d)) << 24;
}

constexpr std::uint32_t FOURCC_RIFF = makeFourCC('R', 'I', 'F', 'F');
constexpr std::uint32_t FOURCC_LIST = makeFourCC('L', 'I', 'S', 'T');

enum : std::uint32_t { MMIO_FINDCHUNK = 0x10, MMIO_FINDRIFF = 0x20, MMIO_FINDLIST = 0x40 };
enum : std::uint32_t { MMSYSERR_NOERROR = 0, MMIOERR_CHUNKNOTFOUND = 265, MMIOERR_CANNOTSEEK = 266 };

// One chunk: its id, the size its header declares, the form type of a RIFF or
// LIST chunk, and where its data starts in the file.
struct MmChunkInfo {
    std::uint32_t id = 0;
    std::uint32_t size = 0;
    std::uint32_t formType = 0;
    std::uint32_t dataOffset = 0;
    std::uint32_t flags = 0;
};

class MmioFile {
public:
    // Null when the file cannot be read (a Windows path below the simulator's folder).
    static std::unique_ptr<MmioFile> open(const std::string& windowsPath);
    static std::unique_ptr<MmioFile> openMemory(std::vector<std::uint8_t> bytes);

    // Moves into the next chunk (no flags), or the next one of chunk's id or
    // form type (the find flags), inside the parent when one is given. The
    // reader then stands at the chunk's data (after the form type of a RIFF
    // or LIST chunk).
    std::uint32_t descend(MmChunkInfo& chunk, const MmChunkInfo* parent, std::uint32_t flags);
    // Moves past the end of the chunk and its pad byte.
    std::uint32_t ascend(const MmChunkInfo& chunk);
    // Bytes read, fewer at the end of the file.
    std::int32_t read(void* dest, std::int32_t bytes);
    // New position, or -1; origin as fseek's.
    std::int32_t seek(std::int32_t offset, int origin);
    std::uint32_t position() const { return position_; }
    std::uint32_t size() const { return std::uint32_t(bytes_.size()); }

private:
    explicit MmioFile(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    bool readWord(std::uint32_t at, std::uint32_t& word) const;

    std::vector<std::uint8_t> bytes_;
    std::uint32_t position_ = 0;
};

}  // namespace platform::sound
