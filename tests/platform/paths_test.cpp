/*
 * Checks how the program and state directories are chosen from environment variables, and how
 * paths are appended and their folders made. The variables belong to the whole process, so each
 * test unsets what it set before it checks the next fallback. Functions report success as 1 and
 * refusal as 0.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tessera {
namespace {

TEST(Paths, ProgramDirectoryEndsWithASeparatorAndHonoursTheSetting) {
    char buffer[kPathCapacity];
    setenv("TESSERA_DATA_DIR", "/opt/tessera-data", 1);
    ASSERT_EQ(GetProgramDirectory(buffer, kPathCapacity), 1);
    EXPECT_STREQ(buffer, "/opt/tessera-data/");
    unsetenv("TESSERA_DATA_DIR");
    ASSERT_EQ(GetProgramDirectory(buffer, kPathCapacity), 1);
    EXPECT_EQ(buffer[std::strlen(buffer) - 1], '/');
}

TEST(Paths, TooLongDirectoriesAndAppendsAreRefused) {
    const std::string longDir(300, 'd');
    setenv("TESSERA_DATA_DIR", longDir.c_str(), 1);
    char buffer[kPathCapacity];
    EXPECT_EQ(GetProgramDirectory(buffer, kPathCapacity), 0);
    EXPECT_STREQ(buffer, "");
    unsetenv("TESSERA_DATA_DIR");

    // The buffer holds 11 characters and the terminator. "/a/bcdefgh" uses 10 of them, so "xy"
    // would need 13 bytes in total and is refused.
    char small[12] = "/a/";
    EXPECT_EQ(AppendPath(small, sizeof small, "bcdefgh"), 1);
    EXPECT_STREQ(small, "/a/bcdefgh");
    EXPECT_EQ(AppendPath(small, sizeof small, "xy"), 0);
    EXPECT_STREQ(small, "/a/bcdefgh") << "a refused append changes nothing";
}

}  // namespace
}  // namespace tessera

namespace tessera {
namespace {

TEST(Paths, StateDirectoryFollowsTheSettingsInOrder) {
    char buffer[kPathCapacity];
    setenv("TESSERA_STATE_DIR", "/tmp/tessera-state", 1);
    // Both variables are set at once so that the first result proves which one wins.
    setenv("XDG_STATE_HOME", "/tmp/xdg", 1);
    ASSERT_EQ(GetStateDirectory(buffer, kPathCapacity), 1);
    EXPECT_STREQ(buffer, "/tmp/tessera-state/");
    unsetenv("TESSERA_STATE_DIR");
    ASSERT_EQ(GetStateDirectory(buffer, kPathCapacity), 1);
    EXPECT_STREQ(buffer, "/tmp/xdg/tessera/");
    unsetenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        ASSERT_EQ(GetStateDirectory(buffer, kPathCapacity), 1);
        EXPECT_EQ(std::string(buffer), std::string(home) + "/.local/state/tessera/");
    }
}

TEST(Paths, MakeFoldersCreatesEveryMissingFolderOfAPath) {
    const std::string base = ::testing::TempDir() + "paths-make-folders/";
    const std::string file = base + "a/b/c/file.txt";
    // The last part of the path counts as a file name and gets no folder, which is why the file
    // can be created under that name below.
    ASSERT_EQ(MakeFolders(file.c_str()), 1);
    // Folders that already exist count as success.
    EXPECT_EQ(MakeFolders(file.c_str()), 1);
    EXPECT_EQ(MakeFolders(nullptr), 0);
    // A file where a folder should be cannot become one.
    FILE* made = std::fopen(file.c_str(), "w");
    ASSERT_NE(made, nullptr);
    std::fclose(made);
    EXPECT_EQ(MakeFolders((file + "/below/x").c_str()), 0);
}

}  // namespace
}  // namespace tessera
