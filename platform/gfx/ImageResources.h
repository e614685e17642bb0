#pragma once

#include <string>

namespace platform::gfx {

// The module's bitmap resources. On Windows they are compiled into the
// module file; here a PNG file of the project stands in for each: 1008 is the
// flight information display's background (260 x 150).

// The file that stands in for the resource; "" for an id there is none for.
std::string imageResourceFile(int resourceId);
// Another file for a resource (tests); other ids are ignored.
void setImageResourceFile(int resourceId, const std::string& path);

}  // namespace platform::gfx
