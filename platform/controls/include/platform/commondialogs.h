/*
 * Declares the Win32-style interface for modal file, colour and folder dialogs. For files and
 * colours the caller fills a parameter struct and reads the answer from that struct or the buffers
 * it points to. The folder chooser instead returns an item list, which SHGetPathFromIDListA turns
 * into a path and the caller then frees. Names without the A suffix are inline functions that
 * forward to the A versions.
 */
#pragma once

// The common dialogs: choosing a file to open or save, a folder, a colour. Each is a real
// dialog made of the layer's controls; tests answer it through the headless display's
// script like any other modal dialog. Paths are native and UTF-8.

#include "platform/commoncontrols.h"

// ---- File dialogs ----------------------------------------------------------------------

using LPOFNHOOKPROC = UINT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Each member has a default, so a plain declaration is ready to use and callers set just what they
// need. Clearing one with memset also wipes lStructSize, which then has to be set again.
struct OPENFILENAMEA {
    DWORD lStructSize = sizeof(OPENFILENAMEA);
    HWND hwndOwner = nullptr;
    HINSTANCE hInstance = nullptr;
    // Name and pattern pairs, each string ended by a null and the list by one more:
    // "Text\0*.txt\0\0". Code that copies it with strlen or strcpy keeps only the first name.
    LPCSTR lpstrFilter = nullptr;
    LPSTR lpstrCustomFilter = nullptr;
    DWORD nMaxCustFilter = 0;
    // In Win32 this counts pairs from 1, so 2 means the second name and pattern.
    DWORD nFilterIndex = 0;
    // The caller's buffer, used both ways under the Win32 contract: it holds the suggested name
    // going in and the chosen path coming out. Put a null in its first byte when there is no
    // suggestion; nMaxFile gives its size.
    LPSTR lpstrFile = nullptr;
    DWORD nMaxFile = 0;
    LPSTR lpstrFileTitle = nullptr;
    DWORD nMaxFileTitle = 0;
    LPCSTR lpstrInitialDir = nullptr;
    LPCSTR lpstrTitle = nullptr;
    DWORD Flags = 0;
    // Positions within lpstrFile in the Win32 contract: for "/home/a/b.txt" the name starts at 8
    // and the extension, after its dot, at 10. A WORD can't express a position beyond 65535.
    WORD nFileOffset = 0;
    WORD nFileExtension = 0;
    LPCSTR lpstrDefExt = nullptr;
    LPARAM lCustData = 0;
    LPOFNHOOKPROC lpfnHook = nullptr;
    LPCSTR lpTemplateName = nullptr;
    void* pvReserved = nullptr;
    DWORD dwReserved = 0;
    DWORD FlagsEx = 0;
};
using OPENFILENAME = OPENFILENAMEA;
using LPOPENFILENAMEA = OPENFILENAMEA*;
using LPOPENFILENAME = OPENFILENAMEA*;

// The header comes first, so a WM_NOTIFY handler can read lParam as an NMHDR, check the code, and
// only then cast the same pointer to this type.
struct OFNOTIFYA {
    NMHDR hdr;
    OPENFILENAMEA* lpOFN = nullptr;
    LPSTR pszFile = nullptr;
};
using OFNOTIFY = OFNOTIFYA;
using LPOFNOTIFY = OFNOTIFYA*;

// Each flag is a separate bit, so they combine with | and are tested with &.
constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
constexpr DWORD OFN_ENABLETEMPLATEHANDLE = 0x00000080;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_SHAREAWARE = 0x00004000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_NOTESTFILECREATE = 0x00010000;
constexpr DWORD OFN_NONETWORKBUTTON = 0x00020000;
constexpr DWORD OFN_NOLONGNAMES = 0x00040000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_NODEREFERENCELINKS = 0x00100000;
constexpr DWORD OFN_LONGNAMES = 0x00200000;
constexpr DWORD OFN_ENABLEINCLUDENOTIFY = 0x00400000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;
constexpr DWORD OFN_DONTADDTORECENT = 0x02000000;
constexpr DWORD OFN_FORCESHOWHIDDEN = 0x10000000;

// Unsigned subtraction wraps by definition: this is 4294966695, and the codes below count down
// from it, so CDN_FILEOK is 4294966690.
constexpr UINT CDN_FIRST = 0u - 601u;
constexpr UINT CDN_INITDONE = CDN_FIRST - 0;
constexpr UINT CDN_SELCHANGE = CDN_FIRST - 1;
constexpr UINT CDN_FOLDERCHANGE = CDN_FIRST - 2;
constexpr UINT CDN_SHAREVIOLATION = CDN_FIRST - 3;
constexpr UINT CDN_HELP = CDN_FIRST - 4;
constexpr UINT CDN_FILEOK = CDN_FIRST - 5;
constexpr UINT CDN_TYPECHANGE = CDN_FIRST - 6;
constexpr UINT CDN_INCLUDEITEM = CDN_FIRST - 7;

// Messages a hook or its owner sends to the dialog, as opposed to the CDN_ codes, which the dialog
// sends out.
constexpr UINT CDM_FIRST = WM_USER + 100;
constexpr UINT CDM_GETSPEC = CDM_FIRST + 0;
constexpr UINT CDM_GETFILEPATH = CDM_FIRST + 1;
constexpr UINT CDM_GETFOLDERPATH = CDM_FIRST + 2;
constexpr UINT CDM_GETFOLDERIDLIST = CDM_FIRST + 3;
constexpr UINT CDM_SETCONTROLTEXT = CDM_FIRST + 4;
constexpr UINT CDM_HIDECONTROL = CDM_FIRST + 5;
constexpr UINT CDM_SETDEFEXT = CDM_FIRST + 6;

// Control ids inside the file dialog.
constexpr int chx1 = 0x0410;
constexpr int pshHelp = 0x040E;
constexpr int stc1 = 0x0440;
constexpr int stc2 = 0x0441;
constexpr int stc3 = 0x0442;
constexpr int stc4 = 0x0443;
constexpr int lst1 = 0x0460;
constexpr int lst2 = 0x0461;
constexpr int cmb1 = 0x0470;
constexpr int cmb2 = 0x0471;
constexpr int edt1 = 0x0480;

// The top hex digit separates the families: 0x3003 & 0xF000 gives FNERR_FILENAMECODES.
// CDERR_GENERALCODES is 0, the same value as no error, so it serves as a base and not as a
// reportable failure.
constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;
constexpr DWORD CDERR_GENERALCODES = 0x0000;
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD CDERR_NOTEMPLATE = 0x0003;
constexpr DWORD CDERR_NOHINSTANCE = 0x0004;
constexpr DWORD CDERR_LOADSTRFAILURE = 0x0005;
constexpr DWORD CDERR_FINDRESFAILURE = 0x0006;
constexpr DWORD CDERR_LOADRESFAILURE = 0x0007;
constexpr DWORD CDERR_LOCKRESFAILURE = 0x0008;
constexpr DWORD CDERR_MEMALLOCFAILURE = 0x0009;
constexpr DWORD CDERR_MEMLOCKFAILURE = 0x000A;
constexpr DWORD CDERR_NOHOOK = 0x000B;
constexpr DWORD FNERR_FILENAMECODES = 0x3000;
constexpr DWORD FNERR_SUBCLASSFAILURE = 0x3001;
constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;
constexpr DWORD CCERR_CHOOSECOLORCODES = 0x5000;

// FALSE covers both a cancel and a failure. To tell them apart, call CommDlgExtendedError before
// this thread opens another common dialog, since only the last one is remembered.
BOOL GetOpenFileNameA(LPOPENFILENAMEA dialog);
BOOL GetSaveFileNameA(LPOPENFILENAMEA dialog);
inline BOOL GetOpenFileName(LPOPENFILENAMEA dialog)
{
    return GetOpenFileNameA(dialog);
}
inline BOOL GetSaveFileName(LPOPENFILENAMEA dialog)
{
    return GetSaveFileNameA(dialog);
}
// Why the last common dialog of this thread failed, or 0 when it was cancelled.
DWORD CommDlgExtendedError();

// ---- Colour dialog ---------------------------------------------------------------------

using LPCCHOOKPROC = UINT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

struct CHOOSECOLORA {
    DWORD lStructSize = sizeof(CHOOSECOLORA);
    HWND hwndOwner = nullptr;
    // Typed as a window handle, unlike the HINSTANCE member of the file struct, so a module handle
    // needs a cast here.
    HWND hInstance = nullptr;
    // Laid out as 0x00BBGGRR, so pure red is 0x000000FF. Win32 reads it as the starting colour
    // only with CC_RGBINIT.
    COLORREF rgbResult = 0;
    // The array belongs to the caller and must stay alive during the call; one kept between calls
    // keeps the user's custom colours.
    COLORREF* lpCustColors = nullptr; // 16 colours
    DWORD Flags = 0;
    LPARAM lCustData = 0;
    LPCCHOOKPROC lpfnHook = nullptr;
    LPCSTR lpTemplateName = nullptr;
};
using CHOOSECOLOR = CHOOSECOLORA;
using LPCHOOSECOLORA = CHOOSECOLORA*;

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;
constexpr DWORD CC_SHOWHELP = 0x00000008;
constexpr DWORD CC_ENABLEHOOK = 0x00000010;
constexpr DWORD CC_ENABLETEMPLATE = 0x00000020;
constexpr DWORD CC_SOLIDCOLOR = 0x00000080;
constexpr DWORD CC_ANYCOLOR = 0x00000100;

BOOL ChooseColorA(LPCHOOSECOLORA dialog);
inline BOOL ChooseColor(LPCHOOSECOLORA dialog)
{
    return ChooseColorA(dialog);
}

// ---- Folder chooser --------------------------------------------------------------------

// An item list names a folder: one item whose bytes are the folder's native path.
#pragma pack(push, 1)
struct SHITEMID {
    // In a shell item list this size includes its own two bytes, and an item with size 0 ends the
    // list. Byte packing makes the struct 3 bytes; normal alignment would pad it to 4.
    USHORT cb = 0;
    // Only the first byte of the data, which runs on past the struct. sizeof therefore says
    // nothing about an item's length, and copying the struct by value loses the rest.
    BYTE abID[1] = {};
};
struct ITEMIDLIST {
    SHITEMID mkid;
};
#pragma pack(pop)
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;

using BFFCALLBACK = int (*)(HWND dialog, UINT message, LPARAM lParam, LPARAM data);

struct BROWSEINFOA {
    HWND hwndOwner = nullptr;
    PCIDLIST_ABSOLUTE pidlRoot = nullptr;
    // No length goes with this buffer; Win32 expects room for MAX_PATH bytes. It receives the
    // folder's display name, not its path.
    LPSTR pszDisplayName = nullptr;
    LPCSTR lpszTitle = nullptr;
    UINT ulFlags = 0;
    // Called with the BFFM_ events; the lParam member below arrives as its last argument, which is
    // how a caller passes its own state.
    BFFCALLBACK lpfn = nullptr;
    LPARAM lParam = 0;
    int iImage = 0;
};
using BROWSEINFO = BROWSEINFOA;
using LPBROWSEINFOA = BROWSEINFOA*;

constexpr UINT BIF_RETURNONLYFSDIRS = 0x00000001;
constexpr UINT BIF_DONTGOBELOWDOMAIN = 0x00000002;
constexpr UINT BIF_STATUSTEXT = 0x00000004;
constexpr UINT BIF_RETURNFSANCESTORS = 0x00000008;
constexpr UINT BIF_EDITBOX = 0x00000010;
constexpr UINT BIF_VALIDATE = 0x00000020;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x00000040;
// Two bits, 0x50 together. A test for the pair must compare the masked value with BIF_USENEWUI,
// because a nonzero result may come from one bit alone.
constexpr UINT BIF_USENEWUI = BIF_NEWDIALOGSTYLE | BIF_EDITBOX;
constexpr UINT BIF_BROWSEINCLUDEURLS = 0x00000080;
constexpr UINT BIF_BROWSEFORCOMPUTER = 0x00001000;
constexpr UINT BIF_BROWSEFORPRINTER = 0x00002000;
constexpr UINT BIF_BROWSEINCLUDEFILES = 0x00004000;

// The three small numbers go from the dialog to the callback; those based on WM_USER go the other
// way, from the program to the dialog.
constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2;
constexpr UINT BFFM_VALIDATEFAILEDA = 3;
// The same number as CDM_GETSPEC, so its meaning depends on which dialog receives it.
constexpr UINT BFFM_SETSTATUSTEXTA = WM_USER + 100;
constexpr UINT BFFM_ENABLEOK = WM_USER + 101;
constexpr UINT BFFM_SETSELECTIONA = WM_USER + 102;
constexpr UINT BFFM_SETSELECTIONW = WM_USER + 103;
constexpr UINT BFFM_SETSTATUSTEXTW = WM_USER + 104;
constexpr UINT BFFM_SETOKTEXT = WM_USER + 105;
constexpr UINT BFFM_SETEXPANDED = WM_USER + 106;
constexpr UINT BFFM_SETSELECTION = BFFM_SETSELECTIONA;
constexpr UINT BFFM_SETSTATUSTEXT = BFFM_SETSTATUSTEXTA;

// The shell's allocator, through which item lists are freed.
struct IMalloc {
    // These three match IUnknown in shell.h, but that header includes this one, so there is no
    // inheritance and an IMalloc pointer does not convert to an IUnknown pointer. The order of the
    // virtuals fixes the call table.
    virtual HRESULT QueryInterface(const GUID& iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual void* Alloc(size_t size) = 0;
    virtual void* Realloc(void* block, size_t size) = 0;
    virtual void Free(void* block) = 0;
    virtual size_t GetSize(void* block) = 0;
    virtual int DidAlloc(void* block) = 0;
    virtual void HeapMinimize() = 0;

protected:
    // Protected and not virtual: delete through an IMalloc pointer does not compile, so holders
    // give it up with Release.
    ~IMalloc() = default;
};
using LPMALLOC = IMalloc*;

// The returned list belongs to the caller, who reads the path from it first and frees it
// afterwards. Null means no folder was chosen.
PIDLIST_ABSOLUTE SHBrowseForFolderA(LPBROWSEINFOA info);
inline PIDLIST_ABSOLUTE SHBrowseForFolder(LPBROWSEINFOA info)
{
    return SHBrowseForFolderA(info);
}
// The native path of a folder's item list, into a buffer of at least MAX_PATH bytes.
BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE list, LPSTR path);
inline BOOL SHGetPathFromIDList(PCIDLIST_ABSOLUTE list, LPSTR path)
{
    return SHGetPathFromIDListA(list, path);
}
HRESULT SHGetMalloc(LPMALLOC* allocator);
// An item list for a path (the shell's own allocation; free it through SHGetMalloc or ILFree).
PIDLIST_ABSOLUTE ILCreateFromPathA(LPCSTR path);
void ILFree(PIDLIST_ABSOLUTE list);
