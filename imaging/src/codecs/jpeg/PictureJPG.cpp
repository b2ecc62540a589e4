#include "imaging/PictureJPG.h"

#include "codecs/jpeg/JpegEighthDecoder.h"
#include "codecs/jpeg/JpegErrorMgr.h"
#include "codecs/jpeg/JpegScanWork.h"
#include "codecs/jpeg/JpegStream.h"
#include "imaging/ByteStream.h"
#include "imaging/FileStream.h"
#include "imaging/ImageIterator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include <jerror.h>

// Everything libjpeg needs for one decode or encode, in one plain block: the error exit
// jumps back over libjpeg's frames only, and nothing here needs a destructor.
// libjpeg's progress calls, with the picture whose stop request they watch.
struct JpegProgress {
    jpeg_progress_mgr pub; // first, so that libjpeg's pointer is this object's
    const CPicture* picture = nullptr;
    int scan = 0; // the last scan counted
    uint64_t scanBlocks = 0; // blocks of every scan begun so far, summed
};

struct JpegDecodeJob {
    jpeg_decompress_struct cinfo;
    CJpegErrorMgr error;
    JpegProgress progress;
    CJpegStream io;
};

struct JpegEncodeJob {
    jpeg_compress_struct cinfo;
    CJpegErrorMgr error;
    CJpegStream io;
};

namespace {

// A progressive stream may hold any number of scans; past this many it is refused rather
// than decoded for ever.
constexpr int kMaxScans = 1000;

// Reading a scan costs a pass over every block of its components, so a few hundred bytes a
// scan can hold a minute of work over a large picture. The blocks of all scans together are
// bounded: 64 Mi blocks of 8 x 8 samples. A 100-megapixel picture with libjpeg's own
// progressive script needs 22 Mi (YCbCr at full chroma) or 38 Mi (CMYK); the same picture
// of 999 scans reaches the bound in its 40th scan.
constexpr uint64_t kMaxScanBlocks = uint64_t{64} << 20;
constexpr char kMessageTooMuchScanWork[] = "Too many scans for the size of this JPEG file";

// The most memory libjpeg may take for its own work. A progressive or multi-scan stream keeps
// the coefficients of the whole picture, whatever the output scale: two bytes a sample, so a
// 30000 x 20000 scan would take gigabytes for a thumbnail of an eighth. This much still
// decodes any 100-megapixel picture, the largest the browser shows.
constexpr long kMaxWorkingMemory = 768L << 20;
constexpr char kMessageTooMuchMemory[] = "JPEG file needs more memory than allowed";

// Also called while a progressive picture's scans are read in, before its first row: a stop
// request ends the decode there as well.
void watchProgress(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor)
        return;
    const auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (dinfo->input_scan_number > kMaxScans)
        reinterpret_cast<CJpegErrorMgr*>(cinfo->err)->Fail("Too many scans in progressive JPEG file");
    auto* progress = reinterpret_cast<JpegProgress*>(cinfo->progress);
    // Called before the first row of each scan is read: a scan is counted before its work.
    if (dinfo->input_scan_number != progress->scan) {
        progress->scan = dinfo->input_scan_number;
        for (int i = 0; i < dinfo->comps_in_scan && i < MAX_COMPS_IN_SCAN; ++i) {
            const jpeg_component_info* component = dinfo->cur_comp_info[i];
            if (component != nullptr)
                progress->scanBlocks
                    += uint64_t{component->width_in_blocks} * uint64_t{component->height_in_blocks};
        }
        if (progress->scanBlocks > kMaxScanBlocks)
            reinterpret_cast<CJpegErrorMgr*>(cinfo->err)->Fail(kMessageTooMuchScanWork);
    }
    if (progress->picture && progress->picture->GetEscape() > 0)
        reinterpret_cast<CJpegErrorMgr*>(cinfo->err)->Fail("Cancelled");
}

// The memory libjpeg keeps for the coefficients of a picture decoded from several scans.
uint64_t coefficientBytes(const jpeg_decompress_struct& cinfo)
{
    uint64_t blocks = 0;
    for (int i = 0; i < cinfo.num_components; ++i)
        blocks
            += uint64_t{cinfo.comp_info[i].width_in_blocks} * uint64_t{cinfo.comp_info[i].height_in_blocks};
    return blocks * sizeof(JBLOCK);
}

// libjpeg scales by 1/1, 1/2, 1/4 or 1/8; the scale byte asks for one of them.
unsigned scaleDenominator(BYTE scale)
{
    if (scale >= 8)
        return 8;
    if (scale >= 4)
        return 4;
    if (scale >= 2)
        return 2;
    return 1;
}

LONG dpiFrom(double value)
{
    if (!(value > 0))
        return 0; // below 1: the picture's default
    return static_cast<LONG>(std::min(value, static_cast<double>(std::numeric_limits<LONG>::max())));
}

// Inverted CMYK (255 means no ink) into blue, green, red.
void cmykToBgr(const JSAMPLE* cmyk, BYTE* bgr, JDIMENSION width)
{
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        const unsigned k = cmyk[3];
        bgr[0] = static_cast<BYTE>(cmyk[2] * k / 255);
        bgr[1] = static_cast<BYTE>(cmyk[1] * k / 255);
        bgr[2] = static_cast<BYTE>(cmyk[0] * k / 255);
    }
}

} // namespace

CPictureJPG::CPictureJPG()
    : CPicture(kFormat)
{ }

CPictureJPG::~CPictureJPG() = default;

bool CPictureJPG::Decode(FILE* file)
{
    CFileStream stream(file);
    return Decode(&stream);
}

bool CPictureJPG::Encode(FILE* file)
{
    CFileStream stream(file);
    return Encode(&stream);
}

bool CPictureJPG::DecodeExif(FILE* file)
{
    CFileStream stream(file);
    return DecodeExif(&stream);
}

bool CPictureJPG::DecodeExif(CByteStream* stream)
{
    m_exif.reset();
    m_exifInfo = tag_ExifInfo{};
    if (!stream)
        return false;
    m_exif.reset(new (std::nothrow) CExifInfo(&m_exifInfo));
    if (!m_exif)
        return false;
    const int32_t start = stream->Tell();
    m_exif->DecodeExif(stream, CExifInfo::kReadInfo);
    stream->Seek(start, SEEK_SET);
    return m_exifInfo.isExif;
}

bool CPictureJPG::Decode(CByteStream* stream)
{
    if (!stream) {
        SetLastError("null file handler");
        return false;
    }
    const bool haveExif = DecodeExif(stream);
    const int32_t start = stream->Tell();
    for (const bool mayDecodeEighth : {true, false}) {
        auto job = std::unique_ptr<JpegDecodeJob>(new (std::nothrow) JpegDecodeJob{});
        if (!job) {
            SetLastError("CPictureJPG can't allocate memory");
            return false;
        }
        const RunOutcome outcome = RunDecode(*job, stream, haveExif, mayDecodeEighth);
        if (outcome != RunOutcome::DecodeAgain)
            return outcome == RunOutcome::Decoded;
        if (!stream->Seek(start, SEEK_SET))
            return false;
    }
    return false;
}

CPictureJPG::RunOutcome CPictureJPG::RunDecode(
    JpegDecodeJob& job, CByteStream* stream, bool haveExif, bool mayDecodeEighth)
{
    jpeg_decompress_struct& cinfo = job.cinfo;
    cinfo.err = job.error.Install(m_info.lastError, sizeof m_info.lastError);
    if (setjmp(job.error.jump)) {
        // libjpeg keeps no work on disk: past the limit it asks for a backing store and stops.
        if (job.error.pub.msg_code == JERR_NO_BACKING_STORE)
            SetLastError(kMessageTooMuchMemory);
        jpeg_destroy_decompress(&cinfo);
        return RunOutcome::Failed;
    }
    const int32_t start = stream->Tell();
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = kMaxWorkingMemory;
    job.progress.pub.progress_monitor = watchProgress;
    job.progress.picture = this;
    cinfo.progress = &job.progress.pub;
    job.io.Attach(stream);
    cinfo.src = &job.io.source;

    jpeg_read_header(&cinfo, TRUE);

    const DWORD options = GetCodecOption(kFormat);
    if (options & JPEG_DECODE_GRAY)
        cinfo.out_color_space = JCS_GRAYSCALE;
    if (options & JPEG_QUANTIZE) {
        cinfo.quantize_colors = TRUE;
        cinfo.desired_number_of_colors = GetJpegQuality();
    }
    if (options & JPEG_DITHER)
        cinfo.dither_mode = static_cast<J_DITHER_MODE>(std::clamp(m_params[4], 0, 2));
    if (options & JPEG_ONE_PASS)
        cinfo.two_pass_quantize = FALSE;
    if (options & JPEG_NO_FANCY_UPSAMPLING)
        cinfo.do_fancy_upsampling = FALSE;
    cinfo.scale_num = 1;
    cinfo.scale_denom = scaleDenominator(GetJpegScale());

    if (GetEscape() == -1) {
        jpeg_calc_output_dimensions(&cinfo);
        m_header.biWidth = static_cast<LONG>(cinfo.output_width);
        m_header.biHeight = static_cast<LONG>(cinfo.output_height);
        jpeg_destroy_decompress(&cinfo);
        return RunOutcome::Decoded;
    }

    // The scans' work is known from the markers before any of it is done or memory is taken for
    // the coefficients; libjpeg's progress calls hold the same bound as the scans come. A picture
    // whose coefficients alone pass the memory bound is left to libjpeg's refusal.
    if (cinfo.progressive_mode && coefficientBytes(cinfo) <= static_cast<uint64_t>(kMaxWorkingMemory)
        && JpegScanBlocks(*stream, start, cinfo, kMaxScanBlocks) > kMaxScanBlocks)
        job.error.Fail(kMessageTooMuchScanWork);

    // Colour rows come out of libjpeg in the picture's blue, green, red order.
    const bool quantizing = cinfo.quantize_colors;
    if (cinfo.out_color_space == JCS_RGB && !quantizing)
        cinfo.out_color_space = JCS_EXT_BGR;

    if (mayDecodeEighth && CJpegEighthDecoder::Takes(cinfo)) {
        jpeg_calc_output_dimensions(&cinfo);
        const bool decoded = DecodeEighth(job, stream, haveExif);
        jpeg_destroy_decompress(&cinfo);
        if (decoded)
            return RunOutcome::Decoded;
        return GetEscape() != 0 ? RunOutcome::Failed : RunOutcome::DecodeAgain;
    }

    jpeg_start_decompress(&cinfo);

    const JDIMENSION width = cinfo.output_width;
    const int components = cinfo.output_components;
    if (!Create(width, cinfo.output_height, 8u * static_cast<DWORD>(components), kFormat)) {
        jpeg_destroy_decompress(&cinfo);
        return RunOutcome::Failed;
    }
    SetResolutionFromHeader(haveExif, cinfo.density_unit, cinfo.X_density, cinfo.Y_density);

    if (quantizing) {
        const bool colour = cinfo.out_color_components >= 3;
        SetPalette(static_cast<DWORD>(cinfo.actual_number_of_colors), cinfo.colormap[0],
            colour ? cinfo.colormap[1] : nullptr, colour ? cinfo.colormap[2] : nullptr);
    } else if (cinfo.out_color_space == JCS_GRAYSCALE) {
        SetGrayPalette();
    }

    const bool cmyk = components == 4 && !quantizing;
    JSAMPARRAY cmykRow = nullptr;
    if (cmyk)
        cmykRow
            = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, width * 4, 1);

    // A single scan is decoded as its rows are asked for; once its data has ended, every block
    // after it is empty and every row below the last rows that held data is the same row. The
    // decode ends there and that row is repeated, so that the work follows the file's bytes,
    // not the size its header declares. (Quantised rows are dithered: alike colours still give
    // rows that differ.)
    const bool oneScan = !jpeg_has_multiple_scans(&cinfo) && !quantizing;
    const JDIMENSION rowsPerBand
        = static_cast<JDIMENSION>(std::max(1, cinfo.max_v_samp_factor * cinfo.min_DCT_scaled_size));
    JDIMENSION lastDifferentRow = cinfo.output_height;

    CImageIterator rows(this);
    rows.MoveToTop();
    while (cinfo.output_scanline < cinfo.output_height) {
        if (GetEscape() != 0) {
            jpeg_destroy_decompress(&cinfo);
            return RunOutcome::Failed;
        }
        if (cinfo.output_scanline >= lastDifferentRow) {
            RepeatLastRow(cinfo.output_scanline);
            jpeg_destroy_decompress(&cinfo);
            return RunOutcome::Decoded;
        }
        if (cmyk) {
            jpeg_read_scanlines(&cinfo, cmykRow, 1);
            cmykToBgr(cmykRow[0], rows.CurrentRow(), width);
        } else {
            JSAMPROW row = rows.CurrentRow();
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        rows.StepDown();
        // The bands decoded so far hold all the data (the end-of-image marker, or the one the
        // source put where the stream ended, stands next); the band after them is the first
        // whose rows and their neighbours come from empty blocks alone.
        if (oneScan && lastDifferentRow == cinfo.output_height && cinfo.unread_marker == JPEG_EOI)
            lastDifferentRow
                = std::min<JDIMENSION>(cinfo.output_height, (cinfo.input_iMCU_row + 2) * rowsPerBand);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return RunOutcome::Decoded;
}

void CPictureJPG::RepeatLastRow(DWORD decodedRows)
{
    const DWORD height = GetHeight();
    if (decodedRows == 0 || decodedRows >= height)
        return;
    // Rows are stored bottom-up: the last decoded row from the top is row height - decodedRows.
    const BYTE* last = GetBits(height - decodedRows);
    const DWORD rowBytes = GetEffWidth();
    for (DWORD y = 0; y < height - decodedRows; ++y)
        std::memcpy(GetBits(y), last, rowBytes);
}

bool CPictureJPG::DecodeEighth(JpegDecodeJob& job, CByteStream* stream, bool haveExif)
{
    const jpeg_decompress_struct& cinfo = job.cinfo;
    const int components = cinfo.out_color_space == JCS_GRAYSCALE ? 1 : 3;
    if (!Create(cinfo.output_width, cinfo.output_height, 8u * static_cast<DWORD>(components), kFormat))
        return false;
    SetResolutionFromHeader(haveExif, cinfo.density_unit, cinfo.X_density, cinfo.Y_density);
    if (components == 1)
        SetGrayPalette();
    const size_t rowBytes = static_cast<size_t>(cinfo.output_width) * static_cast<size_t>(components);
    const DWORD height = GetHeight();
    const bool decoded = CJpegEighthDecoder::Decode(
        cinfo, job.io.source.next_input_byte, job.io.source.bytes_in_buffer,
        [stream](uint8_t* buffer, size_t size) { return stream->Read(buffer, 1, size); },
        [this, rowBytes, height](uint32_t y, const uint8_t* pixels) {
            if (y < height)
                std::memcpy(GetBits(height - 1 - y), pixels, rowBytes);
        },
        [this] { return GetEscape() != 0; });
    if (!decoded)
        Destroy();
    return decoded;
}

void CPictureJPG::SetResolutionFromHeader(
    bool haveExif, int densityUnit, unsigned xDensity, unsigned yDensity)
{
    if (haveExif) {
        const tag_ExifInfo& exif = m_exifInfo;
        if (exif.xResolution != 0 && exif.resolutionUnit != 0)
            SetXDPI(dpiFrom(static_cast<double>(exif.xResolution) / exif.resolutionUnit));
        if (exif.yResolution != 0 && exif.resolutionUnit != 0)
            SetYDPI(dpiFrom(static_cast<double>(exif.yResolution) / exif.resolutionUnit));
        return;
    }
    if (densityUnit == 2) { // dots per centimetre
        SetXDPI(static_cast<LONG>(std::floor(xDensity * 2.54 + 0.5)));
        SetYDPI(static_cast<LONG>(std::floor(yDensity * 2.54 + 0.5)));
    } else {
        SetXDPI(static_cast<LONG>(xDensity));
        SetYDPI(static_cast<LONG>(yDensity));
    }
}

bool CPictureJPG::Encode(CByteStream* stream)
{
    if (EncodeSafeCheck(stream))
        return false;
    if (IsIndexed() && !IsGrayScale()) {
        SetLastError("JPEG can save only RGB or GreyScale images");
        return false;
    }
    const int32_t start = stream->Tell();
    auto job = std::unique_ptr<JpegEncodeJob>(new (std::nothrow) JpegEncodeJob{});
    if (!job) {
        SetLastError("CPictureJPG can't allocate memory");
        return false;
    }
    if (!RunEncode(*job, stream))
        return false;
    if (m_exif && m_exifInfo.isExif)
        return ReinsertExif(stream, start);
    return true;
}

bool CPictureJPG::RunEncode(JpegEncodeJob& job, CByteStream* stream)
{
    jpeg_compress_struct& cinfo = job.cinfo;
    cinfo.err = job.error.Install(m_info.lastError, sizeof m_info.lastError);
    if (setjmp(job.error.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    job.io.Attach(stream);
    cinfo.dest = &job.io.destination;

    // Grey pictures have an identity grey palette; at 1 and 4 bits their indices are
    // widened to one byte per pixel, which keeps their levels.
    const bool grey = IsIndexed();
    const DWORD width = GetWidth();
    cinfo.image_width = width;
    cinfo.image_height = GetHeight();
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);

    const DWORD options = GetCodecOption(kFormat);
    if (options & JPEG_ENCODE_GRAY)
        jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
    if (options & JPEG_ARITHMETIC)
        cinfo.arith_code = TRUE;
    if (options & JPEG_OPTIMIZE)
        cinfo.optimize_coding = TRUE;
    if (options & JPEG_PROGRESSIVE)
        jpeg_simple_progression(&cinfo);
    if (options & JPEG_SMOOTHING)
        cinfo.smoothing_factor = std::clamp(m_params[2], 0, 100);
    jpeg_set_quality(&cinfo, GetJpegQuality(), (options & JPEG_BASELINE) ? TRUE : FALSE);
    cinfo.density_unit = 1;
    cinfo.X_density = static_cast<UINT16>(GetXDPI());
    cinfo.Y_density = static_cast<UINT16>(GetYDPI());

    jpeg_start_compress(&cinfo, TRUE);

    const JDIMENSION rowBytes = std::max<JDIMENSION>(GetEffWidth(), grey ? width : width * 3) + 8;
    JSAMPARRAY buffer
        = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, rowBytes, 1);
    const WORD bpp = GetBpp();
    CImageIterator rows(this);
    rows.MoveToTop();
    while (cinfo.next_scanline < cinfo.image_height) {
        const BYTE* src = rows.CurrentRow();
        JSAMPLE* dst = buffer[0];
        if (bpp == 1) {
            for (DWORD x = 0; x < width; ++x)
                dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
        } else if (bpp == 4) {
            for (DWORD x = 0; x < width; ++x)
                dst[x] = (x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4);
        } else {
            std::memcpy(dst, src, grey ? width : width * 3);
        }
        jpeg_write_scanlines(&cinfo, buffer, 1);
        rows.StepDown();
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

bool CPictureJPG::ReinsertExif(CByteStream* stream, int32_t start)
{
    const int32_t end = stream->Tell();
    m_exif->DiscardAllButExif();
    stream->Seek(start, SEEK_SET);
    // A stream that cannot be read back (opened for writing only) keeps the JPEG as written.
    if (!m_exif->DecodeExif(stream, CExifInfo::kReadImageData)) {
        stream->Seek(end, SEEK_SET);
        return true;
    }
    stream->Seek(start, SEEK_SET);
    if (!m_exif->EncodeExif(stream)) {
        SetLastError(m_exif->LastError());
        return false;
    }
    return true;
}
