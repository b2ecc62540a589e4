#include "ItemMerge.h"

#include "records/EventData.h"
#include "records/RegionItems.h"
#include "records/RelationData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>

namespace {

bool sameLink(const CLinkData* a, const CLinkData* b)
{
    const CLinkData none;
    const CLinkData& x = a ? *a : none;
    const CLinkData& y = b ? *b : none;
    return x.GetURL() == y.GetURL() && x.GetURRL() == y.GetURRL() && x.GetUID() == y.GetUID();
}

bool sameEvent(const CEventData& a, const CEventData& b)
{
    return a.m_code == b.m_code && a.GetDate() == b.GetDate() && a.GetCountry() == b.GetCountry()
        && a.GetCity() == b.GetCity() && a.GetParish() == b.GetParish() && a.GetPlace() == b.GetPlace()
        && a.GetInfo() == b.GetInfo() && a.GetSource() == b.GetSource();
}

bool sameRelation(const CRelationData& a, const CRelationData& b)
{
    return a.m_code == b.m_code && a.GetDate() == b.GetDate() && a.GetName() == b.GetName()
        && a.GetParish() == b.GetParish() && a.GetPlace() == b.GetPlace() && a.GetSource() == b.GetSource()
        && a.GetInfo() == b.GetInfo();
}

// A corner read from "nan" is no number, and equals no number, itself included.
bool sameCorner(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool sameRect(const RegionRect& a, const RegionRect& b)
{
    return sameCorner(a.y1, b.y1) && sameCorner(a.x1, b.x1) && sameCorner(a.y2, b.y2)
        && sameCorner(a.x2, b.x2);
}

bool sameRegion(const CRegionItem& a, const CRegionItem& b)
{
    return a.GetText() == b.GetText() && sameRect(a.m_rect, b.m_rect) && a.m_shape == b.m_shape
        && a.m_color == b.m_color && a.m_spare == b.m_spare;
}

bool sameOrBothMissing(const CItemData* a, const CItemData* b)
{
    return !a || !b ? a == b : SameItem(*a, *b);
}

// The longest common run of two lists' middles is found with a table of this many cells at
// most; longer middles are taken as replaced whole (their items then merge as removed and
// added, never as changed).
constexpr size_t kAlignmentCells = size_t{1} << 18;

// How one side's list stands to the base: for each base item the side's item that keeps or
// changes it (none: removed), and for each side item the base item it keeps or changes (none:
// added). Items equal in both and in the same order are kept; a run of base items replaced by
// a run of side items between two kept ones is changed item for item, the rest of the longer
// run removed or added.
struct Alignment {
    std::vector<std::optional<size_t>> sideOf;
    std::vector<std::optional<size_t>> baseOf;
};

class Aligner {
public:
    Aligner(const ItemList& base, const ItemList& side)
        : m_base(base)
        , m_side(side)
    {
        m_result.sideOf.resize(base.size());
        m_result.baseOf.resize(side.size());
    }

    Alignment run()
    {
        size_t first = 0;
        while (first < m_base.size() && first < m_side.size() && same(first, first)) {
            pair(first, first);
            ++first;
        }
        size_t baseEnd = m_base.size();
        size_t sideEnd = m_side.size();
        while (baseEnd > first && sideEnd > first && same(baseEnd - 1, sideEnd - 1))
            pair(--baseEnd, --sideEnd);
        alignMiddle(first, baseEnd, first, sideEnd);
        return std::move(m_result);
    }

private:
    bool same(size_t baseIndex, size_t sideIndex) const
    {
        return sameOrBothMissing(m_base[baseIndex].get(), m_side[sideIndex].get());
    }

    void pair(size_t baseIndex, size_t sideIndex)
    {
        m_result.sideOf[baseIndex] = sideIndex;
        m_result.baseOf[sideIndex] = baseIndex;
    }

    // Base items replaced by side items: changed one for one, in order.
    void replace(const std::vector<size_t>& removed, const std::vector<size_t>& added)
    {
        for (size_t i = 0; i < std::min(removed.size(), added.size()); ++i)
            pair(removed[i], added[i]);
    }

    void alignMiddle(size_t baseBegin, size_t baseEnd, size_t sideBegin, size_t sideEnd)
    {
        const size_t rows = baseEnd - baseBegin;
        const size_t columns = sideEnd - sideBegin;
        std::vector<size_t> removed;
        std::vector<size_t> added;
        if (rows == 0 || columns == 0 || (rows + 1) * (columns + 1) > kAlignmentCells) {
            for (size_t i = baseBegin; i < baseEnd; ++i)
                removed.push_back(i);
            for (size_t j = sideBegin; j < sideEnd; ++j)
                added.push_back(j);
            replace(removed, added);
            return;
        }
        // common[i][j]: the longest common run of the base from i and the side from j.
        const size_t width = columns + 1;
        std::vector<uint32_t> common((rows + 1) * width, 0);
        for (size_t i = rows; i-- > 0;)
            for (size_t j = columns; j-- > 0;)
                common[i * width + j] = same(baseBegin + i, sideBegin + j)
                    ? common[(i + 1) * width + j + 1] + 1
                    : std::max(common[(i + 1) * width + j], common[i * width + j + 1]);
        size_t i = 0;
        size_t j = 0;
        while (i < rows || j < columns) {
            if (i < rows && j < columns && same(baseBegin + i, sideBegin + j)) {
                replace(removed, added);
                removed.clear();
                added.clear();
                pair(baseBegin + i++, sideBegin + j++);
            } else if (j == columns
                || (i < rows && common[(i + 1) * width + j] >= common[i * width + j + 1])) {
                removed.push_back(baseBegin + i++);
            } else {
                added.push_back(sideBegin + j++);
            }
        }
        replace(removed, added);
    }

    const ItemList& m_base;
    const ItemList& m_side;
    Alignment m_result;
};

std::unique_ptr<CItemData> copyOf(const std::unique_ptr<CItemData>& item)
{
    return item ? item->Clone() : nullptr;
}

} // namespace

bool SameItem(const CItemData& a, const CItemData& b)
{
    if (!sameLink(a.m_pLink.get(), b.m_pLink.get()))
        return false;
    if (const auto* x = dynamic_cast<const CEventData*>(&a)) {
        const auto* y = dynamic_cast<const CEventData*>(&b);
        return y && sameEvent(*x, *y);
    }
    if (const auto* x = dynamic_cast<const CRelationData*>(&a)) {
        const auto* y = dynamic_cast<const CRelationData*>(&b);
        return y && sameRelation(*x, *y);
    }
    if (const auto* x = dynamic_cast<const CMultiItem*>(&a)) {
        const auto* y = dynamic_cast<const CMultiItem*>(&b);
        return y && x->m_page == y->m_page && sameRegion(*x, *y);
    }
    if (const auto* x = dynamic_cast<const CMapItem*>(&a)) {
        const auto* y = dynamic_cast<const CMapItem*>(&b);
        return y && sameRegion(*x, *y);
    }
    return false; // an item of a kind the record never holds is never taken as unchanged
}

std::unique_ptr<ItemList> MergeItems(const ItemList* baseList, const ItemList* mineList,
    const ItemList* theirsList, ConflictChoice choice, bool& conflicted)
{
    const ItemList none;
    const ItemList& base = baseList ? *baseList : none;
    const ItemList& mine = mineList ? *mineList : none;
    const ItemList& theirs = theirsList ? *theirsList : none;
    const Alignment mineAlignment = Aligner(base, mine).run();
    const Alignment theirsAlignment = Aligner(base, theirs).run();
    const bool keepMine = choice == ConflictChoice::KeepMine;
    conflicted = false;

    // What mine made of a base item: nothing (removed), or its item there.
    const auto mineOf = [&](size_t baseIndex) -> const std::unique_ptr<CItemData>* {
        const auto at = mineAlignment.sideOf[baseIndex];
        return at ? &mine[*at] : nullptr;
    };
    const auto mineChanged = [&](size_t baseIndex) {
        const auto* item = mineOf(baseIndex);
        return item && !sameOrBothMissing(base[baseIndex].get(), item->get());
    };

    auto merged = std::make_unique<ItemList>();
    // Theirs in its order, each kept, changed or added item as mine leaves it.
    for (size_t j = 0; j < theirs.size(); ++j) {
        const auto baseIndex = theirsAlignment.baseOf[j];
        if (!baseIndex) {
            merged->push_back(copyOf(theirs[j])); // added there
            continue;
        }
        const bool theirsChanged = !sameOrBothMissing(base[*baseIndex].get(), theirs[j].get());
        const auto* mineItem = mineOf(*baseIndex);
        if (!mineItem) {
            // Removed here: gone, unless they changed it meanwhile.
            if (theirsChanged) {
                conflicted = true;
                if (!keepMine)
                    merged->push_back(copyOf(theirs[j]));
            }
        } else if (!mineChanged(*baseIndex) || sameOrBothMissing(mineItem->get(), theirs[j].get())) {
            merged->push_back(copyOf(theirs[j]));
        } else if (!theirsChanged) {
            merged->push_back(copyOf(*mineItem));
        } else {
            conflicted = true;
            merged->push_back(copyOf(keepMine ? *mineItem : theirs[j]));
        }
    }
    // Base items they removed that were changed here.
    for (size_t i = 0; i < base.size(); ++i) {
        if (theirsAlignment.sideOf[i] || !mineChanged(i))
            continue;
        conflicted = true;
        if (keepMine)
            merged->push_back(copyOf(*mineOf(i)));
    }
    // Items added here, but for those they added too.
    std::vector<bool> matched(theirs.size(), false);
    for (size_t j = 0; j < mine.size(); ++j) {
        if (mineAlignment.baseOf[j])
            continue;
        bool addedThere = false;
        for (size_t k = 0; k < theirs.size() && !addedThere; ++k)
            if (!theirsAlignment.baseOf[k] && !matched[k]
                && sameOrBothMissing(theirs[k].get(), mine[j].get()))
                matched[k] = addedThere = true;
        if (!addedThere)
            merged->push_back(copyOf(mine[j]));
    }
    return merged;
}

std::vector<std::string> MergeWords(const std::vector<std::string>& base,
    const std::vector<std::string>& mine, const std::vector<std::string>& theirs)
{
    const auto counts = [](const std::vector<std::string>& words) {
        std::map<std::string, long> count;
        for (const std::string& word : words)
            ++count[word];
        return count;
    };
    const auto baseCount = counts(base);
    const auto mineCount = counts(mine);
    const auto theirsCount = counts(theirs);
    const auto countIn = [](const std::map<std::string, long>& count, const std::string& word) {
        const auto found = count.find(word);
        return found == count.end() ? 0L : found->second;
    };
    // How often the word stays: as the side that changed its count has it; where both did,
    // their changes added up, within what either has.
    const auto wanted = [&](const std::string& word) {
        const long b = countIn(baseCount, word);
        const long m = countIn(mineCount, word);
        const long t = countIn(theirsCount, word);
        if (m == b)
            return t;
        if (t == b)
            return m;
        return std::clamp(t + m - b, std::min(m, t), std::max(m, t));
    };
    std::map<std::string, long> taken;
    std::vector<std::string> merged;
    for (const auto* words : {&theirs, &mine})
        for (const std::string& word : *words)
            if (taken[word] < wanted(word)) {
                ++taken[word];
                merged.push_back(word);
            }
    return merged;
}
