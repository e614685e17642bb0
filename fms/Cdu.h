#pragma once

#include <cstdint>
#include <string>

// The control-display unit's screen, keys, pages and messages.

inline constexpr int CDU_ROWS = 14;
inline constexpr int CDU_COLUMNS = 24;
inline constexpr int CDU_CELLS = CDU_ROWS * CDU_COLUMNS;
inline constexpr int SCRATCHPAD_ROW = 13;

// Cell sizes: the pages draw labels small and data large.
enum CduSize : std::uint8_t { CDU_SMALL = 0, CDU_LARGE = 1 };

// The character an entry box is drawn with.
inline constexpr char16_t CDU_BOX = u'\u041F';

// One screen cell as the CDU display reads it.
class IDisplayPos {
public:
    virtual char16_t getChar() = 0;
    virtual std::uint8_t getAttribute() = 0;
    virtual std::uint8_t getSize() = 0;

protected:
    ~IDisplayPos() = default;
};

class DisplayPos : public IDisplayPos {
public:
    char16_t getChar() override { return character; }
    std::uint8_t getAttribute() override { return inverse; }
    std::uint8_t getSize() override { return size; }

    void clear() {
        character = u' ';
        inverse = 0;
        size = CDU_LARGE;
    }

    char16_t character = u' ';
    std::uint8_t inverse = 0;  // 1 inverse video
    std::uint8_t size = CDU_LARGE;
};

// The screen: rows of 24 cells, row-major. It outlives every Fms.
extern DisplayPos cduScreen[CDU_CELLS];

// The codes of IFms::pressKey.
enum CduKey : std::int32_t {
    KEY_1L = 0,  // 1L to 6L are 0 to 5
    KEY_1R = 6,  // 1R to 6R are 6 to 11
    KEY_INIT_REF = 12,
    KEY_RTE = 13,
    KEY_CLB = 14,
    KEY_CRZ = 15,
    KEY_DES = 16,
    KEY_DIR_INTC = 17,
    KEY_LEGS = 18,
    KEY_DEP_ARR = 19,
    KEY_HOLD = 20,
    KEY_PROG = 21,
    KEY_EXEC = 22,
    KEY_N1_LIMIT = 23,
    KEY_FIX = 24,
    KEY_PREV_PAGE = 25,
    KEY_NEXT_PAGE = 26,
    KEY_DEL = 27,
    KEY_CLR = 28,
    CDU_KEY_COUNT = 29,
};

// The line-select key of a line (1 to 6) on either side.
constexpr std::int32_t leftKey(int line) { return KEY_1L + line - 1; }
constexpr std::int32_t rightKey(int line) { return KEY_1R + line - 1; }

// The values of Fms::page.
enum CduPage : std::int32_t {
    PAGE_NONE = 0,
    PAGE_IDENT = 1,
    PAGE_INIT_REF_INDEX = 2,
    PAGE_REF_NAV_DATA = 3,
    PAGE_SELECT_DESIRED_WPT = 4,
    PAGE_NAV_OPTIONS = 5,
    PAGE_POS = 6,
    PAGE_PERF_INIT = 7,
    PAGE_N1_LIMIT = 8,
    PAGE_RTE = 9,
    PAGE_RTE_LEGS = 10,
    PAGE_RTE_DATA = 11,
    PAGE_TAKEOFF_REF = 12,
    PAGE_RTE_HOLD = 13,
    PAGE_APPROACH_REF = 14,
    PAGE_DES_FORECASTS = 15,
    PAGE_DEP_ARR_INDEX = 16,
    PAGE_PROGRESS = 17,
    PAGE_CLB = 18,
    PAGE_CRZ = 19,
    PAGE_DES = 20,
    PAGE_CRZ_CLB = 21,
    PAGE_CRZ_DES = 22,
    PAGE_DEPARTURES = 23,
    PAGE_ARRIVALS = 24,
    PAGE_FIX_INFO = 25,
    CDU_PAGE_COUNT = 25,
};

enum CduMessageKind : std::int32_t {
    MESSAGE_ADVISORY = 0,
    MESSAGE_ENTRY_ERROR = 1,
    MESSAGE_ALERT = 2,
    MESSAGE_PROMPT = 3,
};

struct CduMessage {
    std::string text;
    std::int32_t timePosted = 0;  // module clock, ms
    std::int32_t kind = MESSAGE_ADVISORY;
};

// A page number kept within 1 to max(1, count), as a page is drawn with it.
inline std::int32_t pageWithin(std::int32_t page, std::int32_t count) {
    const std::int32_t last = count > 1 ? count : 1;
    return page < 1 ? 1 : page > last ? last : page;
}
// PREV PAGE (step -1) and NEXT PAGE (+1) through 1 to max(1, count), round.
inline std::int32_t pageStepped(std::int32_t page, std::int32_t count, std::int32_t step) {
    const std::int32_t last = count > 1 ? count : 1;
    const std::int32_t next = pageWithin(page, count) + step;
    return next < 1 ? last : next > last ? 1 : next;
}

// The scratchpad text the DEL key puts there.
inline constexpr const char* SCRATCHPAD_DELETE = "DELETE";
