#pragma once

// The handler of PDF files. It reads the document's XMP packet, found by its xpacket wrapper
// (the last complete packet when incremental updates added several), and never writes into a
// PDF: the file is opened for reading only, so every setter and WriteXmpData answer 3. IPTC
// data and Photoshop resources are not read (4).

#include "records/MetadataFile.h"

class PDFFile : public MetadataFile {
public:
    HandlerResult Open(const std::string& path, int mode) override;
    void Print() override;
    // -1 × -1: the record shows no dimensions for a PDF.
    HandlerResult GetImageSize(int32_t& width, int32_t& height) override;
    HandlerResult ReadXmpData() override;
    HandlerResult WriteXmpData() override;
};
