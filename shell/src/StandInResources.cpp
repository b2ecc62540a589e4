/*
 * Registers the program's strings, menu and shortcut keys from a text script, and its icons from
 * the set that standInIcons returns. The numbers in the script are the ids of the strings, menu
 * and commands.
 */
#include "shell/StandInResources.h"

#include "platform/resources.h"
#include "platform/userresources.h"

platform::gdi::ResourceSet standInIcons();

namespace {

// In a raw string \t and \n reach the script's reader as two characters each, not as a tab or a
// line break. The shortcut shown in a menu item is only text; the key itself comes from the
// accelerators block, so both must name the same id, as "&Open Folder..." and "O" do with 32772.
// The Swedish strings reuse the ids of the English ones: 10002 is "List" and "Lista".
constexpr const char* kScript = R"krs(
strings
  128 "Kavel"
  155 "TIFF:"
  156 "%d Bytes"
  157 "%d x %d"
  158 "Extracting image information..."
  160 "%d KB"
  162 "&Close"
  163 "(None)"
  164 "Folders:"
  165 "JPEG:"
  166 "PDF:"
  10000 "Kavel"
  10002 "List"
  10003 "Thumbnails 256x256"
  10004 "Thumbnails 128x128"
  10005 "Thumbnails 96x96"
  10006 "Thumbnails 48x48"
  10007 "Thumbnails 32x32"
  10008 "Preview"
  10009 "Search Results"
  10101 "Filename"
  10102 "File Type"
  10103 "Date"
  10104 "Dimensions"
  10105 "Size"
  10106 "Origin"
  10107 "Parish"
  10108 "Information"
  12002 "Do you want save changes ?"
  57344 "Kavel"
  57345 "Ready"
  57636 "Find the specified text\nFind"
  57665 "Quit the application; prompts to save documents\nExit"
  59137 "CAP"
  59138 "NUM"
  59139 "SCRL"
end
menu 128
  popup "&File"
    item "&New Window\tCTRL+ N" 57613
    item "&Open Folder...\tCTRL+O" 32772
    item "Open File..." 32782
    separator
    item "&Preferences..." 32774
    separator
    item "Recent File" 57616 grayed
    separator
    item "E&xit" 57665
  end
  popup "&Edit"
    item "&Undo\tCtrl+Z" 57643 grayed
    separator
    item "Cu&t\tCtrl+X" 57635 grayed
    item "&Copy\tCtrl+C" 57634 grayed
    item "&Paste\tCtrl+V" 57637 grayed
    separator
    item "&Find...\tCTRL+F" 57636
    item "Find &Any...\tF3" 32780
  end
  popup "&View"
    item "&Toolbar" 59392
    item "&Status Bar" 59393
  end
  popup "&Help"
    item "&About Kavel..." 57664
  end
end
accelerators 128
  "N" 57613 ctrl
  "O" 32772 ctrl
  "F" 57636 ctrl
  F3 32780
end
language sv
strings
  10002 "Lista"
  10003 "Miniatyrer 256x256"
  10004 "Miniatyrer 128x128"
  10005 "Miniatyrer 96x96"
  10006 "Miniatyrer 48x48"
  10007 "Miniatyrer 32x32"
  10008 "Förhandsvisning"
  10009 "Sök resultat"
  10101 "Filnamn"
  10102 "Filtyp"
  10103 "Datum"
  10104 "Dimensioner"
  10105 "Storlek"
  10106 "Ursprung"
  10107 "Församling"
  10108 "Information"
  12002 "Vill du spara ändringarna?"
end
)krs";

} // namespace

void registerStandInResources()
{
    platform::user::addResourceScript(kScript);
    // The initializer of a local static runs on the first call only, even when threads race to it,
    // so the icons are registered once, while the script is passed on at each call.
    static const bool iconsAdded = [] {
        platform::gdi::registerResources(standInIcons());
        return true;
    }();
    (void)iconsAdded;
}
