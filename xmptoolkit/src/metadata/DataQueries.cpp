// The read-only queries of the data object: values, forms, container kinds, item counts,
// enumeration and node lookup.
#include "enumerate/Paths.h"
#include "metadata/Data.h"
#include "rdf/PacketReader.h"
#include "serialize/PacketWriter.h"
#include "tree/PropertyForms.h"
#include "xmptoolkit/XmpErrors.h"

namespace XmpKit {

// Answers queries on the property trees and turns those trees into packet text that is handed out
// in pieces. A query picks the tree of its namespace through tree(), resolves the path to a node
// there and judges that node by its type and form. get and lookup report absence through their
// result, while getForm, getContainerKind and count throw. serialize must run before
// readSerialization, which drains packetText from a position kept between calls. ensureTree is the
// one place here that adds a tree.
Data::Data(XmpMetadata& owner)
    : m_owner(owner)
    , m_reader(std::make_unique<PacketReader>())
{ }

// Defined here because the header only forward-declares PacketReader, and destroying the
// unique_ptr to it needs the complete type.
Data::~Data()
{
    // Trees and the document free their nodes without throwing.
}

// The tree stays owned by schemaTrees. Null means an unknown namespace, and each caller decides
// whether that is an error.
NormTree* Data::tree(const std::string& ns) const
{
    const auto found = schemaTrees.find(ns);
    return found == schemaTrees.end() ? nullptr : found->second.get();
}

bool Data::get(const std::string& ns, const std::string& path, std::string& value, uint32_t& form) const
{
    // Read without exceptions: anything that is no simple value (a missing item or property, an
    // array, a path that cannot be read) is simply not there.
    const Node* node = lookup(ns, path);
    if (!node)
        return false;
    if (node->getNodeType() == ATTRIBUTE_NODE) {
        value = static_cast<const Attr&>(*node).getValue();
        return true;
    }
    if (node->getNodeType() != ELEMENT_NODE)
        return false;
    const auto& element = static_cast<const Element&>(*node);
    if (PropertyForm(&element) != XmpPropertyForm::Simple)
        return false;
    return NormTree::getValue(element, value, form);
}

XmpPropertyForm Data::getForm(const std::string& ns, const std::string& path) const
{
    NormTree* schema = tree(ns);
    if (!schema)
        throw xmp_bad_schema();
    Node* node = schema->evaluate(false, path, false);
    if (!node)
        throw xmp_no_match(path);
    if (node->getNodeType() == ATTRIBUTE_NODE)
        return XmpPropertyForm::Simple;
    if (node->getNodeType() != ELEMENT_NODE)
        return XmpPropertyForm::Other;
    return PropertyForm(static_cast<Element*>(node));
}

XmpContainerKind Data::getContainerKind(const std::string& ns, const std::string& path) const
{
    NormTree* schema = tree(ns);
    if (!schema)
        throw xmp_bad_schema();
    Node* node = schema->evaluate(false, path, false);
    if (!node || node->getNodeType() != ELEMENT_NODE)
        throw xmp_no_match(path);
    // Anything but an array is answered with the path, thrown once.
    const Node* first = node->getFirstChild();
    // The first child decides: an element with no children, or one starting with text or a field,
    // is no array here.
    if (!first || first->getNodeType() != ELEMENT_NODE || !IsItemName(first->getNodeName()))
        throw xmp_no_match(path);
    return ArrayKind(static_cast<Element&>(*node));
}

int32_t Data::count(const std::string& ns, const std::string& path) const
{
    // The path ends in '*' yet must evaluate to the array element itself, whose element children
    // are then counted.
    if (path.empty() || path.back() != '*')
        throw xmp_bad_path();
    NormTree* schema = tree(ns);
    if (!schema)
        throw xmp_bad_schema();
    Node* node = schema->evaluate(false, path, false);
    if (!node || node->getNodeType() != ELEMENT_NODE
        || PropertyForm(static_cast<Element*>(node)) != XmpPropertyForm::Array)
        throw xmp_bad_path();
    return static_cast<int32_t>(countElementChildren(node));
}

std::unique_ptr<XmpPaths> Data::enumerate(
    const std::string* ns, const std::string* path, int32_t levels) const
{
    if (ns) {
        NormTree* schema = tree(*ns);
        if (!schema)
            throw xmp_bad_schema();
        auto list = std::make_unique<Paths>();
        Element* start = nullptr;
        if (path && *path != "/") {
            Node* node = schema->find(*path, false);
            if (!node || node->getNodeType() != ELEMENT_NODE)
                throw xmp_bad_path();
            start = static_cast<Element*>(node);
        }
        EnumerateTree(*schema, start, *list, levels);
        return list;
    }
    // With no schema at all the result is null, not an empty list, so callers must test it before
    // use.
    if (schemaTrees.empty())
        return nullptr;
    auto list = std::make_unique<Paths>();
    for (const auto& [schemaNS, schema] : schemaTrees) {
        Element* start = nullptr;
        // Without a namespace the path is resolved in every tree, and one schema where it selects
        // no element fails the whole call.
        if (path) {
            Node* node = schema->find(*path, false);
            if (!node || node->getNodeType() != ELEMENT_NODE)
                throw xmp_bad_path();
            start = static_cast<Element*>(node);
        }
        EnumerateTree(*schema, start, *list, levels);
    }
    return list;
}

Node* Data::findNode(bool strict, const std::string& ns, const std::string& path, bool createSchema)
{
    if (NormTree* schema = tree(ns))
        return schema->evaluate(strict, path, false);
    // createSchema wins over strict: the tree is made and null returned, since a new tree holds no
    // node to find.
    if (createSchema) {
        ensureTree(ns);
        return nullptr;
    }
    if (strict)
        throw xmp_bad_schema();
    return nullptr;
}

Node* Data::lookup(const std::string& ns, const std::string& path) const
{
    NormTree* schema = tree(ns);
    return schema ? schema->lookup(path) : nullptr;
}

NormTree& Data::ensureTree(const std::string& ns)
{
    // Must come before the map lookup below: operator[] adds the entry, and the undo notes need to
    // know whether the tree existed.
    willChange(ns);
    auto& slot = schemaTrees[ns];
    if (!slot)
        slot = NormTree::create(ns);
    return *slot;
}

bool Data::stampPath(const std::string& ns, const std::string& path, std::string& result) const
{
    NormTree* schema = tree(ns);
    if (!schema)
        return false;
    Node* node = schema->find(path, false);
    if (!node || node->getNodeType() != ELEMENT_NODE)
        return false;
    // The key must be built just as recordChange builds it, or recorded stamps would not be found.
    // An item inside nested arrays thus shares the stamp of the outermost one.
    Element* array = schema->topArrayAncestor(*node);
    result = schema->pathOf({}, array ? array : node);
    return true;
}

size_t Data::serialize(uint32_t format, uint32_t newlineFlags)
{
    // The next read starts again at the first byte. The old text goes first and the new one is
    // moved in only when complete, so a writer that throws leaves packetText empty.
    m_reading = false;
    packetText.clear();
    const PacketStyle style = StyleOf(format, newlineFlags);
    std::string body;
    WritePacketStart(body, style);
    for (const auto& [ns, schema] : schemaTrees)
        WriteDescription(body, *schema, about, style);
    body += writeChangeStamps(format, style.newline);
    WritePacketEnd(body, style);
    packetText = std::move(body);
    return packetText.size();
}

size_t Data::readSerialization(char* buffer, size_t capacity)
{
    XMP_ASSERT(buffer && capacity > 0);
    if (!m_reading) {
        m_reading = true;
        m_readPosition = 0;
    }
    // The end is reported by a separate call returning 0, which also drops the text. Ten bytes
    // read with capacity 4 give 4, 4, 2, then 0.
    if (m_readPosition >= packetText.size()) {
        packetText.clear();
        m_readPosition = 0;
        return 0;
    }
    const size_t count = std::min(capacity, packetText.size() - m_readPosition);
    // Copies raw bytes without a terminating null, so the caller must rely on the returned count.
    packetText.copy(buffer, count, m_readPosition);
    m_readPosition += count;
    return count;
}

} // namespace XmpKit
