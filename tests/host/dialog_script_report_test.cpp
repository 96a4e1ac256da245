// What the host program says of a malformed dialog script, end to end: every bad line up to
// twenty, then how many more; the script's own bytes shown so that none can drive the
// terminal; a byte-order mark at the start of the file is not an error.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host_runner.h"

namespace tessera::hosttest {
namespace {

class ScriptReport : public ::testing::Test {
  protected:
    void SetUp() override {
        input = work / "in.bmp";
        WriteBytes(input, BuildBitmap(SmallColourBitmap()));
    }
    ProgramResult RunScript(const std::string& text) const {
        const std::string script = work / "script.txt";
        WriteBytes(script, std::vector<uint8_t>(text.begin(), text.end()));
        return RunHost({"run", "InvertImage", input, work / "out.bmp", "--dialog", script},
                       {"TESSERA_STATE_DIR=" + (work / "state"),
                        std::string("TESSERA_LIBRARY=") + TESSERA_LIBRARY_FILE});
    }
    TempFolder work;
    std::string input;
};

TEST_F(ScriptReport, EveryBadLineIsNamedOrCounted) {
    // Long bad lines: what each message quotes of them is cut short.
    std::string text;
    for (int i = 1; i <= 30; ++i) text += "click 1 " + std::string(300, 'x') + "\n";
    const ProgramResult r = RunScript(text);
    EXPECT_EQ(r.exitCode, 2);
    for (int i = 1; i <= 20; ++i)
        EXPECT_NE(r.err.find("line " + std::to_string(i) + ": "), std::string::npos) << i;
    EXPECT_EQ(r.err.find("line 21: "), std::string::npos);
    EXPECT_NE(r.err.find("and 10 more malformed lines"), std::string::npos) << r.err;
    EXPECT_LT(r.err.size(), 4096u);
    EXPECT_FALSE(std::filesystem::exists(work / "out.bmp"));

    // Few enough, all of them are named and nothing is counted.
    const ProgramResult few = RunScript("bogus\nclick\nclock many\n");
    for (const char* line : {"line 1: ", "line 2: ", "line 3: "})
        EXPECT_NE(few.err.find(line), std::string::npos) << few.err;
    EXPECT_EQ(few.err.find("more malformed"), std::string::npos) << few.err;
}

TEST_F(ScriptReport, TheScriptsControlBytesAreShownEscaped) {
    // An escape sequence that would clear the terminal, a bell, a stray byte and a C1 control;
    // a correct UTF-8 letter stands as it is.
    const ProgramResult r =
        RunScript("click 1 \x1b[2J\x07 \xff \xc2\x9b caf\xc3\xa9\n\x1b]0;title\x07\n");
    EXPECT_EQ(r.exitCode, 2);
    for (const char raw : {'\x1b', '\x07', '\xff'})
        EXPECT_EQ(r.err.find(raw), std::string::npos) << static_cast<int>(raw);
    EXPECT_EQ(r.err.find("\xc2\x9b"), std::string::npos);
    EXPECT_NE(r.err.find("\\x1B[2J\\x07 \\xFF \\xC2\\x9B caf\xc3\xa9"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("unknown event '\\x1B]0;title\\x07'"), std::string::npos) << r.err;
}

TEST_F(ScriptReport, ALeadingByteOrderMarkIsSkipped) {
    const ProgramResult r = RunScript(
        "\xef\xbb\xbf"
        "ok\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(work / "out.bmp"));
    // Anywhere else it is a malformed line like any other, the mark shown.
    const ProgramResult later = RunScript(
        "ok\n\xef\xbb\xbf"
        "ok\n");
    EXPECT_EQ(later.exitCode, 2);
    EXPECT_NE(later.err.find("line 2: unknown event '\\xEF\\xBB\\xBFok'"), std::string::npos)
        << later.err;
}

}  // namespace
}  // namespace tessera::hosttest
