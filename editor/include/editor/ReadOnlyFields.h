#pragma once

// A page of a record that cannot be saved shows the record without taking changes, and lets it
// be read: its text fields take no typing but can be selected and copied, its lists scroll,
// select and follow links, its drop-down lists open, and the buttons that would change the
// record are disabled. Shown again as usual for a record that can be saved.

#include "platform/afx.h"

void ShowFieldsReadOnly(CWnd& page, bool readOnly);
// Whether a page's command notification is a choice made in a drop-down list, which a page of
// a record that cannot be saved takes back.
bool IsChoiceInComboBox(WPARAM wParam, LPARAM lParam);
