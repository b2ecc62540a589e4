/*
 * Shows a record's picture in two places: a thumbnail kept in a static control, and a pop-up with
 * the whole picture. Both ask the shared CRecordPicture, which hands back a picture, or null while
 * its worker decodes. The thumbnail then shows a placeholder and has to be called again once the
 * picture is ready; the pop-up leaves an action with WhenReady that calls it again.
 */
#include "editor/RecordThumbnail.h"

#include "controls/SplashWnd.h"
#include "editor/RecordPicture.h"
#include "imaging/CaptionedPicture.h"
#include "imaging/Picture.h"
#include "records/FileTypes.h"
#include "records/ImageData.h"
#include "resources/ResourceIds.h"
#include "resources/StringResources.h"

#include "platform/gdiscope.h"

#include <string>

namespace {

constexpr RGBQUAD kWhite{255, 255, 255, 0};

HBITMAP bitmapFor(const CPicture& picture, CWnd& control)
{
    const gdiscope::WindowDC dc(control.GetSafeHwnd());
    return picture.MakeBitmap(dc.get());
}

// The file placeholder in the box, with the reason the picture is not shown when there is one.
HBITMAP placeholderFor(CWnd& control, const CRect& box, bool failed)
{
    CPicture placeholder(0);
    if (HRSRC resource = ::FindResourceA(nullptr, MAKEINTRESOURCEA(IDR_PLACEHOLDER_FILE), "DEFAULT_IMG"))
        placeholder.LoadResource(resource, 3);
    const std::string reason = failed ? LoadStringResourceStd(IDS_PICTURE_NOT_SHOWN) : std::string();
    const gdiscope::WindowDC dc(control.GetSafeHwnd());
    return MakeCaptionedBitmap(
        placeholder, dc.get(), box.Width(), box.Height(), failed ? reason.c_str() : nullptr);
}

} // namespace

// kept owns the bitmap on show and has to live as long as the control shows it. For a record that
// is no folder, a null source leaves the control empty.
void ShowRecordThumbnail(const CImageData& record, CRecordPicture* source, CStatic& control, CBitmap& kept)
{
    CRect box;
    control.GetClientRect(&box);
    HBITMAP bitmap = nullptr;
    if (record.m_type == FileType::Folder) {
        CPicture picture(0);
        if (HRSRC resource
            = ::FindResourceA(nullptr, MAKEINTRESOURCEA(IDR_PLACEHOLDER_FOLDER), "DEFAULT_IMG"))
            if (picture.LoadResource(resource, 3))
                picture.Thumbnail(box.Width(), box.Height(), kWhite);
        bitmap = bitmapFor(picture, control);
    } else if (source) {
        if (CPicture* shared = source->Get(record, box.Width(), box.Height())) {
            CPicture picture(0);
            // The shared picture stays at its decoded size for other views; only the local copy is
            // shrunk.
            shared->Thumbnail(box.Width(), box.Height(), kWhite, &picture);
            bitmap = bitmapFor(picture, control);
        } else if (const CRecordPicture::State state = source->GetState();
                   state == CRecordPicture::State::Coming || state == CRecordPicture::State::Failed) {
            bitmap = placeholderFor(control, box, state == CRecordPicture::State::Failed);
        }
    }
    // The control lets go of the old bitmap before it is deleted, since kept still owns it.
    control.SetBitmap(nullptr);
    kept.DeleteObject();
    if (bitmap) {
        kept.Attach(bitmap);
        control.SetBitmap(bitmap);
    }
}

void ShowRecordPicture(const CImageData& record, CRecordPicture& source, CStatic& control, CWnd* parent)
{
    if (record.m_type == FileType::Folder)
        return;
    HBITMAP bitmap = nullptr;
    // The size the pop-up shows the whole picture at; the full size is known after a first Get.
    if (source.Get(record, 1, 1)) {
        const SIZE full = source.FullSize();
        const CSize shown = CSplashWnd::ShownSize(CSize(full.cx, full.cy));
        // This may ask for more than the decode at hand gives: Get then starts a larger one and
        // returns null, and the state below is Coming.
        if (CPicture* shared = source.Get(record, shown.cx, shown.cy)) {
            if (static_cast<LONG>(shared->GetWidth()) > shown.cx
                || static_cast<LONG>(shared->GetHeight()) > shown.cy) {
                CPicture fitted(0);
                shared->Thumbnail(shown.cx, shown.cy, kWhite, &fitted);
                bitmap = bitmapFor(fitted, control);
            } else {
                bitmap = bitmapFor(*shared, control);
            }
        }
    }
    if (!bitmap && source.GetState() == CRecordPicture::State::Coming) {
        // The action holds references, so record, source and control must outlive it; a Reset of
        // the source drops it.
        source.WhenReady(
            [&record, &source, &control, parent] { ShowRecordPicture(record, source, control, parent); });
        return;
    }
    // No picture and none on its way, as after a failed decode.
    if (!bitmap) {
        ::MessageBeep(MB_ICONASTERISK);
        return;
    }
    CSplashWnd::SetShowEnabled(true);
    CSplashWnd::SetCloseOnEscape(true);
    if (!CSplashWnd::ShowBitmap(0, bitmap, parent))
        ::DeleteObject(bitmap); // refused: the bitmap is still ours
}
