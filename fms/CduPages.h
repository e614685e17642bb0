#pragma once

#include <cstdint>

class Fms;

// One CDU page: its renderer, which draws it after the screen was cleared
// and the scratchpad line drawn, and its key handler, which answers whether
// it used the key. A page without them draws nothing and uses no key.
struct CduPageEntry {
    void (Fms::*render)();
    bool (Fms::*handleKey)(std::int32_t key);
};

// The pages by CduPage, 1 to 25 (entry 0 is no page).
extern const CduPageEntry CDU_PAGE_TABLE[26];
