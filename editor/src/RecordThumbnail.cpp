#include "editor/RecordThumbnail.h"

#include "imaging/Picture.h"
#include "records/FileTypes.h"
#include "records/ImageData.h"
#include "resources/ResourceIds.h"
#include "shell/PictureLoading.h"

void ShowRecordThumbnail(const CImageData& record, CStatic& control, CBitmap& kept)
{
    constexpr RGBQUAD kWhite{255, 255, 255, 0};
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
