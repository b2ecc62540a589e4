#pragma once

// The record layer's use of the XMP toolkit: making, parsing and serializing metadata objects,
// numbers in properties, and questions that answer false rather than throw. Failures are
// reported on the standard output stream, never to the user.

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <string_view>

class ChangeClock;
class XmpMetadata;

// An empty object named `name` (its rdf:about text) that takes an rdf:RDF element anywhere in
// a packet; null when it cannot be made.
std::unique_ptr<XmpMetadata> MakeNewXmpMetadata(const std::string& name, ChangeClock* clock = nullptr);

// The object parsed from text[offset, offset + length); null when it does not parse or the
// range lies outside the text. The name stands until the packet's own rdf:about replaces it.
std::unique_ptr<XmpMetadata> ParseSubstring(
    const std::string& text, size_t offset, size_t length, const std::string& name);

// The packet body (format 0 pretty, any other compact); empty when serialization fails.
void SerializeToString(XmpMetadata& metadata, std::string& text, int format, int newlineFlags);

// A text made fit to hand to the toolkit's writing operations so that it reads back exactly:
// valid UTF-8 without characters XML forbids, and "&" escaped because the toolkit decodes
// character references in every value it is given.
std::string PropertyValue(const std::string& text);

// The property read as a decimal number in the C locale; 0 when it is missing or no number.
double GetDouble(const XmpMetadata& metadata, const std::string& schemaNS, const std::string& path);
// Writes the number with six decimals in the C locale ("0.250000"). Toolkit errors pass.
void SetDouble(const std::string& schemaNS, const std::string& path, double value, XmpMetadata& metadata);
// The value as SetDouble stores it and GetDouble reads it back (to six decimals).
double StoredDouble(double value);

// The top-level property names of one schema in an object, listed once: the first step of
// many MayExist questions about an object that does not change meanwhile is then a look-up
// instead of a listing of every schema. A listing the toolkit refuses holds every name.
class SchemaListing {
public:
    SchemaListing(const XmpMetadata& metadata, const std::string& schemaNS);
    bool MayHold(std::string_view name) const { return m_unlisted || m_names.count(name) != 0; }

private:
    std::set<std::string, std::less<>> m_names;
    bool m_unlisted = false;
};

// False when the path surely names nothing in the object: every step up to the first that is
// missing is a plain name, and the toolkit's listing of the level above does not hold that
// one. True when the path may name something; steps other than plain names (indexes,
// predicates, prefixes) are not judged. Asks only questions that throw nothing, so that the
// common question about a missing property costs no exception. A listing of the schema's top
// level, made of the object as it is now, answers the first step.
bool MayExist(const XmpMetadata& metadata, const std::string& schemaNS, const std::string& path,
    const SchemaListing* topLevel = nullptr);

// XmpMetadata::getForm and getContainerKind as numbers (0 simple, 1 structure, 2 array; 1 Alt,
// 2 Bag, 3 Seq); false instead of any error.
bool QueryPropertyForm(
    const XmpMetadata& metadata, const std::string& schemaNS, const std::string& path, int& form);
bool QueryContainerKind(
    const XmpMetadata& metadata, const std::string& schemaNS, const std::string& path, int& kind);
