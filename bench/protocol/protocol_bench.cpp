// The cost of runs through the protocol on a 4096 x 4096 RGB image, for the cheapest filter
// of each stepping shape (one row, a row window, bands, the whole target), beside a plain
// per-channel table lookup over the same pixels. The protocol's own work is the stepping of
// the rectangles and the calls; `ratio_to_lookup` says what it costs against the lookup.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/handles.h"
#include "platform/memory.h"
#include "shell/params/defaults.h"
#include "shell/protocol/protocol.h"
#include "shell/run/filter_instance.h"
#include "tessera/host_api.h"

namespace tessera {
namespace {

constexpr int32_t kSide = 4096;
constexpr int32_t kChannels = 3;
constexpr ptrdiff_t kStride = kSide * kChannels;

std::vector<uint8_t>& SourceImage() {
    static std::vector<uint8_t> image = [] {
        std::vector<uint8_t> v(static_cast<size_t>(kStride) * kSide);
        for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
        return v;
    }();
    return image;
}

// Seconds of one plain table lookup over the image, measured once.
double LookupSeconds() {
    static const double seconds = [] {
        std::vector<uint8_t>& src = SourceImage();
        std::vector<uint8_t> dst(src.size());
        uint8_t table[256];
        for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(255 - i);
        double best = 1e9;
        for (int rep = 0; rep < 5; ++rep) {
            const auto t0 = std::chrono::steady_clock::now();
            for (size_t i = 0; i < src.size(); ++i) dst[i] = table[src[i]];
            benchmark::DoNotOptimize(dst.data());
            const auto t1 = std::chrono::steady_clock::now();
            best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
        }
        return best;
    }();
    return seconds;
}

void SetPixelCounters(benchmark::State& state) {
    const double pixels = static_cast<double>(kSide) * kSide;
    state.counters["Mpixels/s"] = benchmark::Counter(
        pixels / 1e6 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kStride * kSide);
}

struct Run {
    HostFilterRecord record{};
    intptr_t word = 0;
};

void PrepareRecord(Run& run, std::vector<uint8_t>& src, std::vector<uint8_t>& dst) {
    run.record.channelCount = kChannels;
    run.record.hostImageMode = kHostModeRgb;
    run.record.imageWidth = static_cast<int16_t>(kSide);
    run.record.targetRect = {0, 0, static_cast<int16_t>(kSide), static_cast<int16_t>(kSide)};
    run.record.sourceStride = static_cast<int32_t>(kStride);
    run.record.resultStride = static_cast<int32_t>(kStride);
    (void)src;
    (void)dst;
}

void Deliver(Run& run, std::vector<uint8_t>& src, std::vector<uint8_t>& dst) {
    const HostRect& s = run.record.sourceRect;
    const HostRect& d = run.record.resultRect;
    run.record.sourcePixels = src.data() + s.top * kStride + s.left * kChannels;
    run.record.resultPixels = dst.data() + d.top * kStride + d.left * kChannels;
}

bool Empty(const HostRect& r) {
    return r.bottom <= r.top || r.right <= r.left;
}

// The stepping alone: start, then the rectangles moved until the run ends, with delivery.
void BM_ProtocolStepping(benchmark::State& state) {
    const auto filterId = static_cast<int32_t>(state.range(0));
    std::vector<uint8_t>& src = SourceImage();
    std::vector<uint8_t> dst(src.size());
    memtest::ResetPeak();
    int64_t calls = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        Run run;
        PrepareRecord(run, src, dst);
        CreateParams(&run.record, nullptr, filterId);
        StartFilter(&run.record, &run.word, filterId);
        FilterInstance* instance = InstanceOf(&run.word);
        if (filterId == 239) {  // bands as the cell effects' start would set them
            instance->rowsPerBand = 5;
            instance->colsPerBand = kSide;
            run.record.sourceRect = run.record.targetRect;
            run.record.resultRect = {0, 0, 5, static_cast<int16_t>(kSide)};
        }
        while (!Empty(run.record.sourceRect) || !Empty(run.record.resultRect)) {
            Deliver(run, src, dst);
            benchmark::DoNotOptimize(run.record.sourcePixels);
            if (StepRows(&run.record, &run.word) != 0) break;
            ++calls;
        }
        FinishFilter(&run.record, &run.word);
        DisposeHandle(run.record.paramHandle);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    SetPixelCounters(state);
    const double runs =
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["calls/run"] = static_cast<double>(calls) / runs;
    // Must stay below 0.1: the protocol's own work against one lookup over the same pixels.
    state.counters["ratio_to_lookup"] = seconds / runs / LookupSeconds();
    state.counters["peak_bytes"] = static_cast<double>(memtest::PeakBytes());
}
BENCHMARK(BM_ProtocolStepping)
    ->ArgName("filter")
    ->Arg(236)  // one row per call
    ->Arg(200)  // a three-row window per result row
    ->Arg(239)  // bands
    ->Arg(221)  // the whole target at once
    ->Unit(benchmark::kMillisecond);

// A whole run through the entry point, engine included; skipped while the engine is missing.
void BM_FullRun(benchmark::State& state) {
    const auto filterId = static_cast<int32_t>(state.range(0));
    FilterEntryProc entry = TesseraFilterEntry(filterId);
    std::vector<uint8_t>& src = SourceImage();
    std::vector<uint8_t> dst(src.size());
    memtest::ResetPeak();
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        Run run;
        PrepareRecord(run, src, dst);
        int16_t result = 0;
        entry(kSelectorParameters, &run.record, &run.word, &result);
        entry(kSelectorStart, &run.record, &run.word, &result);
        while (result == 0 && (!Empty(run.record.sourceRect) || !Empty(run.record.resultRect))) {
            Deliver(run, src, dst);
            entry(kSelectorContinue, &run.record, &run.word, &result);
        }
        int16_t finish = 0;
        entry(kSelectorFinish, &run.record, &run.word, &finish);
        DisposeHandle(run.record.paramHandle);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (result != 0) {
            state.SkipWithError("the filter's engine reported failure");
            break;
        }
    }
    SetPixelCounters(state);
    const double runs =
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["ratio_to_lookup"] = seconds / runs / LookupSeconds();
    state.counters["peak_bytes"] = static_cast<double>(memtest::PeakBytes());
}
// Every filter with an entry point, once per repetition: some engines take seconds here.
void EveryFilter(benchmark::internal::Benchmark* b) {
    for (int32_t i = 0;; ++i) {
        TesseraFilterInfo info{};
        if (TesseraFilterAt(i, &info) == 0) break;
        b->Arg(info.id);
    }
}
BENCHMARK(BM_FullRun)
    ->ArgName("filter")
    ->Apply(EveryFilter)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessera

BENCHMARK_MAIN();
