#include "editor/RecordPicture.h"

#include "imaging/PictureLoading.h"
#include "records/FileTypes.h"
#include "records/ImageData.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<uint64_t> decodes{0};

// The output size of libjpeg at 1/scale: every edge rounded up.
LONG scaled(LONG size, LONG scale)
{
    return (size + scale - 1) / scale;
}

} // namespace

uint64_t CRecordPicture::DecodeCount()
{
    return decodes.load();
}

void CRecordPicture::Reset(const CImageData* record)
{
    m_record = record;
    m_picture.reset();
    m_fullSize = SIZE{0, 0};
    m_failed = false;
}

CPicture* CRecordPicture::Get(const CImageData& record, LONG width, LONG height)
{
    if (&record != m_record)
        Reset(&record);
    if (m_failed || (record.m_type != FileType::Jpeg && record.m_type != FileType::Tiff))
        return nullptr;
    if (m_fullSize.cx <= 0) {
        CPicture header(0);
        header.SetEscape(-1); // the size alone
        if (!header.Load(record.m_path.c_str(), 0) || header.GetWidth() == 0 || header.GetHeight() == 0) {
            m_failed = true;
            return nullptr;
        }
        m_fullSize = SIZE{static_cast<LONG>(header.GetWidth()), static_cast<LONG>(header.GetHeight())};
    }
    const LONG fullWidth = m_fullSize.cx;
    const LONG fullHeight = m_fullSize.cy;
    width = std::min(std::max<LONG>(width, 1), fullWidth);
    height = std::min(std::max({height, kFirstViewHeight, LONG{1}}), fullHeight);
    if (m_picture && static_cast<LONG>(m_picture->GetWidth()) >= width
        && static_cast<LONG>(m_picture->GetHeight()) >= height)
        return m_picture.get();

    LONG scale = 8;
    while (scale > 1 && (scaled(fullWidth, scale) < width || scaled(fullHeight, scale) < height))
        scale /= 2;
    auto picture = std::make_unique<CPicture>(0);
    ++decodes;
    // The scale is a JPEG's alone; other files decode at their full size.
    if (!LoadPictureFile(*picture, record.m_path.c_str(), 0, static_cast<BYTE>(scale))
        || !picture->IsValid()) {
        m_picture.reset();
        m_failed = true;
        return nullptr;
    }
    m_picture = std::move(picture);
    return m_picture.get();
}
