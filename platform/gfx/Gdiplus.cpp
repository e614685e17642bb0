/*
 * Counts drawing sessions: each startup adds the next token from a counter starting at 1 to a set,
 * and shutdown removes it; an unknown token changes nothing.
 */
#include "platform/gfx/Gdiplus.h"

#include <set>

namespace platform::gfx {

namespace {
std::set<std::uintptr_t>& sessions() {
    static std::set<std::uintptr_t> s;
    return s;
}
std::uintptr_t g_nextToken = 1;
}  // namespace

bool gdiplusStartup(std::uintptr_t* token) {
    std::uintptr_t t = g_nextToken++;
    sessions().insert(t);
    if (token) *token = t;
    return true;
}

void gdiplusShutdown(std::uintptr_t token) { sessions().erase(token); }

int gdiplusSessions() { return int(sessions().size()); }

}  // namespace platform::gfx
