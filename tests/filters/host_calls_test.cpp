// The host calls every engine shares: the abort poll reads the low byte only, the row
// progress reports each new percent once and polls abort only with a progress procedure.
#include "filters/host_calls.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tessera {
namespace {

std::vector<std::pair<int32_t, int32_t>> g_reports;
int32_t g_abortCalls = 0;
int32_t g_abortAnswer = 0;

void Record(int32_t done, int32_t total) {
    g_reports.emplace_back(done, total);
}
int32_t Answer() {
    ++g_abortCalls;
    return g_abortAnswer;
}

void Reset(int32_t answer) {
    g_reports.clear();
    g_abortCalls = 0;
    g_abortAnswer = answer;
}

TEST(HostCalls, AbortIsTheLowByteOfTheAnswer) {
    EXPECT_FALSE(AbortRequested(nullptr));
    for (const auto& [answer, aborted] :
         {std::pair{0, false}, {1, true}, {0x100, false}, {0x1FF, true}, {-256, false}}) {
        Reset(answer);
        EXPECT_EQ(AbortRequested(Answer), aborted) << answer;
        EXPECT_EQ(g_abortCalls, 1);
    }
}

TEST(HostCalls, RowProgressReportsEachNewPercentOnce) {
    Reset(0);
    RowProgress rows{Record, Answer, 8, 0};
    for (int32_t y = 0; y < 8; ++y) EXPECT_FALSE(rows.RowDone(y));
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {12, 100}, {25, 100}, {37, 100}, {50, 100}, {62, 100}, {75, 100}, {87, 100}, {100, 100}};
    EXPECT_EQ(g_reports, expected);
    EXPECT_EQ(g_abortCalls, 8);

    Reset(0);
    RowProgress many{Record, Answer, 1000, -1};
    for (int32_t y = 0; y < 1000; ++y) many.RowDone(y);
    EXPECT_EQ(g_reports.size(), 101u);  // 0 .. 100, each once: -1 counts 0 as new
    EXPECT_EQ(g_reports.front(), std::make_pair(0, 100));
    EXPECT_EQ(g_reports.back(), std::make_pair(100, 100));
}

TEST(HostCalls, RowProgressStopsAtTheAbortAndIsSilentWithoutProgress) {
    Reset(1);
    RowProgress rows{Record, Answer, 4, 0};
    EXPECT_TRUE(rows.RowDone(0));
    Reset(1);
    RowProgress silent{nullptr, Answer, 4, 0};
    EXPECT_FALSE(silent.RowDone(0));
    EXPECT_EQ(g_abortCalls, 0);
}

}  // namespace
}  // namespace tessera
