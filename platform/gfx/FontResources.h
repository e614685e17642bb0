#pragma once

#include <string>

namespace platform::gfx {

// The module's font resources. On Windows they are compiled into the module
// file; here a font file of the machine stands in for each: 101 is a
// seven-segment font (Debian's fonts-dseg), 102 a narrow sans serif bold
// (fonts-liberation).

// The file that stands in for the resource; "" for an id there is none for.
std::string fontResourceFile(int resourceId);
// Another file for resource 101 or 102 (tests); other ids are ignored. The
// module's collection takes it when it is next built.
void setFontResourceFile(int resourceId, const std::string& path);

}  // namespace platform::gfx
