#pragma once

// The process-wide alias table and the classes derived from it. An alias is a property that
// stands for another one, its actual: a simple property, a whole array, or the first or the
// one-language item of an array. Every alias and actual has a class: the members that stand
// for the same value, each with the path that addresses it from that member's side.
//
// The tables change only at start-up, shut-down and registration, under the toolkit lock held
// exclusively; the callers, holding it shared, only read them.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace XmpKit {

using AliasKey = std::pair<std::string, std::string>; // namespace, name or path

// Alias forms: what the actual is.
namespace AliasForm {
inline constexpr uint8_t Simple = 0;
inline constexpr uint8_t Alternative = 1;
inline constexpr uint8_t Unordered = 2;
inline constexpr uint8_t Ordered = 3;
} // namespace AliasForm

struct AliasRow {
    std::string actualNS;
    std::string actualPath;
    uint8_t form = 0;
};

struct AliasMember {
    uint8_t form = 0;
    bool isActual = false;
    bool single = false; // stands for one item of the actual array, or for a simple actual
    bool firstItem = false; // the path addresses "*[1]"
    bool langItem = false; // the path addresses the item of one language
};

using AliasClass = std::map<AliasKey, AliasMember>;

struct AliasTables {
    std::map<AliasKey, AliasRow> rows;
    std::map<AliasKey, AliasClass> classes;
    // By namespace, the first step of every alias, actual and class member: a property whose
    // first step is not here takes part in no alias.
    std::map<std::string, std::set<std::string, std::less<>>, std::less<>> steps;
    // Unique to every state of the tables: what was worked out from them is known by it.
    uint64_t generation = 0;
};

// The tables, built with the standard rows on first use.
const AliasTables& Aliases();

// Registers an alias after the checks of registration (xmp_bad_path; nothing registered).
void RegisterAlias(const std::string& aliasNS, const std::string& aliasName, const std::string& actualNS,
    const std::string& actualPath, uint8_t form);

// The row of the alias named by the path's property part; false when there is none or
// anything fails.
bool LookupAlias(const std::string& ns, const std::string& path, AliasRow& row);

// The class of a property, or null.
const AliasClass* ClassOf(const AliasKey& key);

// The language of a path's last language selector, or "".
std::string LanguageOf(const std::string& path);

} // namespace XmpKit
