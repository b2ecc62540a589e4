#pragma once

// A page of a record that cannot be saved shows the record without taking changes: its text
// fields stay readable and selectable but take no typing, and the controls that would change
// the record (choices, buttons, item lists) are disabled. Shown again as usual for a record
// that can be saved.

class CWnd;

void ShowFieldsReadOnly(CWnd& page, bool readOnly);
