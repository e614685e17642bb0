/*
 * Keeps one process-wide private font collection. It is created with both font resources on the
 * first getPrivateFonts call and destroyed by releasePrivateFonts, after which the next call
 * builds a fresh one.
 */
#include "module/Fonts.h"

#include <memory>

#include "platform/gfx/FontResources.h"
#include "platform/gfx/PrivateFontCollection.h"

namespace {

struct FontResource {
    int id;
    const char* family;
};

// A seven-segment font for the IRS display and a narrow sans serif bold.
constexpr FontResource fontResources[] = {
    {101, "Quartz"},
    {102, "Arial Narrow"},
};

// A function-local static, so the pointer exists before its first use from any other file.
std::unique_ptr<platform::gfx::PrivateFontCollection>& collection() {
    static std::unique_ptr<platform::gfx::PrivateFontCollection> fonts;
    return fonts;
}

}  // namespace

platform::gfx::PrivateFontCollection* getPrivateFonts() {
    auto& fonts = collection();
    if (!fonts) {
        fonts = std::make_unique<platform::gfx::PrivateFontCollection>();
        for (const FontResource& resource : fontResources)
            fonts->addFontFile(platform::gfx::fontResourceFile(resource.id), resource.family);
    }
    return fonts.get();
}

void releasePrivateFonts() { collection().reset(); }
