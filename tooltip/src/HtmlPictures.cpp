// The picture tags "bmp", "icon" and "ilst": where their pictures come from, their boxes on the
// line and how they are drawn.
#include "tooltip/HtmlDrawer.h"

#include "HtmlLayoutText.h"
#include "HtmlPictureFile.h"
#include "platform/afx/AppGlobals.h"
#include "platform/user.h"

#include <algorithm>

using tooltip::clampValue;
using tooltip::kMaxLength;

namespace {

// Picture shadows: offsets, depths and the colour (50 % darkness of white).
constexpr int kShadowDepth = 7;
constexpr COLORREF kShadowColor = RGB(128, 128, 128);

// percent tells how value is read: natural 32 and value 50 give 16 when it is nonzero and 50 when
// it is 0. Negative sizes become 0, and placePicture does not draw a picture with a zero side.
int scaled(int natural, int value, int percent)
{
    const long long size = percent ? tooltip::percentOf(natural, value) : value;
    return clampValue(size, 0, kMaxLength);
}

// Owns what the drawer loaded for one picture; handles the owner registered stay.
struct LoadedPicture {
    HBITMAP bitmap = nullptr;
    HICON icon = nullptr;
    bool owned = false;
    ~LoadedPicture()
    {
        if (!owned)
            return;
        if (bitmap)
            DeleteObject(bitmap);
        if (icon)
            DestroyIcon(icon);
    }
};

} // namespace

void CHtmlDrawer::SetImageList(HIMAGELIST list)
{
    // Only the handle is kept, so the list has to outlive its use here.
    m_imageList = list;
}

// Bitmaps and icons have separate maps, so one number can name one of each. A null handle removes
// the entry.
void CHtmlDrawer::RegisterHandle(int number, HBITMAP bitmap)
{
    if (bitmap)
        m_handleBitmaps[number] = bitmap;
    else
        m_handleBitmaps.erase(number);
}

void CHtmlDrawer::RegisterHandle(int number, HICON icon)
{
    if (icon)
        m_handleIcons[number] = icon;
    else
        m_handleIcons.erase(number);
}

// The sources are tried in a fixed order: resource number, file, library resource number,
// registered handle. The first one given decides, so a file that fails to load returns null rather
// than falling back to the handle.
HBITMAP CHtmlDrawer::loadBitmap(const HtmlImageParams& params, bool& owned)
{
    owned = true;
    if (params.resourceId)
        return tooltip::programBitmap(params.resourceId);
    if (!params.file.empty()) {
        const auto bytes = tooltip::readPictureFile(params.file);
        return bytes ? tooltip::bitmapFromFileBytes(*bytes) : nullptr;
    }
    // Only the program's own resources serve: a library named in the text is never loaded.
    if (params.libraryResourceId)
        return params.library.empty() ? tooltip::programBitmap(params.libraryResourceId) : nullptr;
    // A registered bitmap still belongs to whoever registered it, so LoadedPicture must not delete
    // it.
    owned = false;
    const auto found = m_handleBitmaps.find(params.handle);
    return params.handle && found != m_handleBitmaps.end() ? found->second : nullptr;
}

// Follows the same order of sources as loadBitmap. width and height are passed to LoadImage, but a
// registered icon comes back as it is.
HICON CHtmlDrawer::loadIcon(const HtmlImageParams& params, int width, int height, bool& owned)
{
    // Icons of the resources are shared by the window system and never destroyed.
    owned = false;
    auto resource = [&](int id) -> HICON {
        if (id <= 0 || id > 0xFFFF)
            return nullptr;
        return static_cast<HICON>(LoadImage(
            AfxGetResourceHandle(), MAKEINTRESOURCEA(static_cast<WORD>(id)), IMAGE_ICON, width, height, 0));
    };
    if (params.resourceId)
        return resource(params.resourceId);
    if (!params.file.empty()) {
        owned = true;
        if (!tooltip::readPictureFile(params.file))
            return nullptr;
        return static_cast<HICON>(
            LoadImage(nullptr, params.file.c_str(), IMAGE_ICON, width, height, LR_LOADFROMFILE));
    }
    if (params.libraryResourceId)
        return params.library.empty() ? resource(params.libraryResourceId) : nullptr;
    const auto found = m_handleIcons.find(params.handle);
    return params.handle && found != m_handleIcons.end() ? found->second : nullptr;
}

// Runs in both the measuring and the painting pass and has to reach the same box and the same
// wrapping in each. It settles source and size by tag, breaks the line if the box does not fit,
// draws when painting, then advances. LoadedPicture releases owned handles on every return.
void CHtmlDrawer::placePicture(int code, std::string_view attributes)
{
    HtmlImageParams params;
    AnalyseImageParam(attributes, params);
    const bool hasSource
        = params.resourceId || params.libraryResourceId || params.handle || !params.file.empty();
    LoadedPicture picture;
    int width = 0;
    int height = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    int index = params.index;
    HtmlAnimation* animation = nullptr;

    if (code == HtmlTag::Bitmap) {
        if (!hasSource)
            return;
        picture.bitmap = loadBitmap(params, picture.owned);
        if (!picture.bitmap)
            return;
        const SIZE natural = CDrawEffects::GetSizeOfBitmap(picture.bitmap);
        width = scaled(natural.cx, params.width, params.widthPercent);
        height = scaled(natural.cy, params.height, params.heightPercent);
    } else if (code == HtmlTag::Icon) {
        if (!hasSource)
            return;
        // The tag's size goes into the request, while the box below takes the size of the icon
        // received, so a registered icon keeps its own size whatever the tag says.
        const int requestedWidth = scaled(GetSystemMetrics(SM_CXICON), params.width, params.widthPercent);
        const int requestedHeight = scaled(GetSystemMetrics(SM_CYICON), params.height, params.heightPercent);
        picture.icon = loadIcon(params, requestedWidth, requestedHeight, picture.owned);
        if (!picture.icon)
            return;
        const SIZE natural = CDrawEffects::GetSizeOfIcon(picture.icon);
        width = clampValue(natural.cx, 0, kMaxLength);
        height = clampValue(natural.cy, 0, kMaxLength);
    } else if (!hasSource) {
        if (!m_imageList || index < 0 || index >= ImageList_GetImageCount(m_imageList))
            return;
        int listWidth = 0;
        int listHeight = 0;
        ImageList_GetIconSize(m_imageList, &listWidth, &listHeight);
        width = scaled(listWidth, params.width, params.widthPercent);
        height = scaled(listHeight, params.height, params.heightPercent);
    } else {
        // An image strip. Its animation record is counted whether the strip loads or not, so
        // that both passes number the strips alike.
        if (params.speed != 0) {
            if (m_measuring) {
                // Past the cap no record is made; when painting, such a strip finds no record
                // under its number and stays on the tag's index.
                if (m_animations.size() < tooltip::kMaxAnimations) {
                    m_animations.push_back(HtmlAnimation{index, 0, 0, params.speed});
                    animation = &m_animations.back();
                }
            } else {
                // Raised before use, so the counter has to start a painting pass at -1 for the
                // first strip to get record 0.
                const auto number = static_cast<size_t>(++m_animationCounter);
                if (number < m_animations.size())
                    index = m_animations[number].currentFrame;
            }
        }
        picture.bitmap = loadBitmap(params, picture.owned);
        if (!picture.bitmap)
            return;
        const SIZE strip = CDrawEffects::GetSizeOfBitmap(picture.bitmap);
        frameWidth = params.frameWidth;
        frameHeight = params.frameHeight;
        // Missing frame sizes are filled in as squares: a strip of 100 by 16 with neither size
        // given has frames of 16 by 16.
        if (frameWidth == 0 && frameHeight == 0)
            frameWidth = frameHeight = std::min(strip.cx, strip.cy);
        else if (frameWidth == 0)
            frameWidth = frameHeight;
        else if (frameHeight == 0)
            frameHeight = frameWidth;
        // Only whole frames count: 100 by 16 cut into 16 by 16 gives 6 × 1 = 6 frames, and the
        // last 4 columns are unused.
        const long long frames = frameWidth > 0 && frameHeight > 0
            ? static_cast<long long>(strip.cx / frameWidth) * (strip.cy / frameHeight)
            : 0;
        if (animation)
            animation->frameCount = clampValue(frames, 0, tooltip::kMaxCoordinate);
        width = scaled(frameWidth, params.width, params.widthPercent);
        height = scaled(frameHeight, params.height, params.heightPercent);
        // A zero size keeps a frame outside the strip from being drawn, while the layout steps
        // below still run in both passes.
        if (index < 0 || index >= frames)
            width = height = 0;
    }

    // A shadow in either style reserves its room, so hovering does not change the box and shift
    // the text after it.
    const bool shadow
        = ((params.style | params.hotStyle) & (HtmlImageEffect::Shadow | HtmlImageEffect::SoftShadow))
        && width != 0 && height != 0;
    const int boxWidth = shadow ? width + m_shadowOffsetX : width;
    const int boxHeight = shadow ? height + m_shadowOffsetY : height;
    // With a layout width of 200 and m_x at 150, a box of 60 exceeds the 50 left and wraps. At the
    // start of a line a picture stays however wide it is, since a new line would give it no more
    // room.
    if (m_maxWidth != 0 && m_layoutWidth > 0 && boxWidth > m_layoutWidth - m_x && m_x > 0)
        newLine(1, true);
    if (m_linesFull)
        return;
    const int top = pictureTop(code == HtmlTag::ImageList ? boxHeight : height);
    if (m_measuring) {
        m_line.alignment = m_currentStyle.horizontalAlign;
    } else if (m_lineRecorded && width != 0 && height != 0) {
        const int x = paintX();
        addLinkArea(x, top, boxWidth, boxHeight);
        // m_hoveredLink comes from OnSetCursor. The linkKind test keeps a picture outside a link
        // from matching the number of the link before it.
        const bool hovered = m_currentStyle.linkKind != 0 && m_linkCounter == m_hoveredLink;
        int flags = hovered ? params.hotStyle : params.style;
        // The effects in the low byte give way to Recolor and the higher bits are kept; color then
        // carries the disabled colour instead of the shadow's.
        if (!m_enabled)
            flags = (flags & ~0xFF) | HtmlImageEffect::Recolor;
        const COLORREF color = m_enabled ? kShadowColor : m_disabledColor;
        if (code == HtmlTag::Bitmap) {
            m_drawManager.DrawBitmap(m_dc, x, top, width, height, picture.bitmap, params.useMask != 0,
                params.maskColor, flags, m_shadowGradient, m_shadowOffsetX, m_shadowOffsetY, kShadowDepth,
                kShadowDepth, color);
        } else if (code == HtmlTag::Icon) {
            m_drawManager.DrawIcon(m_dc, x, top, width, height, picture.icon, flags, m_shadowGradient,
                m_shadowOffsetX, m_shadowOffsetY, kShadowDepth, kShadowDepth, color);
        } else if (!picture.bitmap) {
            if (HICON icon = ImageList_GetIcon(m_imageList, index, ILD_NORMAL)) {
                m_drawManager.DrawIcon(m_dc, x, top, width, height, icon, flags, m_shadowGradient,
                    m_shadowOffsetX, m_shadowOffsetY, kShadowDepth, kShadowDepth, color);
                // ImageList_GetIcon makes a new icon for each call, which would leak with every
                // repaint.
                DestroyIcon(icon);
            }
        } else {
            m_drawManager.DrawImageList(m_dc, x, top, width, height, picture.bitmap, index, frameWidth,
                frameHeight, params.useMask != 0, params.maskColor, flags, m_shadowGradient, m_shadowOffsetX,
                m_shadowOffsetY, kShadowDepth, kShadowDepth, color);
        }
    }
    // Done in both passes, and also for a picture that was not drawn, so that measured and painted
    // positions agree.
    advanceX(boxWidth);
}
