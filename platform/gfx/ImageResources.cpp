/*
 * Maps bitmap resource ids to PNG file paths through a fixed table scanned linearly; tests may
 * repoint an id already listed but cannot add one.
 */
#include "platform/gfx/ImageResources.h"

namespace platform::gfx {

namespace {

struct ImageFile {
    int resourceId;
    std::string path;
};

ImageFile imageFiles[] = {
    {1008, GFX_RESOURCE_DIR "/bitmap1008.png"},
};

}  // namespace

std::string imageResourceFile(int resourceId) {
    for (const ImageFile& f : imageFiles)
        if (f.resourceId == resourceId) return f.path;
    return {};
}

void setImageResourceFile(int resourceId, const std::string& path) {
    for (ImageFile& f : imageFiles)
        if (f.resourceId == resourceId) f.path = path;
}

}  // namespace platform::gfx
