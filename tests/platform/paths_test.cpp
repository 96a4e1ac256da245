#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/paths.h"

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

}  // namespace
}  // namespace tessera
