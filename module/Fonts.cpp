#include "module/Fonts.h"

#include "platform/gfx/PrivateFontCollection.h"

#include <memory>

namespace {

struct FontResource {
    int id;
    const char* family;
    std::string file;
};

// The font files that stand in for the module's font resources: a
// seven-segment font for the IRS display and a narrow sans serif bold.
FontResource fontResources[] = {
    {101, "Quartz", "/usr/share/fonts/truetype/dseg/DSEG7Classic-Regular.ttf"},
    {102, "Arial Narrow", "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Bold.ttf"},
};

std::unique_ptr<platform::gfx::PrivateFontCollection>& collection() {
    static std::unique_ptr<platform::gfx::PrivateFontCollection> fonts;
    return fonts;
}

}  // namespace

platform::gfx::PrivateFontCollection* getPrivateFonts() {
    auto& fonts = collection();
    if (!fonts) {
        fonts = std::make_unique<platform::gfx::PrivateFontCollection>();
        for (const FontResource& resource : fontResources) fonts->addFontFile(resource.file, resource.family);
    }
    return fonts.get();
}

void releasePrivateFonts() { collection().reset(); }

void setFontResourceFile(int resourceId, const std::string& hostPath) {
    for (FontResource& resource : fontResources) {
        if (resource.id == resourceId) resource.file = hostPath;
    }
}
