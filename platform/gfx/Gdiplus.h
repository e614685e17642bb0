#pragma once

#include <cstdint>

// Start and stop of the drawing library, in the GDI+ shape: each startup hands
// out a token that its shutdown returns.
namespace platform::gfx {

bool gdiplusStartup(std::uintptr_t* token);
void gdiplusShutdown(std::uintptr_t token);
// Sessions started and not yet shut down.
int gdiplusSessions();

}  // namespace platform::gfx
