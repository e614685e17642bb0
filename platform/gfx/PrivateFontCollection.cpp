/*
 * Loads font files or bytes through FreeType into Cairo font faces and finds them by family name,
 * matched without regard to case, and by bold and italic style. Each Cairo face carries a
 * FaceKeeper as user data that holds the FreeType face, the font bytes and the shared library, so
 * all three stay alive for as long as Cairo keeps the face, even after the collection is gone.
 * When destroyed, the collection only drops its own reference to each face.
 */
#include "platform/gfx/PrivateFontCollection.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <strings.h>

#include <fstream>

namespace platform::gfx {

struct PrivateFontCollection::Library {
    FT_Library ft = nullptr;
    Library() {
        // A failed init leaves ft null, and addMemoryFont then refuses every font.
        if (FT_Init_FreeType(&ft) != 0) ft = nullptr;
    }
    ~Library() {
        if (ft) FT_Done_FreeType(ft);
    }
};

namespace {

using FontData = std::vector<unsigned char>;

// What a Cairo face needs alive until Cairo lets go of it, which may be after
// the collection is gone (Cairo caches scaled fonts).
struct FaceKeeper {
    std::shared_ptr<void> library;
    std::shared_ptr<const FontData> data;
    FT_Face face = nullptr;
    ~FaceKeeper() {
        // The destructor body runs before the members are released, so the face is done while its
        // bytes and library are still alive.
        if (face) FT_Done_Face(face);
    }
};

// Only its address matters, as the key Cairo files the keeper under.
const cairo_user_data_key_t kKeeperKey{};

void releaseKeeper(void* keeper) { delete static_cast<FaceKeeper*>(keeper); }

int styleOf(FT_Face face) {
    int style = FontStyleRegular;
    if (face->style_flags & FT_STYLE_FLAG_BOLD) style |= FontStyleBold;
    if (face->style_flags & FT_STYLE_FLAG_ITALIC) style |= FontStyleItalic;
    return style;
}

bool sameFamily(const std::string& a, const std::string& b) { return ::strcasecmp(a.c_str(), b.c_str()) == 0; }

// The file's bytes, read at once: read a byte at a time, a font file cost a
// tenth of a second under the sanitizers, and each display that starts adds
// its fonts.
bool readFontFile(const std::string& path, FontData& data) {
    // Opened at the end, so tellg gives the size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    data.resize(std::size_t(size));
    in.seekg(0);
    return bool(in.read(reinterpret_cast<char*>(data.data()), size));
}

}  // namespace

PrivateFontCollection::PrivateFontCollection() : library(std::make_shared<Library>()) {}

PrivateFontCollection::~PrivateFontCollection() {
    for (Face& face : faces) cairo_font_face_destroy(face.cairoFace);
}

bool PrivateFontCollection::addFontFile(const std::string& path, const std::string& familyName) {
    FontData data;
    if (!readFontFile(path, data)) return false;
    return addMemoryFont(data.data(), data.size(), familyName);
}

bool PrivateFontCollection::addMemoryFont(const void* bytes, std::size_t size, const std::string& familyName) {
    if (!library->ft || !bytes || size == 0) return false;
    // The bytes are copied into a shared buffer because a FreeType memory face reads from it for
    // as long as the face lives.
    auto data = std::make_shared<const FontData>(static_cast<const unsigned char*>(bytes),
                                                 static_cast<const unsigned char*>(bytes) + size);

    std::vector<Face> added;
    FT_Long count = 1;
    for (FT_Long index = 0; index < count; ++index) {
        FT_Face ftFace = nullptr;
        if (FT_New_Memory_Face(library->ft, data->data(), static_cast<FT_Long>(data->size()), index, &ftFace) != 0) {
            break;
        }
        // Each face of the file reports the file's face count, so the first one sets how many
        // indexes are loaded, and a single-face file stops after index 0.
        count = ftFace->num_faces;
        auto* keeper = new FaceKeeper{library, data, ftFace};
        cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
        if (cairo_font_face_status(cairoFace) != CAIRO_STATUS_SUCCESS ||
            cairo_font_face_set_user_data(cairoFace, &kKeeperKey, keeper, releaseKeeper) != CAIRO_STATUS_SUCCESS) {
            // Cairo does not own the keeper yet, so deleting it here closes the FreeType face;
            // faces made earlier are kept.
            cairo_font_face_destroy(cairoFace);
            delete keeper;
            break;
        }
        // A given family name replaces FreeType's name for every face of the file.
        std::string family = !familyName.empty() ? familyName : (ftFace->family_name ? ftFace->family_name : "");
        added.push_back(Face{family, styleOf(ftFace), cairoFace});
    }
    if (added.empty()) return false;
    // Faces are added only after the loop, so a call that makes none leaves the collection
    // unchanged.
    faces.insert(faces.end(), added.begin(), added.end());
    return true;
}

std::vector<std::string> PrivateFontCollection::families() const {
    std::vector<std::string> names;
    for (const Face& face : faces) {
        bool known = false;
        // The first spelling of a family is kept, and later names that differ only in case are
        // merged into it.
        for (const std::string& name : names) known = known || sameFamily(name, face.family);
        if (!known) names.push_back(face.family);
    }
    return names;
}

int PrivateFontCollection::familyCount() const { return static_cast<int>(families().size()); }

bool PrivateFontCollection::hasFamily(const std::string& family) const {
    for (const Face& face : faces) {
        if (sameFamily(face.family, family)) return true;
    }
    return false;
}

const PrivateFontCollection::Face* PrivateFontCollection::find(const std::string& family, int style) const {
    // Bits other than bold and italic are dropped, and the match is exact with no fallback:
    // Bold|Underline finds only a bold, non-italic face.
    int wanted = style & FontStyleBoldItalic;
    for (const Face& face : faces) {
        if (face.style == wanted && sameFamily(face.family, family)) return &face;
    }
    return nullptr;
}

bool PrivateFontCollection::isStyleAvailable(const std::string& family, int style) const {
    return find(family, style) != nullptr;
}

cairo_font_face_t* PrivateFontCollection::fontFace(const std::string& family, int style) const {
    const Face* face = find(family, style);
    return face ? face->cairoFace : nullptr;
}

}  // namespace platform::gfx
