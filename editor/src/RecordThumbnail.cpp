#include "editor/RecordThumbnail.h"

#include "imaging/Picture.h"
#include "records/FileTypes.h"
#include "records/ImageData.h"
#include "resources/ResourceIds.h"
#include "shell/PictureLoading.h"
#include "shell/SplashWnd.h"

namespace {

constexpr RGBQUAD kWhite{255, 255, 255, 0};

} // namespace

void ShowRecordThumbnail(const CImageData& record, CStatic& control, CBitmap& kept)
{
    CPicture picture(0);
    switch (record.m_type) {
    case FileType::Folder:
        if (HRSRC resource
            = ::FindResourceA(nullptr, MAKEINTRESOURCEA(IDR_PLACEHOLDER_FOLDER), "DEFAULT_IMG"))
            picture.LoadResource(resource, 3);
        break;
    case FileType::Jpeg:
    case FileType::Tiff:
        LoadPictureFile(picture, record.m_path.c_str());
        break;
    default:
        break;
    }
    CRect box;
    control.GetClientRect(&box);
    picture.Thumbnail(box.Width(), box.Height(), kWhite);
    control.SetBitmap(nullptr);
    kept.DeleteObject();
    CDC* dc = control.GetDC();
    HBITMAP bitmap = picture.MakeBitmap(dc ? dc->GetSafeHdc() : nullptr);
    if (dc)
        control.ReleaseDC(dc);
    if (bitmap) {
        kept.Attach(bitmap);
        control.SetBitmap(bitmap);
    }
}

void ShowRecordPicture(const CImageData& record, CStatic& control, CWnd* parent)
{
    if (record.m_type == FileType::Folder)
        return;
    CPicture picture(0);
    LoadPictureFile(picture, record.m_path.c_str());
    const LONG screenWidth = ::GetSystemMetrics(SM_CXSCREEN) - 4;
    const LONG screenHeight = ::GetSystemMetrics(SM_CYSCREEN) - 15;
    if (static_cast<LONG>(picture.GetWidth()) > screenWidth
        || static_cast<LONG>(picture.GetHeight()) > screenHeight)
        picture.Thumbnail(screenWidth, screenHeight, kWhite);
    CDC* dc = control.GetDC();
    HBITMAP bitmap = picture.MakeBitmap(dc ? dc->GetSafeHdc() : nullptr);
    if (dc)
        control.ReleaseDC(dc);
    if (!bitmap) {
        ::MessageBeep(MB_ICONASTERISK);
        return;
    }
    CSplashWnd::SetShowEnabled(true);
    CSplashWnd::SetCloseOnEscape(true);
    if (!CSplashWnd::ShowBitmap(0, bitmap, parent))
        ::DeleteObject(bitmap); // refused: the bitmap is still ours
}
