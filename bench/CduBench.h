#pragma once

// The CDU display's drawing rig, shared by the benchmarks that measure it and
// those that measure other displays against it: a display whose every draw
// draws, and a PERF INIT-like page on the CDU screen.

#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "displays/Cdu.h"
#include "fms/Cdu.h"

namespace cdubench {

using namespace platform::gfx;

// Every draw draws: the frame throttle is not what is measured.
class AlwaysDueCdu : public Cdu {
public:
    AlwaysDueCdu() : Cdu(nullptr) { update(nullptr); }
    bool isFrameDue() override { return true; }
};

using Page = std::array<CduCell, Cdu::ROWS * Cdu::COLUMNS>;

inline void writeRow(Page& page, int row, const std::u16string& text, bool large, bool inverse = false) {
    for (int column = 0; column < Cdu::COLUMNS; ++column)
        page[std::size_t(row * Cdu::COLUMNS + column)] =
            CduCell{column < int(text.size()) ? text[std::size_t(column)] : u' ', inverse, large};
}

// A PERF INIT-like page: labels small, data large, boxes for the entries
// required, a selected line in inverse.
inline Page perfInitPage() {
    Page page;
    writeRow(page, 0, u"      PERF INIT      1/2", true);
    writeRow(page, 1, u" GW/CRZ CG      TRIP/CRZ", false);
    writeRow(page, 2, u"\u041F\u041F\u041F.\u041F/ 5.0%   ----/FL---", true);
    writeRow(page, 3, u" PLAN/FUEL      CRZ WIND", false);
    writeRow(page, 4, u"--.-/ 12.3     ---\u00B0/---", true);
    writeRow(page, 5, u" ZFW             ISA DEV", false);
    writeRow(page, 6, u"\u041F\u041F\u041F.\u041F             ---\u00B0F", true, true);
    writeRow(page, 7, u" RESERVES        T/C OAT", false);
    writeRow(page, 8, u"\u041F\u041F.\u041F            ---\u00B0C", true);
    writeRow(page, 9, u" COST INDEX      TRANS ALT", false);
    writeRow(page, 10, u"\u041F\u041F\u041F               18000", true);
    writeRow(page, 11, u"------------------------", false);
    writeRow(page, 12, u"<INDEX        N1 LIMIT>", true);
    writeRow(page, 13, u"ABC123", true);
    return page;
}

// The page on the CDU screen, as the FMS writes it.
inline void writeScreen(const Page& page) {
    for (int i = 0; i < CDU_CELLS; ++i) {
        const CduCell& c = page[std::size_t(i)];
        cduScreen[i].character = c.character;
        cduScreen[i].inverse = c.inverse;
        cduScreen[i].size = c.large ? CDU_LARGE : CDU_SMALL;
    }
}

// One full draw of the page, the glyph boxes already measured.
inline void warmDraws(benchmark::State& state) {
    writeScreen(perfInitPage());
    AlwaysDueCdu cdu;
    DeviceContext dc(450, 340);
    cdu.draw(&dc, 0, 0, false);
    for (auto _ : state) cdu.draw(&dc, 0, 0, false);
    if (cdu.largeGlyphs.empty()) state.SkipWithError("nothing was measured");
}

}  // namespace cdubench
