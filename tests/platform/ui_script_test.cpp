/*
 * Checks the script parser on single lines, whole scripts and random input, without creating a
 * window. ParseScriptLine turns one line into an optional DriverEvent and reports problems through
 * an error string. Its result has three forms: an event, an error, or neither for a blank or
 * comment line. ParseScript applies the same grammar to many lines, collecting events and numbered
 * errors side by side, and LoadScriptFile reports an unreadable file through the same error list.
 */
#include <gtest/gtest.h>

#include "platform/ui/driver.h"
#include "support/test_random.h"

namespace tessera::plat {
namespace {

TEST(UiScript, GoodLinesBecomeEvents) {
    struct Case {
        const char* line;
        EventKind kind;
        int id;
        int64_t number;
        const char* text;
    };
    // The rows also fix the finer rules: event names ignore case, unquoted values lose outer
    // spaces but keep inner ones, quoted values unescape \", and a file path may contain spaces
    // without quotes. An answer is stored as its dialog result in number, not as text.
    const Case cases[] = {
        {"set 106 40", EventKind::Set, 106, 0, "40"},
        {"set 114 \"my kernel \\\"A\\\"\"", EventKind::Set, 114, 0, "my kernel \"A\""},
        {"set 120   Soft light  ", EventKind::Set, 120, 0, "Soft light"},
        {"SELECT 330 2", EventKind::Select, 330, 2, ""},
        {"click 190", EventKind::Click, 190, 0, ""},
        {"clock 1000", EventKind::Clock, 0, 1000, ""},
        {"answer Cancel", EventKind::Answer, 0, IDCANCEL, ""},
        {"file /tmp/a b.krn", EventKind::File, 0, 0, "/tmp/a b.krn"},
        {"menu 501", EventKind::Menu, 501, 0, ""},
        {"command 193 1", EventKind::Command, 193, 1, ""},
        {"key enter", EventKind::Key, 0, 0, "enter"},
        {"key x", EventKind::Key, 0, 0, "x"},
        {"type 12", EventKind::Type, 0, 0, "12"},
        {"help 0", EventKind::Help, 0, 0, ""},
        {"ok", EventKind::Ok, 0, 0, ""},
        {"cancel", EventKind::Cancel, 0, 0, ""},
        {"close", EventKind::Close, 0, 0, ""},
        {"dblclick 1101", EventKind::DoubleClick, 1101, 0, ""},
        {"describe", EventKind::Describe, 0, 0, ""},
        {"screenshot out.bmp", EventKind::Screenshot, 0, 0, "out.bmp"},
    };
    // Fields that an event does not use must hold 0 or an empty string, since each row compares
    // all four.
    for (const Case& c : cases) {
        std::string error;
        std::optional<DriverEvent> e = ParseScriptLine(c.line, &error);
        ASSERT_TRUE(e.has_value()) << c.line << ": " << error;
        EXPECT_EQ(e->kind, c.kind) << c.line;
        EXPECT_EQ(e->id, c.id) << c.line;
        EXPECT_EQ(e->number, c.number) << c.line;
        EXPECT_EQ(e->text, c.text) << c.line;
    }
    std::string error;
    // The numbers are the control id 102, the start (1, 2), the end (30, -4) and 8 steps;
    // coordinates may be negative, unlike ids.
    auto drag = ParseScriptLine("drag 102 1 2 30 -4 8", &error);
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->x2, 30);
    EXPECT_EQ(drag->y2, -4);
    EXPECT_EQ(drag->steps, 8);
    auto colour = ParseScriptLine("color 255 128 0", &error);
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->color, RGB(255, 128, 0));
    // The word cancel in place of a value sets a flag, so a script can dismiss the dialog instead
    // of choosing something. Both spellings, color and colour, are accepted.
    EXPECT_TRUE(ParseScriptLine("colour cancel", &error)->cancel);
    EXPECT_TRUE(ParseScriptLine("file cancel", &error)->cancel);
    EXPECT_TRUE(ParseScriptLine("menu cancel", &error)->cancel);
    // No event together with an empty error means there was nothing to do, which callers must tell
    // apart from a failure.
    EXPECT_FALSE(ParseScriptLine("   # a comment", &error));
    EXPECT_TRUE(error.empty());
    EXPECT_FALSE(ParseScriptLine("", &error));
    EXPECT_TRUE(error.empty());
}

TEST(UiScript, MalformedLinesGiveClearErrors) {
    struct Case {
        const char* line;
        const char* error;
    };
    // Messages are compared in full, so a change of wording in the parser has to be made here too.
    // A number must use up its whole word, which is why 12x fails, and missing arguments are named
    // in order: "drag 1 2 3" has an id and a start point, so the next thing it lacks is an x
    // coordinate.
    const Case cases[] = {
        {"clik 190", "unknown event 'clik'"},
        {"set 106", "'set' needs a control id and a value"},
        {"set", "'set' needs a control id"},
        {"click 12x", "'12x' is not a control id (0 to 65535)"},
        {"click 70000", "'70000' is not a control id (0 to 65535)"},
        {"click 190 now", "unexpected text after 'click': 'now'"},
        {"clock -5", "'-5' is not a number of milliseconds (0 to 86400000)"},
        {"answer maybe",
         "'maybe' is not an answer: use ok, cancel, yes, no, abort, retry or ignore"},
        {"colour 300 0 0", "'300' is not a colour value (0 to 255)"},
        {"colour 1 2", "'colour' needs a colour value"},
        {"set 1 \"open", "the quoted text has no closing quote"},
        {"set 1 \"a\" b", "unexpected text after the quoted text"},
        {"key hyper", "'hyper' is not a key name"},
        {"menu zero", "'zero' is not a menu item id (1 to 65535) or cancel"},
        {"drag 1 2 3", "'drag' needs an x coordinate"},
        {"file", "'file' needs a path"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseScriptLine(c.line, &error).has_value()) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
    }
}

TEST(UiScript, WholeScriptsNumberTheirLinesAndListEveryError) {
    std::vector<DriverEvent> events;
    std::vector<ScriptError> errors;
    EXPECT_TRUE(
        ParseScript("# set up\nset 106 40\r\n\nclick 190\nclock 1000\nok\n", &events, &errors));
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].line, 2);
    EXPECT_EQ(events[3].line, 6);
    EXPECT_TRUE(errors.empty());
    // Emptied so that the count below covers the next script alone.
    events.clear();
    EXPECT_FALSE(ParseScript("ok\nbogus\nclick\ncancel", &events, &errors));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].line, 2);
    EXPECT_EQ(errors[1].line, 3);
    EXPECT_EQ(events.size(), 2u) << "good lines are kept";
    errors.clear();
    EXPECT_FALSE(LoadScriptFile("/nonexistent/script.txt", &events, &errors));
    // A file that cannot be opened gives one error in the list, so callers need no separate path
    // for it.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("cannot open"), std::string::npos);
}

}  // namespace
}  // namespace tessera::plat

namespace tessera::plat {
namespace {

TEST(UiScript, RandomLinesGiveAnEventOrAnErrorNeverBoth) {
    tessera::testing::TestRandom rng(12345);
    auto next = [&rng] { return rng.Next(); };
    // Mixes event names with awkward pieces: a lone quote, a backslash, a bare minus, and a
    // 20-digit number too large for a 64-bit integer.
    const std::string words[] = {"set",
                                 "click",
                                 "drag",
                                 "colour",
                                 "answer",
                                 "file",
                                 "key",
                                 "menu",
                                 "clock",
                                 "\"",
                                 "\\",
                                 "-",
                                 "99999999999999999999",
                                 "0",
                                 "12",
                                 "ok",
                                 "#",
                                 " ",
                                 "\t"};
    for (int i = 0; i < 20000; ++i) {
        std::string line;
        // Between 0 and 6 pieces, so empty lines occur as well. About one piece in four is a
        // single raw byte of any value, including zero and bytes outside ASCII.
        const int parts = static_cast<int>(next() % 7);
        for (int p = 0; p < parts; ++p) {
            if (next() % 4 == 0) {
                line.push_back(static_cast<char>(next() % 256));
            } else {
                line += words[next() % std::size(words)];
                line.push_back(' ');
            }
        }
        // Starts out non-empty, so a successful parse must clear it, or the check below fails.
        // Neither event nor error is allowed, as for blank and comment lines.
        std::string error = "unset";
        const std::optional<DriverEvent> e = ParseScriptLine(line, &error);
        EXPECT_FALSE(e.has_value() && !error.empty()) << line;
    }
}

}  // namespace
}  // namespace tessera::plat
