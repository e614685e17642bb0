/*
 * Looks up the font file of a resource id in a fixed two-entry table that setFontResourceFile may
 * rewrite; an id not in the table yields an empty path and is ignored when set.
 */
#include "platform/gfx/FontResources.h"

namespace platform::gfx {

namespace {

struct FontFile {
    int resourceId;
    std::string path;
};

FontFile resourceFontFiles[] = {
    {101, "/usr/share/fonts/truetype/dseg/DSEG7Classic-Regular.ttf"},
    {102, "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Bold.ttf"},
};

}  // namespace

std::string fontResourceFile(int resourceId) {
    for (const FontFile& f : resourceFontFiles)
        if (f.resourceId == resourceId) return f.path;
    return {};
}

void setFontResourceFile(int resourceId, const std::string& path) {
    for (FontFile& f : resourceFontFiles)
        if (f.resourceId == resourceId) f.path = path;
}

}  // namespace platform::gfx
