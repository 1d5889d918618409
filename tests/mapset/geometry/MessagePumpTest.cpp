#include <gtest/gtest.h>
#include <windows.h>

#include "mapset/UID_FeatureV1.h"

// Long conversions pump the queue; a quit request must survive for the
// program's own message loop.
TEST(DispatchPendingMessages, KeepsAQuitRequest)
{
    PostQuitMessage(7);
    DispatchPendingMessages();
    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_QUIT), message.message);
    EXPECT_EQ(7u, message.wParam);
}
