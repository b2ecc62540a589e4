// Edits are all or nothing: an edit may make nodes along its path, write an alias before its
// actual or stamp a change before a later step refuses it. Rather than foresee every refusal,
// the changes an edit makes are noted as it makes them and taken back when it fails.
#include "metadata/Data.h"

namespace XmpKit {

bool Data::beginEdit()
{
    if (m_undo.open)
        return false;
    m_undo.open = true;
    m_undo.features = features;
    return true;
}

void Data::willChange(const std::string& ns)
{
    if (!m_undo.open || m_undo.trees.count(ns))
        return;
    EditUndo::Tree before;
    NormTree* schema = tree(ns);
    if (schema) {
        before.existed = true;
        before.prefixes = schema->localPrefixes();
    }
    m_undo.trees.emplace(ns, std::move(before));
    // (a tree made by the edit is dropped whole when it is refused)
    if (schema)
        schema->setEditLog(&m_undo.log);
}

void Data::willChangeStamps()
{
    if (!m_undo.open || m_undo.stampsKept)
        return;
    m_undo.stamps = stamps;
    m_undo.stampsKept = true;
}

void Data::endEdit(bool refused) noexcept
{
    for (const auto& [ns, before] : m_undo.trees) {
        if (NormTree* schema = tree(ns))
            schema->setEditLog(nullptr);
    }
    if (refused) {
        m_undo.log.undo();
        for (auto& [ns, before] : m_undo.trees) {
            const auto found = schemaTrees.find(ns);
            if (found == schemaTrees.end())
                continue;
            if (!before.existed)
                schemaTrees.erase(found);
            else if (found->second)
                found->second->restoreLocalPrefixes(std::move(before.prefixes));
        }
        features = m_undo.features;
        if (m_undo.stampsKept)
            stamps = std::move(m_undo.stamps);
    }
    m_undo.log.clear();
    m_undo.trees.clear();
    m_undo.stamps.clear();
    m_undo.stampsKept = false;
    m_undo.open = false;
}

} // namespace XmpKit
