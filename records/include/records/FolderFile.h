#pragma once

// The handler of a folder's record, kept in the file ".xmp_folderdata.xml" inside the folder:
// one XMP packet in the xpacket wrapper, padded with blanks. The file is never created: a
// folder without it opens with 0 but read-only, reads as an empty record and cannot be stored
// (3). A write keeps the packet's length while the packet fits, else grows it to the next
// multiple of that length, but never beyond the length a folder file is read at (16 MB): the
// padding stops there, and a record that does not fit within it is not written (11). It never
// shrinks. What stands before and after the packet (an XML declaration, comments, white space)
// stays byte for byte around the new one, whether the packet has the xpacket wrapper or not.
// IPTC data and Photoshop resources are not read (4).

#include "records/MetadataFile.h"

class FolderFile : public MetadataFile {
public:
    // `path` is the folder's path.
    HandlerResult Open(const std::string& path, int mode) override;
    void Print() override;
    // -1 × -1: a folder has no picture.
    HandlerResult GetImageSize(int32_t& width, int32_t& height) override;
    HandlerResult ReadXmpData() override;
    HandlerResult WriteXmpData() override;

private:
    // The file's text before and after the packet, as read: none when the packet's end
    // instruction stood inside the document (the text after it was then the rest of the
    // document), the packet did not read on its own, or the declaration named another encoding
    // than UTF-8, which the new packet is written in.
    std::string m_beforePacket;
    std::string m_afterPacket;
};
