#pragma once

// Characters typed or pasted into the record window that its file cannot hold (control
// characters, U+FFFE, U+FFFF, bytes that are not UTF-8) are not kept by the record
// (StorableText.h). Before the window stores its fields, its text boxes take the texts the
// record will keep, so that what the window shows and what the record and the file hold agree,
// and the user is told once.

#include "platform/afx.h"

// Puts the kept text into every writable text box of the window, on every page, that holds
// characters its record cannot keep; true when there was any.
bool KeepOnlyStorableCharacters(HWND window);

// Does that, and when a text changed tells the user so in a short message over the window.
void KeepOnlyStorableCharactersAndTell(CWnd& window);
