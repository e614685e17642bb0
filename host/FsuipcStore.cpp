/*
 * Serves FSUIPC reads and writes from an in-memory byte map keyed by offset, and registers itself
 * as the client's server while present. A read builds each byte separately, so one range may mix
 * stored bytes, unwritten zeros and the version word. A write stores its bytes one by one, counts
 * the call and then tells onWrite.
 */
#include "host/FsuipcStore.h"

namespace host {

void FsuipcStore::setPresent(bool present) {
    present_ = present;
    // With nullptr registered, the client finds no server.
    platform::fsuipc::setServer(present ? this : nullptr);
}

void FsuipcStore::read(std::uint32_t offset, std::uint32_t size, void* dest) {
    auto* out = static_cast<std::uint8_t*>(dest);
    for (std::uint32_t i = 0; i < size; ++i) {
        const std::uint32_t at = offset + i;
        // The four bytes at the version offset come from version, little-endian, and override
        // anything written there: offset+1 returns bits 8 to 15.
        if (at >= platform::fsuipc::FSUIPC_VERSION_OFFSET && at < platform::fsuipc::FSUIPC_VERSION_OFFSET + 4) {
            out[i] = std::uint8_t(version >> (8 * (at - platform::fsuipc::FSUIPC_VERSION_OFFSET)));
            continue;
        }
        auto it = offsets.find(at);
        out[i] = it == offsets.end() ? 0 : it->second;
    }
}

void FsuipcStore::write(std::uint32_t offset, std::uint32_t size, const void* src) {
    // Counted per call, so a write of size 0 still counts and still notifies.
    ++writes;
    const auto* in = static_cast<const std::uint8_t*>(src);
    // Each byte lands at its own offset, so overlapping writes overwrite byte by byte.
    for (std::uint32_t i = 0; i < size; ++i) offsets[offset + i] = in[i];
    if (onWrite) onWrite(offset, size);
}

std::int16_t FsuipcStore::read16(std::uint32_t offset) const {
    auto byte = [&](std::uint32_t at) -> std::uint16_t {
        auto it = offsets.find(at);
        return it == offsets.end() ? 0 : it->second;
    };
    // Reads the map only: the low byte is at offset. Bytes 0x34 then 0x12 give 0x1234, and a set
    // top bit gives a negative value.
    return std::int16_t(std::uint16_t(byte(offset) | byte(offset + 1) << 8));
}

}  // namespace host
