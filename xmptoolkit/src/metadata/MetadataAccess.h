#pragma once

// The toolkit's own way to the data object behind a metadata object, and the alias-aware
// editing operations on values that are already decoded (the public operations decode once,
// then call these; the alias passes call them directly so that no value is decoded twice).

#include "metadata/Data.h"
#include "xmptoolkit/XmpMetadata.h"

namespace XmpKit {

struct MetadataAccess {
    static Data& data(const XmpMetadata& metadata) { return *metadata.m_data; }
};

// xmp_bad_feature for a value form other than 0, 1, 2, 4 and 6.
void CheckValueForm(uint32_t form);

void SetProperty(XmpMetadata& metadata, const std::string& ns, const std::string& path,
    const std::string& value, uint32_t form);
void InsertArrayItem(XmpMetadata& metadata, const std::string& ns, const std::string& itemPath,
    const std::string& value, bool before, uint32_t form);
void CreateArray(XmpMetadata& metadata, const std::string& ns, const std::string& arrayPath,
    const std::string& value, XmpContainerKind kind, const std::string* qualifierName,
    const std::string* qualifierValue, bool qualifierIsAttribute, uint32_t form);
void RemoveProperty(XmpMetadata& metadata, const std::string& ns, const std::string& path);

// Alias passes (AliasPasses.cpp).
// Makes aliases and actuals equal; false when that failed. changed, when given, tells whether
// the pass wrote anything; settled, whether a second pass would leave everything as it is (as
// after a pass that wrote nothing).
bool SyncAliases(XmpMetadata& metadata, bool* changed = nullptr, bool* settled = nullptr);
void FlagAliases(XmpMetadata& metadata);

} // namespace XmpKit
