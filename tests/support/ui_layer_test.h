// A clean window system and driver for each test of the dialog layer, with the library's
// window classes registered.
#pragma once

#include <gtest/gtest.h>

#include "platform/ui/dialog.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"
#include "ui/dialog_registry.h"
#include "ui/dialog_services.h"
#include "ui/startup.h"

namespace tessera::testing {

class UiLayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::ResetWindowSystem();
        plat::DriverReset();
        EnsureLibraryClasses(LibraryModule());
    }
    void TearDown() override {
        UnregisterAllDialogs();
        plat::ResetWindowSystem();
        EXPECT_EQ(plat::LiveWindowCount(), 0);
        plat::DriverReset();
    }
};

}  // namespace tessera::testing
