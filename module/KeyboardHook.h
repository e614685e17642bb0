#pragma once

#include <cstdint>

// The keyboard hook installed on the simulator's user-interface thread.
std::intptr_t keyboardHookProc(int code, std::uintptr_t wParam, std::intptr_t lParam);
