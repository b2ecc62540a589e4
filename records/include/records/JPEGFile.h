#pragma once

// The handler of JPEG files. Opening walks the marker structure once, from the start of image
// to the start of scan (JpegStructure.h), and notes where the XMP packet and the Photoshop
// resources lie and how large the picture is. The packet is read from its APP1 segments (also
// one that earlier writers split over several, and with the extension it names merged in,
// see ExtendedXmp.h), the Photoshop block from the APP13
// "Photoshop 3.0" segments and the IPTC block from resource 1028 inside it. A changed packet
// is written back into one standard APP1 segment (JpegPacketWriter.h), followed by the
// segments of an extension when the record does not fit one, in a new file renamed over the
// old one. The compressed picture is never touched.
//
// A file is written only when its walk reached a whole picture, whatever "ValidateImageData"
// says; that setting decides only whether Open reports a damaged structure (10).

#include "records/FileEditing.h"
#include "records/JpegStructure.h"
#include "records/MetadataFile.h"

class JPEGFile : public MetadataFile {
public:
    // 0, 1, 5 and 10 as the base; 17 when the system refused a read of the file (ReadError
    // says why); 4 when the file does not begin with a start of image; 10 when the structure
    // is damaged and "ValidateImageData" is "true".
    HandlerResult Open(const std::string& path, int mode) override;
    // The Photoshop resources, the IPTC datasets and the packet, to the standard output.
    void Print() override;
    // The size of the last start of frame (0 × 0 when the walk met none).
    HandlerResult GetImageSize(int32_t& width, int32_t& height) override;
    // Each answers 6 when the file is not open, else 0.
    HandlerResult ReadXmpData() override;
    HandlerResult ReadIPTCData() override;
    HandlerResult ReadPhotoshopData() override;
    // 6 not open; 3 read-only (the file, or its folder when the file must be rewritten);
    // 4 without a metadata object; 10 when the file is damaged or its packet unreadable; 12
    // when it changed since it was opened (or since the save guard's load); 11 when the
    // record is larger than a JPEG file holds; 7 when the toolkit gave no packet. Nothing is
    // written unless the answer is 0, or 13: the file then holds the new packet, but the
    // folder's sync failed.
    HandlerResult WriteXmpData() override;

    // The structure as the walk found it (after a write, as the file is now).
    const JpegLayout& Layout() const { return m_layout; }
    // Watches the steps of a write that replaces the file (tests stop the process there).
    void SetReplaceObserver(ReplaceObserver observer) { m_replaceObserver = std::move(observer); }

private:
    void walk();
    // Adds the properties of the extension the packet names; when the file does not hold it
    // whole, the file is not read whole (IsExtensionMissing).
    void mergeExtension(const std::string& packet);
    // A record too large for one segment: a main packet and its extension.
    HandlerResult writeWithExtension(const std::string& body);
    HandlerResult writePacket(const std::string& packet, const std::string& extensionSegments);
    int64_t presentPacketSpace() const;

    JpegLayout m_layout;
    ReplaceObserver m_replaceObserver;
};
