#pragma once

// The process-wide table of namespace prefixes and schema namespace URIs. It starts with the
// standard schemas, grows with every registration (by the program or by a parsed packet's
// declarations) and is freed by toolkit shut-down. A URI is held under at most one prefix.
//
// Parsing on several threads registers and looks up at once: the table has a lock of its own,
// held only inside these functions, which answer copies.

#include <map>
#include <string>

namespace XmpKit {

// prefix -> namespace URI, in byte order of the prefix.
using NamespaceTable = std::map<std::string, std::string>;

// Registers a namespace under its preferred prefix. A URI already present keeps its prefix;
// a prefix taken by another URI (or an empty one) becomes "<prefix>_<n>" with the first free n.
// A prefix that is no XML name, holds a colon or is "xml" or "xmlns" counts as empty.
void RegisterNamespace(const std::string& uri, const std::string& preferredPrefix);

// Takes a URI's row out again: a packet whose declarations were read leaves none behind when
// it turns out to be no XML.
void UnregisterNamespace(const std::string& uri);

// A copy of the table, built on first use.
NamespaceTable GetNamespaces();

// The URI registered under the prefix; false when none.
bool NamespaceOfPrefix(const std::string& prefix, std::string& uri);

// Builds the table with the standard rows when it does not exist.
void InitNamespaces();

// Throws xmp_bad_schema when no row holds the URI.
void RequireNamespace(const std::string& uri);

// The prefix registered for the URI, or "" when none.
std::string PrefixOf(const std::string& uri);

// "<prefix>:<local>", or the bare local name when the URI is not registered.
std::string QualifiedName(const std::string& uri, const std::string& local);

// Start-up and shut-down steps: the namespace table and then the alias tables.
void InitRegistries();
void FreeRegistries();

} // namespace XmpKit
