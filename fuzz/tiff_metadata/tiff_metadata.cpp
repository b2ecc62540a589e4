// Opens any bytes as a TIFF file through the metadata handler, reads everything it offers,
// and saves a packet into a temporary copy, both through the handler and straight through
// the packet writer. A save into a file that opened whole must leave a file that opens whole
// again, with the same picture size and the new packet, and with everything the structure
// points to unchanged but the switch to the new packet and the former packet; where not every
// use of the file is known, with nothing of the old file changed but that switch. Anything
// else aborts.
#include "records/HandlerResult.h"
#include "records/IptcBlocks.h"
#include "records/TiffFile.h"

#include "tiff/PosixFile.h"
#include "tiff/TiffLayoutReader.h"
#include "tiff/TiffPacketWriter.h"

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A temporary file holding one input, removed when the object goes away (libFuzzer may end
// the process without running static destructors, so each input gets its own).
class ScratchFile {
public:
    ScratchFile(const uint8_t* data, size_t size)
    {
        // Memory-backed when the system offers it: every save syncs the file.
        for (const char* folder : {"/dev/shm", "/tmp"}) {
            std::string pattern = std::string(folder) + "/kavel-fuzz-tiff-XXXXXX";
            if (const int fd = ::mkstemp(pattern.data()); fd >= 0) {
                const bool written = ::write(fd, data, size) == static_cast<ssize_t>(size);
                ::close(fd);
                m_path = pattern;
                if (!written)
                    std::abort();
                return;
            }
        }
        std::abort();
    }
    ~ScratchFile() { ::unlink(m_path.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

void check(bool condition)
{
    if (!condition)
        std::abort();
}

struct Picture {
    HandlerResult opened = HandlerResult::NotOpen;
    int32_t width = 0, height = 0;
};

Picture readAll(const std::string& path, bool save)
{
    Picture picture;
    TIFFFile file;
    picture.opened = file.Open(path, 0);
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
        const HandlerResult written = file.WriteIfLoaded();
        check(picture.opened == HandlerResult::Success || written != HandlerResult::Success);
    }
    return picture;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ScratchFile handled(data, size);
    const Picture before = readAll(handled.path(), true);
    if (before.opened == HandlerResult::Success) {
        const Picture after = readAll(handled.path(), false);
        check(after.opened == HandlerResult::Success && after.width == before.width
            && after.height == before.height);
    }

    // The writer on its own, with a packet of its own, over the original bytes again.
    const ScratchFile written(data, size);
    PosixFile io;
    check(io.open(written.path(), PosixFile::Mode::ReadWrite));
    TiffLayout layout;
    if (ReadTiffLayout(io, 0, layout) != TiffLayoutStatus::Complete)
        return 0;
    const size_t directories = layout.directories.size();
    const std::vector<uint8_t> original(data, data + size);
    const TiffDirectory& first = layout.directories.front();
    int formerIndex = layout.xmpEntryIndex();
    const bool newEntry = formerIndex < 0;
    if (newEntry)
        formerIndex = layout.packetEntryIndex();
    // The bytes whose change switches to the new packet: the entry's count and offset, or the
    // header's pointer to a new first directory.
    const TiffRange switchBytes = newEntry
        ? TiffRange{TiffHeader::FirstDirectoryField, 4}
        : TiffRange{first.entryOffset(static_cast<size_t>(formerIndex)) + 4, 8};
    // What anything but the former packet (and a first directory given up for a new one) uses.
    TiffRangeSet othersUse = layout.imageData;
    othersUse.add(0, TiffHeader::Size);
    for (const auto* list : {&layout.directories, &layout.subDirectories})
        for (const TiffDirectory& directory : *list) {
            const bool isFirst = &directory == &first;
            if (!(isFirst && newEntry))
                othersUse.add(directory.offset, directory.byteSize());
            for (size_t i = 0; i < directory.entries.size(); ++i)
                if (!directory.entries[i].holdsValue() && !(isFirst && static_cast<int>(i) == formerIndex))
                    othersUse.add(directory.entries[i].value, directory.entries[i].length());
        }
    const bool allUsesKnown = layout.allUsesKnown;
    static const std::string packet(97, 'x');
    // The marks of the records the seeds hold, so that their leftovers are looked for.
    const TiffRecordMarks marks{"http://ns.kavel.se/kavel/1.0/", "uuid:5eed", "rdf:about=''"};
    if (WriteTiffXmpPacket(
            io, layout, {reinterpret_cast<const uint8_t*>(packet.data()), packet.size()}, {}, marks)
        != TiffPacketWrite::Written)
        return 0;
    // Nothing another structure uses changes, and nothing at all but the switch where not every
    // use of the file is known: the old packet, a blank slot or a leftover may be read by a
    // structure not known.
    std::vector<uint8_t> now(original.size());
    check(io.readAt(0, now.data(), now.size()));
    for (size_t at = 0; at < now.size(); ++at)
        if (now[at] != original[at] && !switchBytes.overlaps(at, 1))
            check(allUsesKnown && !othersUse.overlaps(at, 1));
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
