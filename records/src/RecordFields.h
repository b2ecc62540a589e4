#pragma once

// Reading and writing one record field through a metadata-file handler, with the IPTC fallback
// where the setting "MergeIPTCData" allows it.

#include "records/MetadataFile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Reads "MergeIPTCData" once, the first time a field needs it, for one load.
class IptcFallbackSetting {
public:
    bool Enabled();

private:
    std::optional<bool> m_enabled;
};

// The property as a decimal integer; `value` is left as it was unless the result is 0.
HandlerResult ReadIntField(const std::string& name, MetadataFile& handler, int dataset, int32_t& value,
    IptcFallbackSetting& setting);
HandlerResult WriteIntField(const std::string& name, MetadataFile& handler, int32_t value);
// The property's items; only when the file has no packet at all, every occurrence of the IPTC
// dataset instead. The list is replaced only when texts were found.
HandlerResult ReadStringListField(const std::string& name, MetadataFile& handler, int dataset,
    std::unique_ptr<std::vector<std::string>>& list, IptcFallbackSetting& setting);
