#pragma once

// The code box of the event and relation dialogs: a prompt entry, the code lists with their
// names, and the entry that holds a given code selected.

#include "platform/afx.h"

#include <cstdint>
#include <initializer_list>
#include <span>

namespace bio_code_combo {

// What the prompt and the separator carry instead of a code.
constexpr int kNoCode = -1;
constexpr const char* kSeparator = "--------------------";

// Fills the box: the prompt, then each list, a separator between two lists. The entry whose
// code is `code` is selected, else the prompt. With `keepUnlisted`, a code that no list offers
// (an item's code read from a file) gets an entry of its own at the end and is selected, so
// that an OK that changes only a text keeps it.
void Fill(CComboBox& box, const CString& prompt, std::initializer_list<std::span<const int32_t>> lists,
    int code, bool keepUnlisted);

// The code of the selected entry; kNoCode for the prompt, the separator or no selection.
int SelectedCode(const CComboBox& box);

} // namespace bio_code_combo
