#pragma once

// A menu whose items are owner-drawn with images, in a flat look with an icon bar or a raised
// look. Each item has a record with its text and image; the handles of every such menu and
// sub-menu are kept in a process-wide list, and the images of all of them in one shared
// image list (each image followed by its lighter, shadow and disabled variants).

#include "platform/afx/CommonControls.h"
#include "platform/afx/DC.h"
#include "platform/afx/Menu.h"

#include <memory>
#include <string>
#include <vector>

// The record of one item.
struct COwnerMenuData {
    std::u16string text;
    int imageIndex = -1; // in the item's own image list
    int sharedOffset = -1; // in the shared image list
    int imageId = -1; // the resource id of its image
    UINT flags = 0; // the MF_ flags the item was appended or modified with
    UINT commandId = 0;
    bool matched = false; // used while resynchronising with the menu
    std::unique_ptr<CImageList> images; // the item's own images, when it has any

    void SetAnsiText(LPCSTR ansi);
    std::string AnsiText() const;
};

// Draws into a memory context the size of a rectangle and copies it to the target when it
// goes, so that the target sees the drawing once; a printing target is drawn on directly.
class COwnerMenuMemDC : public CDC {
public:
    COwnerMenuMemDC(CDC* target, const RECT& rect);
    ~COwnerMenuMemDC() override;
    COwnerMenuMemDC(const COwnerMenuMemDC&) = delete;
    COwnerMenuMemDC& operator=(const COwnerMenuMemDC&) = delete;

private:
    CBitmap m_bitmap;
    CBitmap* m_oldBitmap = nullptr;
    CDC* m_target = nullptr;
    CRect m_rect;
    bool m_memory = false;
};

class COwnerMenu : public CMenu {
    DECLARE_DYNAMIC(COwnerMenu)
public:
    COwnerMenu();
    ~COwnerMenu() override;

    // Unregisters this menu and its sub-menus, deletes the sub-menu objects it made and the
    // item records, then destroys the menu.
    virtual BOOL DestroyMenu();

    static BOOL IsCOwnerMenuHandle(HMENU menu);
    static BOOL IsCOwnerMenu(const CMenu* menu);

    void MeasureItem(MEASUREITEMSTRUCT* item) override;
    void DrawItem(DRAWITEMSTRUCT* item) override;
    // The WM_MENUCHAR answer for a key in `menu`.
    static LRESULT FindMnemonicItem(UINT character, UINT flags, CMenu* menu);

    BOOL LoadMenu(LPCSTR resourceName);
    BOOL LoadMenu(UINT resourceId) { return LoadMenu(MAKEINTRESOURCEA(resourceId)); }

    // An owner-drawn item (a separator without an id) with its record; `idOrPopup` is a
    // command id, or a sub-menu handle with MF_POPUP; `imageId` a bitmap resource or -1.
    BOOL AppendItem(const char16_t* text, UINT flags, UINT_PTR idOrPopup, int imageId = -1);

    // The record of an item by position; out of bounds throws the invalid-argument exception.
    COwnerMenuData* GetItemRecord(int position) const;
    int GetItemRecordCount() const { return static_cast<int>(m_items.size()); }
    HMENU GetSubMenuHandle(int index) const;
    // Whether `data` is the record of an item of this menu or of one of its sub-menus.
    bool OwnsRecord(ULONG_PTR data) const;
    int GetSubMenuCount() const { return static_cast<int>(m_subMenus.size()); }

    // 0 below Windows 4 on the old platform, 1 other NT, 2 Windows 95, 3 Windows 98, 4 ME,
    // 5 NT 4, 6 Windows 2000, 7 Windows XP; from the version answers, computed once.
    static int GetWindowsVersion();
    // Recomputes the code from the version answers now (tests change the answers).
    static int ComputeWindowsVersion();
    static BOOL IsClassicTheme();
    static void ResetClassicTheme();
    // OS code 7 with a theme other than the classic one.
    static bool IsWindowsXP();

    // Colour steps: each component moved towards white or black by a factor in (0, 1].
    static COLORREF LightenColor(COLORREF color, double factor);
    static COLORREF DarkenColor(COLORREF color, double factor);

    // Shared images: adds (or replaces, for a known command id) image `index` of `list`;
    // answers its position in the shared list.
    static int AddSharedImage(CImageList& list, int index, UINT commandId);
    static int FindSharedImage(UINT commandId);
    static bool SharedImageHasVariants(int position);
    static CImageList& SharedImages();
    static const std::vector<UINT>& SharedImageIds();
    // Drops the shared images (tests).
    static void ResetSharedImages();

    // Variants of an image, pixel by pixel: background pixels (the button face) stay.
    enum class Variant { Lighter, Shadow, Disabled };
    static HBITMAP MakeVariant(HBITMAP image, Variant variant, COLORREF disabledBackground = 0);
    // Draws a disabled image without its variant: the shape in highlight one pixel down and
    // right, then in shadow in place, over `background`.
    static void DrawEmbossed(
        CDC* dc, CImageList& list, int index, POINT at, COLORREF background, bool oldStyle);

    // Settings shared by all menus; nothing in the program changes them.
    struct Settings {
        int lookOther = 1; // 1 flat, else raised
        int lookXP = 1;
        int imageVariants = 1;
        int disabledImage = 1;
        int alignShortcuts = 1;
        int alignShortcutsFlat = 1;
        int highlightGrayed = 0;
        int iconWidth = 16;
        int iconHeight = 15;
    };
    static Settings& GetSettings();
    // Whether the active look is the flat one.
    static bool IsFlatLook();

    COLORREF m_crImageBackground = RGB(192, 192, 192);
    BOOL m_bUseImageBackground = FALSE;
    BOOL m_bOldDisabledStyle = FALSE;
    CImageList* m_pCheckImages = nullptr;
    BOOL m_bCheckImagesShared = FALSE;
    int m_nOnImage = -1;
    int m_nOffImage = -1;
    BOOL m_bImagesAreIcons = FALSE;
    BOOL m_bLoaded = FALSE;

private:
    template <class Reader> bool loadLevel(Reader& reader, int depth);
    void resynchronise();
    void alignShortcuts();
    // Loads a bitmap resource into the shared images; answers its position or -1.
    int loadItemImage(int imageId, UINT commandId);
    void drawFlat(CDC* dc, const DRAWITEMSTRUCT& item, COwnerMenuData& record);
    void drawRaised(CDC* dc, const DRAWITEMSTRUCT& item, COwnerMenuData& record);
    // The image list and index an item draws from, or false.
    bool imageOf(const COwnerMenuData& record, CImageList*& list, int& index, bool& variants) const;

    std::vector<std::unique_ptr<COwnerMenuData>> m_items;
    std::vector<HMENU> m_subMenus;
    std::vector<std::unique_ptr<COwnerMenu>> m_ownedSubMenus; // the sub-menus LoadMenu made
    std::unique_ptr<CImageList> m_ownedCheckImages;
};
