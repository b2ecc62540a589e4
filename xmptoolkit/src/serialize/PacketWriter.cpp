/*
 * Turns property trees into the RDF/XML text of an XMP packet, appending everything to one string
 * that the caller owns. StyleOf fixes the layout and line break; the caller then writes the start,
 * a description for each tree and the end, in that order and with the same style. For a tree, the
 * properties are first grouped into node elements, then written as attributes or through
 * writeElement, which calls itself for fields and items and hands flagged values to writeFlagged.
 */
#include "serialize/PacketWriter.h"

#include "registry/NamespaceRegistry.h"
#include "serialize/PacketText.h"
#include "tree/PropertyForms.h"
#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpNamespaces.h"

#include <vector>

namespace XmpKit {
namespace {

// In bytes, before escaping: a value of exactly 48 bytes can still be an attribute, one of 49
// becomes an element.
constexpr size_t kShortValueLimit = 48;
constexpr size_t kDeclarationLineLimit = 100;

// Writes one tree. It keeps only references to the output, the tree and the style, so all three
// must outlive it; WriteDescription uses it as a temporary.
class DescriptionWriter {
public:
    DescriptionWriter(std::string& out, const NormTree& tree, const PacketStyle& style)
        : m_out(out)
        , m_tree(tree)
        , m_style(style)
        , m_pretty(style.layout == PacketLayout::Pretty)
    { }

    // Every node element repeats the same about value, so that a reader joins their properties
    // into one resource again.
    void write(const std::string& about)
    {
        for (const NodeElement& node : nodeElements())
            writeNode(node, about);
    }

private:
    // One node element of the schema's description: an rdf:Description, or a typed node that
    // gives the schema an rdf:type. The reader keeps a typed node's type in the tree of the
    // node's namespace, while an rdf:type property element or attribute goes to the tree of the
    // RDF namespace; so a schema's own rdf:type is written only as a typed node.
    struct NodeElement {
        std::string name = "rdf:Description";
        std::string language; // of the type; such a node holds nothing else
        std::vector<const Element*> properties;
    };

    // Keeps the tree's order, with each property joining the last node opened. Properties a,
    // rdf:type, b, where the type can be a typed node and has no language, give an rdf:Description
    // holding a and a typed node holding b.
    std::vector<NodeElement> nodeElements() const
    {
        std::vector<NodeElement> nodes(1);
        for (const Element* property = FirstElementChild(m_tree.root()); property;
             property = NextElementSibling(*property)) {
            // A fresh list for each property: typedNodes may have added some nodes before it meets
            // an item it refuses, and those must not reach the result.
            std::vector<NodeElement> typed;
            if (m_tree.schemaNS() != Ns::Rdf && property->getNodeName() == "rdf:type"
                && typedNodes(*property, typed)) {
                // Several types read back as one array, in their order, at the place of the first.
                nodes.insert(nodes.end(), typed.begin(), typed.end());
                continue;
            }
            // xml:lang is inherited by everything inside an element, so a property placed in a
            // node with a language would take on that language. A new rdf:Description keeps it
            // out.
            if (!nodes.back().language.empty())
                nodes.emplace_back();
            nodes.back().properties.push_back(property);
        }
        // The first node stays empty when the tree has no properties or begins with a typed node.
        // An rdf:Description opened later is filled at once and needs no such check.
        if (nodes.front().properties.empty() && nodes.front().name == "rdf:Description")
            nodes.erase(nodes.begin());
        return nodes;
    }

    // The typed nodes that read back as this rdf:type: one for a simple value, one per item for
    // the ordered array that several typed nodes are read into. False when a value is no name in
    // the schema's namespace or carries more than a language; then it is written as a property.
    bool typedNodes(const Element& type, std::vector<NodeElement>& nodes) const
    {
        if (PropertyForm(&type) == XmpPropertyForm::Simple)
            return typedNode(type, nodes);
        if (PropertyForm(&type) != XmpPropertyForm::Array || ArrayKind(type) != XmpContainerKind::Ordered
            || hasAttributeBesideLanguage(type))
            return false;
        size_t items = 0;
        for (const Element* item = FirstElementChild(type); item; item = NextElementSibling(*item)) {
            if (!typedNode(*item, nodes))
                return false;
            ++items;
        }
        // A lone typed node reads back as a simple value, so an array with one item must stay a
        // property to remain an array.
        return items >= 2;
    }

    // Builds the node name by swapping the namespace URI at the start of the value for its prefix:
    // with prefix p, the URI followed by Photo gives p:Photo. The list grows only on success.
    bool typedNode(const Element& type, std::vector<NodeElement>& nodes) const
    {
        if (PropertyForm(&type) != XmpPropertyForm::Simple || FirstElementChild(type)
            || hasAttributeBesideLanguage(type))
            return false;
        uint32_t flags = 0;
        GetValueFlags(type, flags);
        const std::string value = valueOf(type);
        const std::string& ns = m_tree.schemaNS();
        const std::string prefix = PrefixOf(ns);
        // The length test leaves at least one byte for the local name. Flags are refused because a
        // node name cannot carry them.
        if (flags != 0 || prefix.empty() || value.size() <= ns.size() || value.compare(0, ns.size(), ns) != 0)
            return false;
        NodeElement node;
        node.name = prefix + ":" + value.substr(ns.size());
        if (!IsXmlName(node.name))
            return false;
        if (const Attr* language = type.getAttributeNode(kLangAttribute)) {
            // An empty language on a node element sets no scope, so it would not come back.
            if (language->getValue().empty())
                return false;
            node.language = language->getValue();
        }
        nodes.push_back(std::move(node));
        return true;
    }

    static bool hasAttributeBesideLanguage(const Element& element)
    {
        if (const NamedNodeMap* attributes = element.getAttributes()) {
            for (size_t i = 0; i < attributes->getLength(); ++i) {
                const std::string& name = attributes->item(i)->getName();
                if (name != kFlagsAttribute && name != kLangAttribute)
                    return true;
            }
        }
        return false;
    }

    // The start tag takes about, language and declarations, then in the compact layout the short
    // properties, since attributes must come before the tag closes. Whatever is not short follows
    // as child elements.
    void writeNode(const NodeElement& node, const std::string& about)
    {
        if (m_pretty)
            m_out += m_style.newline + " ";
        m_out += "<" + node.name + " rdf:about='";
        AppendAttributeValue(m_out, about);
        m_out += "'";
        if (!node.language.empty()) {
            m_out += " xml:lang='";
            AppendAttributeValue(m_out, node.language);
            m_out += "'";
        }
        writeDeclarations();
        if (node.name != "rdf:Description") {
            // The schema's prefix, when no property of the tree has declared it.
            const std::string prefix = node.name.substr(0, node.name.find(':'));
            // writeDeclarations has just written the local prefixes, and declaring one twice in a
            // tag would be a duplicate attribute, which is not well-formed XML.
            if (!m_tree.localPrefixes().count(prefix)) {
                m_out += " xmlns:" + prefix + "='";
                AppendAttributeValue(m_out, m_tree.schemaNS());
                m_out += "'";
            }
        }
        if (m_pretty) {
            m_out += ">" + m_style.newline;
            for (const Element* property : node.properties)
                writeElement(*property, 0);
            m_out += " </" + node.name + ">" + m_style.newline;
            return;
        }
        // Stays true for a node without properties, such as a typed node with a language, which
        // then closes as an empty element.
        bool allShort = true;
        for (const Element* property : node.properties) {
            if (isShortValue(*property))
                writeShortAttribute(*property);
            else
                allShort = false;
        }
        if (allShort) {
            m_out += "/>" + m_style.newline;
            return;
        }
        m_out += ">";
        // The same test as in the first pass, reversed, so each property is handled by exactly one
        // of the two.
        for (const Element* property : node.properties) {
            if (!isShortValue(*property))
                writeElement(*property, 0);
        }
        m_out += "</" + node.name + ">" + m_style.newline;
    }

    // The rdf and iX prefixes are left out only when bound to their usual URIs, because
    // WritePacketStart declares those on rdf:RDF; bound to anything else, they are declared here
    // again.
    void writeDeclarations()
    {
        for (const auto& [prefix, uri] : m_tree.localPrefixes()) {
            if (prefix.empty() || uri.empty() || (prefix == "rdf" && uri == Ns::Rdf)
                || (prefix == "iX" && uri == Ns::IX))
                continue;
            if (m_pretty) {
                m_out += m_style.newline + " ";
            } else {
                // Searching for the last byte of the newline text works for LF, CR and CRLF alike.
                // With "ab", a line break and "cde" in the output, the length comes out as 3.
                const size_t lineStart = m_out.rfind(m_style.newline.back());
                const size_t lineLength
                    = lineStart == std::string::npos ? m_out.size() : m_out.size() - lineStart - 1;
                if (lineLength > kDeclarationLineLimit)
                    m_out += m_style.newline;
            }
            m_out += " xmlns:" + prefix + "='";
            AppendAttributeValue(m_out, uri);
            m_out += "'";
        }
    }

    void indent(size_t level)
    {
        if (m_pretty)
            m_out.append(level + 2, ' ');
    }

    void endLine()
    {
        if (m_pretty)
            m_out += m_style.newline;
    }

    static std::string writtenName(const Element& element)
    {
        return IsItemName(element.getNodeName()) ? std::string("rdf:li") : element.getNodeName();
    }

    void writeLanguage(const Element& element)
    {
        if (const Attr* language = element.getAttributeNode(kLangAttribute)) {
            m_out += " xml:lang='";
            AppendAttributeValue(m_out, language->getValue());
            m_out += "'";
        }
    }

    static std::string valueOf(const Element& element)
    {
        std::string value;
        uint32_t flags = 0;
        NormTree::getValue(element, value, flags);
        return value;
    }

    // A simple value the compact layout writes as an attribute of its parent.
    bool isShortValue(const Element& element) const
    {
        // An alias is not written as a property at all, and an attribute has no room for child
        // elements, so neither may pass.
        if (element.testNodeFlags(AliasMark::IsAlias) || PropertyForm(&element) != XmpPropertyForm::Simple
            || FirstElementChild(element))
            return false;
        uint32_t flags = 0;
        GetValueFlags(element, flags);
        if (flags != 0)
            return false;
        // The flags attribute is tolerated because the flags were just found to be 0. Any other, a
        // language included, needs an element to sit on.
        if (const NamedNodeMap* attributes = element.getAttributes()) {
            for (size_t i = 0; i < attributes->getLength(); ++i) {
                if (attributes->item(i)->getName() != kFlagsAttribute)
                    return false;
            }
        }
        // As an attribute the reader would take such a name for RDF syntax, not a property.
        if (isRdfSyntaxName(element.getNodeName()))
            return false;
        const std::string value = valueOf(element);
        // Readers fold line breaks and tabs in attribute values into spaces.
        if (HasLineBreakOrTab(value))
            return false;
        return value.size() <= kShortValueLimit;
    }

    static bool isRdfSyntaxName(const std::string& name)
    {
        static const char* const kNames[] = {"rdf:about", "rdf:aboutEach", "rdf:aboutEachPrefix", "rdf:bagID",
            "rdf:datatype", "rdf:ID", "rdf:nodeID", "rdf:parseType", "rdf:resource"};
        for (const char* syntax : kNames) {
            if (name == syntax)
                return true;
        }
        return false;
    }

    void writeShortAttribute(const Element& element)
    {
        m_out += " " + element.getNodeName() + "='";
        AppendAttributeValue(m_out, valueOf(element));
        m_out += "'";
    }

    // Tests in a fixed order: aliases first, so that a flagged alias is not written either, then
    // flags, then the form of the property. The level counts indentation steps and matters only in
    // the pretty layout.
    void writeElement(const Element& element, size_t level)
    {
        const std::string name = writtenName(element);
        if (element.testNodeFlags(AliasMark::IsAlias)) {
            if (m_pretty) {
                indent(level);
                m_out += "<!-- " + name + " is aliased -->" + m_style.newline;
            }
            return;
        }
        // Must come before the tag is opened, since writeFlagged writes its own indentation and
        // start tag.
        uint32_t flags = 0;
        GetValueFlags(element, flags);
        if (flags != 0) {
            writeFlagged(element, level, name, flags);
            return;
        }
        indent(level);
        m_out += "<" + name;
        writeLanguage(element);
        switch (PropertyForm(&element)) {
        case XmpPropertyForm::Simple:
            if (!element.hasChildNodes()) {
                m_out += "/>";
            } else {
                m_out += ">";
                AppendContent(m_out, valueOf(element), m_style.newlineFlags);
                m_out += "</" + name + ">";
            }
            endLine();
            return;
        case XmpPropertyForm::Structure:
            // A structure with fields a and b, both short, shrinks to a single empty element with
            // a='1' and b='2' as attributes. Array items are excepted and keep the long form.
            if (!m_pretty && !IsItemName(element.getNodeName()) && allChildrenShort(element)) {
                for (Element* field = FirstElementChild(element); field; field = NextElementSibling(*field))
                    writeShortAttribute(*field);
                m_out += "/>";
                return;
            }
            m_out += " rdf:parseType='Resource'>";
            endLine();
            for (Element* field = FirstElementChild(element); field; field = NextElementSibling(*field))
                writeElement(*field, level + 1);
            indent(level);
            m_out += "</" + name + ">";
            endLine();
            return;
        // Takes up two levels: the container one step in, the items two. Each item comes back
        // through writeElement, where writtenName makes it rdf:li.
        case XmpPropertyForm::Array: {
            const char* container = ItemName(ArrayKind(element));
            m_out += ">";
            endLine();
            indent(level + 1);
            m_out += "<" + std::string(container) + ">";
            endLine();
            for (Element* item = FirstElementChild(element); item; item = NextElementSibling(*item))
                writeElement(*item, level + 2);
            indent(level + 1);
            m_out += "</" + std::string(container) + ">";
            endLine();
            indent(level);
            m_out += "</" + name + ">";
            endLine();
            return;
        }
        case XmpPropertyForm::Other:
            m_out += "/>";
            endLine();
            return;
        }
    }

    bool allChildrenShort(const Element& element) const
    {
        for (const Node* child = element.getFirstChild(); child; child = child->getNextSibling()) {
            if (child->getNodeType() != ELEMENT_NODE || !isShortValue(static_cast<const Element&>(*child)))
                return false;
        }
        return true;
    }

    void writeResourceAttribute(const std::string& value)
    {
        m_out += " rdf:resource='";
        AppendAttributeValue(m_out, value);
        m_out += "'";
    }

    // Each qualifier must be a simple value without qualifiers of its own, since an attribute can
    // hold nothing more.
    void writeQualifierAttributes(const Element& element)
    {
        for (Element* qualifier = FirstElementChild(element); qualifier;
             qualifier = NextElementSibling(*qualifier)) {
            XMP_ASSERT(PropertyForm(qualifier) == XmpPropertyForm::Simple && !FirstElementChild(*qualifier));
            m_out += " " + qualifier->getNodeName() + "='";
            AppendAttributeValue(m_out, valueOf(*qualifier));
            m_out += "'";
        }
    }

    void writeRdfValue(size_t level, const std::string& value, bool isResource, bool inValue)
    {
        indent(level);
        if (isResource) {
            m_out += "<rdf:value";
            writeResourceAttribute(value);
            m_out += "/>";
        } else {
            m_out += "<rdf:value>";
            AppendContent(m_out, value, m_style.newlineFlags);
            m_out += "</rdf:value>";
        }
        // The in-value form keeps its line break in both layouts.
        if (inValue || m_pretty)
            m_out += m_style.newline;
    }

    // Uses one of two shapes. A plain resource becomes an empty element with its qualifiers and
    // rdf:resource as attributes; all others become a parseType Resource element with the value in
    // rdf:value and the qualifiers beside it.
    void writeFlagged(const Element& element, size_t level, const std::string& name, uint32_t flags)
    {
        const std::string value = valueOf(element);
        const bool inValue = (flags & XmpValueForm::InValue) != 0;
        const bool isXml = (flags & XmpValueForm::Xml) != 0;
        const bool isResource = (flags & XmpValueForm::Resource) != 0;
        indent(level);
        m_out += "<" + name;
        if (isResource && !inValue && !isXml) {
            writeLanguage(element);
            // The qualifiers come first in both layouts: the reader takes a property attribute
            // after rdf:resource for a value in an rdf:value element.
            writeQualifierAttributes(element);
            writeResourceAttribute(value);
            m_out += "/>";
            endLine();
            return;
        }
        writeLanguage(element);
        m_out += " rdf:parseType='Resource'>";
        endLine();
        // The value comes first when no text leads the children (an empty value).
        const Node* first = element.getFirstChild();
        const bool textLeads = first && first->getNodeType() == TEXT_NODE;
        if (!textLeads)
            writeRdfValue(level + 1, value, isResource, inValue);
        // When text leads, the value is written at that first child; otherwise it was written just
        // above. Either way it comes once, before the qualifiers, and later text nodes add
        // nothing.
        for (const Node* child = first; child; child = child->getNextSibling()) {
            if (child->getNodeType() == ELEMENT_NODE)
                writeElement(static_cast<const Element&>(*child), level + 1);
            else if (child == first)
                writeRdfValue(level + 1, value, isResource, inValue);
        }
        // The rdf:value element bears no sign of the XML flag; this marker carries it.
        if (isXml && !inValue) {
            indent(level + 1);
            m_out += "<iX:is>XML</iX:is>";
            endLine();
        }
        indent(level);
        m_out += "</" + name + ">";
        endLine();
    }

    std::string& m_out;
    const NormTree& m_tree;
    const PacketStyle& m_style;
    bool m_pretty;
};

} // namespace

// Only the low byte of format picks the layout: 0x100 still gives Pretty, 1 gives Compact. Of
// newlineFlags the low two bits count, so 5 acts as 1.
PacketStyle StyleOf(uint32_t format, uint32_t newlineFlags)
{
    PacketStyle style;
    style.layout = (format & 0xFF) == 0 ? PacketLayout::Pretty : PacketLayout::Compact;
    style.newlineFlags = newlineFlags & 3;
    // The packet's own line break avoids the character that is escaped in content: with 2, LF is
    // escaped and lines end in CR. With 3 both are escaped, and the CRLF pair ends lines.
    switch (style.newlineFlags) {
    case 2:
        style.newline = "\r";
        break;
    case 3:
        style.newline = "\r\n";
        break;
    default:
        style.newline = "\n";
    }
    return style;
}

void WritePacketStart(std::string& out, const PacketStyle& style)
{
    static const char* const kFilterWords[] = {nullptr, "CR", "LF", "CRLF"};
    // The flags index kFilterWords, so they must be at most 3, which StyleOf's mask ensures; 0 has
    // no word and is skipped here.
    if (style.newlineFlags != 0)
        out += std::string("<?adobe-xap-filters esc=\"") + kFilterWords[style.newlineFlags] + "\"?>"
            + style.newline;
    out += "<x:xmpmeta xmlns:x='adobe:ns:meta/' x:xmptk='XMP toolkit 2.9-9, framework 1.6'>" + style.newline;
    out += std::string("<rdf:RDF xmlns:rdf='") + Ns::Rdf + "' xmlns:iX='" + Ns::IX + "'>" + style.newline;
}

void WritePacketEnd(std::string& out, const PacketStyle& style)
{
    out += "</rdf:RDF>" + style.newline + "</x:xmpmeta>" + style.newline;
}

void WriteDescription(
    std::string& out, const NormTree& tree, const std::string& about, const PacketStyle& style)
{
    DescriptionWriter(out, tree, style).write(about);
}

} // namespace XmpKit
