#pragma once

// The record window's picture of its record, decoded once and shared by the pages that show
// it: the thumbnails of the Basic and Bio pages, the canvases of the Multi and Map pages and
// the full-image pop-up. A scanned page may hold 50 million pixels while the pages show a
// few hundred thousand, so a JPEG is decoded at the smallest of libjpeg's scales (1/8, 1/4,
// 1/2, 1) that still gives every page at least what it draws, and a TIFF page is shrunk by the
// same scale as it is read. No decode makes a picture over the pixel cap: a view larger than
// that gets the largest picture the cap allows (a 300-megapixel scan at 1/2), which its page
// shows enlarged.
//
// The decode runs on a worker, never on the window's thread: a large scan, or a damaged or
// hostile file, would otherwise hold the window up for as long as it takes. A page asks for
// the picture, shows a placeholder while it is coming, and shows it when the window hears
// that it is ready (the notice message, then TakeReady). Moving to another record, or the
// window going, raises the decode's stop flag, and whatever it still makes is dropped.

#include "imaging/Picture.h"
#include "imaging/PictureWorker.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CImageData;

class CRecordPicture {
public:
    // The canvases first show a picture about this many pixels high; every decode is at least
    // this high (or the picture's own height), so that the first look of every page is served
    // by one decode.
    static constexpr LONG kFirstViewHeight = 300;

    enum class State {
        None, // no picture to show: no record, a folder or a PDF
        Coming, // being decoded
        Ready, // held
        Failed, // the file gave no picture: damaged, of no known kind, or too large
    };

    CRecordPicture() = default;
    CRecordPicture(const CRecordPicture&) = delete;
    CRecordPicture& operator=(const CRecordPicture&) = delete;
    // Stops the decode and waits for its thread, which sees the stop flag within a band of rows.
    ~CRecordPicture();

    // The window that hears when a picture is ready: `message` (wParam and lParam 0) is posted
    // to it. A decode that is running already is told to it as well.
    void SetNotifyWindow(HWND window, UINT message);

    // Frees the picture and stops a running decode; the next request decodes the file of
    // `record` (null: no picture).
    void Reset(const CImageData* record);

    // The record's picture, at least `width` x `height` pixels (or its full size where that
    // is smaller), when one that large is held, or a smaller one when that is all the file
    // gives (the largest within the pixel cap, or all a larger decode that failed left).
    // Otherwise null: a decode of that size is started unless one is running already, and
    // GetState says whether it is coming or the file gave none. Callers scale into pictures of
    // their own (the `dest` of Thumbnail and Resample) and leave this one as it is.
    CPicture* Get(const CImageData& record, LONG width, LONG height);
    // The picture Get gave last, shared: a page that keeps drawing from it (a canvas showing
    // an enlargement a window at a time) keeps it alive however the window moves on.
    std::shared_ptr<const CPicture> Shared() const { return m_picture; }
    State GetState() const;

    // Takes what the worker made, on the notice: true when it was for this record's newest
    // request, so that the pages should ask again. A late notice, for a request stopped
    // since, takes nothing.
    bool TakeReady();
    // Something to do once the picture is ready (the pop-up a double-click asked for); it is
    // dropped when the record changes. The window runs it after TakeReady.
    void WhenReady(std::function<void()> action);
    std::function<void()> TakeWhenReady();

    // Whether a decode is running (for tests and benchmarks that wait for the picture).
    bool IsDecoding() const;

    // The picture's full size in pixels as the file declares it; 0 x 0 before the first
    // decode has ended or without a picture.
    SIZE FullSize() const { return m_fullSize; }

    // How many pictures were decoded in the process so far (a measure for tests and benchmarks).
    static uint64_t DecodeCount();

    // The decode the worker runs after the header (the file at a JPEG scale, giving up once
    // `stop` turns true). Tests put one in its place that waits for them; empty puts the
    // file's own decode back.
    using Decode = std::function<bool(
        CPicture& picture, const char* path, BYTE jpegScale, const std::atomic<bool>& stop)>;
    static void SetDecodeForTests(Decode decode);

private:
    bool covers(SIZE held, LONG width, LONG height) const;
    void start(const CImageData& record, LONG width, LONG height);

    // Read by the worker's thread when it hands a picture over.
    std::atomic<HWND> m_notifyWindow{nullptr};
    std::atomic<UINT> m_notifyMessage{0};
    const CImageData* m_record = nullptr;
    std::shared_ptr<CPicture> m_picture;
    // The size the request that made m_picture asked for.
    SIZE m_servedSize{0, 0};
    SIZE m_fullSize{0, 0};
    // Set when the file gave no picture: it is not tried again until the next Reset.
    bool m_failed = false;
    // The running request: its number and the size it was asked for.
    unsigned m_request = 0;
    bool m_coming = false;
    SIZE m_comingSize{0, 0};
    // The full size the running request reads from the file's header, when not known before;
    // written by the worker, read after its result is taken.
    std::shared_ptr<SIZE> m_comingFullSize;
    std::function<void()> m_whenReady;
    // Declared last: it goes first, stopping the decode before what it refers to.
    std::unique_ptr<CPictureWorker> m_worker;
};
