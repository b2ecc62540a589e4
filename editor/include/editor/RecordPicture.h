#pragma once

// The record window's picture of its record, decoded once and shared by the pages that show
// it: the thumbnails of the Basic and Bio pages, the canvases of the Multi and Map pages and
// the full-image pop-up. A scanned page may hold 50 million pixels while the pages show a
// few hundred thousand, so a JPEG is decoded at the smallest of libjpeg's scales (1/8, 1/4,
// 1/2, 1) that still gives every page at least what it draws. The picture is freed when the
// window moves to another record.

#include "imaging/Picture.h"

#include <cstdint>
#include <memory>

class CImageData;

class CRecordPicture {
public:
    // The canvases first show a picture about this many pixels high; every decode is at least
    // this high (or the picture's own height), so that the first look of every page is served
    // by one decode.
    static constexpr LONG kFirstViewHeight = 300;

    // Frees the picture; the next request decodes the file of `record` (null: no picture).
    void Reset(const CImageData* record);

    // The record's picture, at least `width` x `height` pixels (or its full size where that
    // is smaller), decoded again only when the one held is smaller than that. Null for a
    // folder, a PDF, or a file that does not decode. Callers scale into pictures of their own
    // (the `dest` of Thumbnail and Resample) and leave this one as it is.
    CPicture* Get(const CImageData& record, LONG width, LONG height);

    // The picture's full size in pixels as the file declares it; 0 x 0 before a Get or
    // without a picture.
    SIZE FullSize() const { return m_fullSize; }

    // How many pictures were decoded in the process so far (a measure for tests and benchmarks).
    static uint64_t DecodeCount();

private:
    const CImageData* m_record = nullptr;
    std::unique_ptr<CPicture> m_picture;
    SIZE m_fullSize{0, 0};
    // Set when the file gave no picture: it is not tried again until the next Reset.
    bool m_failed = false;
};
