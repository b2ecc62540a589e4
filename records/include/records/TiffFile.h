#pragma once

// The handler of TIFF files. Opening reads the header and the whole chain of directories,
// trusting nothing in the file (every offset and length is checked against its size, a
// looping or endless chain is refused). The XMP packet is tag 700 of the first directory,
// typed BYTE or UNDEFINED (some writers type it as text, which is read too and replaced by
// bytes at a save); the IPTC block is tag 33723, or else resource 1028 inside the Photoshop
// resources of tag 34377.
//
// Writing never moves a byte that is already in the file, so image data, tiles, further
// pages and EXIF and GPS directories keep their places, and never writes over the live
// packet: the new one goes to a blank slot an earlier save left beside it, or is appended,
// and its entry is switched to it once it is on the disk; the old packet is then blanked. A
// first packet comes with an appended copy of the first directory to which the header is
// pointed last. A file that did not open as a complete classic TIFF (BigTIFF, a damaged
// chain, strips or tiles cut off by a truncation) is never written, nor is one that another
// program wrote or replaced since it was opened.

#include "records/MetadataFile.h"
#include "records/TiffEntry.h"

#include <memory>

class PosixFile;
struct TiffLayout;
enum class TiffLayoutStatus;

class TIFFFile : public MetadataFile {
public:
    TIFFFile();
    ~TIFFFile() override;

    // `headerOffset` is the file position at which the TIFF data starts (0 for a TIFF file).
    // 0; 17 when the system refused a read of the file (ReadError says why); 4 when the file
    // is no classic TIFF (BigTIFF included); 10 when its structure is damaged; else the base's
    // result.
    HandlerResult Open(const std::string& path, int headerOffset) override;
    // 6 when not open; else the file is closed and the structure forgotten.
    HandlerResult Close() override;
    void Print() override;
    // From tags 256 and 257, SHORT or LONG; -1 for a missing one. Always 0.
    HandlerResult GetImageSize(int32_t& width, int32_t& height) override;
    // 11 for a packet beyond 16 MB, which is not read (and the file then never written).
    HandlerResult ReadXmpData() override;
    HandlerResult ReadIPTCData() override;
    HandlerResult ReadPhotoshopData() override;
    // 6 not open, 3 read-only, 4 no classic TIFF or no metadata object, 10 damaged structure
    // or unreadable packet, 11 a packet beyond 16 MB, 7 nothing to write, 8 a failed write and
    // 17 a failed read (the old packet in use), 12 when the file changed since it was opened
    // (or since the save guard's load) or another process holds it, 13 when the new packet is
    // in use but its switch was not synced, else 0.
    HandlerResult WriteXmpData() override;
    int LastWriteError() const override;

    // The first entry with the tag (and the type, unless 0) in chain order: its data's length
    // and offset from the start of the file. 0; 4 when the entry holds its value itself; 7
    // when there is none.
    HandlerResult FindEntry(uint16_t tag, uint16_t type, uint64_t& length, uint64_t& offset);
    // The first number of such an entry when it holds its value (see TiffEntryInlineNumber).
    // 0; 4 when its data lies elsewhere; 7 when there is none.
    HandlerResult GetEntryValue(uint16_t tag, uint16_t type, uint32_t& value);
    // The structure, entry by entry, on the standard output.
    void Dump();

private:
    // The data of the first entry with the tag, of any type; false when missing or unreadable.
    bool readTagData(uint16_t tag, std::string& data);
    // A read of the file failed: with the system's reason, when it refused the read.
    void noteFailedRead();

    std::unique_ptr<PosixFile> m_io;
    std::unique_ptr<TiffLayout> m_layout;
    TiffLayoutStatus m_status;
};
