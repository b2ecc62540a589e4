// The passes over a whole object: synchronisation (aliases and actuals made equal after a
// parse or when alias processing is switched on) and flagging (which alias elements the
// packet writer leaves out).
#include "aliases/AliasResolution.h"
#include "aliases/AliasTables.h"
#include "metadata/MetadataAccess.h"
#include "text/PathText.h"
#include "tree/PropertyForms.h"
#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpUtility.h"

namespace XmpKit {
namespace {

bool present(Data& data, const std::string& ns, const std::string& path)
{
    try {
        return data.findNode(false, ns, path, false) != nullptr;
    } catch (const std::exception&) {
        return false;
    }
}

bool readValue(
    const Data& data, const std::string& ns, const std::string& path, std::string& value, uint32_t& form)
{
    try {
        form = 0;
        return data.get(ns, path, value, form);
    } catch (const std::exception&) {
        return false;
    }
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

// Copies the source member's value onto the target member; any failure ends the copy.
void propagate(XmpMetadata& metadata, const std::pair<std::string, std::string>& source,
    const std::pair<std::string, std::string>& target, uint8_t aliasForm)
{
    XMP_ASSERT(!metadata.isFeature(XmpFeature::AliasProcessing));
    try {
        Data& data = MetadataAccess::data(metadata);
        const auto& [sourceNS, sourcePath] = source;
        const auto& [targetNS, targetPath] = target;
        if (data.getForm(sourceNS, sourcePath) == XmpPropertyForm::Array)
            return;
        std::string targetProperty, targetItem;
        SplitPropertyPath(targetPath, targetProperty, targetItem);
        bool targetPresent = true;
        try {
            data.getForm(targetNS, targetItem.empty() ? targetPath : targetProperty);
        } catch (const std::exception&) {
            targetPresent = false;
        }
        std::string value;
        uint32_t form = 0;
        if (!readValue(data, sourceNS, sourcePath, value, form))
            return;
        std::string existing;
        uint32_t existingForm = 0;
        const bool same = readValue(data, targetNS, targetPath, existing, existingForm) && existing == value
            && existingForm == form;
        if (aliasForm == AliasForm::Simple || targetItem.empty()) {
            if (!same)
                SetProperty(metadata, targetNS, targetPath, value, form);
            return;
        }
        if (targetPresent) {
            if (same)
                return;
            std::string language = LanguageOf(sourcePath);
            // A source without a language (a simple alias) lands on the target's language item.
            if (language.empty())
                language = LanguageOf(targetPath);
            if (!language.empty())
                setLangAltItem(metadata, targetNS, targetProperty, language, value, form);
            else
                InsertArrayItem(metadata, targetNS, targetProperty + "/*[last()]", value, false, form);
            return;
        }
        if (aliasForm == AliasForm::Alternative) {
            std::string language = LanguageOf(sourcePath);
            if (language.empty())
                language = LanguageOf(targetPath);
            if (!language.empty()) {
                const std::string qualifier = kLangAttribute;
                CreateArray(metadata, targetNS, targetProperty, value, XmpContainerKind::Alternative,
                    &qualifier, &language, true, form);
            } else {
                CreateArray(metadata, targetNS, targetProperty, value, XmpContainerKind::Alternative, nullptr,
                    nullptr, false, form);
            }
            return;
        }
        CreateArray(metadata, targetNS, targetProperty, value, static_cast<XmpContainerKind>(aliasForm),
            nullptr, nullptr, false, form);
    } catch (...) {
        // A member that cannot take the value keeps its own.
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

bool SyncAliases(XmpMetadata& metadata)
{
    XMP_ASSERT(!metadata.isFeature(XmpFeature::AliasProcessing));
    Data& data = MetadataAccess::data(metadata);
    try {
        bool copying = false;
        for (const auto& [alias, row] : Aliases().rows) {
            const bool hasAlias = present(data, alias.first, alias.second);
            const bool hasActual = present(data, row.actualNS, row.actualPath);
            if (hasAlias && hasActual)
                data.remove(alias.first, alias.second); // the actual's value wins
            copying = copying || hasAlias || hasActual;
        }
        if (!copying)
            return true;
        const std::unique_ptr<XmpPaths> paths = data.enumerate(nullptr, nullptr, 0);
        std::string ns, path;
        while (paths && paths->hasMorePaths()) {
            paths->nextPath(ns, path);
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
            const std::pair<std::string, std::string>* source = nullptr;
            for (const auto& target : targets) {
                std::string value;
                uint32_t form = 0;
                if (readValue(data, target.first, target.second, value, form)) {
                    source = &target;
                    break;
                }
            }
            if (!source)
                continue;
            for (const auto& target : targets) {
                if (&target != source)
                    propagate(metadata, *source, target, aliasForm);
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
