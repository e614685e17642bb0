#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "platform/fsuipc/FsuipcClient.h"

namespace host {

// The far end of FSUIPC: a byte store by offset, with the version word at
// 0x3304. While absent, the client finds no FSUIPC.
class FsuipcStore : public platform::fsuipc::Server {
public:
    // Makes the client find this store, or no FSUIPC at all.
    void setPresent(bool present);
    bool present() const { return present_; }

    std::uint32_t version = 0x39990000;
    std::map<std::uint32_t, std::uint8_t> offsets;
    std::uint64_t writes = 0;
    // Told of every write after it is stored (the world reads its controls).
    std::function<void(std::uint32_t offset, std::uint32_t size)> onWrite;
    // A stored 16-bit little-endian value.
    std::int16_t read16(std::uint32_t offset) const;

    // platform::fsuipc::Server
    void read(std::uint32_t offset, std::uint32_t size, void* dest) override;
    void write(std::uint32_t offset, std::uint32_t size, const void* src) override;

private:
    bool present_ = true;
};

}  // namespace host
