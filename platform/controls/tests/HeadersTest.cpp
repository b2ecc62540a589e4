#include "platform/controls.h"

#include <gtest/gtest.h>

// The codes other programs' sources compare against numbers they already know.
TEST(Headers, NotificationCodesWrapRoundAsUnsigned)
{
    EXPECT_EQ(NM_CLICK, 0xFFFFFFFEu);
    EXPECT_EQ(LVN_GETDISPINFO, static_cast<UINT>(-150));
    EXPECT_EQ(HDN_ITEMCLICKA, static_cast<UINT>(-302));
    EXPECT_EQ(TBN_SAVE, static_cast<UINT>(-722));
    EXPECT_EQ(TTN_NEEDTEXT, static_cast<UINT>(-520));
    EXPECT_EQ(CDN_FOLDERCHANGE, static_cast<UINT>(-603));
}
