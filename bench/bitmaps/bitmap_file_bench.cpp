// Reading and writing a 4096 x 4096 24-bit bitmap file, against memcpy of the same bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "imaging/bitmap_file.h"
#include "imaging/convert/convert_image.h"
#include "imaging/paint_state.h"
#include "imaging/raster_image.h"
#include "platform/memory.h"

namespace tessera {
namespace {

// Times saving, loading and converting one synthetic RGB picture, with two plain copies as
// yardsticks. Each benchmark builds its own picture before the timed loop, repeats a single
// operation on it and releases it afterwards. Rates are worked out from the picture's imageBytes
// throughout, so they share one base and can be compared directly, whatever the operation itself
// writes. The two file benchmarks also remove their work file once the loop is over.
constexpr int32_t kSide = 4096;

// The work file lives in shared memory when there is some, so the disk is not measured.
std::string WorkPath(const char* name) {
    const std::filesystem::path folder =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    // The process id in the name keeps two runs at the same time from using each other's file.
    return (folder / (std::string("tessera-bench-") + std::to_string(getpid()) + "-" + name))
        .string();
}

// The caller owns the returned image and must hand it to DestroyRasterImage.
RasterImage* MakePicture() {
    RasterImage* image = CreateRasterImage(kModeRgb, kSide, kSide, 0, 0);
    for (int32_t i = 0; i < image->imageBytes; ++i)
        image->pixels[i] = static_cast<uint8_t>(i * 131 + (i >> 12));
    return image;
}

void BM_WriteBitmapFile(benchmark::State& state) {
    RasterImage* image = MakePicture();
    const std::string path = WorkPath("write.bmp");
    for (auto _ : state) {
        if (SaveBitmapFile(nullptr, image, path.c_str()) != kBitmapOk)
            state.SkipWithError("write failed");
    }
    // iterations() is a 64-bit count, so the product has room: at about 50 million bytes a round,
    // 32 bits would run out after 43 rounds.
    state.SetBytesProcessed(state.iterations() * image->imageBytes);
    std::remove(path.c_str());
    DestroyRasterImage(image);
}
BENCHMARK(BM_WriteBitmapFile)->Unit(benchmark::kMillisecond);

void BM_ReadBitmapFile(benchmark::State& state) {
    RasterImage* image = MakePicture();
    const std::string path = WorkPath("read.bmp");
    // The file is written once ahead of the loop, so the timed rounds contain loading only.
    SaveBitmapFile(nullptr, image, path.c_str());
    for (auto _ : state) {
        RasterImage* loaded = nullptr;
        if (LoadBitmapFile(path.c_str(), &loaded, kHostModeRgb) != kBitmapOk)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(loaded);
        // Releasing the image is inside the loop, so its cost is part of the reading time, and no
        // more than one loaded picture is held at a time.
        DestroyRasterImage(loaded);
    }
    state.SetBytesProcessed(state.iterations() * image->imageBytes);
    std::remove(path.c_str());
    DestroyRasterImage(image);
}
BENCHMARK(BM_ReadBitmapFile)->Unit(benchmark::kMillisecond);

void BM_MemcpyOfTheSameBytes(benchmark::State& state) {
    RasterImage* image = MakePicture();
    // The vector zeroes its bytes here, so its pages are already in place before timing starts,
    // unlike the fresh block in the next benchmark.
    std::vector<uint8_t> copy(static_cast<size_t>(image->imageBytes));
    for (auto _ : state) {
        std::memcpy(copy.data(), image->pixels, copy.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * image->imageBytes);
    DestroyRasterImage(image);
}
BENCHMARK(BM_MemcpyOfTheSameBytes)->Unit(benchmark::kMillisecond);

// The same copy into a block allocated for each round, as the reader's new image is: the
// fair ceiling for reading, which pays for fresh pages too.
void BM_MemcpyIntoAFreshBlock(benchmark::State& state) {
    RasterImage* image = MakePicture();
    for (auto _ : state) {
        auto* copy = static_cast<uint8_t*>(MemAlloc(image->imageBytes));
        std::memcpy(copy, image->pixels, static_cast<size_t>(image->imageBytes));
        // Letting the pointer escape keeps the compiler from dropping a copy that is freed without
        // being read.
        benchmark::DoNotOptimize(copy);
        MemFree(copy);
    }
    state.SetBytesProcessed(state.iterations() * image->imageBytes);
    DestroyRasterImage(image);
}
BENCHMARK(BM_MemcpyIntoAFreshBlock)->Unit(benchmark::kMillisecond);

// Conversion of the whole picture into grey and into 32-bit pixels.
void BM_ConvertRgbTo(benchmark::State& state) {
    RasterImage* image = MakePicture();
    // The argument given at registration is the target's mode. The target is made once, so its
    // allocation is not timed.
    RasterImage* out = CreateRasterImage(static_cast<int32_t>(state.range(0)), kSide, kSide, 0, 0);
    PaintState* ps = CreatePaintState();
    for (auto _ : state) {
        if (ConvertImage(ps, out, 0, 0, image, 0, 0, kSide, kSide) == 0)
            state.SkipWithError("failed");
    }
    // The rate counts source bytes, so the grey and the 32-bit runs stay comparable although their
    // results differ in size.
    state.SetBytesProcessed(state.iterations() * image->imageBytes);
    DestroyPaintState(ps);
    DestroyRasterImage(out);
    DestroyRasterImage(image);
}
BENCHMARK(BM_ConvertRgbTo)->Arg(kModeGray)->Arg(kModeQuad)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessera
BENCHMARK_MAIN();
