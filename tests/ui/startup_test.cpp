// Library start-up and shut-down: the colour context file, message 175, the help path and
// the window classes, with nothing left behind.
#include "ui/startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/memory.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"
#include "ui/colour_context.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_services.h"

namespace tessera {
namespace {

namespace fs = std::filesystem;

// The path climbs from the samples directory to its sibling ui/data, so the tests run against the
// real data file and not a copy of their own.
const fs::path kShippedFile =
    fs::path(TESSERA_SAMPLES_DIR) / ".." / "ui" / "data" / kColourContextFile;

class Startup : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::ResetWindowSystem();
        plat::DriverReset();
        // The folder name includes the test's name, so tests run side by side as separate
        // processes do not share a folder. Removing it first clears what an interrupted run may
        // have left.
        folder_ = fs::temp_directory_path() /
                  ("tessera-startup-" +
                   std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // The variable has to be set before InitLibrary runs. The final 1 replaces a value already
        // present in the environment.
        setenv("TESSERA_DATA_DIR", folder_.c_str(), 1);
    }
    void TearDown() override {
        // ExitLibrary comes first, while the window system and the data folder still exist. It
        // also runs after a test stopped at an ASSERT, so a started library does not leak into the
        // next test.
        ExitLibrary();
        unsetenv("TESSERA_DATA_DIR");
        fs::remove_all(folder_);
        plat::ResetWindowSystem();
        plat::DriverReset();
    }
    // SetUp leaves the folder empty, so a test that omits this call exercises the missing-file
    // path.
    void ShipColourContext() {
        fs::copy_file(kShippedFile, folder_ / kColourContextFile,
                      fs::copy_options::overwrite_existing);
    }
    fs::path folder_;
};

TEST_F(Startup, LoadsWithTheShippedFileAndLeavesNothingAtExit) {
    ShipColourContext();
    // Both baselines are taken after the file is copied and before the library starts, so the
    // differences below belong to InitLibrary and ExitLibrary.
    const int64_t live = memtest::LiveBlocks();
    const int classes = plat::RegisteredClassCount();
    ASSERT_NE(InitLibrary(), 0);
    EXPECT_TRUE(LibraryInitialised());
    EXPECT_FALSE(LibraryRefused());
    ASSERT_NE(LibraryColorContext(), nullptr);
    EXPECT_EQ(LibraryColorContext()->kind, 5);
    EXPECT_EQ(LibraryColorContext()->setup.gamma100, 220);
    EXPECT_EQ(plat::RegisteredClassCount(), classes + 3);
    plat::WNDCLASS info;
    EXPECT_NE(plat::GetClassInfo(LibraryModule(), kPreviewClass, &info), 0);
    EXPECT_NE(plat::GetClassInfo(LibraryModule(), kSliderClass, &info), 0);
    EXPECT_NE(plat::GetClassInfo(LibraryModule(), kNumberFieldClass, &info), 0);
    // The help path: help directory, text 1120 and the suffix, with no separator added.
    EXPECT_EQ(std::string(LibraryHelpPath()),
              folder_.string() + "/" + LoadText(kTextHelpFile) + ".hlp");
    EXPECT_TRUE(plat::DriverRecordsOf(plat::RecordKind::MessageBox).empty());

    // The exit is called here, ahead of the one in TearDown, because the counts can be compared
    // with the baselines just while the test is still running.
    ExitLibrary();
    EXPECT_FALSE(LibraryInitialised());
    EXPECT_EQ(LibraryColorContext(), nullptr);
    EXPECT_EQ(plat::RegisteredClassCount(), classes);
    EXPECT_EQ(memtest::LiveBlocks(), live);
}

TEST_F(Startup, MissingColourContextRefusesTheLoadWithMessage175) {
    // The library is never exited before the final checks, so a refused load has to release its
    // own memory and window classes.
    const int64_t live = memtest::LiveBlocks();
    const int classes = plat::RegisteredClassCount();
    EXPECT_EQ(InitLibrary(), 0);
    EXPECT_TRUE(LibraryRefused());
    EXPECT_FALSE(LibraryInitialised());
    EXPECT_EQ(LibraryColorContext(), nullptr);
    EXPECT_EQ(plat::RegisteredClassCount(), classes);
    const auto boxes = plat::DriverRecordsOf(plat::RecordKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(LoadText(kTextNoColourContext)), std::string::npos);
    EXPECT_NE(boxes[0].text.find("5175"), std::string::npos);
    EXPECT_EQ(memtest::LiveBlocks(), live);
}

TEST_F(Startup, DamagedColourContextRefusesTheLoad) {
    for (const char* content :
         {"", "not a colour context\nkind 5\n", "tessera colour context 2\n"}) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // InitLibrary reads it, and opening it truncates the previous content. The three contents
        // are an empty file, a wrong first line, and the right heading with 2 in place of 1.
        std::ofstream(folder_ / kColourContextFile, std::ios::binary) << content;
        // Resetting the records in each round keeps the expected count of message boxes at one.
        plat::DriverReset();
        EXPECT_EQ(InitLibrary(), 0) << content;
        EXPECT_EQ(plat::DriverRecordsOf(plat::RecordKind::MessageBox).size(), 1u);
    }
}

TEST_F(Startup, StartingTwiceAndExitingTwiceIsHarmless) {
    ShipColourContext();
    const int64_t live = memtest::LiveBlocks();
    ASSERT_NE(InitLibrary(), 0);
    // A second start while the library is running must succeed too. The checks follow both exits,
    // so they do not settle whether one exit would be enough.
    ASSERT_NE(InitLibrary(), 0);
    ExitLibrary();
    ExitLibrary();
    EXPECT_EQ(memtest::LiveBlocks(), live);
    // The count is compared with 0 and not with a baseline, which relies on the window system
    // reset in SetUp.
    EXPECT_EQ(plat::RegisteredClassCount(), 0);
}

TEST_F(Startup, ColourContextValuesAreReadAndClamped) {
    // The content mixes CRLF line ends, a comment, a hexadecimal number and an unknown key, none
    // of which may make the file fail. The gamma value does not fit in 32 bits and must stop at
    // 2147483647 instead of wrapping.
    std::ofstream(folder_ / kColourContextFile, std::ios::binary)
        << "tessera colour context 1\r\n# comment\r\ngamma 99999999999\r\nbackground 0x123456\r\n"
           "mapping 2\r\nunknown 5\r\n";
    // The context is opened directly, without InitLibrary, so the test owns it and must close it
    // itself.
    ColorContext* context = OpenColorContext((folder_ / kColourContextFile).c_str(), 0, 5);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->setup.gamma100, INT32_MAX);
    EXPECT_EQ(context->view.background, 0x123456u);
    EXPECT_EQ(context->view.colorMapping, 2);
    CloseColorContext(context);
    EXPECT_EQ(OpenColorContext(nullptr, 0, 5), nullptr);
    EXPECT_EQ(OpenColorContext((folder_ / "none").c_str(), 0, 5), nullptr);
}

}  // namespace
}  // namespace tessera
