#pragma once

// Process-wide start-up and shut-down of the toolkit. Every entry point starts the toolkit on
// first use; Terminate frees its tables, and a later use starts it again with the standard
// tables only (namespaces registered before are gone).

namespace XmpKit {

void Initialize();
void Terminate();
bool IsInitialized();

} // namespace XmpKit
