#pragma once

#include <string>

namespace platform::gfx {

class PrivateFontCollection;

// The fonts installed on the machine, as the drawing layer offers them to a
// font family made without a collection: "Arial" regular and bold are
// Liberation Sans (Debian's fonts-liberation), which is metric-compatible and
// has the Cyrillic and degree characters the displays draw.
const PrivateFontCollection& systemFonts();

// Another file for a family's style (tests): the collection is built again
// with it for the next family made. Families already made keep their faces.
void setSystemFontFile(const std::string& family, int style, const std::string& path);
// Back to the machine's files.
void resetSystemFontFiles();

}  // namespace platform::gfx
