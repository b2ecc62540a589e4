#include "OwnSchemaRegistration.h"

#include "ToolkitCalls.h"

#include "records/OwnSchema.h"

#include "xmptoolkit/XmpMetadata.h"
#include "xmptoolkit/XmpNamespaces.h"
#include "xmptoolkit/XmpToolkit.h"

#include <mutex>

namespace {

// The own properties that stand for a Photoshop or Dublin Core property. The object date is
// none of them: photoshop:DateCreated takes only dates, the object date any text (the
// handler copies a date there, see MetadataFile::SetDateCreated).
struct OwnAlias {
    const char* name;
    const char* actualNamespace;
    const char* actualPath;
    uint8_t form; // 0 simple, 1 x-default item of an Alt, 2 a whole Bag, 3 first item of a Seq
};

constexpr OwnAlias kAliases[] = {
    {OwnSchema::Headline, XmpKit::Ns::Photoshop, "Headline", 0},
    {OwnSchema::ObjectInfo, XmpKit::Ns::DC, "description/*[@xml:lang='x-default']", 1},
    {OwnSchema::Country, XmpKit::Ns::Photoshop, "Country", 0},
    {OwnSchema::Province, XmpKit::Ns::Photoshop, "State", 0},
    {OwnSchema::City, XmpKit::Ns::Photoshop, "City", 0},
    {OwnSchema::Keywords, XmpKit::Ns::DC, "subject", 2},
    {OwnSchema::Source, XmpKit::Ns::Photoshop, "Source", 0},
    {OwnSchema::Origin, XmpKit::Ns::DC, "creator/*[1]", 3},
    {OwnSchema::Scan, XmpKit::Ns::Photoshop, "Credit", 0},
    {OwnSchema::Copyright, XmpKit::Ns::DC, "rights/*[@xml:lang='x-default']", 1},
};

std::mutex g_registrationMutex;
bool g_registered = false;

} // namespace

void RegisterOwnSchema()
{
    std::lock_guard lock(g_registrationMutex);
    // A toolkit shut down since the last registration has forgotten the namespace and aliases.
    if (g_registered && XmpKit::IsInitialized())
        return;
    g_registered = AskToolkitOr(false, [] {
        XmpMetadata::registerNamespace(OwnSchema::Namespace, OwnSchema::Prefix);
        for (const OwnAlias& alias : kAliases)
            XmpMetadata::registerAlias(
                OwnSchema::Namespace, alias.name, alias.actualNamespace, alias.actualPath, alias.form);
        return true;
    });
}

StoredProperty StoredPropertyOf(std::string_view ownName)
{
    const auto topLevel = [](std::string_view path) { return path.substr(0, path.find('/')); };
    for (const OwnAlias& alias : kAliases)
        if (ownName == alias.name)
            return {alias.actualNamespace, topLevel(alias.actualPath)};
    return {OwnSchema::Namespace, topLevel(ownName)};
}
