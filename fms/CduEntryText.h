#pragma once

#include "fms/Cdu.h"

// Scratchpad messages and field fillers the CDU pages share.
inline constexpr const char* INVALID_ENTRY = "INVALID ENTRY";
inline constexpr const char* NOT_IN_DATA_BASE = "NOT IN DATA BASE";
inline constexpr const char* TWELVE_DASHES = "------------";
inline constexpr char16_t FIVE_BOX_TEXT[] = {CDU_BOX, CDU_BOX, CDU_BOX, CDU_BOX, CDU_BOX, 0};
