// Opens any bytes as a TIFF file through the metadata handler, reads everything it offers,
// and saves a packet into a temporary copy, both through the handler and straight through
// the packet writer. A save into a file that opened whole must leave a file that opens whole
// again, with the same picture size and the new packet; anything else aborts.
#include "records/HandlerResult.h"
#include "records/IptcBlocks.h"
#include "records/TiffFile.h"

#include "tiff/PosixFile.h"
#include "tiff/TiffLayoutReader.h"
#include "tiff/TiffPacketWriter.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

const std::string& scratchPath()
{
    static const std::string path = [] {
        // Memory-backed when the system offers it: every save syncs the file.
        std::string pattern = "/dev/shm/kavel-fuzz-tiff-XXXXXX";
        int fd = ::mkstemp(pattern.data());
        if (fd < 0) {
            pattern = "/tmp/kavel-fuzz-tiff-XXXXXX";
            fd = ::mkstemp(pattern.data());
        }
        if (fd < 0)
            std::abort();
        ::close(fd);
        std::atexit([] { ::unlink(scratchPath().c_str()); });
        return pattern;
    }();
    return path;
}

void writeScratch(const uint8_t* data, size_t size)
{
    std::ofstream out(scratchPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

struct Picture {
    int opened = -1;
    int32_t width = 0, height = 0;
};

Picture readAll(bool save)
{
    Picture picture;
    TIFFFile file;
    picture.opened = file.Open(scratchPath(), 0);
    file.GetImageSize(picture.width, picture.height);
    std::string text;
    file.GetIPTCText(IptcDataset::Headline, text);
    file.GetText("Headline", text);
    uint32_t value = 0;
    file.GetEntryValue(258, 0, value);
    // The dump goes to the standard output, which nobody reads here.
    std::ostringstream sink;
    auto* const screen = std::cout.rdbuf(sink.rdbuf());
    file.Print();
    std::cout.rdbuf(screen);
    if (save && file.SetText("Headline", "Fuzzed") == HandlerResult::Success) {
        const int written = file.WriteIfLoaded();
        check(picture.opened == HandlerResult::Success || written != HandlerResult::Success);
    }
    return picture;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    writeScratch(data, size);
    const Picture before = readAll(true);
    if (before.opened == HandlerResult::Success) {
        const Picture after = readAll(false);
        check(after.opened == HandlerResult::Success && after.width == before.width
            && after.height == before.height);
    }

    // The writer on its own, with a packet of its own, over the original bytes again.
    writeScratch(data, size);
    PosixFile io;
    check(io.open(scratchPath(), PosixFile::Mode::ReadWrite));
    TiffLayout layout;
    if (ReadTiffLayout(io, 0, layout) != TiffLayoutStatus::Complete)
        return 0;
    const size_t directories = layout.directories.size();
    static const std::string packet(97, 'x');
    if (WriteTiffXmpPacket(io, layout, {reinterpret_cast<const uint8_t*>(packet.data()), packet.size()})
        != TiffPacketWrite::Written)
        return 0;
    TiffLayout reread;
    check(ReadTiffLayout(io, 0, reread) == TiffLayoutStatus::Complete
        && reread.directories.size() == directories);
    const int index = reread.xmpEntryIndex();
    check(index >= 0);
    std::vector<uint8_t> stored;
    check(ReadTiffTagData(io, reread, reread.directories[0].entries[static_cast<size_t>(index)], stored));
    check(std::string(stored.begin(), stored.end()) == packet);
    return 0;
}
