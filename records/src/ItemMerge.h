#pragma once

// Three-way merges of a record's lists by the values of their items: the base list as a window
// read it, mine (the window's edit of it) and theirs (the file's list now).

#include "records/ItemData.h"
#include "records/RecordMerge.h"

#include <memory>
#include <string>
#include <vector>

// Whether two items hold the same values: kind, texts, codes, link, and for a region its
// rectangle (corners that are no number are the same), shape, colour and page.
bool SameItem(const CItemData& a, const CItemData& b);

// The merged list: theirs, less what mine removed, with what mine changed or added. An item
// mine changed that theirs changed otherwise or removed is a conflict, settled by `choice`;
// `conflicted` tells whether there was one. Missing lists are empty.
std::unique_ptr<ItemList> MergeItems(const ItemList* base, const ItemList* mine, const ItemList* theirs,
    ConflictChoice choice, bool& conflicted);

// The merged keywords, a bag: each word as often as the side that changed its count has it
// (both: within the two), in theirs' order followed by mine's new ones. Never a conflict.
std::vector<std::string> MergeWords(const std::vector<std::string>& base,
    const std::vector<std::string>& mine, const std::vector<std::string>& theirs);
