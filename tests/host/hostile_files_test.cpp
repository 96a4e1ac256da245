// Files that are not what they should be, end to end: a FIFO (or a folder) where the host
// program or the library reads a file is refused at once, with the file named and the reason
// given; an image too large for any raster image is refused as such.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "filters/editor_blocks.h"
#include "host_runner.h"

namespace tessera::hosttest {
namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class HostileFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        input = work / "in.bmp";
        output = work / "out.bmp";
        fifo = work / "fifo";
        WriteBytes(input, BuildBitmap(SmallColourBitmap()));
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    }
    // A run that blocked on a FIFO would be killed after 30 seconds and fail.
    ProgramResult Run(const std::vector<std::string>& args,
                      std::vector<std::string> environment = {}) const {
        environment.push_back("TESSERA_STATE_DIR=" + (work / "state"));
        environment.push_back(std::string("TESSERA_LIBRARY=") + TESSERA_LIBRARY_FILE);
        return RunHost(args, environment, 30);
    }
    TempFolder work;
    std::string input;
    std::string output;
    std::string fifo;
};

TEST_F(HostileFiles, AFifoOrAFolderIsRefusedWithoutWaiting) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"input FIFO",
         {"run", "InvertImage", fifo, output},
         fifo + ": the file cannot be opened: it is not a regular file"},
        {"input folder", {"run", "InvertImage", work.path().string(), output}, "it is a folder"},
        {"missing input", {"run", "InvertImage", work / "none.bmp", output}, std::strerror(ENOENT)},
        {"script FIFO",
         {"run", "InvertImage", input, output, "--dialog", fifo},
         fifo + " is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramResult r = Run(c.args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(Contains(r.err, c.says)) << r.err;
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

TEST_F(HostileFiles, AKeptStateFifoIsIgnoredWithAWarning) {
    std::filesystem::create_directory(work / "state");
    ASSERT_EQ(::mkfifo((work / "state/filter-236.block").c_str(), 0600), 0);
    const ProgramResult r = Run({"run", "InvertImage", input, output});
    EXPECT_TRUE(Contains(r.err, "ignoring the kept settings")) << r.err;
    EXPECT_TRUE(Contains(r.err, "not a regular file")) << r.err;
    const ProgramResult show = Run({"show", "InvertImage"});
    EXPECT_EQ(show.exitCode, 0);
}

TEST_F(HostileFiles, AColourContextFifoDoesNotHoldTheLibrary) {
    // The library's data folder with a FIFO in place of its colour context file.
    const std::string data = work / "data";
    std::filesystem::create_directory(data);
    ASSERT_EQ(::mkfifo((data + "/tessera-colour.ctx").c_str(), 0600), 0);
    const ProgramResult r =
        Run({"run", "InvertImage", input, output}, {"TESSERA_DATA_DIR=" + data});
    // The library refuses to start without its colour context: the run fails, and ends.
    EXPECT_NE(r.exitCode, 137) << r.err;
    EXPECT_NE(r.exitCode, 0) << r.err;
}

TEST_F(HostileFiles, AnImageTooLargeForAnyImageIsNotCalledShortMemory) {
    // A 24-bit file of 30000 x 30000 pixels (2.7 GB, sparse on disk): its size is right, its
    // pixels would take more than an image may hold.
    const int32_t side = 30000;
    const uint64_t rowBytes = (uint64_t{side} * 3 + 3) / 4 * 4;
    const uint64_t size = 54 + rowBytes * side;
    std::vector<uint8_t> head(54, 0);
    head[0] = 'B';
    head[1] = 'M';
    Put32(head, 2, static_cast<uint32_t>(size));
    Put32(head, 10, 54);
    Put32(head, 14, 40);
    Put32(head, 18, side);
    Put32(head, 22, side);
    Put16(head, 26, 1);
    Put16(head, 28, 24);
    const std::string big = work / "big.bmp";
    WriteBytes(big, head);
    ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(size)), 0);
    const ProgramResult r = Run({"run", "InvertImage", big, output});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Contains(r.err, "too large")) << r.err;
    EXPECT_FALSE(Contains(r.err, "out of memory")) << r.err;
}

// A file a run needs that cannot be read fails the run, with the file and the reason, and
// writes nothing: here a kernel file a script chooses. (The scatter's shape is held to the
// same in the editors' tests: its dialog puts the built-in shape in place of one it cannot
// show before a run can meet it.)
TEST_F(HostileFiles, AFileTheRunNeedsThatCannotBeReadFailsTheRun) {
    // The scatter's kept block after a first run, with the shape path replaced.
    ASSERT_EQ(Run({"run", "ShapeScatter", input, output}).exitCode, 0);
    std::filesystem::remove(output);
    const std::string keptPath = work / "state/filter-261.block";
    const std::vector<uint8_t> kept = ReadBytes(keptPath);
    ASSERT_GE(kept.size(), offsetof(ScatterParams, shapePath) + 260);
    const std::string junk = work / "junk.bmp";
    WriteBytes(junk, {'B', 'M', 1, 2, 3});
    for (const std::string& shape : {std::string(work / "none.bmp"), fifo, junk}) {
        SCOPED_TRACE(shape);
        std::vector<uint8_t> block = kept;
        std::memset(block.data() + offsetof(ScatterParams, shapePath), 0, 260);
        std::memcpy(block.data() + offsetof(ScatterParams, shapePath), shape.data(), shape.size());
        WriteBytes(keptPath, block);
        // The dialog shows the first built-in shape in place of one it cannot read, so the
        // run draws that one: never an unchanged image passed off as a success.
        const ProgramResult r = Run({"run", "ShapeScatter", input, output});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        ASSERT_TRUE(std::filesystem::exists(output));
        EXPECT_NE(ReadBytes(output), ReadBytes(input));
        std::filesystem::remove(output);
        // (Without the dialog the run itself refuses the shape by name: the scatter run tests.)
    }

    // The custom kernel's dialog, told by its script to load a file that is no kernel file.
    // Names with the dialog's extension, which it would add to a name without one.
    std::filesystem::create_directory(work / "a-folder.krn");
    ASSERT_EQ(::mkfifo((work / "pipe.krn").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string says;
    };
    for (const Case& c :
         {Case{work / "none.krn", "does not exist"}, Case{work / "a-folder.krn", "is a folder"},
          Case{work / "pipe.krn", "is not a regular file"}}) {
        SCOPED_TRACE(c.path);
        const std::string script = work / "script.txt";
        const std::string text = "click 112\nfile " + c.path + "\nok\n";
        WriteBytes(script, std::vector<uint8_t>(text.begin(), text.end()));
        const ProgramResult r = Run({"run", "CustomKernel", input, output, "--dialog", script});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(Contains(r.err, c.path)) << r.err;
        EXPECT_TRUE(Contains(r.err, c.says)) << r.err;
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

// Settings in range that no picture can follow are refused with what is wrong, not "failed
// at its continue step"; those the engine can render, it renders.
TEST_F(HostileFiles, DegenerateSettingsSayWhatIsWrongOrRender) {
    const std::vector<std::vector<std::string>> corners = {
        {"cornerPosX0=100", "cornerPosX1=0"},
        {"cornerPosX0=50", "cornerPosX1=50", "cornerPosX2=50", "cornerPosX3=50", "cornerPosY0=50",
         "cornerPosY1=50", "cornerPosY2=50", "cornerPosY3=50"},
    };
    for (const std::vector<std::string>& settings : corners) {
        std::vector<std::string> args{"run", "CornerDistort", input, output};
        for (const std::string& s : settings) {
            args.push_back("--set");
            args.push_back(s);
        }
        SCOPED_TRACE(settings[0]);
        const ProgramResult r = Run(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(Contains(r.err, "no four-sided figure")) << r.err;
        EXPECT_FALSE(std::filesystem::exists(output));
    }
    // A mesh whose points cross in a row: its kept block after a first run, with an even grid
    // of fractions in which two points of the third row trade places.
    ASSERT_EQ(Run({"run", "MeshWarp", input, output}).exitCode, 0);
    std::filesystem::remove(output);
    const std::string keptPath = work / "state/filter-273.block";
    std::vector<uint8_t> kept = ReadBytes(keptPath);
    ASSERT_EQ(kept.size(), sizeof(MeshWarpParams));
    MeshWarpParams mesh{};
    std::memcpy(&mesh, kept.data(), sizeof mesh);
    for (int32_t r = 0; r < mesh.gridRows; ++r) {
        for (int32_t c = 0; c < mesh.gridColumns; ++c) {
            mesh.gridX[r * 11 + c] =
                static_cast<float>(c) / static_cast<float>(mesh.gridColumns - 1);
            mesh.gridY[r * 11 + c] = static_cast<float>(r) / static_cast<float>(mesh.gridRows - 1);
        }
    }
    std::swap(mesh.gridX[2 * 11 + 1], mesh.gridX[2 * 11 + 3]);
    std::memcpy(kept.data(), &mesh, sizeof mesh);
    WriteBytes(keptPath, kept);
    const ProgramResult folded = Run({"run", "MeshWarp", input, output});
    EXPECT_EQ(folded.exitCode, 1);
    EXPECT_TRUE(Contains(folded.err, "The mesh folds over itself")) << folded.err;
    EXPECT_FALSE(std::filesystem::exists(output));

    const std::string small = work / "small.bmp";
    WriteBytes(small, BuildBitmap(SmallColourBitmap(3, 5)));
    const ProgramResult turned =
        Run({"run", "ThreeDRotate", small, output, "--set", "angleX=70", "--set", "angleY=70"});
    EXPECT_EQ(turned.exitCode, 0) << turned.err;
}

}  // namespace
}  // namespace tessera::hosttest
