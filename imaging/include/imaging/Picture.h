#pragma once

// The picture of the image library: one raster image held as a packed device-independent
// bitmap (header, palette and rows padded to 4 bytes, stored bottom-up) in one heap block,
// with an information record that carries its format, resolution, codec settings,
// transparency, frame numbers, progress and cancel requests and the text of the last error.
// Operations report by their results and the last-error text; none throws.

#include "imaging/PictureInfo.h"
#include "imaging/PointF.h"
#include "imaging/RectF.h"
#include "platform/gdiconstants.h"
#include "platform/gditypes.h"
#include "platform/wintypes.h"

#include <atomic>
#include <cstdint>
#include <cstdio>

class CByteStream;

class CPicture {
public:
    // Three bytes red, green, blue: the entries of one SetPalette form.
    struct rgb_color {
        BYTE r = 0;
        BYTE g = 0;
        BYTE b = 0;
    };

    // How a sample between pixels is formed.
    enum InterpolationMethod {
        NearestPixel = 1,
        Bilinear = 2,
        BSplineKernel = 3,
        CubicKernel = 4,
        GeneralizedCubicKernel = 5,
        LanczosKernel = 6,
        BoxKernel = 7,
        HermiteKernel = 8,
        HammingKernel = 9,
        SincKernel = 10,
        BlackmanKernel = 11,
        BesselKernel = 12,
        GaussianKernel = 13,
        QuadraticKernel = 14,
        MitchellKernel = 15,
        CatromKernel = 16,
    };

    // Text that DrawStringEx writes into a picture, with its font, colours and box.
    struct tagCxTextInfo {
        char text[4096] = {}; // a carriage return starts a new line
        LOGFONT font{};
        COLORREF textColor = 0;
        LONG alignment = 0; // 0 left, 1 centred, 2 right
        bool opaque = false; // draw a box behind the text
        COLORREF backgroundColor = 0;
        float backgroundOpacity = 0; // 0 solid; between 0 and 1 mixed with the picture
        BYTE reserved = 0;
        BYTE cornerRadius = 0; // percent of a line's height
    };

    // What a sample outside the picture yields.
    enum OverflowMethod {
        UseReplacementColor = 1,
        UseBackground = 2,
        UseTransparent = 3,
        WrapAround = 4,
        RepeatEdge = 5,
        MirrorEdge = 6,
    };

    // ---- Construction and life of the pixels ----
    explicit CPicture(DWORD type = 0);
    CPicture(DWORD width, DWORD height, DWORD bpp, DWORD type = 0);
    CPicture(const CPicture& src, bool copyPixels = true, bool copySelection = true, bool copyAlpha = true);
    CPicture& operator=(const CPicture& src);
    virtual ~CPicture();

    void* Create(DWORD width, DWORD height, DWORD bpp, DWORD type = 0);
    bool Destroy();
    void Copy(const CPicture& src, bool copyPixels = true, bool copySelection = true, bool copyAlpha = true);
    bool Transfer(CPicture& from);
    void Clear(BYTE value = 0);
    bool CreateFromArray(
        const BYTE* array, DWORD width, DWORD height, DWORD bpp, DWORD bytesPerLine, bool flip);
    bool CreateFromMatrix(
        const BYTE* const* matrix, DWORD width, DWORD height, DWORD bpp, DWORD bytesPerLine, bool flip);

    // ---- Loading and saving ----
    CPicture(const char* path, DWORD type);
    CPicture(FILE* file, DWORD type);
    CPicture(CByteStream* stream, DWORD type);
    CPicture(BYTE* buffer, DWORD size, DWORD type);
    bool Load(const char* path, DWORD type = 0);
    // Loads the file for a picture of at most boxWidth x boxHeight: a TIFF page shrinks to fit
    // the box as it is decoded, a band at a time; other files load whole (a JPEG at the set
    // scale), so the picture may still be larger than the box.
    bool LoadShrunk(const char* path, LONG boxWidth, LONG boxHeight);
    bool Decode(CByteStream* stream, DWORD type);
    bool Decode(FILE* file, DWORD type);
    bool Decode(BYTE* buffer, DWORD size, DWORD type);
    bool Save(const char* path, DWORD type);
    bool Encode(CByteStream* stream, DWORD type);
    bool Encode(FILE* file, DWORD type);
    bool Encode(BYTE*& buffer, LONG& size, DWORD type);
    bool Encode(CByteStream* stream, CPicture** pictures, int count, DWORD type);
    bool Encode(FILE* file, CPicture** pictures, int count, DWORD type);
    bool Encode2RGBA(CByteStream* stream);
    bool Encode2RGBA(BYTE*& buffer, LONG& size);
    // A resource of the program (a null module) or of a module, found with FindResource.
    bool LoadResource(HRSRC resource, DWORD type, HMODULE module = nullptr);

    // ---- Device bitmaps and drawing ----
    // A bitmap the caller deletes: in the device's format with a device context, else a DIB
    // section of the picture's own depth and palette. Null without pixels.
    HBITMAP MakeBitmap(HDC dc = nullptr) const;
    // A global block holding a copy of the packed DIB, as the clipboard takes it.
    HANDLE CopyToHandle() const;
    bool CreateFromHANDLE(HANDLE block);
    bool CreateFromHBITMAP(HBITMAP bitmap, HPALETTE palette = nullptr);
    bool CreateFromHICON(HICON icon);
    // Drawing returns 1 when done and 0 when refused; a negative width or height means the
    // picture's own.
    LONG Draw(HDC dc, LONG x = 0, LONG y = 0, LONG width = -1, LONG height = -1, const RECT* clip = nullptr,
        bool smooth = false) const;
    LONG Draw(HDC dc, const RECT& rect, const RECT* clip = nullptr, bool smooth = false) const;
    LONG Draw2(HDC dc, LONG x = 0, LONG y = 0, LONG width = -1, LONG height = -1) const;
    LONG Draw2(HDC dc, const RECT& rect) const;
    LONG Stretch(HDC dc, LONG x, LONG y, LONG width, LONG height, DWORD rop = SRCCOPY) const;
    LONG Stretch(HDC dc, const RECT& rect, DWORD rop = SRCCOPY) const;
    LONG Tile(HDC dc, const RECT* rect) const;
    // Writes text into the picture; y is the text's bottom line counted from the top.
    LONG DrawString(HDC dc, LONG x, LONG y, const char* text, RGBQUAD color, const char* font, LONG height,
        LONG weight, BYTE italic = 0, BYTE underline = 0, bool setAlpha = false);
    LONG DrawStringEx(HDC dc, LONG x, LONG y, tagCxTextInfo* info, bool setAlpha = false);
    void InitTextInfo(tagCxTextInfo* info);

    // ---- Accessors ----
    void* GetDIB() const { return m_block; }
    DWORD GetWidth() const { return static_cast<DWORD>(m_header.biWidth); }
    DWORD GetHeight() const { return static_cast<DWORD>(m_header.biHeight); }
    DWORD GetEffWidth() const { return m_info.effWidth; }
    WORD GetBpp() const { return m_header.biBitCount; }
    DWORD GetNumColors() const { return m_header.biClrUsed; }
    DWORD GetType() const { return m_info.type; }
    DWORD GetSize() const;
    BYTE* GetBits(DWORD row = 0) const;
    bool IsInside(LONG x, LONG y) const;
    bool IsValid() const { return m_block != nullptr; }
    bool IsIndexed() const { return m_header.biClrUsed != 0; }
    BYTE GetColorType() const;

    LONG GetTransIndex() const { return m_info.transIndex; }
    void SetTransIndex(LONG index) { m_info.transIndex = index; }
    bool IsTransparent() const { return m_info.transIndex >= 0; }
    RGBQUAD GetTransColor() const;
    void SetTransColor(RGBQUAD color);

    LONG GetXDPI() const { return m_info.xDpi; }
    LONG GetYDPI() const { return m_info.yDpi; }
    void SetXDPI(LONG dpi);
    void SetYDPI(LONG dpi);

    DWORD GetFlags() const { return m_info.flags; }
    void SetFlags(DWORD flags, bool lockReserved = true);
    DWORD GetFrameDelay() const { return m_info.frameDelay; }
    void SetFrameDelay(DWORD delay) { m_info.frameDelay = delay; }
    void GetOffset(LONG* x, LONG* y) const;
    void SetOffset(LONG x, LONG y);
    BYTE GetJpegQuality() const { return m_info.jpegQuality; }
    void SetJpegQuality(BYTE quality) { m_info.jpegQuality = quality; }
    BYTE GetJpegScale() const { return m_info.jpegScale; }
    void SetJpegScale(BYTE scale) { m_info.jpegScale = scale; }
    LONG GetProgress() const { return m_info.progress; }
    void SetProgress(LONG progress) { m_info.progress = progress; }
    // Non-zero asks a running decode or transform to end early; -1 asks a decoder for the size
    // alone. A raised stop flag reads as 1.
    LONG GetEscape() const
    {
        if (m_info.escape != 0)
            return m_info.escape;
        return m_stop != nullptr && m_stop->load(std::memory_order_relaxed) ? 1 : 0;
    }
    void SetEscape(LONG escape) { m_info.escape = escape; }
    // A flag another thread may raise to stop this picture's decodes and transforms (and those
    // of the codec objects and targets that copy its information); it must outlive their work.
    void SetStopFlag(const std::atomic<bool>* stop) { m_stop = stop; }
    // The most pixels Create may give this picture (and the codec objects that copy its
    // information), 0 for no limit but the memory limit: a decode asked for a picture larger
    // than the caller will hold fails when it creates it, before any row is read.
    void SetPixelLimit(uint64_t pixels) { m_pixelLimit = pixels; }
    bool IsEnabled() const { return m_info.enabled; }
    void Enable(bool enable = true) { m_info.enabled = enable; }
    LONG GetNumFrames() const { return m_info.numFrames; }
    LONG GetFrame() const { return m_info.frame; }
    void SetFrame(LONG frame) { m_info.frame = frame; }
    const char* GetLastError() const { return m_info.lastError; }
    static const char* GetVersion();
    static float GetVersionNumber();
    DWORD GetCodecOption(DWORD type = 0) const;
    bool SetCodecOption(DWORD option, DWORD type = 0);

    // ---- Pixels ----
    BYTE GetPixelIndex(LONG x, LONG y) const;
    void SetPixelIndex(LONG x, LONG y, BYTE index);
    RGBQUAD GetPixelColor(LONG x, LONG y, bool getAlpha = true) const;
    void SetPixelColor(LONG x, LONG y, RGBQUAD color, bool setAlpha = false);
    void SetPixelColor(LONG x, LONG y, COLORREF color);
    BYTE GetPixelGray(LONG x, LONG y) const;
    void BlendPixelColor(LONG x, LONG y, RGBQUAD color, float blend, bool setAlpha = false);
    void DrawLine(LONG startX, LONG endX, LONG startY, LONG endY, RGBQUAD color, bool setAlpha = false);
    void DrawLine(LONG startX, LONG endX, LONG startY, LONG endY, COLORREF color);
    bool IsTransparent(LONG x, LONG y) const;

    // ---- Palette ----
    RGBQUAD* GetPalette() const;
    DWORD GetPaletteSize() const { return m_header.biClrUsed * 4; }
    RGBQUAD GetPaletteColor(BYTE index) const;
    bool GetPaletteColor(BYTE index, BYTE* red, BYTE* green, BYTE* blue) const;
    void SetPaletteColor(BYTE index, BYTE red, BYTE green, BYTE blue, BYTE alpha = 0);
    void SetPaletteColor(BYTE index, RGBQUAD color);
    void SetPaletteColor(BYTE index, COLORREF color);
    void SetPalette(const RGBQUAD* palette, DWORD count = 256);
    void SetPalette(const rgb_color* palette, DWORD count = 256);
    void SetPalette(DWORD count, const BYTE* red, const BYTE* green = nullptr, const BYTE* blue = nullptr);
    void SetGrayPalette();
    void SetStdPalette();
    void BlendPalette(COLORREF color, LONG percent);
    bool IsGrayScale() const;
    void SwapIndex(BYTE a, BYTE b);
    bool IsSamePalette(const CPicture& other, bool checkAlpha = true) const;
    BYTE GetNearestIndex(RGBQUAD color);
    DWORD GetClrImportant() const { return m_header.biClrImportant; }
    void SetClrImportant(DWORD count = 0);

    static RGBQUAD RGBtoRGBQUAD(COLORREF color);
    static COLORREF RGBQUADtoRGB(RGBQUAD color);
    // Grey level of the first colour minus that of the second (a qsort comparison).
    static int CompareColors(const void* first, const void* second);

    // ---- Alpha channel ----
    bool AlphaIsValid() const { return m_alpha != nullptr; }
    void AlphaCreate();
    void AlphaDelete();
    void AlphaClear();
    void AlphaSet(BYTE level);
    void AlphaSet(LONG x, LONG y, BYTE level);
    bool AlphaSet(const CPicture& from);
    BYTE AlphaGet(LONG x, LONG y) const;
    BYTE* AlphaGetPointer(LONG x = 0, LONG y = 0) const;
    void AlphaInvert();
    BYTE AlphaGetMax() const { return m_info.alphaMax; }
    void AlphaSetMax(BYTE max) { m_info.alphaMax = max; }
    bool AlphaCopy(const CPicture& from);
    bool AlphaFlip();
    bool AlphaMirror();
    bool AlphaSplit(CPicture* dest) const;
    void AlphaStrip();
    void AlphaPaletteEnable(bool enable = true) { m_info.alphaPalette = enable; }
    bool AlphaPaletteIsEnabled() const { return m_info.alphaPalette; }
    bool AlphaPaletteIsValid() const;
    void AlphaPaletteClear();
    bool AlphaPaletteSplit(CPicture* dest) const;

    // ---- Selection ----
    bool SelectionIsValid() const { return m_selection != nullptr; }
    bool SelectionCreate();
    bool SelectionDelete();
    bool SelectionClear();
    void SelectionGetBox(RECT& box) const { box = m_info.selectionBox; }
    bool SelectionIsInside(LONG x, LONG y) const;
    bool SelectionInvert();
    bool SelectionCopy(const CPicture& from);
    bool SelectionSplit(CPicture* dest) const;
    bool SelectionAddRect(RECT r);
    bool SelectionAddEllipse(RECT r);
    bool SelectionAddPolygon(const POINT* points, LONG count);
    bool SelectionAddColor(RGBQUAD color);
    bool SelectionAddPixel(LONG x, LONG y);
    // Adds the fully selected runs of each stored row to the region (y counted upward).
    bool SelectionToHRGN(HRGN& region) const;

    // ---- Geometric and colour transforms ----
    bool Flip();
    bool Mirror();
    bool Negative();
    bool GrayScale();
    bool RotateLeft(CPicture* dest = nullptr);
    bool RotateRight(CPicture* dest = nullptr);
    bool Rotate180(CPicture* dest = nullptr);
    bool Rotate(float angle, CPicture* dest = nullptr);
    bool Rotate2(float angle, CPicture* dest = nullptr, InterpolationMethod inMethod = Bilinear,
        OverflowMethod ofMethod = UseBackground, const RGBQUAD* replColor = nullptr,
        bool optimizeRightAngles = true, bool keepSize = false);
    bool Thumbnail(LONG width, LONG height, RGBQUAD background, CPicture* dest = nullptr);
    bool Resample(LONG newWidth, LONG newHeight, int mode = 1, CPicture* dest = nullptr);
    // The pixels inside `part` (rows counted from the top, as on screen) of what
    // Resample(newWidth, newHeight, 1) would make, into `dest`, without making the rest: a
    // view enlarged past what memory would hold whole is drawn a window at a time. Colours
    // only; false for an empty picture or a part not inside the new size.
    bool ResamplePart(LONG newWidth, LONG newHeight, const RECT& part, CPicture& dest) const;
    bool Resample2(LONG newWidth, LONG newHeight, InterpolationMethod inMethod = BSplineKernel,
        OverflowMethod ofMethod = RepeatEdge, CPicture* dest = nullptr, bool noAveraging = false);
    bool QIShrink(LONG newWidth, LONG newHeight, CPicture* dest = nullptr);
    bool Expand(LONG newWidth, LONG newHeight, RGBQUAD background, CPicture* dest = nullptr);
    bool Expand(LONG left, LONG top, LONG right, LONG bottom, RGBQUAD background, CPicture* dest = nullptr);
    bool Crop(LONG left, LONG top, LONG right, LONG bottom, CPicture* dest = nullptr);
    bool Crop(const RECT& rect, CPicture* dest = nullptr);
    bool CropRotatedRectangle(
        LONG topLeftX, LONG topLeftY, LONG width, LONG height, float angle, CPicture* dest = nullptr);
    bool Skew(float xGain, float yGain, LONG xPivot = 0, LONG yPivot = 0, bool interpolate = false);
    bool CircleTransform(int type, LONG radius = 0, float factor = 1.0f);
    bool IncreaseBpp(DWORD bpp);
    bool DecreaseBpp(
        DWORD bpp, bool errorDiffusion, const RGBQUAD* palette = nullptr, DWORD clrImportant = 0);
    bool Dither(LONG method = 0);

    // ---- Interpolation and filter kernels ----
    void OverflowCoordinates(LONG& x, LONG& y, OverflowMethod ofMethod) const;
    void OverflowCoordinates(float& x, float& y, OverflowMethod ofMethod) const;
    RGBQUAD GetPixelColorWithOverflow(
        LONG x, LONG y, OverflowMethod ofMethod = UseBackground, const RGBQUAD* replColor = nullptr) const;
    RGBQUAD GetPixelColorInterpolated(float x, float y, InterpolationMethod inMethod = Bilinear,
        OverflowMethod ofMethod = UseBackground, const RGBQUAD* replColor = nullptr) const;
    RGBQUAD GetAreaColorInterpolated(float xc, float yc, float w, float h, InterpolationMethod inMethod,
        OverflowMethod ofMethod = UseBackground, const RGBQUAD* replColor = nullptr) const;

    static float KernelBSpline(float x);
    static float KernelLinear(float t);
    static float KernelCubic(float t);
    static float KernelGeneralizedCubic(float t, float a = -1.0f);
    static float KernelLanczosSinc(float t, float r = 3.0f);
    static float KernelBox(float x);
    static float KernelHermite(float x);
    static float KernelHamming(float x);
    static float KernelSinc(float x);
    static float KernelBlackman(float x);
    static float KernelBessel_J1(float x);
    static float KernelBessel_P1(float x);
    static float KernelBessel_Q1(float x);
    static float KernelBessel_Order1(float x);
    static float KernelBessel(float x);
    static float KernelGaussian(float x);
    static float KernelQuadratic(float x);
    static float KernelMitchell(float x);
    static float KernelCatrom(float x);

protected:
    // ---- For the codecs and the library's own loops ----
    void Ghost(const CPicture* body);
    void CopyInfo(const CPicture& src);
    bool EncodeSafeCheck(CByteStream* stream);
    void SetLastError(const char* message);

    // Unchecked forms: the caller guarantees a valid position.
    BYTE BlindGetPixelIndex(LONG x, LONG y) const;
    RGBQUAD BlindGetPixelColor(LONG x, LONG y) const;
    BYTE* BlindGetPixelPointer(LONG x, LONG y) const;
    BYTE BlindAlphaGet(LONG x, LONG y) const;
    void BlindSetPixelIndex(LONG x, LONG y, BYTE index);

    void RGBtoBGR(BYTE* buffer, int length);
    // Widens 16- or 32-bit source rows into this picture's 24-bit rows; the source may be the
    // picture's own rows. Only the first `rows` rows are widened (a cut-short file holds no
    // more); the others are left as they are. False (nothing written) for masks that are
    // empty, wider than 8 bits or for other depths.
    bool Bitfield2RGB(
        const BYTE* src, WORD redMask, WORD greenMask, WORD blueMask, BYTE bpp, DWORD rows = UINT32_MAX);
    static void AddAveragingCont(
        RGBQUAD const& color, float surface, float& rr, float& gg, float& bb, float& aa);

    void* m_block = nullptr;
    BITMAPINFOHEADER m_header{};
    CPictureInfo m_info{};
    BYTE* m_selection = nullptr;
    BYTE* m_alpha = nullptr;
    CPicture** m_children = nullptr;
    const std::atomic<bool>* m_stop = nullptr;
    uint64_t m_pixelLimit = 0;

private:
    using RowSource = const BYTE* (*)(const void* context, DWORD row, DWORD bytesPerLine);
    bool CreateFromRows(RowSource rowOf, const void* context, DWORD width, DWORD height, DWORD bpp,
        DWORD bytesPerLine, bool flip);
    void InitDefaults(DWORD type);
    void SyncHeader();
    size_t PixelCount() const;
    size_t RowOffset(LONG y) const;
    void CopyInfoKeepingGeometry(const CPictureInfo& src);
    void EmptySelectionBox();
    void GrowSelectionBox(LONG left, LONG bottom, LONG right, LONG top);
    bool EnsureSelection();
    bool BuildTransformTarget(CPicture& target, DWORD width, DWORD height) const;
    bool BuildDistortTarget(CPicture& result, RECT& area) const;
    void FinishTransform(CPicture& result, CPicture* dest);
    bool RotateQuarterTurn(CPicture* dest, bool clockwise);
    bool ResampleAreaAverage(CPicture& result, LONG newWidth, LONG newHeight, float xScale, float yScale);
};
