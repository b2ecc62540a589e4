#pragma once

// The memory of one document's nodes. Nodes are cut from blocks that the arena takes from the
// heap a few at a time and gives back all at once, so that a parse makes no heap request per
// node and a document goes without a free per node. Element, attribute and instruction names
// are kept once per arena and shared by every node of that name.
//
// The arena lives as long as its document or any node held outside the tree (made and not yet
// linked, or removed): one reference for the document and one for each such node, so a removed
// node stays safe to use and to delete after its document is gone. An arena belongs to the
// thread that uses its document.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace XmpKit {

class Document;

class NodeArena {
public:
    explicit NodeArena(Document* document)
        : m_document(document)
    { }
    ~NodeArena();
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;

    // Storage of size bytes (at most kLargest), aligned like any node.
    void* allocate(size_t size);
    // Gives storage back for reuse by the next node of that size; while the document is being
    // torn down nothing is kept track of, since every block goes at the end.
    void release(void* storage, size_t size) noexcept;

    // The name stored once for every node of that name; the reference stays valid as long as
    // the arena does.
    const std::string& intern(std::string_view name);

    void addRef() noexcept { ++m_references; }
    // Frees the arena with the last reference.
    void dropRef() noexcept
    {
        if (--m_references == 0)
            delete this;
    }

    Document* document() const { return m_document; }
    // The document is being deleted: its nodes go without giving their storage back one by one.
    void closeDocument() noexcept
    {
        m_document = nullptr;
        m_closing = true;
    }

    // A number not given before by this arena (child-list versions).
    uint32_t nextVersion() noexcept { return ++m_version; }

    static constexpr size_t kGranule = 8;
    static constexpr size_t kLargest = 256;

private:
    struct Block {
        Block* next;
        size_t size;
    };
    static_assert(sizeof(Block) % kGranule == 0);
    struct FreeSlot {
        FreeSlot* next;
    };
    static size_t sizeClass(size_t size) { return (size + kGranule - 1) / kGranule; }
    void* newBlock(size_t bytes);
    void growNames();

    Document* m_document;
    size_t m_references = 1;
    bool m_closing = false;
    uint32_t m_version = 0;
    Block* m_blocks = nullptr;
    char* m_cursor = nullptr;
    char* m_end = nullptr;
    size_t m_nextBlockSize = 0;
    std::array<FreeSlot*, kLargest / kGranule + 1> m_free{};
    // The names, kept in the blocks, found through an open table (a power of two long, at most
    // half full).
    std::vector<std::string*> m_nameTable;
    size_t m_nameCount = 0;
    const std::string* m_lastName = nullptr;
};

} // namespace XmpKit
