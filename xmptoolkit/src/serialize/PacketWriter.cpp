#include "serialize/PacketWriter.h"

#include "serialize/PacketText.h"
#include "tree/PropertyForms.h"
#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpNamespaces.h"

namespace XmpKit {
namespace {

constexpr size_t kShortValueLimit = 48;
constexpr size_t kDeclarationLineLimit = 100;

class DescriptionWriter {
public:
    DescriptionWriter(std::string& out, const NormTree& tree, const PacketStyle& style)
        : m_out(out)
        , m_tree(tree)
        , m_style(style)
        , m_pretty(style.layout == PacketLayout::Pretty)
    { }

    void write(const std::string& about)
    {
        const Element& root = m_tree.root();
        if (!FirstElementChild(root))
            return;
        // A schema read from a typed node is written as one again, so that its rdf:type stays
        // in this schema when the packet is read back.
        const Element* typeProperty = typedNodeProperty();
        const std::string nodeName = typeProperty ? typedNodeName(*typeProperty) : "rdf:Description";
        if (m_pretty)
            m_out += m_style.newline + " ";
        m_out += "<" + nodeName + " rdf:about='";
        AppendAttributeValue(m_out, about);
        m_out += "'";
        writeDeclarations();
        if (m_pretty) {
            m_out += ">" + m_style.newline;
            for (Element* property = FirstElementChild(root); property;
                 property = NextElementSibling(*property)) {
                if (property != typeProperty)
                    writeElement(*property, 0);
            }
            m_out += " </" + nodeName + ">" + m_style.newline;
            return;
        }
        bool allShort = true;
        for (Element* property = FirstElementChild(root); property;
             property = NextElementSibling(*property)) {
            if (property == typeProperty)
                continue;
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
        for (Element* property = FirstElementChild(root); property;
             property = NextElementSibling(*property)) {
            if (property != typeProperty && !isShortValue(*property))
                writeElement(*property, 0);
        }
        m_out += "</" + nodeName + ">" + m_style.newline;
    }

private:
    // The first property when it is the rdf:type a typed node of this schema gave: a plain value
    // made of the schema namespace and a name.
    const Element* typedNodeProperty() const
    {
        const Element* first = FirstElementChild(m_tree.root());
        if (!first || first->getNodeName() != "rdf:type" || !isShortValue(*first))
            return nullptr;
        const std::string value = valueOf(*first);
        const std::string& ns = m_tree.schemaNS();
        if (value.size() <= ns.size() || value.compare(0, ns.size(), ns) != 0 || prefixOfSchema().empty())
            return nullptr;
        const std::string local = value.substr(ns.size());
        if (!isAsciiName(local))
            return nullptr;
        return first;
    }

    std::string typedNodeName(const Element& typeProperty) const
    {
        return prefixOfSchema() + ":" + valueOf(typeProperty).substr(m_tree.schemaNS().size());
    }

    std::string prefixOfSchema() const
    {
        for (const auto& [prefix, uri] : m_tree.localPrefixes()) {
            if (uri == m_tree.schemaNS())
                return prefix;
        }
        return {};
    }

    static bool isAsciiName(const std::string& name)
    {
        if (name.empty())
            return false;
        for (size_t i = 0; i < name.size(); ++i) {
            const char c = name[i];
            const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
            const bool other = (c >= '0' && c <= '9') || c == '-' || c == '.';
            if (!letter && (i == 0 || !other))
                return false;
        }
        return true;
    }

    void writeDeclarations()
    {
        for (const auto& [prefix, uri] : m_tree.localPrefixes()) {
            if (prefix.empty() || uri.empty() || (prefix == "rdf" && uri == Ns::Rdf)
                || (prefix == "iX" && uri == Ns::IX))
                continue;
            if (m_pretty) {
                m_out += m_style.newline + " ";
            } else {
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
        if (element.testNodeFlags(AliasMark::IsAlias) || PropertyForm(&element) != XmpPropertyForm::Simple
            || FirstElementChild(element))
            return false;
        uint32_t flags = 0;
        GetValueFlags(element, flags);
        if (flags != 0)
            return false;
        if (const NamedNodeMap* attributes = element.getAttributes()) {
            for (size_t i = 0; i < attributes->getLength(); ++i) {
                if (attributes->item(i)->getName() != kFlagsAttribute)
                    return false;
            }
        }
        const std::string value = valueOf(element);
        // Readers fold line breaks and tabs in attribute values into spaces.
        if (HasLineBreakOrTab(value))
            return false;
        return value.size() <= kShortValueLimit || element.getNodeName() == "rdf:resource";
    }

    void writeShortAttribute(const Element& element)
    {
        m_out += " " + element.getNodeName() + "='";
        AppendAttributeValue(m_out, valueOf(element));
        m_out += "'";
    }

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
            if (m_pretty) {
                writeResourceAttribute(value);
                writeQualifierAttributes(element);
            } else {
                writeQualifierAttributes(element);
                writeResourceAttribute(value);
            }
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
        for (const Node* child = first; child; child = child->getNextSibling()) {
            if (child->getNodeType() == ELEMENT_NODE)
                writeElement(static_cast<const Element&>(*child), level + 1);
            else if (child == first)
                writeRdfValue(level + 1, value, isResource, inValue);
        }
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

PacketStyle StyleOf(uint32_t format, uint32_t newlineFlags)
{
    PacketStyle style;
    style.layout = (format & 0xFF) == 0 ? PacketLayout::Pretty : PacketLayout::Compact;
    style.newlineFlags = newlineFlags & 3;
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
