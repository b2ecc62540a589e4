// The editing operations applied to every property an alias write must reach.
#include "aliases/AliasResolution.h"
#include "aliases/AliasTables.h"
#include "metadata/MetadataAccess.h"
#include "registry/NamespaceRegistry.h"
#include "text/PathText.h"
#include "xmptoolkit/XmpErrors.h"

namespace XmpKit {
namespace {

// Applies the operation to each target. A failure on the asked property, or on the actual
// property (the first target), is the caller's; a failure on another alias is passed over.
template <class Operation>
void applyToTargets(
    const TargetList& targets, const std::string& ns, const std::string& path, Operation operation)
{
    // Targets are handled in list order, and a rethrown failure ends the loop: later targets are
    // not tried, and earlier ones keep their change. With targets actual, A and B, and B the asked
    // property, a failure on A is skipped, while one on B reaches the caller after the actual
    // property was edited.
    for (size_t i = 0; i < targets.size(); ++i) {
        const auto& [targetNS, targetPath] = targets[i];
        try {
            operation(targetNS, targetPath);
        } catch (...) {
            if (i == 0 || (targetNS == ns && targetPath == path))
                throw;
        }
    }
}

// After an array was made, the first alias of one of its items gets the first value.
void setFirstItemAlias(XmpMetadata& metadata, const TargetList& targets, const std::string& ns,
    const std::string& itemPath, const std::string& value, uint32_t form)
{
    // The alias class is looked up under the property part alone, since a target may point at an
    // item inside that property.
    std::string propertyPart, itemPart;
    SplitPropertyPath(targets.front().second, propertyPart, itemPart);
    const AliasClass* members = ClassOf({targets.front().first, propertyPart});
    if (!members)
        return;
    // One match is enough, because the write goes to itemPath rather than to the member, and
    // SetProperty resolves the aliases of that path itself.
    for (const auto& [member, record] : *members) {
        if (record.single && !record.isActual) {
            try {
                SetProperty(metadata, ns, itemPath, value, form);
            } catch (const std::exception&) {
                // The array stands; its alias only mirrors it.
            }
            return;
        }
    }
}

} // namespace

// Accepts 0, 1, 2, 4 and 6 and throws on anything else, so 6 (2 and 4 together) passes but 3 and 5
// do not. The editing calls that take a form run this first, before any data is touched.
void CheckValueForm(uint32_t form)
{
    if (form != 0 && form != 1 && form != 2 && form != 4 && form != 6)
        throw xmp_bad_feature();
}

void SetProperty(XmpMetadata& metadata, const std::string& ns, const std::string& path,
    const std::string& value, uint32_t form)
{
    CheckValueForm(form);
    RequireNamespace(ns);
    Data& data = MetadataAccess::data(metadata);
    TargetList targets;
    uint8_t aliasForm = 0;
    // A false result means there are no targets to visit, so the pair is written just as given,
    // with alias form 0. Otherwise the targets and aliasForm filled in here drive the loop below.
    if (!ResolveAliases(metadata, ns, path, targets, aliasForm)) {
        data.set(ns, path, value, 0, form);
        return;
    }
    applyToTargets(targets, ns, path, [&](const std::string& targetNS, const std::string& targetPath) {
        data.set(targetNS, targetPath, value, aliasForm, form);
    });
}

void InsertArrayItem(XmpMetadata& metadata, const std::string& ns, const std::string& itemPath,
    const std::string& value, bool before, uint32_t form)
{
    CheckValueForm(form);
    RequireNamespace(ns);
    Data& data = MetadataAccess::data(metadata);
    TargetList targets;
    uint8_t aliasForm = 0;
    if (!ResolveAliases(metadata, ns, itemPath, targets, aliasForm)) {
        data.insertItem(ns, itemPath, value, before, form);
        return;
    }
    applyToTargets(targets, ns, itemPath, [&](const std::string& targetNS, const std::string& targetPath) {
        data.insertItem(targetNS, targetPath, value, before, form);
    });
}

void CreateArray(XmpMetadata& metadata, const std::string& ns, const std::string& arrayPath,
    const std::string& value, XmpContainerKind kind, const std::string* qualifierName,
    const std::string* qualifierValue, bool qualifierIsAttribute, uint32_t form)
{
    CheckValueForm(form);
    RequireNamespace(ns);
    Data& data = MetadataAccess::data(metadata);
    TargetList targets;
    uint8_t aliasForm = 0;
    if (!ResolveAliases(metadata, ns, arrayPath, targets, aliasForm)) {
        data.createFirstItem(
            ns, arrayPath, value, kind, qualifierName, qualifierValue, qualifierIsAttribute, form);
        return;
    }
    applyToTargets(targets, ns, arrayPath, [&](const std::string& targetNS, const std::string& targetPath) {
        data.createFirstItem(
            targetNS, targetPath, value, kind, qualifierName, qualifierValue, qualifierIsAttribute, form);
    });
    const std::string itemPath = qualifierName && qualifierValue
        ? arrayPath + "/*[@" + *qualifierName + "='" + *qualifierValue + "']"
        : arrayPath + "/*[1]";
    setFirstItemAlias(metadata, targets, ns, itemPath, value, form);
}

void RemoveProperty(XmpMetadata& metadata, const std::string& ns, const std::string& path)
{
    Data& data = MetadataAccess::data(metadata);
    TargetList targets;
    uint8_t aliasForm = 0;
    if (!ResolveAliases(metadata, ns, path, targets, aliasForm)) {
        data.remove(ns, path);
        return;
    }
    // The form is read before anything is removed, as the array may be gone afterwards. If reading
    // fails, the flags keep what was learned so far, and removal goes on without the item steps
    // that depend on them.
    bool isArray = false, isAlternative = false;
    try {
        isArray = data.getForm(ns, path) == XmpPropertyForm::Array;
        isAlternative = isArray && data.getContainerKind(ns, path) == XmpContainerKind::Alternative;
    } catch (const std::exception&) { }
    applyToTargets(targets, ns, path, [&](const std::string& targetNS, const std::string& targetPath) {
        // Aliases of the first or the default item are not in the whole array's list.
        if (isArray) {
            // The nested call resolves the aliases of the item's own path. Its failure is dropped
            // so that the target itself is still removed.
            try {
                RemoveProperty(metadata, ns, path + "/*[1]");
            } catch (const std::exception&) { }
        }
        if (isAlternative) {
            try {
                RemoveProperty(metadata, ns, LangAltItemPath(path, "x-default"));
            } catch (const std::exception&) { }
        }
        // The whole target goes last, because the item paths above can only be resolved while the
        // array still exists.
        data.remove(targetNS, targetPath);
    });
}

} // namespace XmpKit
