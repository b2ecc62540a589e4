#pragma once

// What a property element of a normalized tree holds, read from its children and its
// "ntree:f" attribute.

#include "dom/Element.h"
#include "xmptoolkit/XmpMetadata.h"

#include <cstdint>
#include <string_view>

namespace XmpKit {

// Names compared with the names of nearly every element read or written: as views, a
// comparison looks at the lengths first. Each stands for a whole literal, so data() is a
// NUL-terminated text.
// The attribute holding an element's value flags, and the letters of the flags.
inline constexpr std::string_view kFlagsAttribute = "ntree:f";
// Element names of the array items, by container kind.
inline constexpr std::string_view kAltItem = "rdf:Alt";
inline constexpr std::string_view kBagItem = "rdf:Bag";
inline constexpr std::string_view kSeqItem = "rdf:Seq";
inline constexpr std::string_view kLangAttribute = "xml:lang";
inline constexpr std::string_view kRdfValue = "rdf:value";

// Node flags of the alias marking pass.
namespace AliasMark {
inline constexpr uint32_t IsAlias = 0x1;
inline constexpr uint32_t IsActual = 0x2;
} // namespace AliasMark

XmpPropertyForm PropertyForm(const Element* element);
// The kind of an array element; xmp_no_match for an element that is no array.
XmpContainerKind ArrayKind(const Element& element);
// The item element name of a container kind, or null for a kind outside 1 to 3.
const char* ItemName(XmpContainerKind kind);
// True when the name is one of the item names.
bool IsItemName(const XPString& name);
// The position (from 1) of an item among all children of its parent; 0 for a non-item.
size_t ItemPosition(const Element& element);
// Reads "ntree:f": false (flags 0) without the attribute.
bool GetValueFlags(const Element& element, uint32_t& flags);
// A resource value written as the attribute rdf:resource alone: its qualifiers are written as
// attributes on the same tag, so each can be no more than a plain text; the reader gives them
// the language of the tag.
bool IsResourceAttributeValue(const Node& node);
// A qualifier (element child) of such a value.
bool IsQualifierOfResourceAttribute(const Node& node);

// The first element child, or null.
Element* FirstElementChild(const Node& node);
// The next element sibling, or null.
Element* NextElementSibling(const Node& node);
// The parent when it is an element, else null.
Element* ParentElement(const Node& node);

} // namespace XmpKit
