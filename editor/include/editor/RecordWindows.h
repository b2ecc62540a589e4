#pragma once

// The open record windows of the program, by handle. A main window opens a record through
// them and closes its own before its records go; a file has at most one record window, so
// that two windows never write stale fields over each other.

#include <string>
#include <vector>

#include "platform/user.h"

class CImageData;
class CImageProperty;
class CMainFrame;

// Activates the record window that shows the record's file, from whichever main window;
// otherwise reads the record from its file and opens a new window on it.
void OpenRecordWindow(CMainFrame& frame, CImageData& record);
// Asks each modified record window the main window opened whether to save, then closes
// them all. With `mayRefuse`, a window whose save the user asked for failed stays open and
// the answer is false: the main window then keeps its records.
bool CloseRecordWindows(HWND frame, bool mayRefuse);
// The record window that shows the file at `path`, or null.
CImageProperty* FindRecordWindow(const std::string& path);
// Brings forward the record window that shows the file at `path`, unless it is `except`;
// false when there is none to bring forward.
bool ActivateRecordWindow(const std::string& path, const CImageProperty* except = nullptr);
// The record windows that a main window opened.
std::vector<CImageProperty*> RecordWindowsOf(HWND frame);

// The record windows keep themselves on the list while they exist.
void TrackRecordWindow(HWND window);
void UntrackRecordWindow(HWND window);

// Hands the shell's record requests to the record editor; the program calls it at start.
void RegisterRecordEditor();
