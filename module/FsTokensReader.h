#pragma once

#include "core/PrivateHeap.h"
#include "platform/sim/SimTypes.h"

enum : int { TOKEN_COUNT = 909 };

// The simulator's token variables, refreshed once per processed tick so that
// systems read a token by indexing rather than by a lookup of their own.
class FsTokensReader : public PrivateHeapObject {
public:
    FsTokensReader();
    virtual ~FsTokensReader();

    // Looks up every token of the refreshed ranges, in ascending order.
    void refresh();

    const TokenVar& token(int id) const { return records[id]; }
    double real(int id) const { return records[id].realValue(); }
    int integer(int id) const { return records[id].intValue(); }

    TokenVar records[TOKEN_COUNT];
};

// Whether refresh() looks the token up; the others keep zero values.
bool isRefreshedToken(int id);
