// Writes the seeds of the tiff_metadata fuzz target whose structures share their tables, their
// SubIFD offsets or their packet, or that hold leftover copies of the record, into the folder
// given (tools/make-tiff-metadata-seeds.sh runs it).
#include "testsupport/Files.h"
#include "testsupport/SharedTiffStructures.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The marks the fuzz target looks for leftovers by.
const std::string kNamespace = "http://ns.kavel.se/kavel/1.0/";
const std::string kUid = "uuid:5eed";

std::string packet(const std::string& headline)
{
    return "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
           "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
           "rdf:about='' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' xmlns:kv='"
        + kNamespace + "' kv:UID='" + kUid + "' photoshop:Headline='" + headline
        + "'/></rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    using namespace sharedtiff;
    const std::filesystem::path out = argv[1];
    const std::string leftover = "<?xpacket begin=''?><r xmlns:kv='" + kNamespace + "' kv:UID='" + kUid
        + "'>Gammal</r><?xpacket end='w'?>";
    const struct {
        const char* name;
        Bytes bytes;
    } seeds[] = {
        {"shared_strip_tables_subifds.tif", SharedStripTables(packet("Hamnen"), 200, 16, Holders::SubIfds)},
        {"shared_strip_tables_chain.tif", SharedStripTables(packet("Hamnen"), 200, 16, Holders::MainChain)},
        {"shared_subifd_table.tif", SharedPointerTable(packet("Hamnen"), 100, 64, 8)},
        {"subifd_table_beyond_the_bound.tif", SharedPointerTable(packet("Hamnen"), 3, 10001, 1)},
        {"packet_shared_with_broken_subifd.tif", PacketSharedWithBrokenSubIfd(packet("Hamnen"))},
        {"own_leftovers.tif", WithLeftovers(packet("Hamnen"), leftover, 50)},
    };
    for (const auto& seed : seeds)
        testsupport::writeBytes(out / seed.name, seed.bytes);
    return 0;
}
