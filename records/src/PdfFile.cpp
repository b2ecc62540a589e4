/*
 * Reads a PDF's XMP by scanning the raw stream for its last packet and parsing that; a write to an
 * open file is answered with ReadOnly and changes nothing.
 */
#include "records/PdfFile.h"

#include "StreamReadError.h"
#include "XPacketScanner.h"

#include <cerrno>

HandlerResult PDFFile::Open(const std::string& path, int /*mode*/)
{
    return OpenFile(path, false);
}

void PDFFile::Print()
{
    PrintXmpPacket();
}

HandlerResult PDFFile::GetImageSize(int32_t& width, int32_t& height)
{
    width = -1;
    height = -1;
    return HandlerResult::Success;
}

HandlerResult PDFFile::ReadXmpData()
{
    if (!IsOpen())
        return HandlerResult::NotOpen;
    // seekg does nothing while an earlier read's failbit is still set, so the state is cleared
    // first.
    Stream().clear();
    Stream().seekg(0);
    errno = 0;
    const std::optional<std::string> packet = FindLastXmpPacket(Stream());
    const int readError = StreamReadError(Stream());
    Stream().clear();
    // Set even when the scan failed or found no packet.
    m_xmpRead = true;
    // The packet found before a failed read need not be the file's last one.
    if (readError != 0) {
        NoteReadFailure(readError);
        return HandlerResult::ReadFailed;
    }
    if (packet)
        ParseXmp(*packet);
    return HandlerResult::Success;
}

HandlerResult PDFFile::WriteXmpData()
{
    if (!IsOpen())
        return HandlerResult::NotOpen;
    return HandlerResult::ReadOnly;
}
