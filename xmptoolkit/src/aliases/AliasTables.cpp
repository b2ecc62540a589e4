/*
 * Holds one process-wide set of alias tables and derives from the alias rows the classes that tell
 * which properties stand for the same value. The tables are built from the standard rows on first
 * use and published through an atomic pointer, so lookups of built tables take no lock here.
 * RegisterAlias checks a new alias, links it into a copy and moves the copy into place. Each new
 * state gets a fresh generation number, by which results kept elsewhere are recognised as stale.
 */
#include "aliases/AliasTables.h"

#include "startup/StartupSteps.h"
#include "startup/ToolkitLock.h"
#include "text/PathText.h"
#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpNamespaces.h"
#include "xmptoolkit/XmpToolkit.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string_view>

namespace XmpKit {
namespace {

// The tables are built under their own lock, so that a call holding the toolkit lock shared
// may build them after a shut-down; readers find them through the published pointer.
std::mutex g_buildMutex;
std::unique_ptr<AliasTables> g_aliases;
std::atomic<const AliasTables*> g_published = nullptr;
// Kept outside the tables and not reset when they are freed, so rebuilt tables do not reuse a
// number that a thread's memo still carries.
std::atomic<uint64_t> g_generations = 0;

struct StandardAlias {
    const char* aliasNS;
    const char* aliasName;
    const char* actualNS;
    const char* actualPath;
    uint8_t form;
};

// linkAlias seeds an actual's own record from the first row that names it; the form of a later row
// goes into its alias only.
constexpr StandardAlias kStandardAliases[] = {
    {Ns::Xap, "Author", Ns::DC, "creator/*[1]", AliasForm::Ordered},
    {Ns::Xap, "Authors", Ns::DC, "creator", AliasForm::Ordered},
    {Ns::Xap, "Description", Ns::DC, "description", AliasForm::Alternative},
    {Ns::Xap, "Format", Ns::DC, "format", AliasForm::Simple},
    {Ns::Xap, "Keywords", Ns::DC, "subject", AliasForm::Unordered},
    {Ns::Xap, "Locale", Ns::DC, "language", AliasForm::Unordered},
    {Ns::Xap, "Title", Ns::DC, "title", AliasForm::Alternative},
    {Ns::XapRights, "Copyright", Ns::DC, "rights", AliasForm::Alternative},
    {Ns::Pdf, "Author", Ns::DC, "creator/*[1]", AliasForm::Ordered},
    {Ns::Pdf, "BaseURL", Ns::Xap, "BaseURL", AliasForm::Simple},
    {Ns::Pdf, "CreationDate", Ns::Xap, "CreateDate", AliasForm::Simple},
    {Ns::Pdf, "Creator", Ns::Xap, "CreatorTool", AliasForm::Simple},
    {Ns::Pdf, "ModDate", Ns::Xap, "ModifyDate", AliasForm::Simple},
    {Ns::Pdf, "Subject", Ns::DC, "description/*[@xml:lang='x-default']", AliasForm::Alternative},
    {Ns::Pdf, "Title", Ns::DC, "title/*[@xml:lang='x-default']", AliasForm::Alternative},
};

// The member record of a new alias onto the actual path, and the language it selects.
AliasMember memberOf(const std::string& actualPath, uint8_t form, std::string& language)
{
    std::string propertyPart, itemPart;
    SplitPropertyPath(actualPath, propertyPart, itemPart);
    AliasMember member;
    member.form = form;
    if (itemPart.empty()) {
        member.single = form == AliasForm::Simple;
    } else if (itemPart == "*[1]") {
        member.single = true;
        member.firstItem = true;
    } else if (itemPart.find("[@xml:lang") != std::string::npos) {
        member.single = true;
        member.langItem = true;
        language = LanguageOf(actualPath);
    } else {
        throw xmp_bad_path();
    }
    return member;
}

// Enters the alias into the classes (the checks have been made).
void linkAlias(AliasTables& tables, const AliasKey& alias, const std::string& actualNS,
    const std::string& actualPath, uint8_t form)
{
    std::string language;
    const AliasMember record = memberOf(actualPath, form, language);
    std::string propertyPart, itemPart;
    SplitPropertyPath(actualPath, propertyPart, itemPart);
    const AliasKey actual{actualNS, propertyPart};
    // Aliases and actuals both own a class, so this refuses a second registration of a name as
    // well as an alias that is already an actual.
    if (tables.classes.count(alias))
        throw xmp_bad_path();

    AliasClass& actualClass = tables.classes[actual];
    if (actualClass.empty())
        actualClass[actual] = {form, true, false, false, false};

    AliasClass aliasClass{{alias, record}};
    for (const auto& [member, memberRecord] : actualClass) {
        std::string path = member.second;
        AliasMember entered = memberRecord;
        if (!memberRecord.single && record.single) {
            if (record.firstItem && !memberRecord.firstItem) {
                XMP_ASSERT(path.find("*[1]") == std::string::npos);
                path += "/*[1]";
                entered.firstItem = true;
            } else if (record.langItem && !memberRecord.langItem) {
                XMP_ASSERT(path.find("[@xml:lang") == std::string::npos);
                path = LangAltItemPath(path, language);
                entered.langItem = true;
            }
        }
        aliasClass.emplace(AliasKey{member.first, path}, entered);
    }
    // The aliases linked before learn of the new one. The actual waits until after the loop: an
    // entry added to actualClass here could be reached by the walk and break the first assertion.
    for (const auto& [member, memberRecord] : actualClass) {
        if (member == actual)
            continue;
        XMP_ASSERT(member != alias);
        AliasClass& other = tables.classes[member];
        XMP_ASSERT(!other.count(alias));
        other.emplace(alias, record);
    }
    actualClass.emplace(alias, record);
    tables.classes[alias] = std::move(aliasClass);
}

// Fills the tables' steps from their rows and classes.
void indexSteps(AliasTables& tables)
{
    tables.generation = ++g_generations;
    tables.steps.clear();
    auto add = [&tables](const std::string& ns, const std::string& path) {
        tables.steps[ns].insert(path.substr(0, path.find('/')));
    };
    for (const auto& [alias, row] : tables.rows) {
        add(alias.first, alias.second);
        add(row.actualNS, row.actualPath);
    }
    for (const auto& [key, members] : tables.classes) {
        add(key.first, key.second);
        for (const auto& member : members)
            add(member.first.first, member.first.second);
    }
}

} // namespace

std::string LanguageOf(const std::string& path)
{
    // Read here rather than through the path splitter, which starts the toolkit: the
    // standard aliases are linked during start-up.
    constexpr std::string_view selector = "[@xml:lang=";
    const size_t at = path.rfind(selector);
    if (at == std::string::npos)
        return {};
    const size_t start = at + selector.size();
    const size_t close = path.find(']', start);
    std::string value = path.substr(start, close == std::string::npos ? std::string::npos : close - start);
    if (value.size() >= 2 && value.front() == value.back() && (value.front() == '\'' || value.front() == '"'))
        value = value.substr(1, value.size() - 2);
    return value;
}

void InitAliases()
{
    std::lock_guard<std::mutex> build(g_buildMutex);
    // Two threads may both find nothing published; the later one must not replace tables that are
    // already in use.
    if (g_aliases)
        return;
    auto tables = std::make_unique<AliasTables>();
    for (const StandardAlias& row : kStandardAliases) {
        const AliasKey alias{row.aliasNS, row.aliasName};
        tables->rows[alias] = {row.actualNS, row.actualPath, row.form};
        linkAlias(*tables, alias, row.actualNS, row.actualPath, row.form);
    }
    indexSteps(*tables);
    g_aliases = std::move(tables);
    // Published last and with release order, so a reader that sees the pointer also sees the
    // filled tables. An exception before this leaves nothing published.
    g_published.store(g_aliases.get(), std::memory_order_release);
}

void FreeAliases()
{
    // The toolkit lock comes before the build lock, as in RegisterAlias; taking them in opposite
    // orders could deadlock.
    ToolkitWriteLock lock;
    std::lock_guard<std::mutex> build(g_buildMutex);
    g_published.store(nullptr, std::memory_order_release);
    g_aliases.reset();
}

const AliasTables& Aliases()
{
    if (const AliasTables* tables = g_published.load(std::memory_order_acquire))
        return *tables;
    InitAliases();
    return *g_published.load(std::memory_order_acquire);
}

bool LookupAlias(const std::string& ns, const std::string& path, AliasRow& row)
{
    try {
        std::string propertyPart, itemPart;
        SplitPropertyPath(path, propertyPart, itemPart);
        if (propertyPart.empty())
            return false;
        const auto& rows = Aliases().rows;
        const auto found = rows.find({ns, propertyPart});
        if (found == rows.end())
            return false;
        row = found->second;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

const AliasClass* ClassOf(const AliasKey& key)
{
    // Needs the exact key, without the splitting LookupAlias does. The pointer leads into the live
    // tables and is dead after the next successful registration or shut-down.
    const auto& classes = Aliases().classes;
    const auto found = classes.find(key);
    return found == classes.end() ? nullptr : &found->second;
}

void RegisterAlias(const std::string& aliasNS, const std::string& aliasName, const std::string& actualNS,
    const std::string& actualPath, uint8_t form)
{
    ToolkitWriteLock lock;
    Initialize();
    Aliases();
    AliasTables& tables = [&]() -> AliasTables& {
        std::lock_guard<std::mutex> build(g_buildMutex);
        return *g_aliases;
    }();
    AliasRow existing;
    // The actual may not itself be an alias, so that a row leads straight to its actual. The loop
    // below refuses the reverse, an alias name that another row already leads to.
    if (LookupAlias(actualNS, actualPath, existing))
        throw xmp_bad_path();
    std::string propertyPart, itemPart;
    SplitPropertyPath(aliasName, propertyPart, itemPart);
    if (!itemPart.empty() || aliasName.empty())
        throw xmp_bad_path();
    for (const auto& [alias, row] : tables.rows) {
        if (row.actualNS == aliasNS && row.actualPath == aliasName)
            throw xmp_bad_path();
    }
    const AliasKey alias{aliasNS, aliasName};
    // Link into a copy, so that a refusal leaves the tables as they were.
    AliasTables updated = tables;
    linkAlias(updated, alias, actualNS, actualPath, form);
    updated.rows[alias] = {actualNS, actualPath, form};
    indexSteps(updated);
    // Moving into the same object keeps the published pointer valid. indexSteps has given the copy
    // a new generation, so threads drop their memos when they next ask.
    tables = std::move(updated);
}

} // namespace XmpKit
