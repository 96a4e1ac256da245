// A clean window system and driver for each test, and a message log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"

namespace tessera::plat::testing {

// Resets the window system and driver around each test, while the string log and joiner below let
// window procedures record calls that a test compares as one line.
class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetWindowSystem();
        DriverReset();
    }
    void TearDown() override {
        ResetWindowSystem();
        EXPECT_EQ(LiveWindowCount(), 0);
        DriverReset();
    }
};

// The log outlives each test, so a test clears it before comparing.
inline std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

inline std::string Joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& s : items) {
        if (!out.empty()) out += " ";
        out += s;
    }
    return out;
}

}  // namespace tessera::plat::testing
