#pragma once

#include "tree/NormTree.h"
#include "xmptoolkit/XmpMetadata.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace XmpKit {

// What an enumeration hands its (namespace, path) pairs to.
class PathSink {
public:
    virtual ~PathSink() = default;
    virtual void add(const std::string& ns, const std::string& path) = 0;
};

// A sink that takes the plain items of an array as one entry (see EnumerateAliasLeaves).
class ItemRangeSink : public PathSink {
public:
    // Stands for the leaves "<arrayPath>/*[1]" to "<arrayPath>/*[last]".
    virtual void addItems(const std::string& ns, const std::string& arrayPath, size_t last) = 0;
};

// A list of (namespace, path) pairs handed out in the order they were added.
class Paths : public XmpPaths, public PathSink {
public:
    // Appends a pair and sets the cursor back to the first pair.
    void add(const std::string& ns, const std::string& path) override
    {
        m_pairs.emplace_back(ns, path);
        m_cursor = 0;
    }
    bool hasMorePaths() const override { return m_cursor < m_pairs.size(); }
    void nextPath(std::string& ns, std::string& path) override
    {
        ns = m_pairs.at(m_cursor).first;
        path = m_pairs[m_cursor].second;
        ++m_cursor;
    }
    bool empty() const { return m_pairs.empty(); }

private:
    std::vector<std::pair<std::string, std::string>> m_pairs;
    size_t m_cursor = 0;
};

// Adds the leaves (or, with a level limit, the nodes that many levels down) below start to
// the list, with paths relative to start.
void EnumerateTree(NormTree& tree, Element* start, Paths& list, int32_t levels);
// The leaves of the top-level properties whose step keep answers true for, with the paths a
// whole enumeration gives them, in the same order.
void EnumerateProperties(NormTree& tree, PathSink& list, const std::function<bool(const std::string&)>& keep);
// EnumerateProperties, except that the items of a top-level array of two plain items or more
// (elements named as items, no language items, holding at most one text) are handed over as
// one range in place of their leaves and their language qualifiers.
void EnumerateAliasLeaves(
    NormTree& tree, ItemRangeSink& list, const std::function<bool(const std::string&)>& keep);

} // namespace XmpKit
