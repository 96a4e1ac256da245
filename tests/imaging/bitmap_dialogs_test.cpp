// The bitmap file dialogs over the scripted open and save dialogs and message boxes.
#include "imaging/bitmap_dialogs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "imaging/bitmap_file.h"
#include "imaging/raster_image.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"
#include "support/bitmap_builder.h"

namespace tessera {
namespace {

namespace fs = std::filesystem;

// Fixture for the dialog tests: it starts from a reset driver and a fresh folder holding two
// identical good bitmaps, one without an extension, and a four-byte file that is no bitmap. A test
// queues the dialog's answer with DriverAddEvent first, because the dialog call returns only after
// it has been answered, and then reads back what was shown through DriverRecordsOf. Tests that
// load an image destroy it themselves.
class BitmapDialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::DriverReset();
        // Process id and test name keep test processes running side by side out of one another's
        // folders. A folder left by an earlier process with the same id is removed before the new
        // one is made.
        folder_ = fs::temp_directory_path() /
                  ("tessera-bmpdlg-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        testing::BmpLayout layout;
        layout.width = 3;
        layout.height = 2;
        layout.rows = {{0x112233, 0x445566, 0x778899}, {0xAABBCC, 0xDDEEFF, 0x000000}};
        testing::WriteWholeFile(File("good.bmp"), testing::BuildBmp(layout));
        testing::WriteWholeFile(File("noext"), testing::BuildBmp(layout));
        // The second byte breaks the "BM" mark, so the load fails on the format and not on opening
        // the file.
        testing::WriteWholeFile(File("bad.bmp"), {'B', 'X', 0, 0});
    }
    void TearDown() override {
        plat::DriverReset();
        fs::remove_all(folder_);
    }
    std::string File(const std::string& name) const { return (folder_ / name).string(); }
    fs::path folder_;
};

TEST_F(BitmapDialogs, LoadsTheChosenFile) {
    plat::DriverAddEvent(plat::EventFile(File("good.bmp")));
    RasterImage* image = nullptr;
    char path[kBitmapPathBytes] = {};
    // The grey host mode turns the loaded picture into a kModeGray image, and the chosen path
    // comes back in the caller's buffer.
    ASSERT_EQ(AskAndLoadBitmapFile(&image, path, kHostModeGray, nullptr), 1);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->mode, kModeGray);
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(std::string(path), File("good.bmp"));
    const auto opens = plat::DriverRecordsOf(plat::RecordKind::OpenFile);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].caption, BitmapDialogText(kTextOpenTitle));
    EXPECT_EQ(opens[0].value, 0x1806);
    EXPECT_TRUE(plat::DriverRecordsOf(plat::RecordKind::MessageBox).empty());
    DestroyRasterImage(image);
}

TEST_F(BitmapDialogs, OpeningKeepsANameWithoutExtension) {
    plat::DriverAddEvent(plat::EventFile(File("noext")));
    RasterImage* image = nullptr;
    char path[kBitmapPathBytes] = {};
    ASSERT_EQ(AskAndLoadBitmapFile(&image, path, kHostModeRgb, nullptr), 1);
    // Opening returns the name exactly as chosen. Saving differs: there "saved" becomes
    // "saved.bmp".
    EXPECT_EQ(std::string(path), File("noext"));
    DestroyRasterImage(image);
}

TEST_F(BitmapDialogs, StartsInTheFolderOfTheStoredPath) {
    plat::DriverAddEvent(plat::EventFile(""));
    RasterImage* image = nullptr;
    char path[kBitmapPathBytes] = {};
    std::strcpy(path, File("good.bmp").c_str());
    // The result 0 does not matter for the folder check, since the driver records the open dialog
    // even when nothing is loaded. The recorded line must hold the folder of the stored path,
    // without the file name or a closing separator.
    EXPECT_EQ(AskAndLoadBitmapFile(&image, path, kHostModeRgb, nullptr), 0);
    const auto opens = plat::DriverRecordsOf(plat::RecordKind::OpenFile);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_NE(opens[0].line.find("dir=\"" + folder_.string() + "\""), std::string::npos)
        << opens[0].line;
}

TEST_F(BitmapDialogs, CancelledDialogsGiveZeroWithoutMessages) {
    plat::DriverAddEvent(plat::EventFile(""));
    RasterImage* image = nullptr;
    char path[kBitmapPathBytes] = {};
    EXPECT_EQ(AskAndLoadBitmapFile(&image, path, kHostModeRgb, nullptr), 0);
    EXPECT_EQ(image, nullptr);
    uint8_t pixels[16] = {};
    plat::DriverAddEvent(plat::EventFile(""));
    EXPECT_EQ(AskAndSaveBitmapFile(pixels, 2, 2, kHostModeRgb, nullptr), 0);
    // Covers both calls above: neither the open nor the save may put up a message box when it is
    // cancelled.
    EXPECT_TRUE(plat::DriverRecordsOf(plat::RecordKind::MessageBox).empty());
}

TEST_F(BitmapDialogs, AFailedLoadIsReported) {
    plat::DriverAddEvent(plat::EventFile(File("bad.bmp")));
    RasterImage* image = nullptr;
    char path[kBitmapPathBytes] = {};
    EXPECT_EQ(AskAndLoadBitmapFile(&image, path, kHostModeRgb, nullptr), 0);
    EXPECT_EQ(image, nullptr);
    const auto boxes = plat::DriverRecordsOf(plat::RecordKind::MessageBox);
    // Exactly one box is expected, and its text must carry both the path and the reason.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, BitmapDialogText(kTextErrorCaption));
    EXPECT_EQ(boxes[0].value, static_cast<int64_t>(plat::MB_ICONEXCLAMATION));
    EXPECT_NE(boxes[0].text.find(File("bad.bmp")), std::string::npos);
    EXPECT_NE(boxes[0].text.find("not a bitmap"), std::string::npos);
}

TEST_F(BitmapDialogs, SavesWithTheDefaultExtension) {
    // Two rows of 8 bytes: 2 pixels of 3 bytes make 6, rounded up to a multiple of four. The
    // largest value is 15 * 11 = 165, so the 16 bytes are distinct.
    uint8_t pixels[2 * 8];
    for (int i = 0; i < 16; ++i) pixels[i] = static_cast<uint8_t>(i * 11);
    plat::DriverAddEvent(plat::EventFile(File("saved")));
    ASSERT_EQ(AskAndSaveBitmapFile(pixels, 2, 2, kHostModeRgb, nullptr), 1);
    RasterImage* back = nullptr;
    ASSERT_EQ(LoadBitmapFile(File("saved.bmp").c_str(), &back, kHostModeRgb), kBitmapOk);
    // Compares 6 bytes a row and leaves out the 2 padding bytes, which hold no pixel.
    EXPECT_EQ(0, std::memcmp(back->pixels, pixels, 6));
    EXPECT_EQ(0, std::memcmp(back->pixels + 8, pixels + 8, 6));
    DestroyRasterImage(back);
    const auto saves = plat::DriverRecordsOf(plat::RecordKind::SaveFile);
    // Must be read before the second save below, which would add a record of its own.
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].caption, BitmapDialogText(kTextSaveTitle));
    EXPECT_EQ(saves[0].value, 0x806);
    // A grey host saves grey with its palette.
    plat::DriverAddEvent(plat::EventFile(File("grey.bmp")));
    ASSERT_EQ(AskAndSaveBitmapFile(pixels, 4, 2, kHostModeGray, nullptr), 1);
    // 54 header bytes plus 256 palette entries of 4 bytes give 1078, and two rows of 4 grey pixels
    // need no padding and add 8.
    EXPECT_EQ(fs::file_size(File("grey.bmp")), 1078u + 8u);
}

TEST_F(BitmapDialogs, AFailedSaveGivesZero) {
    uint8_t pixels[16] = {};
    // The folders in this path do not exist, so the file cannot be created.
    plat::DriverAddEvent(plat::EventFile(File("missing/folder/x.bmp")));
    EXPECT_EQ(AskAndSaveBitmapFile(pixels, 2, 2, kHostModeRgb, nullptr), 0);
    plat::DriverAddEvent(plat::EventFile(File("y.bmp")));
    // The queued path could be written, so the zero result comes from the width of 0.
    EXPECT_EQ(AskAndSaveBitmapFile(pixels, 0, 2, kHostModeRgb, nullptr), 0);  // no image
    EXPECT_FALSE(fs::exists(File("y.bmp")));
}

TEST_F(BitmapDialogs, ErrorTextsByCode) {
    // Codes 2 and 6 share one text, and the unlisted code 9 falls back to text 0. Each of these
    // texts must contain "%s", because replace would throw on a position that find did not find.
    const struct {
        int32_t code;
        int32_t text;
    } cases[] = {{2, kTextNotBitmap},  {6, kTextNotBitmap}, {3, kTextReadWriteError},
                 {4, kTextCannotOpen}, {5, kTextNoMemory},  {9, 0}};
    for (const auto& c : cases) {
        // Clears the box of the previous case, so the count of one below belongs to this code.
        plat::DriverReset();
        ReportBitmapFileError(nullptr, "P", c.code);
        const auto boxes = plat::DriverRecordsOf(plat::RecordKind::MessageBox);
        ASSERT_EQ(boxes.size(), 1u) << c.code;
        std::string want = BitmapDialogText(c.text);
        want.replace(want.find("%s"), 2, "P");
        EXPECT_EQ(boxes[0].text, want) << c.code;
    }
    plat::DriverReset();
    // Code 0 reports nothing, so a caller may pass a result on without testing it first.
    ReportBitmapFileError(nullptr, "P", 0);
    EXPECT_TRUE(plat::DriverRecordsOf(plat::RecordKind::MessageBox).empty());
}

TEST_F(BitmapDialogs, LoadingRestoresTheCursor) {
    plat::HCURSOR arrow = plat::LoadCursor(nullptr, plat::IDC_ARROW);
    plat::SetCursor(arrow);
    RasterImage* image = nullptr;
    ASSERT_EQ(LoadBitmapFile(File("good.bmp").c_str(), &image, kHostModeRgb), kBitmapOk);
    EXPECT_EQ(plat::GetCursor(), arrow);
    DestroyRasterImage(image);
    // The failing load returns by another way than the good one and has to put the arrow back as
    // well.
    EXPECT_EQ(LoadBitmapFile(File("bad.bmp").c_str(), &image, kHostModeRgb), kBitmapBadFormat);
    EXPECT_EQ(plat::GetCursor(), arrow);
}

// Either kind of slash separates, and the last one in the path decides. The separator itself goes
// to neither part.
TEST(SplitDirectory, CutsAtTheLastSeparator) {
    char directory[32];
    const char* name = nullptr;
    ASSERT_NE(SplitDirectory("a/b\\c.bmp", directory, 32, &name), nullptr);
    EXPECT_STREQ(directory, "a/b");
    EXPECT_STREQ(name, "c.bmp");
    ASSERT_NE(SplitDirectory("/x/", directory, 32, &name), nullptr);
    EXPECT_STREQ(directory, "/x");
    EXPECT_STREQ(name, "");
    // Without a separator the directory receives the whole text and the name points at the start
    // of the input, which is why the pointers are compared and not the characters.
    const char* whole = "plain.bmp";
    ASSERT_NE(SplitDirectory(whole, directory, 32, &name), nullptr);
    EXPECT_STREQ(directory, "plain.bmp");
    EXPECT_EQ(name, whole);
    // The directory part has 29 characters and the buffer 8. The call returns null and leaves an
    // empty string, not a cut-off path.
    EXPECT_EQ(SplitDirectory("a-path-longer-than-the-buffer/x.bmp", directory, 8, &name), nullptr);
    EXPECT_STREQ(directory, "");
}

}  // namespace
}  // namespace tessera
