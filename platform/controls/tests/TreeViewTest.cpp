/*
 * Checks a tree view whose owner adds children only when an item is first opened, along with
 * selection, collapsing and deletion. The fixture creates the tree, installs the owner's handler
 * on the parent and adds a single root item. Expanding an item sends a notification, and the
 * handler answers it by inserting three children through add. The same handler records selection
 * changes, which the tests compare with the clicks, keys and messages that caused them.
 */
#include "ControlTestSupport.h"

#include <cstring>
#include <string>

namespace {

constexpr int kId = 901;

class Trees : public ControlTest {
protected:
    Trees()
    {
        tree = create(WC_TREEVIEWA, "", TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
            RECT{10, 10, 310, 310}, kId);
        // As a folder chooser fills it: children only when an item first opens.
        parentState().onNotify = [this](NMHDR* n) -> LRESULT {
            auto* change = reinterpret_cast<NMTREEVIEWA*>(n);
            // TVIS_EXPANDEDONCE is set once an item has been opened, so opening it again adds
            // nothing. The new children get ten times the parent's number plus one: the root has
            // 1, its children 11 and theirs 111. Siblings share a number, and their names end in
            // the parent's, as in "Arkiv-1".
            if (n->code == TVN_ITEMEXPANDINGA && change->action == TVE_EXPAND
                && !(change->itemNew.state & TVIS_EXPANDEDONCE))
                for (const char* name : {"Arkiv", "Bilder", "Socken"})
                    add(change->itemNew.hItem,
                        (name + std::string("-") + std::to_string(change->itemNew.lParam)).c_str(),
                        change->itemNew.lParam * 10 + 1);
            if (n->code == TVN_SELCHANGEDA)
                selections.emplace_back(change->itemNew.lParam, change->action);
            return 0;
        };
        // The root comes last because add sends its message to tree, which must exist by then.
        root = add(TVI_ROOT, "/", 1);
    }
    HTREEITEM add(HTREEITEM under, const char* text, LPARAM data)
    {
        TVINSERTSTRUCTA insert;
        insert.hParent = under;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
        insert.item.pszText = const_cast<char*>(text);
        insert.item.lParam = data;
        // Claims children before there are any. This gives the item its button and lets it be
        // expanded, which is what prompts the owner to fill it.
        insert.item.cChildren = 1;
        return reinterpret_cast<HTREEITEM>(
            SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    }
    // Asks for the item that stands in the given relation to another. With TVGN_CARET the answer
    // is the selected item and the first argument doesn't matter, so tests pass nullptr.
    HTREEITEM nextOf(HTREEITEM item, WPARAM relation)
    {
        return reinterpret_cast<HTREEITEM>(
            SendMessageA(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
    }
    HWND tree = nullptr;
    HTREEITEM root = nullptr;
    std::vector<std::pair<LPARAM, UINT>> selections;
};

TEST_F(Trees, OpeningAnItemLetsTheOwnerFillItOnce)
{
    EXPECT_TRUE(SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root)));
    // The root and its three children. The count includes items hidden by a collapsed parent, so a
    // second filling would show as 7.
    EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 4);
    SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(root));
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 4) << "filled only the first time";
    HTREEITEM first = nextOf(root, TVGN_CHILD);
    char text[32] = {};
    TVITEMA item;
    // The mask limits what is fetched. The text is copied into the caller's buffer, with
    // cchTextMax as its limit.
    item.mask = TVIF_TEXT | TVIF_STATE;
    item.hItem = first;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    EXPECT_TRUE(SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_STREQ(text, "Arkiv-1");
    EXPECT_EQ(nextOf(nextOf(nextOf(first, TVGN_NEXT), TVGN_NEXT), TVGN_NEXT), nullptr) << "three children";
    EXPECT_EQ(nextOf(first, TVGN_PARENT), root);
}

TEST_F(Trees, SelectingByMouseAndKeysIsReportedWithHowItCame)
{
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(root));
    RECT row{};
    HTREEITEM second = nextOf(nextOf(root, TVGN_CHILD), TVGN_NEXT);
    std::memcpy(static_cast<void*>(&row), &second, sizeof second); // the handle goes in the rectangle
    // TRUE asks for the rectangle of the text alone, so a click five pixels inside it lands on the
    // label and not on the expand button. The answer overwrites the handle.
    ASSERT_TRUE(SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&row)));
    driver.click(tree, POINT{row.left + 5, (row.top + row.bottom) / 2});
    EXPECT_EQ(nextOf(nullptr, TVGN_CARET), second);
    driver.key(VK_RIGHT); // opens "Bilder-1"
    driver.key(VK_RIGHT); // and goes into it
    driver.key(VK_LEFT); // back to its parent
    // Four entries for five actions: the first right arrow only opens the item and leaves the
    // selection where it was. The second moves to its first child, numbered 111, and the left
    // arrow returns to 11.
    EXPECT_EQ(selections,
        (std::vector<std::pair<LPARAM, UINT>>{
            {1, TVC_UNKNOWN}, {11, TVC_BYMOUSE}, {111, TVC_BYKEYBOARD}, {11, TVC_BYKEYBOARD}}));
}

TEST_F(Trees, CollapsingMovesAHiddenSelectionAndDeletedItemsAreRefused)
{
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    HTREEITEM child = nextOf(root, TVGN_CHILD);
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(child));
    SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(root));
    // The selected child is no longer visible once its parent is closed, so the selection moves up
    // to that parent.
    EXPECT_EQ(nextOf(nullptr, TVGN_CARET), root);
    EXPECT_TRUE(SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(child)));
    // The handle now refers to a deleted item. Both messages must answer FALSE and leave the tree
    // alone, so four items less the one deleted make three.
    EXPECT_FALSE(SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(child)));
    EXPECT_FALSE(SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(child)));
    EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 3);
}

} // namespace
