#pragma once

// The state behind one XmpMetadata: the property trees by schema namespace, the about text,
// the feature bits, the clock and change stamps, the document the XML parser fills while a
// packet is read, and the packet text of the last serialization with its read position.

#include "dom/Document.h"
#include "tree/NormTree.h"
#include "xmptoolkit/XmpMetadata.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace XmpKit {

class PacketReader;

struct ChangeStamp {
    ChangeTime time;
    uint32_t kind = 0;
};

class Data {
public:
    explicit Data(XmpMetadata& owner);
    ~Data();
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;

    XmpMetadata& owner() const { return m_owner; }

    // Packet reading (PacketFeed.cpp).
    void feedText(const char* buffer, size_t length, bool last);

    // Read-out of the packet text.
    size_t readSerialization(char* buffer, size_t capacity);
    size_t serialize(uint32_t format, uint32_t newlineFlags);

    // Queries (DataQueries.cpp).
    // False for anything that is no simple value or attribute; the flags are left alone for an
    // attribute.
    bool get(const std::string& ns, const std::string& path, std::string& value, uint32_t& form) const;
    XmpPropertyForm getForm(const std::string& ns, const std::string& path) const;
    XmpContainerKind getContainerKind(const std::string& ns, const std::string& path) const;
    int32_t count(const std::string& ns, const std::string& path) const;
    std::unique_ptr<XmpPaths> enumerate(const std::string* ns, const std::string* path, int32_t levels) const;
    Node* findNode(bool strict, const std::string& ns, const std::string& path, bool createSchema);
    // The node a path selects, or null for anything absent or unreadable (NormTree::lookup).
    Node* lookup(const std::string& ns, const std::string& path) const;
    bool stampPath(const std::string& ns, const std::string& path, std::string& stampPath) const;
    NormTree* tree(const std::string& ns) const;

    // Editing (DataEditing.cpp). Values arrive decoded.
    void set(const std::string& ns, const std::string& path, const std::string& value, uint8_t aliasForm,
        uint32_t form);
    void insertItem(const std::string& ns, const std::string& itemPath, const std::string& value, bool before,
        uint32_t form);
    // insertItem for the node the item path selects (null when it selects nothing).
    void insertItemAt(
        const std::string& ns, Node* item, const std::string& value, bool before, uint32_t form);
    void createFirstItem(const std::string& ns, const std::string& arrayPath, const std::string& value,
        XmpContainerKind kind, const std::string* qualifierName, const std::string* qualifierValue,
        bool qualifierIsAttribute, uint32_t form);
    void remove(const std::string& ns, const std::string& path);

    // A client's edit is all or nothing (EditUndo.cpp): while one is open, its changes to the
    // trees are noted (and the stamps copied before their first change), and a refused edit is
    // taken back.
    // beginEdit answers false when an edit is open already: the inner one is part of it.
    bool beginEdit();
    void endEdit(bool refused) noexcept;
    // Called before anything changes the tree of ns (or makes it) and before the stamps change.
    void willChange(const std::string& ns);
    void willChangeStamps();

    // Change stamps (ChangeStamps.cpp).
    void recordChange(const std::string& ns, NormTree& tree, Node& node, uint32_t kind);
    bool getChangeStamp(
        const std::string& ns, const std::string& path, ChangeTime& time, uint32_t& kind) const;
    void setChangeStamp(
        const std::string& ns, const std::string& path, const ChangeTime& time, uint32_t kind);
    void resetChangeStamps(uint32_t kindMask, const ChangeTime* time);
    std::unique_ptr<XmpPaths> enumerateChanged(int32_t mode, const ChangeTime& time, uint32_t kindMask) const;
    // The stamp block written before "</rdf:RDF>"; empty when a stamp cannot be written.
    std::string writeChangeStamps(uint32_t format, const std::string& newline) const;
    // The stamp recorded under exactly this stamp path, or null.
    const ChangeStamp* stampUnder(const std::string& ns, const std::string& key) const;

    uint32_t features = XmpFeature::Defaults;
    ChangeClock* clock = nullptr;
    std::string about;
    TreeMap schemaTrees;
    TreeMap idTrees;
    std::map<std::string, std::map<std::string, ChangeStamp>> stamps;
    std::string packetText;

private:
    void feedParser(const char* buffer, size_t length, bool last);
    void scanByte(char byte, bool& scanEnds);
    void bufferByte(char byte, bool& scanEnds);
    void readFilter();
    void resetScan();
    void parseText();
    void readChangeStamps();

    void setNodeValue(const std::string& ns, Node& node, const std::string& value, uint32_t form);
    void createProperty(
        const std::string& ns, const std::string& path, const std::string& value, uint32_t form);
    NormTree& ensureTree(const std::string& ns);

    // What an open edit changed, noted as it changes it.
    struct EditUndo {
        bool open = false;
        uint32_t features = 0;
        // The trees touched: whether each was there, with its local prefixes as they were.
        struct Tree {
            bool existed = false;
            std::map<std::string, std::string, std::less<>> prefixes;
        };
        std::map<std::string, Tree> trees;
        EditLog log;
        bool stampsKept = false;
        std::map<std::string, std::map<std::string, ChangeStamp>> stamps;
    };
    EditUndo m_undo;

    static constexpr size_t kScanCapacity = 1024;
    static constexpr uint8_t kScanEnded = 7;

    XmpMetadata& m_owner;
    std::unique_ptr<PacketReader> m_reader;
    size_t m_readPosition = 0;
    bool m_reading = false;
    bool m_scanDone = false;
    int32_t m_newlineFilter = 0;
    uint8_t m_scanState = 0;
    int32_t m_matchIndex = -1;
    size_t m_scanLength = 0;
    std::array<char, kScanCapacity> m_scanBuffer{};
};

} // namespace XmpKit
