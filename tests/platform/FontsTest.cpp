/*
 * Checks that the private font collection registers fonts and yields Cairo faces that really draw.
 * A font added from a file takes the family name the caller gives, and one added from memory keeps
 * the family name stored in its data. Lookups match the family without regard to case and need the
 * exact style. inkedPixels renders text and counts covered pixels to show that a face produces
 * glyphs. The PrivateFonts fixture covers the shared collection from getPrivateFonts, which is
 * built from the files set for resource numbers 101 and 102 and is built again after
 * releasePrivateFonts.
 */
#include "module/Fonts.h"
#include "platform/gfx/FontResources.h"
#include "platform/gfx/PrivateFontCollection.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using platform::gfx::FontStyleBold;
using platform::gfx::FontStyleItalic;
using platform::gfx::FontStyleRegular;
using platform::gfx::PrivateFontCollection;

// These paths point into the system font packages, so the tests need those packages installed.
const std::string kSegmentFont = "/usr/share/fonts/truetype/dseg/DSEG7Classic-Regular.ttf";
const std::string kNarrowBoldFont = "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Bold.ttf";

// Draws text in black on a transparent surface and counts the pixels that
// are mostly covered.
int inkedPixels(cairo_font_face_t* face, const char* text) {
    // At 200x60 with size 32 and a baseline at y 45, short strings such as "ABC" or "0123" fit on
    // the surface.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 60);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, 32);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, 10, 45);
    cairo_show_text(cr, text);
    // Flushing makes Cairo finish its drawing before the raw pixel memory is read.
    cairo_surface_flush(surface);
    int inked = 0;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < 60; ++y) {
        // Rows are stride bytes apart, and the stride can be larger than 200 * 4, so each row is
        // found from the stride rather than from the width.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        // An ARGB32 pixel is one native 32-bit word with alpha in the top byte. The source is
        // black, so alpha is the only trace of ink, and a value over 128 counts as mostly covered.
        for (int x = 0; x < 200; ++x) inked += (row[x] >> 24) > 128;
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return inked;
}

std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, which the memory-font test checks before
    // using the data.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PrivateFontCollection, RegistersAFontUnderTheGivenFamily) {
    PrivateFontCollection fonts;
    // The bold file is registered under a family name other than the one stored in the file.
    ASSERT_TRUE(fonts.addFontFile(kNarrowBoldFont, "Arial Narrow"));
    EXPECT_EQ(fonts.families(), std::vector<std::string>{"Arial Narrow"});
    EXPECT_TRUE(fonts.hasFamily("arial narrow")) << "family names match without regard to case";
    EXPECT_TRUE(fonts.isStyleAvailable("Arial Narrow", FontStyleBold));
    EXPECT_FALSE(fonts.isStyleAvailable("Arial Narrow", FontStyleRegular)) << "only the bold face was added";
    // Bold italic is refused even though bold is present: a style has to match exactly.
    EXPECT_FALSE(fonts.isStyleAvailable("Arial Narrow", FontStyleBold | FontStyleItalic));
    EXPECT_EQ(fonts.fontFace("Arial Narrow", FontStyleRegular), nullptr);
    // The family name stored in the font file is not registered, only the name that was given.
    EXPECT_EQ(fonts.fontFace("Liberation Sans Narrow", FontStyleBold), nullptr);
    ASSERT_NE(fonts.fontFace("Arial Narrow", FontStyleBold), nullptr);
    EXPECT_GT(inkedPixels(fonts.fontFace("Arial Narrow", FontStyleBold), "ABC"), 50);
}

TEST(PrivateFontCollection, MemoryFontKeepsItsOwnFamilyName) {
    std::vector<unsigned char> data = readFile(kSegmentFont);
    ASSERT_FALSE(data.empty()) << "font package missing: " << kSegmentFont;
    PrivateFontCollection fonts;
    ASSERT_TRUE(fonts.addMemoryFont(data.data(), data.size()));
    // Zeroing the caller's buffer after the add would break the later drawing if the collection
    // still read from it.
    data.assign(data.size(), 0);  // the collection holds its own copy
    ASSERT_EQ(fonts.familyCount(), 1);
    // No family name was passed, so the name comes from the font data.
    EXPECT_EQ(fonts.families()[0], "DSEG7 Classic");
    ASSERT_NE(fonts.fontFace("DSEG7 Classic", FontStyleRegular), nullptr);
    EXPECT_GT(inkedPixels(fonts.fontFace("DSEG7 Classic", FontStyleRegular), "88"), 50);
}

TEST(PrivateFontCollection, BadInputAddsNothing) {
    PrivateFontCollection fonts;
    EXPECT_FALSE(fonts.addFontFile("/no/such/font.ttf", "Quartz"));
    const char garbage[] = "this is not a font at all";
    // A family name does not rescue unreadable data: the add fails and no family is created.
    EXPECT_FALSE(fonts.addMemoryFont(garbage, sizeof garbage, "Quartz"));
    EXPECT_FALSE(fonts.addMemoryFont(nullptr, 100));
    EXPECT_FALSE(fonts.addMemoryFont(garbage, 0));
    EXPECT_EQ(fonts.familyCount(), 0);
    EXPECT_FALSE(fonts.hasFamily("Quartz"));
    EXPECT_EQ(fonts.fontFace("Quartz", FontStyleRegular), nullptr);
}

TEST(PrivateFontCollection, AReferencedFaceOutlivesTheCollection) {
    cairo_font_face_t* face = nullptr;
    {
        PrivateFontCollection fonts;
        ASSERT_TRUE(fonts.addFontFile(kSegmentFont, "Quartz"));
        // Taking a reference keeps the face alive after the collection is destroyed at the closing
        // brace, and the destroy call further down drops that reference again.
        face = cairo_font_face_reference(fonts.fontFace("Quartz", FontStyleRegular));
    }
    ASSERT_NE(face, nullptr);
    EXPECT_GT(inkedPixels(face, "188"), 50);
    cairo_font_face_destroy(face);
}

// Restores the stand-in resource files whatever a test did to them.
class PrivateFonts : public ::testing::Test {
protected:
    // Releasing in SetUp makes each test build the shared collection afresh instead of inheriting
    // one from an earlier test.
    void SetUp() override { releasePrivateFonts(); }
    void TearDown() override {
        // Resource numbers 101 and 102 are pointed back at the installed files, and the release
        // that follows makes the next getPrivateFonts build from them.
        platform::gfx::setFontResourceFile(101, kSegmentFont);
        platform::gfx::setFontResourceFile(102, kNarrowBoldFont);
        releasePrivateFonts();
    }
};

TEST_F(PrivateFonts, BothFamiliesAreFoundAndDraw) {
    PrivateFontCollection* fonts = getPrivateFonts();
    ASSERT_NE(fonts, nullptr);
    // Repeated calls return the same collection until it is released.
    EXPECT_EQ(fonts, getPrivateFonts()) << "one collection per drawing session";
    // The families appear in resource order: the file for 101 becomes "Quartz" and the file for
    // 102 becomes "Arial Narrow".
    EXPECT_EQ(fonts->families(), (std::vector<std::string>{"Quartz", "Arial Narrow"}));
    ASSERT_TRUE(fonts->isStyleAvailable("Quartz", FontStyleRegular));
    ASSERT_TRUE(fonts->isStyleAvailable("Arial Narrow", FontStyleBold));
    EXPECT_GT(inkedPixels(fonts->fontFace("Quartz", FontStyleRegular), "0123"), 50);
    EXPECT_GT(inkedPixels(fonts->fontFace("Arial Narrow", FontStyleBold), "FMC"), 50);
}

TEST_F(PrivateFonts, ReleasedCollectionIsBuiltAgain) {
    getPrivateFonts();
    releasePrivateFonts();
    PrivateFontCollection* fonts = getPrivateFonts();
    ASSERT_NE(fonts, nullptr);
    EXPECT_EQ(fonts->familyCount(), 2);
    // A single glyph inks fewer pixels, so the threshold is 10 here instead of 50.
    EXPECT_GT(inkedPixels(fonts->fontFace("Quartz", FontStyleRegular), "8"), 10);
}

TEST_F(PrivateFonts, MissingFontFilesLeaveTheirFamiliesOut) {
    // Only resource 101 is broken, so the collection is still built and simply lacks that family.
    platform::gfx::setFontResourceFile(101, "/no/such/quartz.ttf");
    PrivateFontCollection* fonts = getPrivateFonts();
    ASSERT_NE(fonts, nullptr);
    EXPECT_FALSE(fonts->hasFamily("Quartz"));
    EXPECT_TRUE(fonts->hasFamily("Arial Narrow"));

    // Without this release, getPrivateFonts would return the collection already built and the
    // change to resource 102 would never be read.
    releasePrivateFonts();
    platform::gfx::setFontResourceFile(102, "/no/such/narrow.ttf");
    fonts = getPrivateFonts();
    ASSERT_NE(fonts, nullptr);
    // With both files missing, the collection is still returned, but it is empty.
    EXPECT_EQ(fonts->familyCount(), 0);
    EXPECT_EQ(fonts->fontFace("Arial Narrow", FontStyleBold), nullptr);
}

}  // namespace
