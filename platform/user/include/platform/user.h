/*
 * Declares the calls by which a program registers classes, creates windows, pumps messages,
 * paints, and handles input, the clipboard and resources. The usual path is to register a class,
 * create a window of it, then loop over GetMessage, TranslateMessage and DispatchMessage, which
 * brings each message to the window's procedure; what that leaves unhandled goes to DefWindowProc.
 * Where a plain name stands beside one ending in A, it is an inline forwarder, and GetWindowLong
 * and SetWindowLong also narrow the result. Several calls come in pairs that must be balanced,
 * such as BeginPaint with EndPaint and OpenClipboard with CloseClipboard.
 */
#pragma once

// The window system: windows and classes, procedures and subclassing, properties, message
// queues, timers, hooks, painting and the non-client area, input, focus, activation and
// capture, under the names and with the behaviour programs written for the desktop API expect.
// Text in byte strings is UTF-8. Everything but PostMessage runs on the user-interface thread.

#include "platform/gdi.h"
#include "platform/userconstants.h"
#include "platform/usertypes.h"

// These names are integer ids carried in a string pointer, so they must not be read as text. They
// are macros because an integer-to-pointer cast is not allowed in a constexpr variable.
#define IDC_ARROW MAKEINTRESOURCEA(IDC_ARROW_ID)
#define IDC_IBEAM MAKEINTRESOURCEA(IDC_IBEAM_ID)
#define IDC_WAIT MAKEINTRESOURCEA(IDC_WAIT_ID)
#define IDC_CROSS MAKEINTRESOURCEA(IDC_CROSS_ID)
#define IDC_UPARROW MAKEINTRESOURCEA(IDC_UPARROW_ID)
#define IDC_SIZENWSE MAKEINTRESOURCEA(IDC_SIZENWSE_ID)
#define IDC_SIZENESW MAKEINTRESOURCEA(IDC_SIZENESW_ID)
#define IDC_SIZEWE MAKEINTRESOURCEA(IDC_SIZEWE_ID)
#define IDC_SIZENS MAKEINTRESOURCEA(IDC_SIZENS_ID)
#define IDC_SIZEALL MAKEINTRESOURCEA(IDC_SIZEALL_ID)
#define IDC_NO MAKEINTRESOURCEA(IDC_NO_ID)
#define IDC_HAND MAKEINTRESOURCEA(IDC_HAND_ID)
#define IDC_APPSTARTING MAKEINTRESOURCEA(IDC_APPSTARTING_ID)
#define IDC_HELP MAKEINTRESOURCEA(IDC_HELP_ID)

// Classes.
ATOM RegisterClassExA(const WNDCLASSEXA* windowClass);
ATOM RegisterClassA(const WNDCLASSA* windowClass);
inline ATOM RegisterClassEx(const WNDCLASSEXA* windowClass)
{
    return RegisterClassExA(windowClass);
}
inline ATOM RegisterClass(const WNDCLASSA* windowClass)
{
    return RegisterClassA(windowClass);
}
// Fails while a window of the class still exists, so destroy the windows first.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR className, WNDCLASSEXA* windowClass);
BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* windowClass);
inline BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASSA* windowClass)
{
    return GetClassInfoA(instance, className, windowClass);
}
// Returns the number of characters copied without the ending zero; a name longer than the buffer
// is cut.
int GetClassNameA(HWND window, LPSTR name, int size);
inline int GetClassName(HWND window, LPSTR name, int size)
{
    return GetClassNameA(window, name, size);
}
ULONG_PTR GetClassLongPtrA(HWND window, int index);
// Returns the previous value and affects the class, hence its other windows too; to change one
// window, use SetWindowLongPtr.
ULONG_PTR SetClassLongPtrA(HWND window, int index, LONG_PTR value);
inline ULONG_PTR GetClassLongPtr(HWND window, int index)
{
    return GetClassLongPtrA(window, index);
}
inline ULONG_PTR SetClassLongPtr(HWND window, int index, LONG_PTR value)
{
    return SetClassLongPtrA(window, index, value);
}

// Creation and destruction.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// For a child window, `menu` is not a menu but the child's integer id, the one GetDlgItem looks
// for. `param` reaches the procedure through the CREATESTRUCT of WM_NCCREATE and WM_CREATE, before
// this call returns.
inline HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    return CreateWindowExA(
        exStyle, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}
// Takes child and owned windows with it, so handles to them are dead afterwards too.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);

// Tree, owner and z-order.
HWND GetDesktopWindow();
// For a pop-up window this answers the owner rather than a parent; GetAncestor with GA_PARENT
// gives the real parent.
HWND GetParent(HWND window);
HWND SetParent(HWND window, HWND newParent);
HWND GetAncestor(HWND window, UINT kind);
HWND GetWindow(HWND window, UINT relation);
HWND GetTopWindow(HWND window);
HWND GetNextWindow(HWND window, UINT relation);
BOOL IsChild(HWND parent, HWND window);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM data);
BOOL EnumWindows(WNDENUMPROC proc, LPARAM data);
// Searches direct children and not deeper ones, so a control inside a nested dialog is looked up
// from that dialog.
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND window);

// Geometry.
BOOL GetWindowRect(HWND window, LPRECT rect);
// In client coordinates, so left and top are 0 and right and bottom are the width and height.
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL ClientToScreen(HWND window, LPPOINT point);
BOOL ScreenToClient(HWND window, LPPOINT point);
// A RECT can be passed as two points with `count` 2. The answer packs the shift into two words,
// horizontal low and vertical high, so 0 can also mean that the windows share an origin.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
// Works outward from a wanted client rectangle to the window rectangle, so left and top usually
// become negative when it starts at 0, 0; use the differences as the size to create.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL BringWindowToTop(HWND window);
// Tells whether the window was visible before, not whether the call succeeded.
BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);
// Returns nonzero if the window was disabled before, which is the reverse of a success flag.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
// After success the window system owns `region`; the caller must neither use nor delete it.
int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
int GetWindowRgn(HWND window, HRGN region);

// Text, longs, procedures and properties.
BOOL SetWindowTextA(HWND window, LPCSTR text);
int GetWindowTextA(HWND window, LPSTR text, int size);
int GetWindowTextLengthA(HWND window);
inline BOOL SetWindowText(HWND window, LPCSTR text)
{
    return SetWindowTextA(window, text);
}
inline int GetWindowText(HWND window, LPSTR text, int size)
{
    return GetWindowTextA(window, text, size);
}
inline int GetWindowTextLength(HWND window)
{
    return GetWindowTextLengthA(window);
}
LONG_PTR GetWindowLongPtrA(HWND window, int index);
// Returns the previous value, so 0 may mean failure or simply that the old value was 0.
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
inline LONG_PTR GetWindowLongPtr(HWND window, int index)
{
    return GetWindowLongPtrA(window, index);
}
inline LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value)
{
    return SetWindowLongPtrA(window, index, value);
}
// Keeps the low 32 bits of the value. That suits styles and ids, but a pointer or procedure
// address on a 64-bit build needs GetWindowLongPtr.
inline LONG GetWindowLong(HWND window, int index)
{
    return static_cast<LONG>(GetWindowLongPtrA(window, index));
}
// `value` is sign-extended on the way to LONG_PTR: with the WS_POPUP bit set, 0x80000000 is passed
// on as 0xFFFFFFFF80000000 on a 64-bit build.
inline LONG SetWindowLong(HWND window, int index, LONG value)
{
    return static_cast<LONG>(SetWindowLongPtrA(window, index, value));
}
// A subclass procedure passes messages on with the procedure SetWindowLongPtr returned when it was
// installed; skipping this cuts off the control's own behaviour.
LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcA(proc, window, message, wParam, lParam);
}
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}
// The window stores the handle without owning what it refers to, so the program removes the
// property and frees the data before the window is gone.
BOOL SetPropA(HWND window, LPCSTR name, HANDLE data);
HANDLE GetPropA(HWND window, LPCSTR name);
HANDLE RemovePropA(HWND window, LPCSTR name);
inline BOOL SetProp(HWND window, LPCSTR name, HANDLE data)
{
    return SetPropA(window, name, data);
}
inline HANDLE GetProp(HWND window, LPCSTR name)
{
    return GetPropA(window, name);
}
inline HANDLE RemoveProp(HWND window, LPCSTR name)
{
    return RemovePropA(window, name);
}

// Messages.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues the message and returns at once, unlike SendMessage, which waits for the procedure's
// answer. A pointer in wParam or lParam must therefore outlive the caller's stack frame.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessageA(window, message, wParam, lParam);
}
inline BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PostMessageA(window, message, wParam, lParam);
}
BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Returns 0 for WM_QUIT, a positive value for other messages and -1 on error, so a loop that tests
// for nonzero alone would keep running on an error.
BOOL GetMessageA(LPMSG message, HWND window, UINT first, UINT last);
// Returns 0 at once when nothing is waiting. `remove` decides whether the message stays queued; a
// loop that leaves it there sees the same one again.
BOOL PeekMessageA(LPMSG message, HWND window, UINT first, UINT last, UINT remove);
inline BOOL GetMessage(LPMSG message, HWND window, UINT first, UINT last)
{
    return GetMessageA(message, window, first, last);
}
inline BOOL PeekMessage(LPMSG message, HWND window, UINT first, UINT last, UINT remove)
{
    return PeekMessageA(message, window, first, last, remove);
}
// Posts a character message for a key press and leaves the key message as it is, so it belongs
// before DispatchMessage.
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageA(const MSG* message);
inline LRESULT DispatchMessage(const MSG* message)
{
    return DispatchMessageA(message);
}
BOOL WaitMessage();
DWORD GetMessagePos();
LONG GetMessageTime();
BOOL InSendMessage();
// Gives the same number for the same name, in the range 0xC000 to 0xFFFF. As it is known at run
// time, it has to be compared with `if` and cannot be a case label.
UINT RegisterWindowMessageA(LPCSTR name);
inline UINT RegisterWindowMessage(LPCSTR name)
{
    return RegisterWindowMessageA(name);
}
DWORD GetCurrentThreadId();
DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId);

// Hooks.
HHOOK SetWindowsHookExA(int kind, HOOKPROC proc, HINSTANCE instance, DWORD threadId);
inline HHOOK SetWindowsHookEx(int kind, HOOKPROC proc, HINSTANCE instance, DWORD threadId)
{
    return SetWindowsHookExA(kind, proc, instance, threadId);
}
// A hook procedure passes the event on through this and normally returns its answer; otherwise
// hooks installed earlier do not see the event.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
BOOL UnhookWindowsHookEx(HHOOK hook);

// Timers and time.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc);
// Does not take WM_TIMER messages already posted out of the queue, so a handler may still run once
// afterwards.
BOOL KillTimer(HWND window, UINT_PTR id);
// Wraps to 0 after about 49.7 days. Subtract unsigned values rather than comparing times:
// 0x00000010 - 0xFFFFFFF0 is 0x20, the correct 32 ms.
DWORD GetTickCount();
void Sleep(DWORD milliseconds);

// Painting.
HDC BeginPaint(HWND window, LPPAINTSTRUCT paint);
// Must follow each BeginPaint with the same PAINTSTRUCT, because it gives back the device context;
// do not draw through that context later.
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// A null `rect` marks the whole client area. Nothing is drawn here: areas gather until WM_PAINT,
// which UpdateWindow can bring forward.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase);
// Takes an area out of the pending update. A WM_PAINT handler that calls neither this nor
// BeginPaint leaves the area pending and keeps receiving WM_PAINT.
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL ValidateRgn(HWND window, HRGN region);
BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase);
int GetUpdateRgn(HWND window, HRGN region, BOOL erase);
BOOL UpdateWindow(HWND window);
BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags);
HDC GetDCEx(HWND window, HRGN clip, DWORD flags);
HWND WindowFromDC(HDC dc);
BOOL ScrollWindow(HWND window, int dx, int dy, const RECT* rect, const RECT* clip);

// The window's own scroll bars.
int SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw);
// Set cbSize and fMask in `info` before the call, as the mask chooses which fields are filled.
BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info);
int SetScrollPos(HWND window, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND window, int bar);
BOOL SetScrollRange(HWND window, int bar, int minPos, int maxPos, BOOL redraw);
BOOL ShowScrollBar(HWND window, int bar, BOOL show);

// Mouse, keyboard, focus, activation, capture and cursors.
HWND WindowFromPoint(POINT point);
HWND ChildWindowFromPoint(HWND parent, POINT point);
// Returns the window that had the capture before, or null. Pair it with ReleaseCapture, and expect
// WM_CAPTURECHANGED if another window takes over.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);
HWND SetFocus(HWND window);
HWND GetFocus();
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND window);
// The sign bit means the key is down, so test for a value below 0; the lowest bit is the toggle
// state of keys such as Caps Lock. It follows the messages taken from the queue, whereas
// GetAsyncKeyState reads the state at the time of the call.
SHORT GetKeyState(int key);
SHORT GetAsyncKeyState(int key);
BOOL GetCursorPos(LPPOINT point);
BOOL SetCursorPos(int x, int y);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
inline HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name)
{
    return LoadCursorA(instance, name);
}
UINT GetDoubleClickTime();
BOOL SetDoubleClickTime(UINT milliseconds);
BOOL CreateCaret(HWND window, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(LPPOINT point);
BOOL ShowCaret(HWND window);
// Hiding adds up: two calls need two ShowCaret calls before the caret appears again.
BOOL HideCaret(HWND window);

// Beeps and debugging output (kept by the display).
BOOL MessageBeep(UINT kind);
void OutputDebugStringA(LPCSTR text);
inline void OutputDebugString(LPCSTR text)
{
    OutputDebugStringA(text);
}

// Rectangles.
BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rect);
BOOL CopyRect(LPRECT dst, const RECT* src);
BOOL IsRectEmpty(const RECT* rect);
// Left and top are inside, right and bottom outside: for a rectangle from 0 to 10, x = 9 is in and
// x = 10 is not. Adjacent rectangles therefore do not both claim a point.
BOOL PtInRect(const RECT* rect, POINT point);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
BOOL InflateRect(LPRECT rect, int dx, int dy);
// Rectangles that merely share an edge do not intersect; the answer is then 0 and `dst` becomes
// empty.
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b);
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b);
BOOL EqualRect(const RECT* a, const RECT* b);

// The first argument is the low word: MAKELPARAM(10, 20) is 0x0014000A, which GET_X_LPARAM and
// GET_Y_LPARAM read back as 10 and 20.
constexpr LPARAM MAKELPARAM(WORD low, WORD high)
{
    return static_cast<LPARAM>(MAKELONG(low, high));
}
constexpr WPARAM MAKEWPARAM(WORD low, WORD high)
{
    return static_cast<WPARAM>(MAKELONG(low, high));
}
constexpr LRESULT MAKELRESULT(WORD low, WORD high)
{
    return static_cast<LRESULT>(MAKELONG(low, high));
}
// The cast to SHORT keeps the sign. A low word of 0xFFF6 gives -10, as happens left of the client
// area during capture or on a monitor left of the primary; plain LOWORD would give 65526.
constexpr int GET_X_LPARAM(LPARAM l)
{
    return static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(l)));
}
constexpr int GET_Y_LPARAM(LPARAM l)
{
    return static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(l)));
}
// Signed, since the direction is in the sign: a high word of 0x0078 is 120, away from the user,
// and 0xFF88 is -120.
constexpr SHORT GET_WHEEL_DELTA_WPARAM(WPARAM w)
{
    return static_cast<SHORT>(HIWORD(w));
}
// The low word of a wheel message holds the MK_ flags; it must be separated from the delta before
// it is compared.
constexpr WORD GET_KEYSTATE_WPARAM(WPARAM w)
{
    return LOWORD(w);
}

// Files dropped on a window.
void DragAcceptFiles(HWND window, BOOL accept);
// An `index` of 0xFFFFFFFF asks for the number of files. With a null `file` the answer is the
// length of that name without its ending zero, so a buffer needs one more.
UINT DragQueryFileA(HDROP drop, UINT index, LPSTR file, UINT size);
inline UINT DragQueryFile(HDROP drop, UINT index, LPSTR file, UINT size)
{
    return DragQueryFileA(drop, index, file, size);
}
BOOL DragQueryPoint(HDROP drop, LPPOINT point);
// Frees the drop's memory; read the names and the point before this call.
void DragFinish(HDROP drop);

// The clipboard, for text: CF_TEXT blocks hold UTF-8, ending with a zero.
constexpr UINT CF_TEXT = 1;
constexpr UINT CF_UNICODETEXT = 13;
// Fails while another window holds the clipboard open, so check the result, and close it promptly
// after success.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// On success the clipboard owns `data`, and the caller must not free it; on failure it still
// belongs to the caller. Call EmptyClipboard first, which drops the old contents and makes the
// opening window the owner.
HANDLE SetClipboardData(UINT format, HANDLE data);
// The handle stays the clipboard's. Copy the contents before CloseClipboard and do not free it.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetClipboardOwner();

// Icons and cursors: the system's own, and those of the program's resources (types "ICON"
// and "CURSOR", each the bytes of an .ico or .cur file) or of files.
constexpr WORD IDI_APPLICATION_ID = 32512;
constexpr WORD IDI_HAND_ID = 32513;
constexpr WORD IDI_QUESTION_ID = 32514;
constexpr WORD IDI_EXCLAMATION_ID = 32515;
constexpr WORD IDI_ASTERISK_ID = 32516;
#define IDI_APPLICATION MAKEINTRESOURCEA(IDI_APPLICATION_ID)
#define IDI_HAND MAKEINTRESOURCEA(IDI_HAND_ID)
// An alias of the same id, as are IDI_WARNING and IDI_INFORMATION below, so a switch over the ids
// cannot tell the two names apart.
#define IDI_ERROR IDI_HAND
#define IDI_QUESTION MAKEINTRESOURCEA(IDI_QUESTION_ID)
#define IDI_EXCLAMATION MAKEINTRESOURCEA(IDI_EXCLAMATION_ID)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ASTERISK MAKEINTRESOURCEA(IDI_ASTERISK_ID)
#define IDI_INFORMATION IDI_ASTERISK
constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_LOADFROMFILE = 0x0010;
// Matters when width or height is 0: the system's standard icon or cursor size is then used
// instead of the resource's own.
constexpr UINT LR_DEFAULTSIZE = 0x0040;
// A shared image belongs to the system and must not be destroyed by the caller; without this flag
// the caller destroys what LoadImage returned.
constexpr UINT LR_SHARED = 0x8000;
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
inline HICON LoadIcon(HINSTANCE instance, LPCSTR name)
{
    return LoadIconA(instance, name);
}
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags);
inline HANDLE LoadImage(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags)
{
    return LoadImageA(instance, name, type, width, height, flags);
}
// A bitmap resource of a module, or with no module one of the system's own bitmaps (OBM_).
constexpr UINT OBM_CHECK = 32760;
// The caller owns the bitmap and releases it with DeleteObject, after selecting it out of any
// device context.
HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name);
inline HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name)
{
    return LoadBitmapA(instance, name);
}
