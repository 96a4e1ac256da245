// Nearest-colour lookup into the fixed 236-colour table, with the cache cold (a new table
// for every batch) and warm (one table whose cells are all built), and ConvertColor.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "imaging/color_table.h"
#include "imaging/color_value.h"

namespace {

using namespace tessera;

// The benchmarks draw on Colours, a repeatable list of packed 24-bit values whose three bytes
// become the channels or the hue, saturation and lightness inputs. NearestWarm visits the table's
// cells before its timed loop, while NearestCold creates and frees a table inside each timed
// iteration. PlainSearch scans the 236 entries directly, which gives the cost of a lookup without
// any table cells. Convert and ConvertFromHsl time ConvertColor in the two directions, out of BGR
// and back into it.
std::vector<uint32_t> Colours(size_t n) {
    std::vector<uint32_t> colours(n);
    uint32_t state = 12345;
    for (uint32_t& c : colours) {
        state = state * 1664525u + 1013904223u;
        // The low bits of a generator that wraps at 2^32 repeat soonest, so they are dropped and
        // the upper 24 bits are kept.
        c = state >> 8;
    }
    return colours;
}

void NearestWarm(benchmark::State& state) {
    const auto colours = Colours(4096);
    ColorTable* table = CreateColorTable(kTableFixed236, 0);
    // Each c packs three 5-bit levels, scaled by 8 to 0..248, so 32768 calls touch every
    // combination before timing starts. For example, c = 0x7FFF looks up (248, 248, 248).
    for (int32_t c = 0; c < 1 << 15; ++c)
        NearestColorIndex(table, (c >> 10) << 3, ((c >> 5) & 31) << 3, (c & 31) << 3);
    size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index only because the list length, 4096, is a power of two.
        const uint32_t c = colours[i++ & 4095];
        benchmark::DoNotOptimize(NearestColorIndex(table, static_cast<int32_t>(c & 0xFF),
                                                   static_cast<int32_t>((c >> 8) & 0xFF),
                                                   static_cast<int32_t>((c >> 16) & 0xFF)));
    }
    FreeColorTable(table);
}
BENCHMARK(NearestWarm);

void NearestCold(benchmark::State& state) {
    const auto colours = Colours(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        ColorTable* table = CreateColorTable(kTableFixed236, 0);
        for (const uint32_t c : colours) {
            benchmark::DoNotOptimize(NearestColorIndex(table, static_cast<int32_t>(c & 0xFF),
                                                       static_cast<int32_t>((c >> 8) & 0xFF),
                                                       static_cast<int32_t>((c >> 16) & 0xFF)));
        }
        FreeColorTable(table);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(NearestCold)->Arg(256)->Arg(4096)->Arg(65536);

void PlainSearch(benchmark::State& state) {
    const auto colours = Colours(4096);
    const uint8_t* e = Fixed236Entries();
    size_t i = 0;
    for (auto _ : state) {
        const uint32_t c = colours[i++ & 4095];
        const int32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
        // The largest squared distance is 3 * 255 * 255 = 195075, far below 1 << 30, so entry 0
        // always replaces this start value.
        int32_t best = 0, bestD = 1 << 30;
        for (int32_t k = 0; k < 236; ++k) {
            // Entries are three bytes in blue, green, red order, so red is compared at offset 2
            // and blue at offset 0.
            const int32_t d = (e[3 * k + 2] - r) * (e[3 * k + 2] - r) +
                              (e[3 * k + 1] - g) * (e[3 * k + 1] - g) +
                              (e[3 * k] - b) * (e[3 * k] - b);
            // The strict comparison keeps the lowest index when two entries are equally near.
            if (d < bestD) {
                bestD = d;
                best = k;
            }
        }
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(PlainSearch);

void Convert(benchmark::State& state) {
    const auto kind = static_cast<int32_t>(state.range(0));
    const auto colours = Colours(4096);
    size_t i = 0;
    for (auto _ : state) {
        const uint32_t c = colours[i++ & 4095];
        const ColorValue in = MakeBgrColor(static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                                           static_cast<uint8_t>(c >> 16));
        ColorValue out{};
        ConvertColor(&out, kind, &in);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(Convert)
    ->Arg(kColorKindGray)
    ->Arg(kColorKindQuad)
    ->Arg(kColorKindHsl)
    ->Arg(kColorKindIndex);

void ConvertFromHsl(benchmark::State& state) {
    const auto colours = Colours(4096);
    size_t i = 0;
    for (auto _ : state) {
        const uint32_t c = colours[i++ & 4095];
        // The hue is the whole 24-bit value modulo 360, so it stays in 0..359.
        const ColorValue in =
            MakeHslColor(static_cast<int32_t>(c % 360), static_cast<uint8_t>(c >> 8),
                         static_cast<uint8_t>(c >> 16));
        ColorValue out{};
        ConvertColor(&out, kColorKindBgr, &in);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(ConvertFromHsl);

}  // namespace
BENCHMARK_MAIN();
