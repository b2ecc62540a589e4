#include "FontEngine.h"

#include "platform/gdiconstants.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <optional>
#include <set>
#include <utility>
#include <vector>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

namespace platform::gdi {

namespace {

// The face every unknown name falls back to.
constexpr const char* kDefaultFamily = "Liberation Sans";
constexpr int kDefaultCellHeight = 16;
// Bounds on what the engine remembers: face lookups, and fonts realised at some size.
constexpr size_t kMaxRememberedFaces = 256;
constexpr size_t kMaxRealizedFonts = 64;
// Past the limit, this many of the least recently used fonts nobody holds are let go.
constexpr size_t kRealizedFontsDropped = kMaxRealizedFonts / 4;
constexpr size_t kGlyphCacheBytes = size_t{4} << 20; // per realised font
constexpr size_t kMaxRememberedAdvances = 1 << 16; // per realised font
// Ink bounds of a face whose box cannot be trusted: anything on a surface is inside.
constexpr LONG kUnboundedInk = 1 << 28;

std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

struct FaceFile {
    std::string path;
    int index = 0;
    std::string family;
    bool bold = false; // the file itself is bold
    bool italic = false; // the file itself is italic
};

// The FreeType library, let go when the engine and every face opened with it are gone: font
// handles keep the fonts realised for them, and may outlive the engine at the end of a run.
class Library {
public:
    Library()
    {
        if (FT_Init_FreeType(&m_library) != 0)
            m_library = nullptr;
    }
    ~Library()
    {
        if (m_library)
            FT_Done_FreeType(m_library);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    FT_Library get() const { return m_library; }

private:
    FT_Library m_library = nullptr;
};

// An opened font file. Opening one maps and parses the whole file, so each file is opened
// once and every size realised from it shares the face.
class Face {
public:
    Face(std::shared_ptr<Library> library, FT_Face face)
        : m_library(std::move(library))
        , m_face(face)
    { }
    ~Face() { FT_Done_Face(m_face); }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    FT_Face get() const { return m_face; }

private:
    std::shared_ptr<Library> m_library;
    FT_Face m_face;
};

class Engine {
public:
    Engine()
    {
        m_config = FcInitLoadConfigAndFonts();
        // The set of faces is taken once, so metrics stay the same for the whole run.
        if (m_config)
            FcConfigSetRescanInterval(m_config, 0);
    }
    ~Engine()
    {
        m_fonts.clear();
        m_faces.clear();
        if (m_config)
            FcConfigDestroy(m_config);
    }

    // The file of a family in a weight and slant, or none when fontconfig has no such family.
    std::optional<FaceFile> find(const std::string& family, bool bold, bool italic)
    {
        const std::string key = lower(family) + (bold ? "/b" : "/") + (italic ? "i" : "");
        auto cached = m_files.find(key);
        if (cached != m_files.end())
            return cached->second;
        std::optional<FaceFile> result;
        // Only a font that bears the name is taken, so a name no installed font bears needs
        // no match (text and metafiles from files name any face they like).
        if (m_config && installedFamilies().contains(lower(family))) {
            FcPattern* pattern = FcPatternCreate();
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
            FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
            FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
            FcConfigSubstitute(m_config, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult res = FcResultNoMatch;
            FcPattern* match = FcFontMatch(m_config, pattern, &res);
            if (match) {
                FcChar8* file = nullptr;
                FcChar8* matchedFamily = nullptr;
                int index = 0;
                int weight = FC_WEIGHT_REGULAR;
                int slant = FC_SLANT_ROMAN;
                bool sameFamily = false;
                for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &matchedFamily) == FcResultMatch; ++i)
                    if (lower(reinterpret_cast<const char*>(matchedFamily)) == lower(family))
                        sameFamily = true;
                if (sameFamily && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
                    FcPatternGetInteger(match, FC_INDEX, 0, &index);
                    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
                    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
                    result = FaceFile{reinterpret_cast<const char*>(file), index, family,
                        weight >= FC_WEIGHT_DEMIBOLD, slant != FC_SLANT_ROMAN};
                }
                FcPatternDestroy(match);
            }
            FcPatternDestroy(pattern);
        }
        // Names come from files too (metafiles name any face they like), so the memory of
        // answers is kept small.
        if (m_files.size() >= kMaxRememberedFaces)
            m_files.clear();
        m_files[key] = result;
        return result;
    }

    // The opened face of a file, or none when FreeType cannot read it. The files are the ones
    // fontconfig lists, so the faces kept are bounded by what is installed.
    std::shared_ptr<Face> face(const FaceFile& file)
    {
        const auto key = std::make_pair(file.path, file.index);
        auto found = m_faces.find(key);
        if (found != m_faces.end())
            return found->second;
        FT_Face face = nullptr;
        std::shared_ptr<Face> opened;
        if (m_library->get() && FT_New_Face(m_library->get(), file.path.c_str(), file.index, &face) == 0)
            opened = std::make_shared<Face>(m_library, face);
        m_faces[key] = opened;
        return opened;
    }

    // A font realised before, now counted as the most recently used.
    std::shared_ptr<RealizedFont> remembered(const std::string& key)
    {
        auto found = m_fonts.find(key);
        if (found == m_fonts.end())
            return nullptr;
        found->second.lastUse = ++m_uses;
        return found->second.font;
    }

    // Realised fonts stay while the set a program uses is small; fonts that files ask for
    // (metafiles, tooltip text) may come in any number of sizes, so past a limit the least
    // recently used of those nobody holds go, a few at a time, and the ones in use stay.
    void remember(const std::string& key, std::shared_ptr<RealizedFont> font)
    {
        if (m_fonts.size() >= kMaxRealizedFonts) {
            std::vector<std::pair<uint64_t, std::string>> unheld;
            for (const auto& [name, entry] : m_fonts)
                if (entry.font.use_count() == 1)
                    unheld.emplace_back(entry.lastUse, name);
            const size_t dropped = std::min(unheld.size(), kRealizedFontsDropped);
            std::partial_sort(unheld.begin(), unheld.begin() + static_cast<ptrdiff_t>(dropped), unheld.end());
            for (size_t i = 0; i < dropped; ++i)
                m_fonts.erase(unheld[i].second);
        }
        m_fonts[key] = Remembered{std::move(font), ++m_uses};
    }

private:
    // Every name of every installed font, in lower case; read once, as the set of faces is.
    const std::set<std::string>& installedFamilies()
    {
        if (m_families)
            return *m_families;
        m_families.emplace();
        FcPattern* all = FcPatternCreate();
        FcObjectSet* names = FcObjectSetBuild(FC_FAMILY, nullptr);
        FcFontSet* fonts = all && names ? FcFontList(m_config, all, names) : nullptr;
        for (int i = 0; fonts && i < fonts->nfont; ++i) {
            FcChar8* name = nullptr;
            for (int k = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, k, &name) == FcResultMatch; ++k)
                m_families->insert(lower(reinterpret_cast<const char*>(name)));
        }
        if (fonts)
            FcFontSetDestroy(fonts);
        if (names)
            FcObjectSetDestroy(names);
        if (all)
            FcPatternDestroy(all);
        return *m_families;
    }

    struct Remembered {
        std::shared_ptr<RealizedFont> font;
        uint64_t lastUse = 0;
    };

    std::shared_ptr<Library> m_library = std::make_shared<Library>();
    FcConfig* m_config = nullptr;
    std::map<std::string, std::optional<FaceFile>> m_files;
    std::optional<std::set<std::string>> m_families;
    std::map<std::pair<std::string, int>, std::shared_ptr<Face>> m_faces;
    std::map<std::string, Remembered> m_fonts;
    uint64_t m_uses = 0;
};

Engine& engine()
{
    static Engine e;
    return e;
}

int scaled(long units, int em, int unitsPerEm)
{
    if (unitsPerEm <= 0)
        return 0;
    return static_cast<int>(std::lround(static_cast<double>(units) * em / unitsPerEm));
}

// A size of a shared face. FreeType keeps one active size per face: each call that loads a
// glyph makes this font's size the active one first (callers hold fontLock()).
class FreeTypeFont : public RealizedFont {
public:
    FreeTypeFont(std::shared_ptr<Face> shared, FT_Size size, const FaceFile& file, const LOGFONTA& lf)
        : m_shared(std::move(shared))
        , m_face(m_shared->get())
        , m_size(size)
    {
        FT_Activate_Size(m_size);
        const FT_Face face = m_face;
        m_metrics.weight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
        m_metrics.italic = lf.lfItalic != 0;
        m_metrics.underline = lf.lfUnderline != 0;
        m_metrics.strikeOut = lf.lfStrikeOut != 0;
        m_metrics.family = file.family;
        m_emboldenSynthetic = m_metrics.weight >= FW_SEMIBOLD && !file.bold;
        m_obliqueSynthetic = m_metrics.italic && !file.italic;
        m_metrics.fixedPitch = FT_IS_FIXED_WIDTH(face);

        const int upem = face->units_per_EM ? face->units_per_EM : 2048;
        long winAscent = face->ascender;
        long winDescent = -face->descender;
        long avgWidth = 0;
        long strikePos = 0;
        if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
            os2 && os2->version != 0xFFFF) {
            winAscent = os2->usWinAscent;
            winDescent = os2->usWinDescent;
            avgWidth = os2->xAvgCharWidth;
            strikePos = os2->yStrikeoutPosition;
        }
        if (winAscent + winDescent <= 0) {
            winAscent = upem * 4 / 5;
            winDescent = upem / 5;
        }
        // A positive height is the cell height (ascent plus descent), a negative one the em.
        const LONG height = lf.lfHeight == 0 ? kDefaultCellHeight : lf.lfHeight;
        int em = 0;
        if (height > 0) {
            em = std::max(1,
                static_cast<int>(std::lround(static_cast<double>(height) * upem / (winAscent + winDescent))));
            m_metrics.descent = static_cast<int>(
                std::lround(static_cast<double>(winDescent) * height / (winAscent + winDescent)));
            m_metrics.ascent = height - m_metrics.descent;
        } else {
            em = std::max(1, static_cast<int>(std::min<LONG>(-height, 4096)));
            m_metrics.ascent = scaled(winAscent, em, upem);
            m_metrics.descent = scaled(winDescent, em, upem);
        }
        em = std::min(em, 4096);
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em));
        m_metrics.height = m_metrics.ascent + m_metrics.descent;
        m_metrics.internalLeading = std::max(0, m_metrics.height - em);
        const long lineGap = face->height - (face->ascender - face->descender);
        const long external = lineGap - ((winAscent + winDescent) - (face->ascender - face->descender));
        m_metrics.externalLeading = std::max(0, scaled(external, em, upem));
        m_metrics.aveCharWidth = avgWidth > 0 ? scaled(avgWidth, em, upem) : advance(U'x');
        m_metrics.maxCharWidth = scaled(face->max_advance_width, em, upem);
        m_metrics.underlineThickness = std::max(1, scaled(face->underline_thickness, em, upem));
        m_metrics.underlineOffset = std::max(1, scaled(-face->underline_position, em, upem));
        m_metrics.strikeOutOffset = strikePos > 0 ? scaled(strikePos, em, upem) : m_metrics.ascent / 3;
        if (m_metrics.italic && m_metrics.aveCharWidth == 0)
            m_metrics.aveCharWidth = em / 2;
        m_inkBounds = inkBoundsOf(face, em, upem);
    }

    // The last holder may let go on any thread; the face's list of sizes is shared.
    ~FreeTypeFont() override
    {
        auto lock = fontLock();
        FT_Done_Size(m_size);
    }
    FreeTypeFont(const FreeTypeFont&) = delete;
    FreeTypeFont& operator=(const FreeTypeFont&) = delete;

    const FontMetrics& metrics() const override { return m_metrics; }

    // Measuring loads the outline without rendering it: a glyph's image costs its area.
    int advance(char32_t c) override
    {
        if (auto found = m_glyphs.find(c); found != m_glyphs.end())
            return found->second.advance;
        if (auto known = m_advances.find(c); known != m_advances.end())
            return known->second;
        const FT_GlyphSlot slot = load(c);
        const int result = slot ? advanceOf(slot) : 0;
        if (m_advances.size() >= kMaxRememberedAdvances)
            m_advances.clear();
        m_advances.emplace(c, result);
        return result;
    }

    const GlyphImage& glyph(char32_t c) override
    {
        auto found = m_glyphs.find(c);
        if (found != m_glyphs.end())
            return found->second;
        GlyphImage image;
        if (const FT_GlyphSlot slot = load(c)) {
            image.advance = advanceOf(slot);
            if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
                const FT_Bitmap& bm = slot->bitmap;
                image.left = slot->bitmap_left;
                image.top = slot->bitmap_top;
                image.width = static_cast<int>(bm.width);
                image.height = static_cast<int>(bm.rows);
                image.coverage.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
                for (int y = 0; y < image.height; ++y) {
                    const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
                    std::memcpy(
                        image.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width),
                        row, static_cast<size_t>(image.width));
                }
            }
        }
        // Text from files may use any number of characters at any size; the images kept stay
        // within a budget, dropped all at once when it is spent.
        if (m_cachedBytes + image.coverage.size() > kGlyphCacheBytes) {
            m_glyphs.clear();
            m_cachedBytes = 0;
        }
        m_cachedBytes += image.coverage.size();
        return m_glyphs.emplace(c, std::move(image)).first->second;
    }

    RECT inkBounds() const override { return m_inkBounds; }

private:
    // The glyph's outline at this font's size and style in the face's slot, or null.
    FT_GlyphSlot load(char32_t c)
    {
        FT_Activate_Size(m_size);
        const FT_UInt index = FT_Get_Char_Index(m_face, c);
        if (FT_Load_Glyph(m_face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
            return nullptr;
        FT_GlyphSlot slot = m_face->glyph;
        if (m_emboldenSynthetic)
            FT_GlyphSlot_Embolden(slot);
        if (m_obliqueSynthetic)
            FT_GlyphSlot_Oblique(slot);
        return slot;
    }

    static int advanceOf(FT_GlyphSlot slot) { return static_cast<int>((slot->advance.x + 32) >> 6); }

    // The face's box over all its glyphs at the pixel size, widened for hinting, synthetic
    // bold and slant, which move outlines by a fraction of the size; a face without a sound box
    // gets one that holds everything.
    static RECT inkBoundsOf(FT_Face face, int em, int upem)
    {
        const FT_BBox& box = face->bbox;
        const double scale = static_cast<double>(em) / upem;
        const double extent
            = std::max({std::abs(static_cast<double>(box.yMax)), std::abs(static_cast<double>(box.yMin)),
                  std::abs(static_cast<double>(box.xMax)), std::abs(static_cast<double>(box.xMin))})
            * scale;
        if (box.xMin >= box.xMax || box.yMin >= box.yMax || !(extent < kUnboundedInk))
            return RECT{-kUnboundedInk, -kUnboundedInk, kUnboundedInk, kUnboundedInk};
        const int margin = 2 + em / 4 + static_cast<int>(std::ceil(extent / 4));
        return RECT{static_cast<LONG>(std::floor(box.xMin * scale)) - margin,
            -static_cast<LONG>(std::ceil(box.yMax * scale)) - margin,
            static_cast<LONG>(std::ceil(box.xMax * scale)) + margin,
            -static_cast<LONG>(std::floor(box.yMin * scale)) + margin};
    }

    std::shared_ptr<Face> m_shared;
    FT_Face m_face;
    FT_Size m_size;
    FontMetrics m_metrics;
    bool m_emboldenSynthetic = false;
    bool m_obliqueSynthetic = false;
    std::map<char32_t, GlyphImage> m_glyphs;
    size_t m_cachedBytes = 0;
    std::map<char32_t, int> m_advances; // of glyphs whose image was not needed
    RECT m_inkBounds{};
};

// Without any font file text takes room but draws nothing.
class EmptyFont : public RealizedFont {
public:
    explicit EmptyFont(const LOGFONTA& lf)
    {
        const int h = lf.lfHeight == 0 ? kDefaultCellHeight : std::abs(lf.lfHeight);
        m_metrics.height = h;
        m_metrics.ascent = h * 4 / 5;
        m_metrics.descent = h - m_metrics.ascent;
        m_metrics.aveCharWidth = std::max(1, h / 2);
        m_metrics.maxCharWidth = h;
        m_image.advance = m_metrics.aveCharWidth;
    }
    const FontMetrics& metrics() const override { return m_metrics; }
    int advance(char32_t) override { return m_image.advance; }
    const GlyphImage& glyph(char32_t) override { return m_image; }
    RECT inkBounds() const override { return RECT{}; }

private:
    FontMetrics m_metrics;
    GlyphImage m_image;
};

} // namespace

std::unique_lock<std::recursive_mutex> fontLock()
{
    // Fonts that outlive the engine take the lock as they go: it stays to the end of the process.
    static std::recursive_mutex& mutex = *new std::recursive_mutex;
    return std::unique_lock(mutex);
}

std::string mappedFamily(const std::string& faceName)
{
    static const std::map<std::string, std::string> kFaces = {
        {"", kDefaultFamily},
        {"ms shell dlg", "Liberation Sans"},
        {"ms shell dlg 2", "Liberation Sans"},
        {"ms sans serif", "Liberation Sans"},
        {"microsoft sans serif", "Liberation Sans"},
        {"tahoma", "Liberation Sans"},
        {"arial", "Liberation Sans"},
        {"helvetica", "Liberation Sans"},
        {"segoe ui", "Liberation Sans"},
        {"system", "Liberation Sans"},
        {"verdana", "DejaVu Sans"},
        {"times new roman", "Liberation Serif"},
        {"times", "Liberation Serif"},
        {"ms serif", "Liberation Serif"},
        {"georgia", "DejaVu Serif"},
        {"courier new", "Liberation Mono"},
        {"courier", "Liberation Mono"},
        {"lucida console", "Liberation Mono"},
        {"consolas", "Liberation Mono"},
        {"fixedsys", "Liberation Mono"},
        {"terminal", "Liberation Mono"},
    };
    auto found = kFaces.find(lower(faceName));
    return found != kFaces.end() ? found->second : faceName;
}

std::shared_ptr<RealizedFont> realizeFont(const LOGFONTA& lf)
{
    auto lock = fontLock();
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
    const bool bold = lf.lfWeight >= FW_SEMIBOLD;
    const bool italic = lf.lfItalic != 0;
    const std::string key = lower(face) + "|" + std::to_string(lf.lfHeight) + "|"
        + std::to_string(lf.lfWeight) + "|" + std::to_string(italic) + std::to_string(lf.lfUnderline != 0)
        + std::to_string(lf.lfStrikeOut != 0);
    Engine& e = engine();
    if (auto cached = e.remembered(key))
        return cached;

    std::shared_ptr<RealizedFont> font;
    std::optional<FaceFile> file = e.find(mappedFamily(face), bold, italic);
    if (!file)
        file = e.find(kDefaultFamily, bold, italic);
    std::shared_ptr<Face> opened = file ? e.face(*file) : nullptr;
    FT_Size size = nullptr;
    if (opened && FT_New_Size(opened->get(), &size) == 0)
        font = std::make_shared<FreeTypeFont>(std::move(opened), size, *file, lf);
    else
        font = std::make_shared<EmptyFont>(lf);
    e.remember(key, font);
    return font;
}

} // namespace platform::gdi
