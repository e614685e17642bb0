/*
 * Keeps a process-wide list of family, style and file entries, and builds a font collection from
 * it on the first systemFonts call. Editing or resetting the list drops the collection, so the
 * next call rebuilds it from the current files.
 */
#include "platform/gfx/SystemFonts.h"

#include <strings.h>

#include <memory>
#include <vector>

#include "platform/gfx/PrivateFontCollection.h"

namespace platform::gfx {

namespace {

struct SystemFont {
    std::string family;
    int style;
    std::string path;
};

std::vector<SystemFont> machineFonts() {
    return {
        {"Arial", FontStyleRegular, "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"},
        {"Arial", FontStyleBold, "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"},
    };
}

std::vector<SystemFont>& systemFontFiles() {
    // Filled from machineFonts once, on first use. setSystemFontFile edits it in place and
    // resetSystemFontFiles copies the machine list over it.
    static std::vector<SystemFont> files = machineFonts();
    return files;
}

std::unique_ptr<PrivateFontCollection>& collection() {
    static std::unique_ptr<PrivateFontCollection> fonts;
    return fonts;
}

}  // namespace

const PrivateFontCollection& systemFonts() {
    auto& fonts = collection();
    if (!fonts) {
        fonts = std::make_unique<PrivateFontCollection>();
        // The style is not passed, so each file is registered under its family name alone.
        for (const SystemFont& f : systemFontFiles()) fonts->addFontFile(f.path, f.family);
    }
    return *fonts;
}

void setSystemFontFile(const std::string& family, int style, const std::string& path) {
    for (SystemFont& f : systemFontFiles()) {
        // Every entry with a matching style and a family matching without regard to case is
        // changed. An unknown family or style changes nothing, but the collection is still
        // dropped.
        if (f.style == style && ::strcasecmp(f.family.c_str(), family.c_str()) == 0) f.path = path;
    }
    collection().reset();
}

void resetSystemFontFiles() {
    systemFontFiles() = machineFonts();
    collection().reset();
}

}  // namespace platform::gfx
