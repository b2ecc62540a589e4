// Feeds one input to the Photoshop resource and IPTC dataset walkers and to both dumps: as a
// Photoshop block (with the IPTC resource inside it walked too) and as a bare IPTC block.
#include "records/FieldCodes.h"
#include "records/IptcBlocks.h"
#include "records/IptcDump.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::ostringstream sink;
    std::string text;
    size_t callbacks = 0;
    const auto count = [&callbacks](const std::string&) { ++callbacks; };

    uint64_t length = size;
    const int64_t offset = Find8BIMResource(data, PhotoshopResource::IptcNaa, &length);
    if (offset >= 0) {
        const uint8_t* iptc = data + offset;
        GetIPTCDataset(iptc, static_cast<size_t>(length), IptcDataset::Keywords, text, count);
        ParseIPTC(iptc, static_cast<size_t>(length), 1, sink);
    }
    Parse8BIM(data, size, sink);

    for (int dataset :
        {IptcDataset::Headline, IptcDataset::DateCreated, 0x023C, 0x0200, 0x020A, 0x0282, 0x0232})
        GetIPTCDataset(data, size, dataset, text);
    GetIPTCDataset(data, size, IptcDataset::Keywords, text, count);
    GetIPTCFieldText(data, size, FieldCode::Country, text);
    ParseIPTC(data, size, 1, sink);
    return 0;
}
