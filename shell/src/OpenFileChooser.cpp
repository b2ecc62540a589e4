/*
 * Asks the user for a file to open, first through the platform's portal chooser and, only where
 * that is unavailable, through CFileDialog. Both get the same owner, start folder and file types.
 */
#include "shell/OpenFileChooser.h"

#include "platform/afx.h"
#include "platform/portalchooser.h"
#include "platform/userresources.h"

namespace {

// The types offered, as a file dialog's filter text: the pictures and documents the program
// opens (in any letter case), then every file.
std::string fileTypes()
{
    const char* const patterns = "|*.jpg;*.jpeg;*.tif;*.tiff;*.pdf|";
    if (platform::user::interfaceLanguage() == platform::user::Language::Swedish)
        return std::string("Bilder och dokument") + patterns + "Alla filer|*.*||";
    return std::string("Pictures and documents") + patterns + "All files|*.*||";
}

} // namespace

bool ChooseFileToOpen(HWND owner, const std::string& start, std::string& chosen)
{
    const std::string types = fileTypes();
    std::string filterText = types;
    // CFileDialog takes the text with its bars, but portalFilters gets nulls in their place, so
    // the closing "||" becomes two nulls; types keeps the bars for the dialog below.
    for (char& c : filterText)
        if (c == '|')
            c = '\0';
    platform::controls::PortalRequest request;
    request.owner = owner;
    request.startFolder = start;
    request.filters = platform::controls::portalFilters(filterText.c_str());
    switch (platform::controls::chooseThroughPortal(request, chosen)) {
    case platform::controls::PortalAnswer::Chosen:
        return true;
    // A cancel is an answer and ends here, or the user would be asked again by the second dialog.
    case platform::controls::PortalAnswer::Cancelled:
        return false;
    case platform::controls::PortalAnswer::Unavailable:
        break;
    }
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
        types.c_str(), CWnd::FromHandle(owner));
    // Only the pointer is stored, so start has to live until DoModal returns.
    dialog.m_ofn.lpstrInitialDir = start.c_str();
    if (dialog.DoModal() != IDOK)
        return false;
    chosen = dialog.GetPathName().GetString();
    return !chosen.empty();
}
