/*
 * Fills a drop-down list with a prompt and named codes and reads the chosen code back. Fill stores
 * each row's code as item data, where SelectedCode finds it whatever the row's text says.
 */
#include "editor/BioCodeCombo.h"

#include "records/BioCodes.h"

#include <string>

namespace bio_code_combo {

namespace {

int addEntry(CComboBox& box, const std::string& text, int code)
{
    const int index = box.AddString(text.c_str());
    if (index >= 0)
        box.SetItemData(index, static_cast<DWORD_PTR>(static_cast<intptr_t>(code)));
    return index;
}

} // namespace

void Fill(CComboBox& box, const CString& prompt, std::initializer_list<std::span<const int32_t>> lists,
    int code, bool keepUnlisted)
{
    box.ResetContent();
    int selected = addEntry(box, static_cast<LPCSTR>(prompt), kNoCode);
    const int prompted = selected;
    bool first = true;
    for (std::span<const int32_t> list : lists) {
        // A separator row carries kNoCode, so choosing it counts as choosing nothing.
        if (!first)
            addEntry(box, kSeparator, kNoCode);
        first = false;
        for (const int32_t listed : list) {
            const int index = addEntry(box, GetBioCodeName(static_cast<uint32_t>(listed)), listed);
            // The first match wins: once the selection has left the prompt, a code listed twice
            // does not move it.
            if (listed == code && selected == prompted)
                selected = index;
        }
    }
    // A code in none of the lists gets a last row of its own, so reading the box returns it
    // unchanged.
    if (keepUnlisted && selected == prompted && code != kNoCode) {
        // A code without a name shows its number.
        std::string name = code >= 0 ? GetBioCodeName(static_cast<uint32_t>(code)) : std::string();
        if (name.empty())
            name = std::to_string(code);
        selected = addEntry(box, name, code);
    }
    box.SetCurSel(selected);
}

int SelectedCode(const CComboBox& box)
{
    const int selected = box.GetCurSel();
    if (selected < 0)
        return kNoCode;
    return static_cast<int>(static_cast<intptr_t>(box.GetItemData(selected)));
}

} // namespace bio_code_combo
