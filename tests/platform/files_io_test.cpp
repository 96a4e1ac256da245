// Plain files through handles, whole-file reads and writes, and directory search.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files/files.h"

namespace tessera::plat {
namespace {

// Exercises the file layer against real files in a temporary folder that each fixture test creates
// and removes again. Touch plants files without going through the layer under test, and Find turns
// the first, next and close search calls into a list of names. The tests combine these: they write
// or refuse something, read the bytes back, and in the write tests list the folder to show that
// nothing extra stayed. Wildcard matching and title extraction need no folder and are checked as
// plain functions.
class FilesFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place with the name it
        // made.
        char pattern[] = "/tmp/tessera-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        const std::string command = "rm -rf '" + folder_ + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    std::string Path(const char* name) const { return folder_ + "/" + name; }
    void Touch(const char* name, const std::string& text = "x") const {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the test goes on.
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    std::vector<std::string> Find(const std::string& pattern) const {
        std::vector<std::string> names;
        FindData data{};
        FindHandle search = FindFirstFile(pattern.c_str(), &data);
        if (search == nullptr) return names;
        // FindFirstFile has already filled data with the first match, so it is stored before
        // FindNextFile overwrites it.
        do {
            names.emplace_back(data.fileName);
        } while (FindNextFile(search, &data));
        FindClose(search);
        return names;
    }
    std::string folder_;
};

TEST_F(FilesFolder, CreatedFileAppearsOnlyWhenClosed) {
    const std::string path = Path("out.bin");
    Touch("out.bin", "old");
    const FileHandle file = OpenFile(path.c_str(), kOpenWrite | kOpenCreate);
    ASSERT_NE(file, kFileError);
    EXPECT_EQ(_lwrite(file, "new bytes", 9), 9);
    // Until the handle is closed, a reader of the same path still gets the old content; _lclose is
    // the step that puts the new bytes in place.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(path.c_str(), 100, &bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old");
    EXPECT_EQ(_lclose(file), 0);
    ASSERT_TRUE(ReadWholeFile(path.c_str(), 100, &bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new bytes");
    // One name only: the pending write leaves no helper file beside the result.
    EXPECT_EQ(Find(folder_ + "/*"), std::vector<std::string>{"out.bin"});
}

TEST_F(FilesFolder, ReadsSeeksAndRefusals) {
    Touch("data.bin", "0123456789");
    const std::string path = Path("data.bin");
    const FileHandle file = OpenFile(path.c_str(), kOpenRead);
    ASSERT_NE(file, kFileError);
    char buffer[16] = {};
    EXPECT_EQ(_lread(file, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    // Origin 2 counts from the end: 10 - 3 = 7, which leaves three bytes for the next read.
    EXPECT_EQ(_llseek(file, -3, 2), 7);
    EXPECT_EQ(_lread(file, buffer, 16), 3);  // short at the end
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(_lread(file, buffer, 16), 0);
    // An unknown origin is refused with -1.
    EXPECT_EQ(_llseek(file, 0, 5), -1);
    EXPECT_EQ(_lclose(file), 0);
    // The handle is dead after the first close, so a second close and a read both report -1
    // instead of reaching another file.
    EXPECT_EQ(_lclose(file), -1);
    EXPECT_EQ(_lread(file, buffer, 1), -1);
    EXPECT_EQ(_lwrite(kFileError, buffer, 1), -1);

    EXPECT_EQ(OpenFile(Path("missing").c_str(), kOpenRead), kFileError);
    EXPECT_EQ(OpenFile(folder_.c_str(), kOpenRead), kFileError);  // a folder is no file
    EXPECT_EQ(OpenFile(nullptr, kOpenRead), kFileError);
    // An existence check returns 0 and no open handle, so there is nothing to close.
    EXPECT_EQ(OpenFile(path.c_str(), kOpenExist), 0);
    EXPECT_EQ(OpenFile(Path("missing").c_str(), kOpenExist), kFileError);
    const std::string tooLong(kMaxFilePath, 'a');
    EXPECT_EQ(OpenFile(tooLong.c_str(), kOpenRead), kFileError);
    std::vector<uint8_t> bytes;
    // The size limit is inclusive: ten bytes fail with a limit of 9 and pass with 10. A refusal
    // leaves the output empty.
    EXPECT_FALSE(ReadWholeFile(path.c_str(), 9, &bytes));  // larger than allowed
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(ReadWholeFile(path.c_str(), 10, &bytes));
    EXPECT_EQ(bytes.size(), 10u);
}

TEST_F(FilesFolder, FailedWholeWriteKeepsTheOldFile) {
    Touch("keep.txt", "precious");
    EXPECT_FALSE(WriteWholeFile(Path("no/folder/x").c_str(), "a", 1));
    // A null buffer with a nonzero length is refused before the old content is lost; an empty
    // buffer of length 0 is a valid write that empties the file.
    EXPECT_FALSE(WriteWholeFile(Path("keep.txt").c_str(), nullptr, 3));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(Path("keep.txt").c_str(), 100, &bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "precious");
    EXPECT_TRUE(WriteWholeFile(Path("keep.txt").c_str(), "", 0));
    ASSERT_TRUE(ReadWholeFile(Path("keep.txt").c_str(), 100, &bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(Find(folder_ + "/*"), std::vector<std::string>{"keep.txt"});
}

TEST_F(FilesFolder, SearchIsCaseInsensitiveAndSorted) {
    // Created out of order, so the sorting has to come from the search. B.bmp and b.BMP are two
    // files, which needs a file system that tells letter case apart.
    for (const char* name : {"b.BMP", "A.bmp", "c.txt", "a2.bmp", "B.bmp", "Zeta.Bmp"}) {
        Touch(name);
    }
    ASSERT_EQ(mkdir(Path("dir.bmp").c_str(), 0755), 0);
    // Names compare without case, and '.' sorts before '2', so A.bmp precedes a2.bmp. Names equal
    // but for case fall back to byte order, B before b. Folders are listed too.
    EXPECT_EQ(Find(folder_ + "/*.bmp"), (std::vector<std::string>{"A.bmp", "a2.bmp", "B.bmp",
                                                                  "b.BMP", "dir.bmp", "Zeta.Bmp"}));
    EXPECT_EQ(Find(folder_ + "/?.bmp"), (std::vector<std::string>{"A.bmp", "B.bmp", "b.BMP"}));
    EXPECT_EQ(Find(folder_ + "/C.*"), std::vector<std::string>{"c.txt"});
    EXPECT_TRUE(Find(folder_ + "/*.gif").empty());
    EXPECT_TRUE(Find(folder_ + "/missing/*").empty());
    // A path ending in a slash has no name pattern and finds nothing.
    EXPECT_TRUE(Find(folder_ + "/").empty());
    FindData data{};
    EXPECT_EQ(FindFirstFile(nullptr, &data), nullptr);
    FindHandle search = FindFirstFile((folder_ + "/dir*").c_str(), &data);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(data.attributes, kFileAttributeDirectory);
    FindClose(search);
}

struct MatchCase {
    const char* pattern;
    const char* name;
    bool matches;
};

// The pattern has to cover the whole name. For "*a*b" against "xaxxb" the second star must stretch
// over "xx" to reach the b; with a trailing c nothing is left to match it and the result is false.
TEST(FileNames, WildcardsAndTitles) {
    const MatchCase cases[] = {
        {"*", "anything", true},    {"*.bmp", "x.BMP", true},
        {"*.bmp", "x.bmpx", false}, {"a?c", "abc", true},
        {"a?c", "ac", false},       {"*a*b", "xaxxb", true},
        {"*a*b", "xaxxbc", false},  {"", "", true},
        {"**", "", true},           {"TEX*.*", "texture.bmp", true},
    };
    for (const MatchCase& c : cases) {
        EXPECT_EQ(MatchFileName(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
    }
    char title[16];
    EXPECT_EQ(GetFileTitleA("/a/b/brick.bmp", title, sizeof title), 0);
    EXPECT_STREQ(title, "brick.bmp");
    EXPECT_EQ(GetFileTitleA("plain", title, sizeof title), 0);
    EXPECT_STREQ(title, "plain");
    // When the buffer is too small, the result is the size needed: 21 characters plus the
    // terminator.
    EXPECT_EQ(GetFileTitleA("/x/a-very-long-file-name", title, 4), 22);
    EXPECT_EQ(GetFileTitleA(nullptr, title, 4), -1);
}

}  // namespace
}  // namespace tessera::plat
