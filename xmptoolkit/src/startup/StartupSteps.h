#pragma once

// The steps of toolkit start-up and shut-down that belong to other parts of the toolkit.
// Initialize runs: well-known names, registries (namespaces, then aliases), reader tables.
// Terminate runs them backwards.

namespace XmpKit {

void InitRDFTables();
void FreeRDFTables();

void InitAliases();
void FreeAliases();

} // namespace XmpKit
