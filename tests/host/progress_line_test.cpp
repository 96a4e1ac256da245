// The progress bar's line: it fits every terminal width without wrapping and shows 100 at
// the end.
#include <gtest/gtest.h>

#include <string>

#include "host/progress.h"

namespace tessera::host {
namespace {

// Sweeps label, bar and percentage over widths 1 to 200, then pins exact lines as the space
// shrinks: the label goes first, then the bar.
TEST(ProgressLine, FitsTheTerminalAtEveryWidth) {
    const std::string label = "MedianFilter";
    for (int32_t columns = 1; columns <= 200; ++columns) {
        for (int64_t done : {0, 1, 57, 99, 100}) {
            const std::string line = ProgressLine(label, done, 100, columns);
            // Strictly less keeps the last column free, so at width 1 the line must be empty.
            EXPECT_LT(static_cast<int32_t>(line.size()), columns) << columns << " " << done;
        }
    }
    EXPECT_EQ(ProgressLine(label, 100, 100, 80),
              "MedianFilter [########################################] 100%");
    // Half of 13 cells rounds down to 6 filled.
    EXPECT_EQ(ProgressLine(label, 50, 100, 35), "MedianFilter [######       ]  50%");
    EXPECT_EQ(ProgressLine(label, 50, 100, 20), "[#####      ]  50%");
    EXPECT_EQ(ProgressLine(label, 50, 100, 12), " 50%");
    // Progress past the total is held at 100%, and a total of 0 gives no line.
    EXPECT_EQ(ProgressLine(label, 150, 100, 12), "100%");
    EXPECT_EQ(ProgressLine(label, 1, 0, 80), "");
}

}  // namespace
}  // namespace tessera::host
