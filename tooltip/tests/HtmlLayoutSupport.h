/*
 * Measures HTML with a drawer into a canvas of 300 by 240 and reads back sizes, pixels and link
 * rectangles, while a separate font probe supplies the text metrics to compare them with. Drawing
 * takes no HTML of its own, so a test measures first and then draws.
 */
#pragma once

// Lays out and draws HTML into a memory bitmap, and asks the drawing layer for the metrics the
// expected positions come from.

#include "PixelCanvas.h"
#include "tooltip/HtmlDrawer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// The drawing layer's metrics of a font as the drawer makes it from a style.
class FontProbe {
public:
    // The font stays selected for the probe's whole life, so later width queries measure with it.
    // A positive height asks for the height of the character cell, not of the glyphs alone.
    explicit FontProbe(int height, const char* face = "Verdana", int weight = 400)
    {
        m_dc = CreateCompatibleDC(nullptr);
        LOGFONTA font{};
        font.lfHeight = height;
        font.lfWeight = weight;
        font.lfCharSet = DEFAULT_CHARSET;
        // The zeroed structure keeps its last byte, so a long name still ends in a null.
        std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
        m_font = CreateFontIndirect(&font);
        m_old = SelectObject(m_dc, m_font);
        GetTextMetrics(m_dc, &m_metrics);
    }
    ~FontProbe()
    {
        // A font must leave the context before it can be deleted, so the old one goes back first.
        SelectObject(m_dc, m_old);
        DeleteObject(m_font);
        DeleteDC(m_dc);
    }
    FontProbe(const FontProbe&) = delete;
    FontProbe& operator=(const FontProbe&) = delete;

    int width(const std::string& text) const
    {
        SIZE size{};
        GetTextExtentPoint32(m_dc, text.data(), static_cast<int>(text.size()), &size);
        return size.cx;
    }
    int height() const { return m_metrics.tmHeight; }
    int ascent() const { return m_metrics.tmAscent; }
    int descent() const { return m_metrics.tmDescent; }

private:
    HDC m_dc = nullptr;
    HFONT m_font = nullptr;
    HGDIOBJ m_old = nullptr;
    TEXTMETRICA m_metrics{};
};

class HtmlLayoutTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 240;

    // Plain text is 16 pixels high, so FontProbe(16) matches it.
    void SetUp() override { drawer.SetCssStyles("body {font-size: 16px}"); }

    SIZE measure(const std::string& html, int maxWidth = 0)
    {
        drawer.SetMaxWidth(maxWidth);
        // Starting at -1 tells a size never written from a measured zero.
        SIZE size{-1, -1};
        drawer.MeasureHtml(canvas.dc(), html, size);
        return size;
    }
    void draw(int width = kWidth, int height = kHeight)
    {
        drawer.DrawHtml(canvas.dc(), RECT{0, 0, width, height});
    }
    // Measured, then drawn into the given width.
    void layout(const std::string& html, int width = kWidth, int maxWidth = 0)
    {
        measure(html, maxWidth);
        draw(width);
    }
    // An index out of range fails the test but returns a rectangle of -1, so nothing is read past
    // the end.
    const RECT& area(size_t i)
    {
        static const RECT none{-1, -1, -1, -1};
        const auto& areas = drawer.GetLinkAreas();
        EXPECT_LT(i, areas.size());
        return i < areas.size() ? areas[i].rect : none;
    }

    CHtmlDrawer drawer;
    PixelCanvas canvas{kWidth, kHeight};
};
