#pragma once

// How the record window's pages tell of the user's changes.

#include <cstdint>

class CWnd;

// Marks the page's record as changed; the first change after a load is told to the record
// window, the parent of the sheet that holds the page.
void NoteRecordChange(CWnd& page, bool& modified);

// Orders changes of one field made on two pages (the object information, on the Basic and
// the Bio page): a later change has a greater stamp. User-interface thread only.
uint64_t NextChangeStamp();
