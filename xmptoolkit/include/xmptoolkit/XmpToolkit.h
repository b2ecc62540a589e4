#pragma once

// Process-wide start-up and shut-down of the toolkit. Every entry point starts the toolkit on
// first use; Terminate frees its tables, and a later use starts it again with the standard
// tables only (namespaces registered before are gone).

namespace XmpKit {

void Initialize();
void Terminate();
bool IsInitialized();

// Gives back to the heap what the toolkit keeps of finished documents for the next ones (a
// bounded amount); a measurement of one parse's memory calls it first.
void ReleaseSpareMemory();

} // namespace XmpKit
