/*
 * Checks string and bitmap resources by registering small static tables, loading from them by id
 * and unregistering them again, as no fixture cleans up here.
 */
#include <gtest/gtest.h>

#include "platform/gfx/gdi.h"
#include "platform/ui/resources.h"

namespace tessera::plat {
namespace {

TEST(UiResources, StringsAreFoundCutAndOverridden) {
    static const StringResource base[] = {{1003, "Preview"}, {1005, "No preview image"}};
    static const StringResource later[] = {{1003, "Vorschau"}};
    ASSERT_TRUE(RegisterStringTable(base, 2));
    char text[8];
    // The 8-byte buffer leaves room for 7 characters and the terminator. A null buffer of size 0
    // gives the full length, 16.
    EXPECT_EQ(LoadString(nullptr, 1005, text, sizeof text), 7);
    EXPECT_STREQ(text, "No prev");
    EXPECT_EQ(LoadString(nullptr, 1005, nullptr, 0), 16);
    EXPECT_EQ(LoadString(nullptr, 9999, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    RegisterStringTable(later, 1);
    LoadString(nullptr, 1003, text, sizeof text);
    EXPECT_STREQ(text, "Vorscha");
    // Removing the later table uncovers the earlier entry for 1003.
    UnregisterStringTable(later);
    LoadString(nullptr, 1003, text, sizeof text);
    EXPECT_STREQ(text, "Preview");
    UnregisterStringTable(base);
}

TEST(UiResources, BitmapsLoadAsNewObjects) {
    // Rows run from the top: index 1 is pixel (1, 0), index 2 is (0, 1).
    static const uint32_t pixels[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    static const BitmapResource picture{52, 2, 2, pixels};
    ASSERT_TRUE(RegisterBitmapResource(&picture));
    EXPECT_EQ(LoadBitmap(nullptr, 53), nullptr);
    HBITMAP bitmap = LoadBitmap(nullptr, 52);
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 0, 255));
    // A bitmap must be out of the context before it can be deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(bitmap));
    UnregisterBitmapResource(52);
}

}  // namespace
}  // namespace tessera::plat
