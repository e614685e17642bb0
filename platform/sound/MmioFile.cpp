/*
 * Loads a whole file, or takes a byte vector, into memory and walks its RIFF chunks with a single
 * read position that descend, ascend, read and seek all move. Opening tells the Mixer which file
 * was read, and buffers created afterwards take their sound's file from there.
 */
#include "platform/sound/MmioFile.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/os/Paths.h"
#include "platform/sound/Mixer.h"

namespace platform::sound {

namespace {
// RIFF sizes are 32-bit; larger files are not RIFF files.
constexpr std::size_t kLargestFile = std::numeric_limits<std::int32_t>::max();
}  // namespace

std::unique_ptr<MmioFile> MmioFile::open(const std::string& windowsPath) {
    std::FILE* f = os::openFile(windowsPath, "rb");
    if (!f) return nullptr;
    std::vector<std::uint8_t> bytes;
    std::uint8_t block[65536];
    bool ok = true;
    // Reads in 64 KiB blocks and gives up as soon as the total would pass the largest RIFF size,
    // so positions fit in 32 bits.
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) {
        if (bytes.size() + n > kLargestFile) {
            ok = false;
            break;
        }
        bytes.insert(bytes.end(), block, block + n);
    }
    if (std::ferror(f)) ok = false;
    std::fclose(f);
    if (!ok) return nullptr;
    // The file is noted only on success, so a failed open leaves the previous file for the next
    // buffer.
    Mixer::instance().noteOpenedFile(windowsPath);
    return std::unique_ptr<MmioFile>(new MmioFile(std::move(bytes)));
}

std::unique_ptr<MmioFile> MmioFile::openMemory(std::vector<std::uint8_t> bytes) {
    if (bytes.size() > kLargestFile) return nullptr;
    Mixer::instance().noteOpenedFile("");
    return std::unique_ptr<MmioFile>(new MmioFile(std::move(bytes)));
}

bool MmioFile::readWord(std::uint32_t at, std::uint32_t& word) const {
    if (std::uint64_t(at) + 4 > bytes_.size()) return false;
    std::memcpy(&word, bytes_.data() + at, 4);
    return true;
}

std::uint32_t MmioFile::descend(MmChunkInfo& chunk, const MmChunkInfo* parent, std::uint32_t flags) {
    const std::uint64_t end =
        parent ? std::min<std::uint64_t>(std::uint64_t(parent->dataOffset) + parent->size, bytes_.size())
               : bytes_.size();
    // The search runs from the current position to the end of the parent's data, cut at the end of
    // the file; without a match the position does not change.
    std::uint64_t at = position_;
    while (at + 8 <= end) {
        MmChunkInfo found;
        readWord(std::uint32_t(at), found.id);
        readWord(std::uint32_t(at + 4), found.size);
        found.dataOffset = std::uint32_t(at + 8);
        const bool hasForm = found.id == FOURCC_RIFF || found.id == FOURCC_LIST;
        // A RIFF or LIST header whose form type lies past the end of the file ends the search.
        if (hasForm && !readWord(found.dataOffset, found.formType)) break;

        // With no find flag any chunk matches, so the next chunk is entered.
        bool match = true;
        if (flags & MMIO_FINDRIFF)
            match = found.id == FOURCC_RIFF && found.formType == chunk.formType;
        else if (flags & MMIO_FINDLIST)
            match = found.id == FOURCC_LIST && found.formType == chunk.formType;
        else if (flags & MMIO_FINDCHUNK)
            match = found.id == chunk.id;
        if (match) {
            chunk = found;
            position_ = std::uint32_t(found.dataOffset + (hasForm ? 4 : 0));
            return MMSYSERR_NOERROR;
        }
        // Chunks are padded to an even length: a chunk at 12 with size 5 has its data at 20 and
        // the next header at 26.
        at = std::uint64_t(found.dataOffset) + found.size + (found.size & 1u);
    }
    return MMIOERR_CHUNKNOTFOUND;
}

std::uint32_t MmioFile::ascend(const MmChunkInfo& chunk) {
    std::uint64_t next = std::uint64_t(chunk.dataOffset) + chunk.size + (chunk.size & 1u);
    // Clamped to the file size, because a header may declare more than the file holds.
    position_ = std::uint32_t(std::min<std::uint64_t>(next, bytes_.size()));
    return MMSYSERR_NOERROR;
}

std::int32_t MmioFile::read(void* dest, std::int32_t bytes) {
    if (!dest || bytes < 0) return -1;
    std::size_t left = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
    std::size_t n = std::min<std::size_t>(std::size_t(bytes), left);
    if (n) std::memcpy(dest, bytes_.data() + position_, n);
    position_ += std::uint32_t(n);
    return std::int32_t(n);
}

std::int32_t MmioFile::seek(std::int32_t offset, int origin) {
    std::int64_t base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? std::int64_t(position_)
                                             : origin == SEEK_END ? std::int64_t(bytes_.size()) : -1;
    if (base < 0) return -1;
    std::int64_t to = base + offset;
    // The end of the data is itself a valid position; anything past it or before 0 is refused.
    if (to < 0 || to > std::int64_t(bytes_.size())) return -1;
    position_ = std::uint32_t(to);
    return std::int32_t(to);
}

}  // namespace platform::sound
