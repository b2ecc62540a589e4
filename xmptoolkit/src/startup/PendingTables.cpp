// Start-up steps whose tables do not exist yet: the RDF reader's name tables and the alias
// tables. Each definition here goes away when the code that owns the table defines it.
#include "startup/StartupSteps.h"

namespace XmpKit {

void InitAliases() { }
void FreeAliases() { }

} // namespace XmpKit
