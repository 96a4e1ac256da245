#include "platform/paths.h"

#include <gtest/gtest.h>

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

    char small[12] = "/a/";
    EXPECT_EQ(AppendPath(small, sizeof small, "bcdefgh"), 1);
    EXPECT_STREQ(small, "/a/bcdefgh");
    EXPECT_EQ(AppendPath(small, sizeof small, "xy"), 0);
    EXPECT_STREQ(small, "/a/bcdefgh") << "a refused append changes nothing";
}

TEST(Paths, StateFolderFollowsTheSettingsInTheirOrderAndIsMadeOnDemand) {
    const char* keep[] = {"TESSERA_STATE_DIR", "XDG_STATE_HOME", "HOME"};
    std::string saved[3];
    bool had[3] = {};
    for (int i = 0; i < 3; ++i) {
        if (const char* v = std::getenv(keep[i])) {
            saved[i] = v;
            had[i] = true;
        }
    }
    char buffer[kPathCapacity];
    const std::string base = ::testing::TempDir() + "tessera-state-test";
    setenv("TESSERA_STATE_DIR", (base + "/a/b").c_str(), 1);
    setenv("XDG_STATE_HOME", "/xdg", 1);
    setenv("HOME", "/home/u", 1);
    ASSERT_EQ(GetStateDirectory(buffer, kPathCapacity), 1);
    EXPECT_EQ(std::string(buffer), base + "/a/b/");
    EXPECT_EQ(MakeStateDirectory(), 1);
    EXPECT_EQ(MakeStateDirectory(), 1) << "an existing folder is fine";
    unsetenv("TESSERA_STATE_DIR");
    ASSERT_EQ(GetStateDirectory(buffer, kPathCapacity), 1);
    EXPECT_STREQ(buffer, "/xdg/tessera/");
    setenv("XDG_STATE_HOME", "relative", 1);  // not an absolute path: ignored
    ASSERT_EQ(GetStateDirectory(buffer, kPathCapacity), 1);
    EXPECT_STREQ(buffer, "/home/u/.local/state/tessera/");
    unsetenv("XDG_STATE_HOME");
    unsetenv("HOME");
    EXPECT_EQ(GetStateDirectory(buffer, kPathCapacity), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(MakeStateDirectory(), 0);
    for (int i = 0; i < 3; ++i) {
        if (had[i]) setenv(keep[i], saved[i].c_str(), 1);
    }
}

}  // namespace
}  // namespace tessera
