#pragma once

namespace platform::gfx {
class PrivateFontCollection;
}

// The module's private fonts, built from its font resources 101 ("Quartz")
// and 102 ("Arial Narrow" bold) on the first call of a drawing session; later
// calls return the same collection. Never null; a resource that cannot be
// read is left out, and its family is then not found in the collection.
platform::gfx::PrivateFontCollection* getPrivateFonts();

// Drops the collection when the drawing layer shuts down, so that the next
// session builds its own rather than using one made for a session that ended.
void releasePrivateFonts();
