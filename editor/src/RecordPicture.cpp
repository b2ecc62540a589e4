#include "editor/RecordPicture.h"

#include "imaging/PictureLoading.h"
#include "records/FileTypes.h"
#include "records/ImageData.h"

#include "platform/user.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <utility>

namespace {

std::atomic<uint64_t> decodes{0};

// Set by tests before a window opens, read by the workers it starts.
CRecordPicture::Decode& decodeForTests()
{
    static CRecordPicture::Decode decode;
    return decode;
}

bool decodeFile(CPicture& picture, const char* path, BYTE jpegScale, const std::atomic<bool>& stop)
{
    picture.SetStopFlag(&stop);
    const bool made = LoadPictureFile(picture, path, 0, jpegScale) && picture.IsValid();
    picture.SetStopFlag(nullptr);
    return made;
}

// The output size of libjpeg at 1/scale: every edge rounded up.
LONG scaled(LONG size, LONG scale)
{
    return (size + scale - 1) / scale;
}

// What a request for width x height needs of a picture of `full`: never more than the picture
// or the largest picture of it the pixel cap allows, and never less than the first view's
// height.
SIZE needed(SIZE full, LONG width, LONG height)
{
    const LONG allowed
        = ScaleWithinCap(DWORD(std::max<LONG>(full.cx, 0)), DWORD(std::max<LONG>(full.cy, 0)), 1);
    return SIZE{std::min({std::max<LONG>(width, 1), full.cx, scaled(full.cx, allowed)}),
        std::min({std::max({height, CRecordPicture::kFirstViewHeight, LONG{1}}), full.cy,
            scaled(full.cy, allowed)})};
}

bool hasPicture(const CImageData& record)
{
    return record.m_type == FileType::Jpeg || record.m_type == FileType::Tiff;
}

// Runs on the worker: the full size from the header when not known yet, then the decode at the
// smallest scale that still gives width x height.
bool decode(const CRecordPicture::Decode& decodeScaled, CPicture& picture, const std::string& path, SIZE full,
    SIZE& fullRead, LONG width, LONG height, const std::atomic<bool>& stop)
{
    if (full.cx <= 0 || full.cy <= 0) {
        CPicture header(0);
        header.SetStopFlag(&stop);
        header.SetEscape(-1); // the size alone
        if (!header.Load(path.c_str(), 0) || header.GetWidth() == 0 || header.GetHeight() == 0)
            return false;
        full = SIZE{static_cast<LONG>(header.GetWidth()), static_cast<LONG>(header.GetHeight())};
        fullRead = full;
    }
    const SIZE need = needed(full, width, height);
    LONG scale = 8;
    while (scale > 1 && (scaled(full.cx, scale) < need.cx || scaled(full.cy, scale) < need.cy))
        scale /= 2;
    // No decode makes a picture over the cap: a larger view gets the largest picture the cap
    // allows, which its page shows enlarged.
    const BYTE allowed = ScaleWithinCap(DWORD(full.cx), DWORD(full.cy), static_cast<BYTE>(scale));
    ++decodes;
    // A JPEG decodes at the scale, a TIFF page shrinks by it as it is read; other files decode
    // at their full size.
    return decodeScaled(picture, path.c_str(), allowed, stop);
}

} // namespace

CRecordPicture::~CRecordPicture()
{
    m_worker.reset();
}

uint64_t CRecordPicture::DecodeCount()
{
    return decodes.load();
}

void CRecordPicture::SetDecodeForTests(Decode decode)
{
    decodeForTests() = std::move(decode);
}

void CRecordPicture::SetNotifyWindow(HWND window, UINT message)
{
    m_notifyMessage = message;
    m_notifyWindow = window;
    // A decode that ended before the window was known told nobody; a notice too many finds
    // nothing to take.
    if (m_coming && window)
        ::PostMessageA(window, message, 0, 0);
}

void CRecordPicture::Reset(const CImageData* record)
{
    if (m_worker)
        m_worker->Cancel();
    m_record = record;
    m_picture.reset();
    m_servedSize = SIZE{0, 0};
    m_fullSize = SIZE{0, 0};
    m_failed = false;
    m_coming = false;
    m_comingFullSize.reset();
    m_whenReady = nullptr;
}

bool CRecordPicture::covers(SIZE held, LONG width, LONG height) const
{
    return held.cx >= width && std::max(held.cy, kFirstViewHeight) >= std::max(height, kFirstViewHeight);
}

CPicture* CRecordPicture::Get(const CImageData& record, LONG width, LONG height)
{
    if (&record != m_record)
        Reset(&record);
    if (!hasPicture(record))
        return nullptr;
    width = std::max<LONG>(width, 1);
    height = std::max<LONG>(height, 1);
    if (m_picture) {
        // A file may give less than its header declares (a GIF's first frame on a larger
        // screen, a scan over the cap): what a request of this size gave is all there is, and
        // is not asked again; nor is a larger one that failed, where a smaller picture is held.
        const SIZE need = needed(m_fullSize, width, height);
        const bool large = static_cast<LONG>(m_picture->GetWidth()) >= need.cx
            && static_cast<LONG>(m_picture->GetHeight()) >= need.cy;
        if (large || m_failed || covers(m_servedSize, width, height))
            return m_picture.get();
    }
    if (m_failed || (m_coming && covers(m_comingSize, width, height)))
        return nullptr;
    start(record, width, height);
    return nullptr;
}

void CRecordPicture::start(const CImageData& record, LONG width, LONG height)
{
    if (m_coming) {
        // The request that replaces the running one serves both.
        width = std::max(width, m_comingSize.cx);
        height = std::max(height, m_comingSize.cy);
    }
    if (!m_worker) {
        // The worker goes before this object does, so its notice may read the window here.
        m_worker = std::make_unique<CPictureWorker>([this] {
            if (const HWND window = m_notifyWindow.load())
                ::PostMessageA(window, m_notifyMessage.load(), 0, 0);
        });
    }
    auto fullRead = std::make_shared<SIZE>(SIZE{0, 0});
    m_comingFullSize = fullRead;
    m_comingSize = SIZE{width, height};
    m_coming = true;
    Decode decodeScaled = decodeForTests() ? decodeForTests() : Decode(decodeFile);
    m_request
        = m_worker->Start([decodeScaled = std::move(decodeScaled), path = record.m_path, full = m_fullSize,
                              fullRead, width, height](CPicture& picture, const std::atomic<bool>& stop) {
              return decode(decodeScaled, picture, path, full, *fullRead, width, height, stop);
          });
}

CRecordPicture::State CRecordPicture::GetState() const
{
    if (!m_record || !hasPicture(*m_record))
        return State::None;
    if (m_coming)
        return State::Coming;
    if (m_picture)
        return State::Ready;
    return m_failed ? State::Failed : State::None;
}

bool CRecordPicture::TakeReady()
{
    if (!m_worker)
        return false;
    std::optional<CPictureWorker::Result> result = m_worker->Take();
    if (!result || !m_coming || result->request != m_request)
        return false;
    m_coming = false;
    // The worker wrote the size before it handed the result over.
    if (m_comingFullSize && m_comingFullSize->cx > 0)
        m_fullSize = *m_comingFullSize;
    m_comingFullSize.reset();
    if (result->made) {
        m_picture = std::move(result->picture);
        m_servedSize = m_comingSize;
    } else
        m_failed = true; // a smaller picture held before serves every view from now on
    return true;
}

void CRecordPicture::WhenReady(std::function<void()> action)
{
    m_whenReady = std::move(action);
}

std::function<void()> CRecordPicture::TakeWhenReady()
{
    return std::exchange(m_whenReady, nullptr);
}

bool CRecordPicture::IsDecoding() const
{
    return m_worker && m_worker->IsBusy();
}
