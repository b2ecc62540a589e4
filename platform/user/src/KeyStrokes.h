#pragma once

// Which window each key stroke belongs to. A key's press belongs to the top-level window that
// had the keyboard when the press was taken from the queue; its repeats, its release and the
// characters it makes belong to that window too. A dialog acts only on strokes of its own, so
// that a key held down in one window (Enter that opened a question) cannot answer the dialog
// it opened.

#include "platform/user.h"

namespace platform::user {

// Notes the owner of a key message just taken from the queue.
void noteKeyStroke(const MSG& message);
// Whether a key or character message continues a press taken by another top-level window
// than the dialog's.
bool isForeignKeyStroke(HWND dialog, const MSG& message);

} // namespace platform::user
