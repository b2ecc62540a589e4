#pragma once

// Fonts as FreeType renders them: a LOGFONT becomes a face found through fontconfig among the
// fonts the set-up installs, at a pixel size, with its metrics and anti-aliased glyphs.
// Faces named by programs map to those fonts; a face with no match takes one fixed default,
// so that text measures the same on every machine with the same font packages.

#include "platform/gditypes.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::gdi {

struct GlyphImage {
    int advance = 0; // pixels to the next glyph
    int left = 0; // from the pen position to the image's first column
    int top = 0; // from the baseline up to the image's first row
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage; // width x height, 0 to 255
};

struct FontMetrics {
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool fixedPitch = false;
    int underlineOffset = 1; // below the baseline
    int underlineThickness = 1;
    int strikeOutOffset = 0; // above the baseline
    std::string family; // the face used
};

class RealizedFont {
public:
    virtual ~RealizedFont() = default;
    virtual const FontMetrics& metrics() const = 0;
    virtual int advance(char32_t c) = 0;
    // The image of a glyph; valid until the next call on any font (callers hold fontLock()).
    virtual const GlyphImage& glyph(char32_t c) = 0;
    // A box that holds the image of every glyph, from the pen position on the baseline (y
    // down): text far longer or larger than the surface makes images only for the glyphs
    // that can reach it.
    virtual RECT inkBounds() const = 0;
};

// Guards FreeType, which is not safe to use from several threads at once.
std::unique_lock<std::recursive_mutex> fontLock();

// A font for a LOGFONT whose height is already in device pixels.
std::shared_ptr<RealizedFont> realizeFont(const LOGFONTA& logFont);

// The family a face name maps to, before fontconfig looks for it.
std::string mappedFamily(const std::string& faceName);

} // namespace platform::gdi
