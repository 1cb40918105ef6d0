/*
 * Checks that GDI+ objects report GdiplusNotInitialized before startup and after shutdown, and
 * work in between. It uses a plain TEST because the GdiplusTest fixture would have started GDI+
 * already.
 */
#include "platform/gdiplus/Gdiplus.h"

#include <gtest/gtest.h>

using namespace Gdiplus;

TEST(GdiplusStartupTest, ObjectsFailUntilStartedAndAfterShutdown)
{
    {
        Bitmap bitmap(4, 4);
        EXPECT_EQ(bitmap.GetLastStatus(), GdiplusNotInitialized);
        FontFamily family(L"Open Sans");
        EXPECT_EQ(family.GetLastStatus(), GdiplusNotInitialized);
    }
    GdiplusStartupInput input;
    ULONG_PTR token = 0;
    ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
    EXPECT_NE(token, 0u);
    {
        Bitmap bitmap(4, 4);
        EXPECT_EQ(bitmap.GetLastStatus(), Ok);
        Graphics graphics(&bitmap);
        EXPECT_EQ(graphics.GetLastStatus(), Ok);
    }
    GdiplusShutdown(token);
    Bitmap bitmap(4, 4);
    EXPECT_EQ(bitmap.GetLastStatus(), GdiplusNotInitialized);
    // The version is checked before the startup is counted, so this refused call needs no matching
    // shutdown.
    input.GdiplusVersion = 3;
    EXPECT_EQ(GdiplusStartup(&token, &input, nullptr), UnsupportedGdiplusVersion);
}
