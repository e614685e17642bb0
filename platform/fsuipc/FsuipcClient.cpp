/*
 * Collects FSUIPC writes in a caller's buffer and replays them against the installed Server.
 * fsuipcOpen binds the buffer and reads the version word, each fsuipcWrite appends a header and
 * its bytes, and fsuipcProcess hands the queued writes to the server in order and empties the
 * buffer. All state sits in one process-wide link that close or removing the server resets.
 */
#include "platform/fsuipc/FsuipcClient.h"

#include <cstring>

namespace platform::fsuipc {

namespace {

Server* g_server = nullptr;

struct Link {
    bool open = false;
    std::uint8_t* buffer = nullptr;
    // Capacity of the borrowed buffer and the bytes queued so far.
    std::size_t size = 0;
    std::size_t used = 0;
    std::uint32_t version = 0;
} g_link;

// A queued write: offset, size, then the bytes.
struct RequestHeader {
    std::uint32_t offset;
    std::uint32_t size;
};

}  // namespace

void setServer(Server* server) {
    g_server = server;
    // Removing the server drops the link, so later writes report not-open.
    if (!server) g_link = Link{};
}

bool fsuipcOpen(std::int32_t /*simKind*/, std::uint32_t* result, std::uint8_t* buffer, std::size_t bufferSize) {
    if (!g_server || !buffer || bufferSize == 0) {
        if (result) *result = FSUIPC_ERR_NOFS;
        return false;
    }
    // The buffer is borrowed and must stay valid until close; reopening discards anything queued.
    g_link = Link{true, buffer, bufferSize, 0, 0};
    g_server->read(FSUIPC_VERSION_OFFSET, 4, &g_link.version);
    if (result) *result = FSUIPC_OK;
    return true;
}

bool fsuipcWrite(std::uint32_t offset, std::uint32_t size, const void* bytes, std::uint32_t* result) {
    if (!g_link.open) {
        if (result) *result = FSUIPC_ERR_NOTOPEN;
        return false;
    }
    // Example: an 8-byte header plus 4 data bytes needs 12 free; in a 16-byte buffer a second such
    // write fails with SIZE and queues nothing.
    if (g_link.used + sizeof(RequestHeader) + size > g_link.size) {
        if (result) *result = FSUIPC_ERR_SIZE;
        return false;
    }
    RequestHeader header{offset, size};
    std::memcpy(g_link.buffer + g_link.used, &header, sizeof header);
    std::memcpy(g_link.buffer + g_link.used + sizeof header, bytes, size);
    g_link.used += sizeof header + size;
    if (result) *result = FSUIPC_OK;
    return true;
}

bool fsuipcProcess(std::uint32_t* result) {
    if (!g_link.open || !g_server) {
        if (result) *result = FSUIPC_ERR_NOTOPEN;
        return false;
    }
    std::size_t pos = 0;
    // Walks the entries by their stored sizes; a tail shorter than a header is not sent.
    while (pos + sizeof(RequestHeader) <= g_link.used) {
        RequestHeader header;
        std::memcpy(&header, g_link.buffer + pos, sizeof header);
        g_server->write(header.offset, header.size, g_link.buffer + pos + sizeof header);
        pos += sizeof header + header.size;
    }
    g_link.used = 0;
    if (result) *result = FSUIPC_OK;
    return true;
}

void fsuipcClose() { g_link = Link{}; }

std::uint32_t fsuipcVersion() { return g_link.open ? g_link.version : 0; }

}  // namespace platform::fsuipc
