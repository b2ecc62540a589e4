/*
 * Works out which properties must be written together when one of them is an alias or the actual
 * of one. resolveStep splits the asked path, finds its alias class in the shared tables and builds
 * the target list; accept decides whether a member stands for the asked value and by which path.
 * ResolveAliases runs that step again from the actual when the first answer starts elsewhere than
 * the asked path. ResolveAliasesOnce puts a per-thread memo in front, valid for one generation of
 * the tables.
 */
#include "aliases/AliasResolution.h"

#include "aliases/AliasTables.h"
#include "metadata/MetadataAccess.h"
#include "text/PathText.h"
#include "xmptoolkit/XmpErrors.h"

#include <map>

namespace XmpKit {
namespace {

struct Resolution {
    TargetList targets;
    uint8_t form = 0;
};

// What ResolveAliases answered for a path, kept for the next object that has the same path.
struct ResolutionMemo {
    bool resolved = false;
    uint8_t form = 0;
    TargetList targets;
};

// Each thread keeps its own memo, of one state of the alias tables: threads share nothing
// that resolving writes.
struct ResolutionMemos {
    // Built tables count from 1, so 0 matches none of them and the first call on a thread takes
    // over the current number.
    uint64_t generation = 0;
    std::map<std::string, std::map<std::string, ResolutionMemo, std::less<>>, std::less<>> byNamespace;
    size_t count = 0;

    void clear()
    {
        byNamespace.clear();
        count = 0;
    }
};

thread_local ResolutionMemos t_memos;

struct Step {
    std::string first; // the first step of the property part
    std::string rest; // the other steps, without the leading "/"; empty for one step
};

Step splitFirstStep(const std::string& propertyPart)
{
    const size_t slash = propertyPart.find('/');
    if (slash == std::string::npos)
        return {propertyPart, {}};
    return {propertyPart.substr(0, slash), propertyPart.substr(slash + 1)};
}

// An alias for one language can be a member under its plain name, and then its language is found
// only in its table row. No row, or a row without a language, counts as no conflict.
bool registeredWithOtherLanguage(const AliasKey& member, const std::string& language)
{
    AliasRow row;
    if (!LookupAlias(member.first, member.second, row))
        return false;
    const std::string rowLanguage = LanguageOf(row.actualPath);
    return !rowLanguage.empty() && rowLanguage != language;
}

// Whether a member stands for the value asked for, and the path that addresses it.
bool accept(const AliasKey& member, const AliasMember& record, const std::string& itemPart, bool itemFlag,
    const std::string& language, const std::string& tail, std::string& path)
{
    bool extend = !itemPart.empty() && !record.single;
    if (!itemPart.empty() && itemPart.front() == '@') {
        // A qualifier of the property itself: a member standing for the whole property has it
        // too; one standing for an item of it has not.
        if (record.single && record.form != AliasForm::Simple)
            return false;
        extend = true;
    } else if (itemPart.empty()) {
        // Nothing selects an item here, so single members drop out unless itemFlag says that the
        // asked property is itself simple or one item.
        if (!itemFlag && record.single)
            return false;
    } else if (record.firstItem && itemPart != "*[1]") {
        return false;
    } else if (record.langItem) {
        // With a language in the member's own path, that path already leads to the item, so the
        // selector must not be added twice. A plain name is checked against its row: asked for
        // 'fr', a member registered for 'x-default' is refused.
        const std::string memberLanguage = LanguageOf(member.second);
        if (!memberLanguage.empty()) {
            if (memberLanguage != language)
                return false;
            extend = false;
        } else if (record.single && !record.isActual && registeredWithOtherLanguage(member, language)) {
            return false;
        }
    }
    path = member.second;
    if (extend)
        path += "/" + itemPart;
    path += tail;
    return true;
}

bool resolveStep(
    const XmpMetadata& metadata, const std::string& ns, const std::string& askedPath, Resolution& result)
{
    if (!metadata.isFeature(XmpFeature::AliasProcessing))
        return false;
    result.targets.clear();
    std::string path = askedPath;
    std::string propertyPart, itemPart, tail;
    SplitPropertyPath(path, propertyPart, itemPart);
    const std::string language = LanguageOf(path);
    const Step steps = splitFirstStep(propertyPart);

    AliasRow row;
    bool aliasCase = false, firstStepCase = false;
    AliasKey key, aliasKey, actualKey;
    std::string actualSide;
    if (LookupAlias(ns, propertyPart, row)) {
        aliasCase = true;
        // The name the alias was found under: a property part that ends in an empty step (the
        // "a/" of "a//*[2]") names the property before it, as it does in a walk of the path.
        std::string aliasName, ignored;
        SplitPropertyPath(propertyPart, aliasName, ignored);
        key = aliasKey = {ns, aliasName};
        actualKey = {row.actualNS, row.actualPath};
        actualSide = row.actualPath;
    } else if (!steps.rest.empty() && LookupAlias(ns, steps.first, row)) {
        // With alias "a" onto "x", asking for "a/b" gives actualSide "x/b" and tail "/b"; accept
        // then puts the tail after each member's path.
        aliasCase = firstStepCase = true;
        actualSide = row.actualPath + "/" + steps.rest;
        tail = "/" + steps.rest;
        // What follows the property's own steps lies below them, in every member.
        if (!itemPart.empty()) {
            actualSide += "/" + itemPart;
            tail += "/" + itemPart;
            itemPart.clear();
        }
        key = ClassOf({ns, propertyPart}) ? AliasKey{ns, propertyPart} : AliasKey{ns, steps.first};
        aliasKey = {ns, steps.first};
        actualKey = {row.actualNS, splitFirstStep(actualSide).first};
    }

    const AliasClass* members = nullptr;
    if (aliasCase) {
        if (!itemPart.empty())
            actualSide += "/" + itemPart;
        members = ClassOf(key);
        XMP_ASSERT(members);
        result.form = row.form;
    } else {
        actualSide = path;
        if (ClassOf({ns, propertyPart})) {
            key = {ns, propertyPart};
            // "*[2]/b" becomes itemPart "*[2]" and tail "/b", so that accept can compare the item
            // selector alone. A next step that starts with '*' stays in itemPart.
            const size_t fieldStep = itemPart.find('/');
            if (fieldStep != std::string::npos && fieldStep + 1 < itemPart.size()
                && itemPart[fieldStep + 1] != '*') {
                XMP_ASSERT(steps.rest.empty());
                tail = itemPart.substr(fieldStep);
                itemPart = itemPart.substr(0, fieldStep);
            }
        } else if (!steps.rest.empty() && ClassOf({ns, steps.first})) {
            key = {ns, steps.first};
            tail = "/" + steps.rest;
            if (!itemPart.empty()) {
                tail += "/" + itemPart;
                itemPart.clear();
            }
        } else {
            return false;
        }
        members = ClassOf(key);
        const auto own = members->find(key);
        XMP_ASSERT(own != members->end());
        result.form = own->second.form;
    }

    // Tells accept that single members may answer a request without an item selector. It holds for
    // simple values, and for an alias whose row leads to "*[1]" or to one language.
    bool itemFlag = result.form == AliasForm::Simple;
    if (aliasCase && !firstStepCase && result.form != AliasForm::Simple) {
        std::string rowProperty, rowItem;
        SplitPropertyPath(row.actualPath, rowProperty, rowItem);
        itemFlag = rowItem == "*[1]" || !LanguageOf(row.actualPath).empty();
    }

    // accept compares selectors as text, so "*[last()]" is first replaced by the selector this
    // object's tree gives for it. That makes the answer depend on the object, which is why
    // ResolveAliasesOnce keeps no such path.
    if (itemPart.find("*[last()]") != std::string::npos) {
        try {
            if (NormTree* tree = MetadataAccess::data(metadata).tree(ns)) {
                const std::string canonical = tree->pathOf(path, nullptr);
                std::string canonicalProperty, canonicalItem;
                SplitPropertyPath(canonical, canonicalProperty, canonicalItem);
                itemPart = canonicalItem;
                path = propertyPart + "/" + itemPart;
                if (!aliasCase) {
                    actualSide = path;
                } else {
                    std::string sideProperty, sideItem;
                    SplitPropertyPath(actualSide, sideProperty, sideItem);
                    if (sideItem == "*[last()]")
                        actualSide = sideProperty + "/" + itemPart;
                }
            }
        } catch (const std::exception&) {
            // The paths stay as they were.
        }
    }

    if (aliasCase) {
        result.targets.emplace_back(row.actualNS, actualSide);
        result.targets.emplace_back(ns, path);
        for (const auto& [member, record] : *members) {
            if (member == aliasKey || member == actualKey)
                continue;
            std::string memberPath;
            if (accept(member, record, itemPart, itemFlag, language, tail, memberPath))
                result.targets.emplace_back(member.first, memberPath);
        }
        return true;
    }

    const AliasKey* actualMember = nullptr;
    const AliasKey* second = nullptr;
    std::string secondPath;
    // The second target is the first accepted member after the actual in key order or, if there is
    // none, the last one before it. With A, B, actual, C, D all accepted, the list becomes actual,
    // C, A, B, D.
    for (const auto& [member, record] : *members) {
        if (record.isActual) {
            actualMember = &member;
            continue;
        }
        std::string memberPath;
        if (!accept(member, record, itemPart, itemFlag, language, tail, memberPath))
            continue;
        second = &member;
        secondPath = memberPath;
        if (actualMember)
            break;
    }
    if (!actualMember)
        return false;
    std::string first = actualMember->second;
    if (!itemPart.empty())
        first += "/" + itemPart;
    first += tail;
    result.targets.emplace_back(actualMember->first, first);
    if (!second)
        return true;
    result.targets.emplace_back(second->first, secondPath);
    for (const auto& [member, record] : *members) {
        if (&member == second || &member == actualMember)
            continue;
        std::string memberPath;
        if (accept(member, record, itemPart, itemFlag, language, tail, memberPath))
            result.targets.emplace_back(member.first, memberPath);
    }
    return true;
}

} // namespace

bool ResolveAliases(const XmpMetadata& metadata, const std::string& ns, const std::string& path,
    TargetList& targets, uint8_t& aliasForm)
{
    // Worked out in a local, so that the caller's list and form stay untouched when this returns
    // false.
    Resolution first;
    if (!resolveStep(metadata, ns, path, first))
        return false;
    // An alias gives its actual first; resolving that actual again takes the list from the
    // actual's own class. If the second pass fails, the first answer stands.
    if (first.targets.size() >= 2 && first.targets.front() != std::make_pair(ns, path)) {
        const auto actual = first.targets.front();
        Resolution again;
        if (resolveStep(metadata, actual.first, actual.second, again))
            first = std::move(again);
    }
    targets = std::move(first.targets);
    aliasForm = first.form;
    return true;
}

bool ResolveAliasesOnce(const XmpMetadata& metadata, const std::string& ns, const std::string& path,
    TargetList& targets, uint8_t& aliasForm)
{
    // Long paths come from odd packets only; they are not worth the room.
    constexpr size_t kLongPath = 160;
    if (path.size() > kLongPath || path.find("last()") != std::string::npos)
        return ResolveAliases(metadata, ns, path, targets, aliasForm);
    ResolutionMemos& memos = t_memos;
    // Registration and rebuilding give the tables a new number, so memos of older tables are
    // dropped before any is read. The alias feature of the metadata is not part of the key:
    // callers must have it on, since a kept answer does not check it.
    if (const uint64_t generation = Aliases().generation; memos.generation != generation) {
        memos.clear();
        memos.generation = generation;
    }
    auto& byPath = memos.byNamespace[ns];
    const auto known = byPath.find(path);
    if (known != byPath.end()) {
        const ResolutionMemo& memo = known->second;
        if (!memo.resolved)
            return false;
        targets = memo.targets;
        aliasForm = memo.form;
        return true;
    }
    ResolutionMemo memo;
    memo.resolved = ResolveAliases(metadata, ns, path, memo.targets, memo.form);
    // Packets may bring any number of paths: the memo starts again when it has grown large.
    constexpr size_t kCapacity = 512;
    if (memos.count >= kCapacity)
        memos.clear();
    // Looked up again by namespace, because clear() may just have destroyed the map behind byPath.
    auto& kept = memos.byNamespace[ns].emplace(path, std::move(memo)).first->second;
    ++memos.count;
    if (!kept.resolved)
        return false;
    targets = kept.targets;
    aliasForm = kept.form;
    return true;
}

} // namespace XmpKit
