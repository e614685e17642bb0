#include "module/FsTokensReader.h"

#include <cstring>

#include "module/SimAccess.h"

namespace {

struct TokenRange {
    int first, last;
};

// Only these ranges carry values the systems read; looking up the rest would
// cost a call each for nothing.
constexpr TokenRange kRefreshedRanges[] = {{0, 126},   {267, 389}, {546, 557}, {598, 623},
                                           {732, 800}, {817, 882}, {903, 908}};

}  // namespace

bool isRefreshedToken(int id) {
    for (const TokenRange& r : kRefreshedRanges)
        if (id >= r.first && id <= r.last) return true;
    return false;
}

FsTokensReader::FsTokensReader() {
    std::memset(records, 0, sizeof records);
    for (int i = 0; i < TOKEN_COUNT; ++i) records[i].id = i;
}

FsTokensReader::~FsTokensReader() = default;

void FsTokensReader::refresh() {
    PanelServices* panels = panelServices();
    if (!panels || !panels->lookupToken) return;
    for (const TokenRange& r : kRefreshedRanges)
        for (int id = r.first; id <= r.last; ++id) panels->lookupToken(&records[id]);
}
