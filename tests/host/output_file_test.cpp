// How the host program writes its output, end to end: a folder that cannot take it is found
// before the run, a failed write says why, a replaced file keeps its permission bits and
// its symbolic link, temporary files are hidden and what a killed run left is cleared, and
// a Ctrl-C during the write keeps the old file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/file_io.h"
#include "host/progress.h"
#include "host_runner.h"

namespace tessera::hosttest {
namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

class OutputFile : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directory(work.path() / "files");
        input = files("in.bmp");
        output = files("out.bmp");
        // Large enough that its output is many pieces of a write.
        WriteBytes(input, BuildBitmap(SmallColourBitmap(64, 64)));
    }

    std::string files(const std::string& name) const { return work / ("files/" + name); }

    ProgramResult Run(const std::vector<std::string>& args) const {
        return RunHost(args, {"TESSERA_STATE_DIR=" + (work / "state"),
                              std::string("TESSERA_LIBRARY=") + TESSERA_LIBRARY_FILE});
    }
    ProgramResult RunInvert(const std::string& to) const {
        return Run({"run", "InvertImage", input, to});
    }

    TempFolder work;
    std::string input;
    std::string output;
};

TEST_F(OutputFile, AnOutputThatCannotBeWrittenIsRefusedBeforeTheRun) {
    struct Case {
        const char* what;
        std::string path;
        std::string says;
    };
    std::filesystem::create_directory(files("a-folder"));
    const std::vector<Case> cases = {
        {"missing folder", files("missing/out.bmp"), std::strerror(ENOENT)},
        {"folder is a file", input + "/out.bmp", "is not a folder"},
        {"output is a folder", files("a-folder"), "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A script that cannot be read would fail later: the output is found first.
        const ProgramResult r =
            Run({"run", "InvertImage", input, c.path, "--dialog", files("no-script")});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(Contains(r.err, "cannot write " + c.path)) << r.err;
        EXPECT_TRUE(Contains(r.err, c.says)) << r.err;
        EXPECT_FALSE(Contains(r.err, "no-script")) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(work / "state"));
}

TEST_F(OutputFile, AFolderThatRefusesWritesIsNamedWithTheSystemsReason) {
    if (::geteuid() == 0) GTEST_SKIP() << "the super-user may write into any folder";
    std::filesystem::create_directory(files("locked"));
    ::chmod(files("locked").c_str(), 0500);
    const ProgramResult r = RunInvert(files("locked/out.bmp"));
    ::chmod(files("locked").c_str(), 0700);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Contains(r.err, std::strerror(EACCES))) << r.err;
}

TEST_F(OutputFile, AWriteThatRunsOutOfRoomSaysWhyAndKeepsTheOldFile) {
    WriteBytes(output, {'o', 'l', 'd'});
    // A file size limit stands in for a full disk: the write fails part way with the
    // system's reason.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &previous);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const ProgramResult r = RunInvert(output);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Contains(r.err, "cannot write " + output + ": " + std::strerror(EFBIG))) << r.err;
    EXPECT_EQ(ReadBytes(output), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(FolderEntries(work.path() / "files"),
              (std::vector<std::string>{"in.bmp", "out.bmp"}));
}

TEST_F(OutputFile, AReplacedOutputKeepsItsModeAndItsLink) {
    WriteBytes(output, {'o', 'l', 'd'});
    ASSERT_EQ(::chmod(output.c_str(), 0640), 0);
    ASSERT_EQ(RunInvert(output).exitCode, 0);
    EXPECT_EQ(ModeOf(output), 0640u);
    EXPECT_GT(ReadBytes(output).size(), 3u);

    // A link, relative to its own folder, to a file in another folder: the target gets the
    // new content and keeps its bits; the link stays a link.
    std::filesystem::create_directory(files("real"));
    const std::string target = files("real/picture.bmp");
    WriteBytes(target, {'o', 'l', 'd'});
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    const std::string link = files("link.bmp");
    std::filesystem::create_symlink("real/picture.bmp", link);
    const ProgramResult r = RunInvert(link);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(target), ReadBytes(output));
    EXPECT_EQ(ModeOf(target), 0600u);
    EXPECT_EQ(FolderEntries(work.path() / "files/real"), std::vector<std::string>{"picture.bmp"});

    // A link whose target does not exist yet is written through too.
    const std::string dangling = files("dangling.bmp");
    std::filesystem::create_symlink("real/new.bmp", dangling);
    ASSERT_EQ(RunInvert(dangling).exitCode, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dangling));
    EXPECT_EQ(ReadBytes(files("real/new.bmp")), ReadBytes(output));
}

TEST_F(OutputFile, TemporaryFilesOfKilledRunsAreClearedAndOthersKept) {
    // What a run killed while writing leaves: a hidden file named after the output and the
    // dead process. A live process's file and other files stay.
    const std::string dead = files(".out.bmp.tessera-999999999.Ab12Cd");
    const std::string live = files(".out.bmp.tessera-" + std::to_string(::getpid()) + ".Xy34Zw");
    const std::string other = files(".other.bmp.tessera-999999999.Ab12Cd");
    for (const std::string& p : {dead, live, other}) WriteBytes(p, {'p', 'a', 'r', 't'});
    ASSERT_EQ(RunInvert(output).exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_TRUE(std::filesystem::exists(live));
    EXPECT_TRUE(std::filesystem::exists(other));
}

// The writer in the program's own process: a Ctrl-C while the bytes go out stops the write
// before the old file is replaced, and leaves no temporary file.
TEST_F(OutputFile, ACtrlCDuringTheWriteKeepsTheOldFile) {
    WriteBytes(output, {'o', 'l', 'd'});
    host::StartProgress("test");
    std::string error;
    bool stopped = false;
    const std::vector<uint8_t> piece(1000, 7);
    const bool written = host::WriteFileReplacing(
        output,
        [&](host::ReplacingWrite* file) {
            bool ok = file->Write(piece.data(), piece.size());
            ::raise(SIGINT);
            ok = ok && file->Write(piece.data(), piece.size());
            return ok;
        },
        &error, &stopped);
    host::EndProgress();
    struct sigaction normal {};
    normal.sa_handler = SIG_DFL;
    ::sigaction(SIGINT, &normal, nullptr);
    EXPECT_FALSE(written);
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(Contains(error, "stopped")) << error;
    EXPECT_EQ(ReadBytes(output), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(FolderEntries(work.path() / "files"),
              (std::vector<std::string>{"in.bmp", "out.bmp"}));
}

}  // namespace
}  // namespace tessera::hosttest
