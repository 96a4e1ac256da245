// Private profile files: lookups, defaults, letter case, limits, deletes and the file they
// leave behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/files.h"

namespace tessera::plat {
namespace {

// Tests profile reading and writing against one test.ini in a fresh temporary folder per test.
// Tests set up the raw text with WriteText, call the profile functions, and compare either the
// value through Get or the exact file bytes through ReadText, so layout and comments count as well
// as values. Lookups return a default when something is absent, while writes return 0 on refusal
// and must then leave the file as it was. The path is only a name until a test writes to it, which
// lets the missing-file case start clean.
class ProfileFile : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/tessera-profile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        // Only the name is set here; creating the file would spoil the test that expects it to be
        // missing.
        path_ = folder_ + "/test.ini";
    }
    void TearDown() override {
        const std::string command = "rm -rf '" + folder_ + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    // Binary mode and a full replace, so line endings arrive exactly as the test spells them.
    void WriteText(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
    std::string ReadText() const {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string Get(const char* section, const char* key, const char* fallback, uint32_t size = 256,
                    uint32_t* count = nullptr) {
        // Filled with a nonzero byte so that a missing terminator shows up as junk in the result.
        // At least one byte is allocated even for size 0, which keeps the pointer usable.
        std::string buffer(size == 0 ? 1 : size, '\x7f');
        const uint32_t n =
            GetPrivateProfileString(section, key, fallback, buffer.data(), size, path_.c_str());
        if (count != nullptr) *count = n;
        return std::string(buffer.c_str());
    }
    std::string folder_;
    std::string path_;
};

struct LookupCase {
    const char* section;
    const char* key;
    const char* fallback;
    // Size is the whole buffer with its terminator; count is the expected return value, without
    // the terminator.
    uint32_t size;
    const char* expected;
    uint32_t count;
};

TEST_F(ProfileFile, LookupsFollowTheProfileRules) {
    // The text mixes the awkward cases: a key before any section, blanks around names and values,
    // two quote styles, a line without '=' and a section repeated in another case. For the
    // repeated section, the Texture of the first one is the value found.
    WriteText(
        "; a comment\r\n"
        "orphan=before any section\r\n"
        "[Pictures]\r\n"
        "Texture=/data/brick.bmp\r\n"
        "  Spaced Key  =   padded value   \r\n"
        "Quoted=\"  kept blanks  \"\r\n"
        "Single='x'\r\n"
        "Empty=\r\n"
        "NoEquals line\r\n"
        "Number=-42xyz\r\n"
        "[pictures]\r\n"
        "Texture=second section of the same name\r\n"
        "[Other]\r\n"
        "Texture=other\r\n");
    const LookupCase cases[] = {
        {"Pictures", "Texture", "d", 256, "/data/brick.bmp", 15},
        {"PICTURES", "texture", "d", 256, "/data/brick.bmp", 15},  // letter case ignored
        {"Pictures", "Spaced Key", "d", 256, "padded value", 12},
        {"  Pictures ", " spaced key", "d", 256, "padded value", 12},
        {"Pictures", "Quoted", "d", 256, "  kept blanks  ", 15},
        {"Pictures", "Single", "d", 256, "x", 1},
        {"Pictures", "Empty", "d", 256, "", 0},  // present but empty: not the default
        {"Pictures", "Missing", "fallback  ", 256, "fallback", 8},
        {"Pictures", "Missing", nullptr, 256, "", 0},
        {"Nowhere", "Texture", "dflt", 256, "dflt", 4},
        {"Other", "Texture", "d", 256, "other", 5},
        {"Pictures", "orphan", "d", 256, "d", 1},     // lines before any section belong to none
        {"Pictures", "Texture", "d", 6, "/data", 5},  // cut to size - 1
        {"Pictures", "Texture", "d", 1, "", 0},
        {"Pictures", "Missing", "long default", 5, "long", 4},
    };
    for (const LookupCase& c : cases) {
        // Preset to a value that no case expects, so a count that was never stored fails the
        // check.
        uint32_t count = 99;
        EXPECT_EQ(Get(c.section, c.key, c.fallback, c.size, &count), c.expected)
            << c.section << "/" << (c.key ? c.key : "null");
        EXPECT_EQ(count, c.count) << c.section << "/" << (c.key ? c.key : "null");
    }
    // Parsing stops at the first character that is no digit, so "-42xyz" gives -42.
    EXPECT_EQ(GetPrivateProfileInt("Pictures", "Number", 7, path_.c_str()), -42);
    // An empty value counts as no number and gives the default 7, whereas text that does not start
    // with a number gives 0, as the next line shows.
    EXPECT_EQ(GetPrivateProfileInt("Pictures", "Empty", 7, path_.c_str()), 7);
    EXPECT_EQ(GetPrivateProfileInt("Pictures", "Texture", 7, path_.c_str()), 0);
    EXPECT_EQ(GetPrivateProfileInt("Pictures", "Missing", 7, path_.c_str()), 7);
    EXPECT_EQ(GetPrivateProfileInt("Nowhere", "Number", -3, path_.c_str()), -3);
}

TEST_F(ProfileFile, NullSectionOrKeyListsNamesWithDoubleZero) {
    WriteText("[One]\na=1\nbb=2\n[Two]\n");
    char buffer[64];
    // Filled with 'x' so that the closing zeros must have been written by the call.
    std::memset(buffer, 'x', sizeof buffer);
    uint32_t n = GetPrivateProfileString(nullptr, nullptr, "", buffer, 64, path_.c_str());
    // Each name counts with its own zero: 3 + 1 + 3 + 1 = 8. The final extra zero is written but
    // not counted.
    EXPECT_EQ(n, 8u);
    // The explicit length is needed because the text holds zeros, at which a plain C string would
    // end.
    EXPECT_EQ(std::string(buffer, 9), std::string("One\0Two\0\0", 9));
    n = GetPrivateProfileString("one", nullptr, "", buffer, 64, path_.c_str());
    EXPECT_EQ(n, 5u);
    EXPECT_EQ(std::string(buffer, 6), std::string("a\0bb\0\0", 6));
    // Too small: cut at size - 2 and closed with two zeros.
    n = GetPrivateProfileString("One", nullptr, "", buffer, 5, path_.c_str());
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(std::string(buffer, 5), std::string("a\0b\0\0", 5));
    n = GetPrivateProfileString("One", nullptr, "", buffer, 4, path_.c_str());
    // Size 4 leaves 4 - 2 = 2 bytes of list, "a" and its zero, before the two closing zeros.
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(std::string(buffer, 4), std::string("a\0\0\0", 4));
    n = GetPrivateProfileString("Two", nullptr, "", buffer, 64, path_.c_str());
    // A section without keys gives count 0 and still ends with a double zero, so a caller walking
    // the list stops at once.
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], '\0');
}

TEST_F(ProfileFile, MissingFileGivesDefaultsAndIsCreatedByAWrite) {
    // Reading must not create the file; only the first write does.
    EXPECT_EQ(Get("S", "k", "def"), "def");
    EXPECT_FALSE(FileExists(path_.c_str()));
    ASSERT_NE(WritePrivateProfileString("Pictures", "Texture", "/a/b.bmp", path_.c_str()), 0);
    EXPECT_EQ(ReadText(), "[Pictures]\nTexture=/a/b.bmp\n");
    ASSERT_NE(WritePrivateProfileString("pictures", "ImageMap", "/c.bmp", path_.c_str()), 0);
    // The key is found without regard to case and its line is replaced in place, now with the new
    // spelling TEXTURE, while the section header keeps its first spelling.
    ASSERT_NE(WritePrivateProfileString("PICTURES", "TEXTURE", "", path_.c_str()), 0);
    ASSERT_NE(WritePrivateProfileString("Second", "k", "v", path_.c_str()), 0);
    // An empty value is kept as "TEXTURE=", unlike a null one, which would delete the key. A new
    // section goes to the end after one blank line.
    EXPECT_EQ(ReadText(), "[Pictures]\nTEXTURE=\nImageMap=/c.bmp\n\n[Second]\nk=v\n");
    EXPECT_EQ(Get("Pictures", "texture", "d"), "");
    EXPECT_EQ(Get("pictures", "imagemap", "d"), "/c.bmp");
}

TEST_F(ProfileFile, NullValueDeletesKeyAndNullKeyDeletesSection) {
    WriteText("; keep me\n[A]\nx=1\ny=2\n\n[B]\nz=3\n");
    // Only the matching line goes; the comment above the section and the blank line after it stay.
    ASSERT_NE(WritePrivateProfileString("a", "X", nullptr, path_.c_str()), 0);
    EXPECT_EQ(ReadText(), "; keep me\n[A]\ny=2\n\n[B]\nz=3\n");
    // A null key removes the header, the remaining keys and the blank line up to the next header.
    ASSERT_NE(WritePrivateProfileString("A", nullptr, nullptr, path_.c_str()), 0);
    EXPECT_EQ(ReadText(), "; keep me\n[B]\nz=3\n");
    // Deleting what is not there succeeds and changes nothing.
    ASSERT_NE(WritePrivateProfileString("Gone", "k", nullptr, path_.c_str()), 0);
    ASSERT_NE(WritePrivateProfileString("Gone", nullptr, nullptr, path_.c_str()), 0);
    EXPECT_EQ(ReadText(), "; keep me\n[B]\nz=3\n");
}

TEST_F(ProfileFile, ValuesWithOuterBlanksOrQuotesReadBackAsWritten) {
    // A lookup trims outer blanks and strips one pair of quotes, so a write has to store these
    // values in a form that survives that. "a=b" also shows that only the first '=' separates key
    // from value.
    const char* values[] = {"  lead", "trail  ", "\"quoted\"", "'single'", "a=b", ""};
    for (const char* v : values) {
        ASSERT_NE(WritePrivateProfileString("S", "k", v, path_.c_str()), 0) << v;
        EXPECT_EQ(Get("S", "k", "d"), v);
    }
}

TEST_F(ProfileFile, BadNamesAndValuesAreRefusedAndChangeNothing) {
    WriteText("[S]\nk=v\n");
    // One character over the limit is already refused.
    const std::string longName(kMaxProfileName + 1, 'n');
    const std::string longValue(kMaxProfileValue + 1, 'v');
    const char* f = path_.c_str();
    EXPECT_EQ(WritePrivateProfileString(nullptr, "k", "v", f), 0);
    EXPECT_EQ(WritePrivateProfileString("S", "k", "v", nullptr), 0);
    EXPECT_EQ(WritePrivateProfileString(longName.c_str(), "k", "v", f), 0);
    EXPECT_EQ(WritePrivateProfileString("S", longName.c_str(), "v", f), 0);
    EXPECT_EQ(WritePrivateProfileString("S", "k", longValue.c_str(), f), 0);
    // These characters would change how the line is read back: '=' would end the key early, ']'
    // would end the section name, and a line break would start another line.
    EXPECT_EQ(WritePrivateProfileString("S", "k=x", "v", f), 0);
    EXPECT_EQ(WritePrivateProfileString("S]", "k", "v", f), 0);
    EXPECT_EQ(WritePrivateProfileString("S", "k\nz", "v", f), 0);
    EXPECT_EQ(WritePrivateProfileString("S", "k", "two\nlines", f), 0);
    // Blanks around a name are ignored, so this one is empty and is refused.
    EXPECT_EQ(WritePrivateProfileString("  ", "k", "v", f), 0);
    EXPECT_EQ(ReadText(), "[S]\nk=v\n");
    // The longest accepted name and value go through.
    const std::string name(kMaxProfileName, 'n');
    EXPECT_NE(WritePrivateProfileString("S", name.c_str(), "v", f), 0);
    EXPECT_EQ(Get("S", name.c_str(), "d"), "v");
}

// Several processes changing one profile at once: every change is kept (each read, change
// and write happens under the lock).
TEST_F(ProfileFile, WritersAtOnceLoseNoChange) {
    constexpr int kWriters = 4;
    constexpr int kKeysEach = 40;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child counts failures and reports them by exit status, since a failed gtest
            // check in a forked process would not reach the parent's results.
            int failures = 0;
            for (int k = 0; k < kKeysEach; ++k) {
                // The writer number is part of the key, so the 4 * 40 = 160 keys are distinct and
                // a lost update appears as a missing key.
                const std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
                if (WritePrivateProfileString("S", key.c_str(), "1", path_.c_str()) == 0) {
                    ++failures;
                }
            }
            // Leaves without returning into gtest, which would otherwise run TearDown in the child
            // and delete the folder while other writers use it.
            _exit(failures == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    // The file is read only after these waits, when no writer is running any more.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    int missing = 0;
    for (int w = 0; w < kWriters; ++w) {
        for (int k = 0; k < kKeysEach; ++k) {
            const std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
            // The default 0 differs from the stored 1, so an absent key is counted as missing.
            if (GetPrivateProfileInt("S", key.c_str(), 0, path_.c_str()) != 1) ++missing;
        }
    }
    EXPECT_EQ(missing, 0);
}

TEST_F(ProfileFile, AFailedWriteLeavesNoFileBehind) {
    const std::string inMissingFolder = folder_ + "/no/such/folder/p.ini";
    // Missing parent folders are not created; the write simply fails.
    EXPECT_EQ(WritePrivateProfileString("S", "k", "v", inMissingFolder.c_str()), 0);
    // A folder where the file should be is not a profile.
    const std::string dir = folder_ + "/dir.ini";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    EXPECT_EQ(WritePrivateProfileString("S", "k", "v", dir.c_str()), 0);
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 5, dir.c_str()), 5);
    FindData data{};
    const std::string all = folder_ + "/*";
    FindHandle search = FindFirstFile(all.c_str(), &data);
    ASSERT_NE(search, nullptr);
    // dir.ini is the only entry, because this test never writes to test.ini.
    EXPECT_STREQ(data.fileName, "dir.ini");
    EXPECT_FALSE(FindNextFile(search, &data));  // no temporary file stayed
    FindClose(search);
}

}  // namespace
}  // namespace tessera::plat
