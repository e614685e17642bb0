#pragma once

#include <cstddef>
#include <cstdint>

// The client side of FSUIPC for modules: requests are collected in a caller's
// buffer and handed over together. The far end is an offset store that the
// stand-in simulator provides.
namespace platform::fsuipc {

enum : std::uint32_t {
    FSUIPC_OK = 0,
    FSUIPC_ERR_NOFS = 2,      // no FSUIPC window
    FSUIPC_ERR_NOTOPEN = 6,
    FSUIPC_ERR_SIZE = 15,     // the request buffer is full
    FSUIPC_VERSION_OFFSET = 0x3304,
};

class Server {
public:
    virtual ~Server() = default;
    virtual void read(std::uint32_t offset, std::uint32_t size, void* dest) = 0;
    virtual void write(std::uint32_t offset, std::uint32_t size, const void* src) = 0;
};
void setServer(Server* server);

bool fsuipcOpen(std::int32_t simKind, std::uint32_t* result, std::uint8_t* buffer, std::size_t bufferSize);
bool fsuipcWrite(std::uint32_t offset, std::uint32_t size, const void* bytes, std::uint32_t* result);
bool fsuipcProcess(std::uint32_t* result);
void fsuipcClose();
// The version word read at open (offset 0x3304); 0 while closed.
std::uint32_t fsuipcVersion();

}  // namespace platform::fsuipc
