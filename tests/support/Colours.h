#pragma once

#include "platform/gfx/GdiplusTypes.h"

// Colours the drawing tests paint with and look for.
inline constexpr platform::gfx::ARGB BLACK = 0xFF000000;
// The displays' green as the graphics tests draw it.
inline constexpr platform::gfx::ARGB PEN_GREEN = 0xFF28FF31;
