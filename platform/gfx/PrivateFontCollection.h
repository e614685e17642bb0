#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

typedef struct _cairo_font_face cairo_font_face_t;

namespace platform::gfx {

// Style bits as GDI+ numbers them; a face is found by its bold and italic bits.
enum FontStyle : int {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleBoldItalic = 3,
};

// Fonts loaded by the module itself rather than installed in the system, in
// the shape of the GDI+ private font collection, on FreeType and Cairo. A font
// may be registered under a family name of the caller's choosing, so that a
// stand-in font answers to the family the displays ask for.
class PrivateFontCollection {
public:
    PrivateFontCollection();
    ~PrivateFontCollection();
    PrivateFontCollection(const PrivateFontCollection&) = delete;
    PrivateFontCollection& operator=(const PrivateFontCollection&) = delete;

    // Adds every face of a TrueType or OpenType font. A non-empty familyName
    // registers the faces under that name instead of the font's own. Returns
    // false, adding nothing, when the data is not a font or the file cannot
    // be read. Memory fonts are copied.
    bool addFontFile(const std::string& path, const std::string& familyName = {});
    bool addMemoryFont(const void* data, std::size_t size, const std::string& familyName = {});

    // Family names in the order first added, each once.
    std::vector<std::string> families() const;
    int familyCount() const;

    // Family names match without regard to case.
    bool hasFamily(const std::string& family) const;
    bool isStyleAvailable(const std::string& family, int style) const;

    // The face of that family with the style's bold and italic bits, or null.
    // The collection keeps the face alive while it lives; a caller that keeps
    // it longer takes a reference (cairo_font_face_reference).
    cairo_font_face_t* fontFace(const std::string& family, int style) const;

private:
    struct Library;
    struct Face {
        std::string family;
        int style;
        cairo_font_face_t* cairoFace;
    };

    const Face* find(const std::string& family, int style) const;

    std::shared_ptr<Library> library;
    std::vector<Face> faces;
};

}  // namespace platform::gfx
