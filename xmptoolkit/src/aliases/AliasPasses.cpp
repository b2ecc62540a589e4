// The passes over a whole object: synchronisation (aliases and actuals made equal after a
// parse or when alias processing is switched on) and flagging (which alias elements the
// packet writer leaves out).
#include "aliases/AliasResolution.h"
#include "aliases/AliasTables.h"
#include "enumerate/Paths.h"
#include "metadata/MetadataAccess.h"
#include "text/PathText.h"
#include "tree/PropertyForms.h"
#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpUtility.h"

#include <map>
#include <set>

namespace XmpKit {
namespace {

bool present(const Data& data, const std::string& ns, const std::string& path)
{
    return data.lookup(ns, path) != nullptr;
}

// The simple value a path selects, as a query reads it; false for anything else.
bool readValue(
    const Data& data, const std::string& ns, const std::string& path, std::string& value, uint32_t& form)
{
    form = 0;
    const Node* node = data.lookup(ns, path);
    if (!node)
        return false;
    if (node->getNodeType() == ATTRIBUTE_NODE) {
        value = static_cast<const Attr*>(node)->getValue();
        return true;
    }
    if (node->getNodeType() != ELEMENT_NODE)
        return false;
    const auto& element = static_cast<const Element&>(*node);
    if (PropertyForm(&element) != XmpPropertyForm::Simple)
        return false;
    return NormTree::getValue(element, value, form);
}

void setLangAltItem(XmpMetadata& metadata, const std::string& ns, const std::string& arrayPath,
    const std::string& language, const std::string& value, uint32_t form)
{
    Data& data = MetadataAccess::data(metadata);
    XmpPropertyForm shape;
    try {
        shape = data.getForm(ns, arrayPath);
    } catch (const xmp_no_match&) {
        const std::string qualifier = kLangAttribute;
        CreateArray(
            metadata, ns, arrayPath, value, XmpContainerKind::Alternative, &qualifier, &language, true, form);
        return;
    }
    if (shape != XmpPropertyForm::Array)
        throw xmp_bad_type();
    SetProperty(metadata, ns, LangAltItemPath(arrayPath, language), value, form);
}

// The member whose value the others take, as read; read again after every write, which may
// have changed it.
struct Source {
    const std::pair<std::string, std::string>* member = nullptr;
    bool read = false;
    bool readable = false;
    std::string value;
    uint32_t form = 0;
};

// Copies the source member's value onto the target member; wrote tells whether a write was
// begun (it may have failed half-way).
void copyValue(XmpMetadata& metadata, Source& source, const std::pair<std::string, std::string>& target,
    uint8_t aliasForm, bool& wroteHere)
{
    Data& data = MetadataAccess::data(metadata);
    const auto& [sourceNS, sourcePath] = *source.member;
    const auto& [targetNS, targetPath] = target;
    if (!source.read) {
        // A simple value is never an array, so reading it answers the form's question too.
        source.readable = readValue(data, sourceNS, sourcePath, source.value, source.form);
        source.read = true;
    }
    if (!source.readable)
        return;
    std::string targetProperty, targetItem;
    SplitPropertyPath(targetPath, targetProperty, targetItem);
    const bool targetPresent = present(data, targetNS, targetItem.empty() ? targetPath : targetProperty);
    const std::string& value = source.value;
    const uint32_t form = source.form;
    std::string existing;
    uint32_t existingForm = 0;
    const bool same = readValue(data, targetNS, targetPath, existing, existingForm) && existing == value
        && existingForm == form;
    if (aliasForm == AliasForm::Simple || targetItem.empty()) {
        if (!same) {
            wroteHere = true;
            SetProperty(metadata, targetNS, targetPath, value, form);
        }
        return;
    }
    if (targetPresent) {
        if (same)
            return;
        std::string language = LanguageOf(sourcePath);
        // A source without a language (a simple alias) lands on the target's language item.
        if (language.empty())
            language = LanguageOf(targetPath);
        wroteHere = true;
        if (!language.empty())
            setLangAltItem(metadata, targetNS, targetProperty, language, value, form);
        else
            InsertArrayItem(metadata, targetNS, targetProperty + "/*[last()]", value, false, form);
        return;
    }
    wroteHere = true;
    if (aliasForm == AliasForm::Alternative) {
        std::string language = LanguageOf(sourcePath);
        if (language.empty())
            language = LanguageOf(targetPath);
        if (!language.empty()) {
            const std::string qualifier = kLangAttribute;
            CreateArray(metadata, targetNS, targetProperty, value, XmpContainerKind::Alternative, &qualifier,
                &language, true, form);
        } else {
            CreateArray(metadata, targetNS, targetProperty, value, XmpContainerKind::Alternative, nullptr,
                nullptr, false, form);
        }
        return;
    }
    CreateArray(metadata, targetNS, targetProperty, value, static_cast<XmpContainerKind>(aliasForm), nullptr,
        nullptr, false, form);
}

// Copies the source member's value onto the target member; any failure ends the copy.
void propagate(XmpMetadata& metadata, Source& source, const std::pair<std::string, std::string>& target,
    uint8_t aliasForm, bool& changed)
{
    XMP_ASSERT(!metadata.isFeature(XmpFeature::AliasProcessing));
    bool wroteHere = false;
    try {
        copyValue(metadata, source, target, aliasForm, wroteHere);
    } catch (...) {
        // A member that cannot take the value keeps its own.
    }
    if (wroteHere) {
        changed = true;
        source.read = false;
    }
}

// True when two elements hold the same value: the same flags, texts and child elements.
bool sameContent(const Element& a, const Element& b)
{
    uint32_t flagsA = 0, flagsB = 0;
    GetValueFlags(a, flagsA);
    GetValueFlags(b, flagsB);
    if (flagsA != flagsB)
        return false;
    const Node* x = a.getFirstChild();
    const Node* y = b.getFirstChild();
    for (; x && y; x = x->getNextSibling(), y = y->getNextSibling()) {
        if (x->getNodeType() != y->getNodeType())
            return false;
        if (x->getNodeType() == TEXT_NODE) {
            if (x->getNodeValue() != y->getNodeValue())
                return false;
        } else if (x->getNodeType() == ELEMENT_NODE) {
            const auto& ex = static_cast<const Element&>(*x);
            const auto& ey = static_cast<const Element&>(*y);
            if (ex.getNodeName() != ey.getNodeName()
                || ex.getAttribute(kLangAttribute) != ey.getAttribute(kLangAttribute) || !sameContent(ex, ey))
                return false;
        }
    }
    return !x && !y;
}

} // namespace

namespace {

// The first step of each property that takes part in an alias, by namespace: the passes leave
// every other property alone, as no alias resolves for it.
std::map<std::string, std::set<std::string>> AliasedProperties()
{
    std::map<std::string, std::set<std::string>> steps;
    auto add = [&steps](const std::string& ns, const std::string& path) {
        steps[ns].insert(path.substr(0, path.find('/')));
    };
    const AliasTables& tables = Aliases();
    for (const auto& [alias, row] : tables.rows) {
        add(alias.first, alias.second);
        add(row.actualNS, row.actualPath);
    }
    for (const auto& [key, members] : tables.classes) {
        add(key.first, key.second);
        for (const auto& member : members)
            add(member.first.first, member.first.second);
    }
    return steps;
}

} // namespace

bool SyncAliases(XmpMetadata& metadata, bool* changed)
{
    XMP_ASSERT(!metadata.isFeature(XmpFeature::AliasProcessing));
    Data& data = MetadataAccess::data(metadata);
    bool unreported = false;
    bool& wrote = changed ? *changed : unreported;
    wrote = false;
    try {
        bool copying = false;
        for (const auto& [alias, row] : Aliases().rows) {
            const bool hasAlias = present(data, alias.first, alias.second);
            const bool hasActual = present(data, row.actualNS, row.actualPath);
            if (hasAlias && hasActual) {
                wrote = true;
                data.remove(alias.first, alias.second); // the actual's value wins
            }
            copying = copying || hasAlias || hasActual;
        }
        if (!copying)
            return true;
        // The leaves of the aliased properties, listed before anything is copied.
        const auto aliased = AliasedProperties();
        Paths paths;
        for (const auto& [schemaNS, tree] : data.schemaTrees) {
            const auto steps = aliased.find(schemaNS);
            if (steps == aliased.end())
                continue;
            EnumerateProperties(
                *tree, paths, [&](const std::string& step) { return steps->second.count(step) != 0; });
        }
        std::string ns, path;
        while (paths.hasMorePaths()) {
            paths.nextPath(ns, path);
            // A qualifier travels with its property; copied on its own it would land as a
            // value of the alias.
            if (path.find("/@") != std::string::npos)
                continue;
            TargetList targets;
            uint8_t aliasForm = 0;
            bool resolved = false;
            data.features |= XmpFeature::AliasProcessing;
            try {
                resolved = ResolveAliases(metadata, ns, path, targets, aliasForm);
            } catch (const std::exception&) {
                resolved = false;
            }
            data.features &= ~XmpFeature::AliasProcessing;
            if (!resolved)
                continue;
            Source source;
            for (const auto& target : targets) {
                if (readValue(data, target.first, target.second, source.value, source.form)) {
                    source.member = &target;
                    source.read = source.readable = true;
                    break;
                }
            }
            if (!source.member)
                continue;
            for (const auto& target : targets) {
                if (&target != source.member)
                    propagate(metadata, source, target, aliasForm, wrote);
            }
        }
        return true;
    } catch (...) {
        data.features &= ~XmpFeature::AliasProcessing;
        return false;
    }
}

void FlagAliases(XmpMetadata& metadata)
{
    Data& data = MetadataAccess::data(metadata);
    for (const auto& [ns, tree] : data.schemaTrees) {
        for (Element* property = FirstElementChild(tree->root()); property;
             property = NextElementSibling(*property)) {
            AliasRow row;
            std::string step;
            try {
                step = tree->stepName(*property);
            } catch (const std::exception&) {
                continue;
            }
            if (!LookupAlias(ns, step, row))
                continue;
            Node* actual = nullptr;
            try {
                actual = data.findNode(false, row.actualNS, row.actualPath, false);
            } catch (const std::exception&) {
                actual = nullptr; // a failed lookup is no element
            }
            // The alias is left out only where the packet carries its value under the actual.
            if (actual && actual->getNodeType() == ELEMENT_NODE
                && sameContent(*property, static_cast<Element&>(*actual))) {
                property->setNodeFlags(AliasMark::IsAlias);
                actual->setNodeFlags(AliasMark::IsActual);
            } else {
                property->clearNodeFlags(AliasMark::IsAlias);
            }
        }
    }
}

} // namespace XmpKit
