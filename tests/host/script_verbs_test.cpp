// The script verbs are one table (ScriptVerbs); every text that lists them for a reader —
// the driver's header, the public dialog header, the README and the host's help — names
// the same verbs with the same arguments, so none lists a verb the parser lacks or misses
// one it has.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "host_runner.h"
#include "platform/ui/driver.h"

namespace tessera::hosttest {
namespace {

std::string SourceFile(const std::string& name) {
    std::ifstream in(std::string(TESSERA_SAMPLES_DIR) + "/../" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The table as "verb" -> "verb ARGUMENTS".
std::map<std::string, std::string> TableForms() {
    std::map<std::string, std::string> forms;
    for (const plat::ScriptVerb& v : plat::ScriptVerbs()) {
        std::string form = v.name;
        if (v.arguments[0] != '\0') form += std::string(" ") + v.arguments;
        forms[v.name] = form;
    }
    return forms;
}

std::string FirstWord(const std::string& form) {
    return form.substr(0, form.find(' '));
}

// The lines of text between the first line holding `from` and the next holding `to`.
std::vector<std::string> LinesBetween(const std::string& text, const std::string& from,
                                      const std::string& to) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!inside) {
            inside = line.find(from) != std::string::npos;
            continue;
        }
        if (line.find(to) != std::string::npos) break;
        lines.push_back(line);
    }
    return lines;
}

// Checks that the forms a text lists are exactly the table's.
void ExpectSameVerbs(const std::vector<std::string>& listed, const std::string& where) {
    SCOPED_TRACE(where);
    const std::map<std::string, std::string> table = TableForms();
    std::set<std::string> seen;
    for (const std::string& form : listed) {
        const std::string verb = FirstWord(form);
        const auto row = table.find(verb);
        if (row == table.end()) {
            ADD_FAILURE() << "lists '" << verb << "', which the script table does not have";
            continue;
        }
        EXPECT_EQ(form, row->second);
        EXPECT_TRUE(seen.insert(verb).second) << verb << " is listed twice";
    }
    for (const auto& [verb, form] : table)
        EXPECT_EQ(seen.count(verb), 1u) << "does not list '" << form << "'";
}

// "//   set ID VALUE      give control ..." -> "set ID VALUE": the text up to two blanks.
std::string FormOf(std::string text) {
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) return "";
    text = text.substr(start);
    const size_t gap = text.find("  ");
    return gap == std::string::npos ? text : text.substr(0, gap);
}

TEST(ScriptVerbs, TheDriverHeaderListsTheTable) {
    std::vector<std::string> listed;
    for (const std::string& line :
         LinesBetween(SourceFile("platform/ui/driver.h"), "The script format", "byte-order mark")) {
        // Verb lines start three blanks after the comment mark; wrapped text starts further in.
        if (line.rfind("//   ", 0) != 0 || line.size() < 6 || line[5] == ' ' || line[5] == '#')
            continue;
        listed.push_back(FormOf(line.substr(2)));
    }
    ExpectSameVerbs(listed, "platform/ui/driver.h");
}

TEST(ScriptVerbs, ThePublicDialogHeaderListsTheTable) {
    std::vector<std::string> listed;
    for (const std::string& line : LinesBetween(SourceFile("include/tessera/dialog_api.h"),
                                                "The script format", "Blank lines")) {
        if (line.rfind(" *   ", 0) == 0) listed.push_back(FormOf(line.substr(2)));
    }
    ExpectSameVerbs(listed, "include/tessera/dialog_api.h");
}

TEST(ScriptVerbs, TheReadmeListsTheTable) {
    std::vector<std::string> listed;
    for (std::string line : LinesBetween(SourceFile("README.md"), "## Dialog scripts", "## ")) {
        if (line.rfind("| `", 0) != 0) continue;
        line = line.substr(3, line.find('`', 3) - 3);
        for (size_t at = line.find("\\|"); at != std::string::npos; at = line.find("\\|", at))
            line.erase(at, 1);
        listed.push_back(line);
    }
    ExpectSameVerbs(listed, "README.md");
}

// The host's help names a few events and ends its list with "...": each it names is the
// table's, as the table writes it.
TEST(ScriptVerbs, TheHostsHelpNamesOnlyVerbsOfTheTable) {
    const ProgramResult r = RunHost({"help"});
    ASSERT_EQ(r.exitCode, 0);
    std::string help = r.out;
    for (char& c : help) {
        if (c == '\n') c = ' ';
    }
    while (help.find("  ") != std::string::npos) help.replace(help.find("  "), 2, " ");
    const size_t open = help.find("(one a line: ");
    ASSERT_NE(open, std::string::npos) << r.out;
    const size_t close = help.find(", ...)", open);
    ASSERT_NE(close, std::string::npos) << r.out;
    const std::map<std::string, std::string> table = TableForms();
    std::istringstream list(help.substr(open + 13, close - open - 13));
    std::string form;
    int named = 0;
    while (std::getline(list, form, ',')) {
        form = FormOf(form);
        const auto row = table.find(FirstWord(form));
        ASSERT_NE(row, table.end()) << "the help names '" << form << "'";
        EXPECT_EQ(form, row->second);
        ++named;
    }
    EXPECT_GT(named, 2);
}

}  // namespace
}  // namespace tessera::hosttest
