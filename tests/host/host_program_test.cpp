// The host program end to end: it is run as a separate process on files in a temporary
// folder, with its own temporary state folder, against the built library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/bitmap_image.h"
#include "host_runner.h"
#include "support/scripted_host.h"
#include "tessera/host_api.h"
#include "tests/host/linked_bitmaps.h"

namespace tessera::hosttest {
namespace {

using host::HostImage;
using testing::DialogNeedsAChoice;

// An empty part is found in any text, so a check built from an empty name or message would pass
// without proving anything.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Asks the library directly, in the test's own process, so that what the separate program prints
// can be compared with it. An index for which TesseraFilterAt returns 0 is left out, so the result
// can be shorter than TesseraFilterCount().
std::vector<TesseraFilterInfo> Catalogue() {
    std::vector<TesseraFilterInfo> filters;
    for (int32_t i = 0; i < TesseraFilterCount(); ++i) {
        TesseraFilterInfo info{};
        if (TesseraFilterAt(i, &info) != 0) filters.push_back(info);
    }
    return filters;
}

// Works as Catalogue() does, for one filter's fields: an index the library does not answer is
// skipped. An empty result is a valid case that the tests handle, since a filter may have no
// fields.
std::vector<TesseraFieldInfo> Fields(int32_t filterId) {
    std::vector<TesseraFieldInfo> fields;
    for (int32_t i = 0; i < TesseraFieldCount(filterId); ++i) {
        TesseraFieldInfo info{};
        if (TesseraFieldAt(filterId, i, &info) != 0) fields.push_back(info);
    }
    return fields;
}

// The size in bytes the catalogue gives for the filter's settings block, or 0 when no filter has
// this id. Callers pass an id that is known to exist, because 0 would turn a block of the right
// size into an empty one.
size_t BlockSize(int32_t filterId) {
    for (const TesseraFilterInfo& f : Catalogue()) {
        if (f.id == filterId) return static_cast<size_t>(f.blockSize);
    }
    return 0;
}

// Copies the characters by range, not as a C string, so line ends reach the file unchanged and a
// zero byte inside the text is written too. The test of malformed scripts depends on that.
void WriteText(const std::string& path, const std::string& text) {
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

bool DecodeFile(const std::string& path, HostImage* image) {
    return ReadBitmapForTest(path, image);
}

// GoogleTest makes a new fixture object for each test, so each test gets its own work folder,
// input and state. Within one test the state folder lives on from run to run: a block kept by one
// run is the start of the next unless the test removes the folder in between.
class HostProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        // Only the files folder is made here. The state folder is left for the program to create,
        // so that a test can take its absence as proof that nothing was kept.
        std::filesystem::create_directory(work.path() / "files");
        input = files("in.bmp");
        output = files("out.bmp");
        WriteBytes(input, BuildBitmap(SmallColourBitmap()));
    }

    std::string files(const std::string& name) const { return work / ("files/" + name); }
    std::string stateFolder() const { return work / "state"; }
    // The path where the program keeps a filter's settings block between runs, for example
    // state/filter-226.block. The tests read, plant and look for blocks by this name, so it has to
    // match the name the program uses.
    std::string keptBlock(int32_t id) const {
        return stateFolder() + "/filter-" + std::to_string(id) + ".block";
    }

    // Both variables go with each run: the state folder keeps the program inside the test's own
    // folder, and the library path makes it load the built library. The result is only returned;
    // it is not stored in last.
    ProgramResult Run(const std::vector<std::string>& args) const {
        return RunHost(args, {"TESSERA_STATE_DIR=" + stateFolder(),
                              std::string("TESSERA_LIBRARY=") + TESSERA_LIBRARY_FILE});
    }

    // Runs a filter on the input; true when it succeeded.
    bool RunsOnInput(const std::string& filter, std::vector<std::string> extra = {}) {
        // Extra arguments go after the output name, giving for example: run 226 in.bmp out.bmp
        // --dialog script.txt. The result is kept in last so that a caller can add last.err to a
        // failed check or look at the output text afterwards.
        std::vector<std::string> args{"run", filter, input, output};
        args.insert(args.end(), extra.begin(), extra.end());
        last = Run(args);
        return last.exitCode == 0;
    }

    // The filter these tests run: gamma correction, a slider dialog with one control, that
    // runs on any input. Fails the test when it does not run; leaves no output and no kept
    // block behind.
    std::string RunningFilter() {
        const std::string chosen = "226";
        // An ASSERT macro returns without a value, so it cannot be used in a function that returns
        // a string. EXPECT records the failure and the calling test goes on.
        EXPECT_TRUE(RunsOnInput(chosen)) << last.err;
        // The trial run has kept a block and written a picture. Both are removed so that the
        // caller's first run starts from the filter's defaults and an output found later must come
        // from that run.
        std::filesystem::remove_all(stateFolder());
        std::filesystem::remove(output);
        return chosen;
    }

    // Only the input is left in the files folder, and nothing of a temporary file.
    void ExpectOnlyInput() const {
        // The whole list of names is compared, so a stray file under any name fails the check. A
        // test that puts a script or a second bitmap in this folder has to remove it before
        // calling this.
        EXPECT_EQ(FolderEntries(work.path() / "files"), std::vector<std::string>{"in.bmp"});
    }

    TempFolder work;
    std::string input;
    std::string output;
    // The result of the latest RunsOnInput call. A direct call of Run or RunHost leaves it as it
    // was.
    ProgramResult last;
};

TEST_F(HostProgram, ListShowsEveryFilterWithIdNameAndKind) {
    const ProgramResult r = Run({"list"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<TesseraFilterInfo> filters = Catalogue();
    // The number of filters is fixed here, and the line count below is one more for the heading.
    // Adding or removing a filter means changing both numbers.
    ASSERT_EQ(filters.size(), 73u);
    size_t lines = 0;
    // Counts the line ends. Each find starts at the position after the last match, because the
    // loop's ++at steps over the line end just found; without that step the same one would be
    // found for ever.
    for (size_t at = 0; (at = r.out.find('\n', at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, 74u);  // a heading and one line per filter
    for (const TesseraFilterInfo& f : filters) {
        SCOPED_TRACE(f.name);
        // The line end before the id and the space after it tie the match to a whole number at the
        // start of a line. Without them, 26 would also be found inside 226.
        const size_t line = r.out.find("\n" + std::to_string(f.id) + " ");
        ASSERT_NE(line, std::string::npos);
        // Here line is the position of the line end before the filter's row. The row therefore
        // starts at line + 1 and runs up to the next line end, which is not included.
        const std::string text = r.out.substr(line + 1, r.out.find('\n', line + 1) - line - 1);
        EXPECT_TRUE(Contains(text, std::string(" ") + f.name + " ")) << text;
        // The kind's number and what the kind is.
        EXPECT_TRUE(Contains(text, " " + std::to_string(f.commandKind) + " ")) << text;
        // The row must not stop at the kind's number: some text has to follow that says what the
        // kind is.
        EXPECT_FALSE(text.ends_with(" " + std::to_string(f.commandKind))) << text;
    }
    EXPECT_TRUE(Contains(r.out, "1   sliders")) << r.out;
    EXPECT_TRUE(Contains(r.out, "7   picture")) << r.out;
}

TEST_F(HostProgram, ShowListsTheFieldsOfEveryFilterByIdOrNameInAnyCase) {
    for (const TesseraFilterInfo& f : Catalogue()) {
        SCOPED_TRACE(f.name);
        const ProgramResult byId = Run({"show", std::to_string(f.id)});
        ASSERT_EQ(byId.exitCode, 0) << byId.err;
        std::string lower = f.name;
        std::string upper = f.name;
        // The cast to unsigned char is needed because tolower and toupper are undefined for
        // negative values, which a plain char can hold.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The whole output is compared with that of the call by id, so a name in either letter
        // case must lead to exactly the same description and not just to the same filter.
        EXPECT_EQ(Run({"show", lower}).out, byId.out);
        EXPECT_EQ(Run({"show", upper}).out, byId.out);
        EXPECT_TRUE(Contains(byId.out, std::to_string(f.id) + " " + f.name));
        const std::vector<TesseraFieldInfo> fields = Fields(f.id);
        if (fields.empty()) {
            EXPECT_TRUE(Contains(byId.out, "no fields")) << byId.out;
        }
        for (const TesseraFieldInfo& field : fields) {
            // A field's name must start a line and end at a space, so a field whose name is only
            // the beginning of another's is not taken for it.
            EXPECT_TRUE(Contains(byId.out, std::string("\n") + field.name + " ")) << field.name;
            // The range is printed as minimum..maximum, for example 0..100. It is looked for in
            // the whole output, not on the field's own line.
            EXPECT_TRUE(Contains(
                byId.out, std::to_string(field.minimum) + ".." + std::to_string(field.maximum)));
            // The library may give a field no meaning. The pointer is then null, and building a
            // string from it would be undefined.
            if (field.meaning != nullptr) {
                EXPECT_TRUE(Contains(byId.out, field.meaning));
            }
        }
    }
}

TEST_F(HostProgram, UnknownFiltersAreRefused) {
    // The list mixes numbers that are no filter's id, a name that does not exist and an empty
    // argument. 236x starts with a valid id, so the argument has to be read to its end before it
    // counts as a number.
    for (const char* name : {"999", "263", "268", "NoSuchFilter", "", "236x", "-1"}) {
        SCOPED_TRACE(name);
        ProgramResult r = Run({"show", name});
        // Exit code 2 stands for a request that is refused as written. Exit code 1 is used by the
        // other tests for a well-formed request that fails while it is carried out.
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(Contains(r.err, "unknown filter")) << r.err;
        r = Run({"run", name, input, output});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(Contains(r.err, "unknown filter")) << r.err;
        ExpectOnlyInput();
    }
}

TEST_F(HostProgram, MalformedCommandLinesGetUsageAndExitTwo) {
    // Filter 236 exists and the input is readable, so in the run cases only the named mistake can
    // cause the refusal. For out.BMP.jpeg the last extension counts, and the name given to
    // --screenshot is held to the same .bmp rule as the output.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"paint"},
        {"list", "extra"},
        {"show"},
        {"show", "236", "237"},
        {"run", "236"},
        {"run", "236", input},
        {"run", "236", input, output, "more"},
        {"run", "236", input, output, "--set"},
        {"run", "236", input, output, "--dialog"},
        {"run", "236", input, output, "--colour=red"},
        {"run", "236", input, output, "--set", "noequals"},
        {"run", "236", input, output, "--set", "=5"},
        {"run", "236", input, files("out.png")},
        {"run", "236", input, files("out.BMP.jpeg")},
        {"run", "236", input, output, "--screenshot", files("dialog.png")},
    };
    for (const auto& args : cases) {
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        SCOPED_TRACE(joined);
        const ProgramResult r = Run(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.starts_with("tessera: ")) << r.err;
        // One line that says what is wrong, and for a malformed command line one that
        // points at the help, not the whole help.
        EXPECT_LE(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
        EXPECT_FALSE(Contains(r.err, "usage:")) << r.err;
        ExpectOnlyInput();
    }
    // Help that is asked for is a success and goes to standard output, while a mistake sends only
    // a short message to standard error.
    const ProgramResult help = Run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(Contains(help.out, "usage: tessera list"));
    const ProgramResult png = Run({"run", "236", input, files("out.png")});
    EXPECT_TRUE(Contains(png.err, "out.png is not a .bmp name")) << png.err;
    EXPECT_TRUE(Contains(Run({"paint"}).err, "tessera --help"));
    for (const char* flag : {"--version", "version"}) {
        const ProgramResult version = Run({flag});
        EXPECT_EQ(version.exitCode, 0);
        EXPECT_TRUE(version.out.starts_with("tessera ")) << version.out;
        EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 1);
    }
    // Any letter case of the extension, and no extension at all, are bitmaps.
    for (const char* name : {"upper.BMP", "mixed.Bmp", "plain"}) {
        EXPECT_EQ(Run({"run", "236", input, files(name)}).exitCode, 0) << name;
    }
}

TEST_F(HostProgram, MissingLibraryIsAClearError) {
    const ProgramResult r = RunHost(
        {"list"}, {"TESSERA_LIBRARY=" + files("nothing.so"), "TESSERA_STATE_DIR=" + stateFolder()});
    // The command line itself is correct here, so the exit code is 1 and not 2, even though not a
    // single command can run without the library.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Contains(r.err, "cannot load the filter library")) << r.err;
    // The second case is a file that exists but holds three bytes that are no library. It must
    // give the same message as a missing file, so the program cannot rely on a test for existence
    // alone.
    WriteBytes(files("broken.so"), {1, 2, 3});
    const ProgramResult broken = RunHost(
        {"list"}, {"TESSERA_LIBRARY=" + files("broken.so"), "TESSERA_STATE_DIR=" + stateFolder()});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_TRUE(Contains(broken.err, "cannot load the filter library")) << broken.err;
}

TEST_F(HostProgram, BadBitmapsGetAReasonAndNoOutput) {
    std::vector<uint8_t> good = BuildBitmap(SmallColourBitmap());
    // Cuts ten bytes off the pixel data while the header still promises all of it. An image of 8 x
    // 6 pixels at 3 bytes needs 144 bytes, and 134 are left.
    std::vector<uint8_t> truncated(good.begin(), good.end() - 10);
    std::vector<uint8_t> deep = good;
    // In a bitmap file the bits per pixel stand at byte 28, the compression at byte 30 and the
    // width at byte 18. Each copy changes one of these fields and leaves all other bytes alone, so
    // the reason given must come from that field.
    Put16(deep, 28, 32);
    std::vector<uint8_t> rle = good;
    Put32(rle, 30, 1);
    std::vector<uint8_t> wide = good;
    // At this width one row of 24-bit pixels needs 300000 bytes, far more than the file holds. The
    // reader has to compare the size in the header with the length of the file before it reads
    // rows.
    Put32(wide, 18, 100000);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"empty file", {}, "not a readable bitmap"},
        {"text file",
         {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!', '!', '!', '!', '!'},
         "not a readable bitmap"},
        {"truncated pixels", truncated, "short"},
        {"32-bit pixels", deep, "the file is a 32-bit bitmap"},
        {"compressed", rle, "compressed"},
        {"too wide", wide, "short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(files("bad.bmp"), c.bytes);
        const ProgramResult r = Run({"run", "236", files("bad.bmp"), output});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(Contains(r.err, c.reason)) << r.err;
        // The message must name the file as well as the reason, so that the user knows which of
        // the two paths on the command line is meant.
        EXPECT_TRUE(Contains(r.err, "bad.bmp")) << r.err;
        EXPECT_FALSE(std::filesystem::exists(output));
        // The bad input is itself in the files folder, so it has to go before the check that only
        // in.bmp is left.
        std::filesystem::remove(files("bad.bmp"));
        ExpectOnlyInput();
    }
    const ProgramResult missing = Run({"run", "236", files("missing.bmp"), output});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(Contains(missing.err, "missing.bmp")) << missing.err;
    const ProgramResult folder = Run({"run", "236", work.path().string(), output});
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_TRUE(Contains(folder.err, "it is a folder")) << folder.err;
    ExpectOnlyInput();
    // None of the failed runs above may create even an empty state folder.
    EXPECT_FALSE(std::filesystem::exists(stateFolder()));
}

// Every filter on a small colour and a small grey image either writes an image of the input's
// size and kind, or fails with its result code, no output file and nothing kept.
TEST_F(HostProgram, EveryFilterRunsOrFailsCleanly) {
    // A grey image is an 8-bit bitmap whose palette entry i is the colour i, i, i. Its width of 7
    // is not a multiple of four, so each row in the file also carries a padding byte.
    BitmapLayout grey;
    grey.width = 7;
    grey.height = 5;
    grey.bits = 8;
    for (int i = 0; i < 256; ++i)
        grey.palette.insert(grey.palette.end(), 3, static_cast<uint8_t>(i));
    // The 35 pixels run from 0 to 34 * 7 = 238, so the values differ from each other and still fit
    // in a byte.
    for (int i = 0; i < 35; ++i) grey.pixels.push_back(static_cast<uint8_t>(i * 7));
    WriteBytes(files("grey.bmp"), BuildBitmap(grey));

    for (const TesseraFilterInfo& f : Catalogue()) {
        for (const std::string& in : {input, files("grey.bmp")}) {
            SCOPED_TRACE(std::string(f.name) + " on " + in);
            // No dialog script is given, so each filter runs on what its dialog shows at first.
            // The state folder is not cleared after a success, so the grey run of a filter starts
            // from the block its colour run kept.
            const ProgramResult r = Run({"run", std::to_string(f.id), in, output});
            HostImage source;
            ASSERT_TRUE(DecodeFile(in, &source));
            if (r.exitCode == 0) {
                HostImage result;
                ASSERT_TRUE(DecodeFile(output, &result));
                EXPECT_EQ(result.width, source.width);
                EXPECT_EQ(result.height, source.height);
                EXPECT_EQ(result.channels, source.channels);
                EXPECT_TRUE(std::filesystem::exists(keptBlock(f.id)));
                // The output is removed after a success so that the check at the end of the loop
                // holds for all three outcomes, and so that the next filter's result cannot be
                // mistaken for this one.
                std::filesystem::remove(output);
            } else if (DialogNeedsAChoice(f.id)) {
                // A dialog that needs the user's choice ends as cancelled without a script;
                // it keeps what it showed for the next run.
                EXPECT_TRUE(Contains(r.err, " was chosen, so the dialog ended as cancelled"))
                    << r.err;
                EXPECT_EQ(r.exitCode, 1) << r.err;
                EXPECT_TRUE(Contains(r.err, "no output written")) << r.err;
                // The cancelled dialog has kept a block. Clearing the state lets the next run
                // start from the defaults again.
                std::filesystem::remove_all(stateFolder());
            } else {
                // Every other filter runs with its defaults, but the pattern fill refuses an
                // area below 50 x 50 pixels (both inputs are smaller), and does so cleanly.
                EXPECT_EQ(f.id, 262) << f.name << " did not run: " << r.err;
                EXPECT_TRUE(Contains(r.err, "at least 50 x 50 pixels")) << r.err;
                EXPECT_EQ(r.exitCode, 1) << r.err;
                EXPECT_TRUE(Contains(r.err, "result ")) << r.err;
                EXPECT_TRUE(Contains(r.err, "no output written")) << r.err;
                EXPECT_FALSE(std::filesystem::exists(keptBlock(f.id)));
            }
            EXPECT_FALSE(std::filesystem::exists(output));
            const auto names = FolderEntries(work.path() / "files");
            // The program may leave nothing behind beside its two inputs, whatever the outcome of
            // the run was.
            EXPECT_EQ(names, (std::vector<std::string>{"grey.bmp", "in.bmp"}));
        }
    }
}

TEST_F(HostProgram, AFailedRunLeavesAnExistingOutputAlone) {
    // A run whose dialog is cancelled fails without a result.
    WriteText(files("script.txt"), "cancel\n");
    // Three bytes that are no bitmap stand in for the user's earlier file. Any write by the failed
    // run would change them, including one that only empties the file.
    WriteBytes(output, {'o', 'l', 'd'});
    const ProgramResult r = Run({"run", "226", input, output, "--dialog", files("script.txt")});
    std::filesystem::remove(files("script.txt"));
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(ReadBytes(output), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(FolderEntries(work.path() / "files"),
              (std::vector<std::string>{"in.bmp", "out.bmp"}));
}

TEST_F(HostProgram, AFilterThatRunsWritesItsImageAndKeepsItsBlock) {
    const std::string chosen = RunningFilter();
    SCOPED_TRACE("filter " + chosen);
    ASSERT_TRUE(RunsOnInput(chosen)) << last.err;
    EXPECT_EQ(last.err, "");  // no progress bar when standard error is not a terminal
    HostImage source;
    HostImage result;
    ASSERT_TRUE(DecodeFile(input, &source));
    ASSERT_TRUE(DecodeFile(output, &result));
    EXPECT_EQ(result.width, source.width);
    EXPECT_EQ(result.height, source.height);
    EXPECT_EQ(result.channels, 3);
    // The low byte of the bits per pixel in the bitmap header. The depth is read from the file
    // itself because the decoded image gives only the number of channels.
    EXPECT_EQ(ReadBytes(output)[28], 24);
    const std::vector<uint8_t> firstOutput = ReadBytes(output);

    TesseraFilterInfo info{};
    for (const TesseraFilterInfo& f : Catalogue()) {
        if (std::to_string(f.id) == chosen) info = f;
    }
    const std::vector<uint8_t> kept = ReadBytes(keptBlock(info.id));
    // The kept file is the bare block with nothing before or after it, which is why its length
    // must equal the block size from the catalogue.
    EXPECT_EQ(kept.size(), static_cast<size_t>(info.blockSize));

    // The rerun starts from the kept block and gives the same picture; by name too.
    ASSERT_TRUE(RunsOnInput(info.name)) << last.err;
    EXPECT_EQ(ReadBytes(output), firstOutput);
    EXPECT_EQ(ReadBytes(keptBlock(info.id)), kept);

    // The output may replace the input itself.
    WriteBytes(files("same.bmp"), ReadBytes(input));
    // With one path for both, the program must have read all of the input before it starts to
    // write. The picture has to equal the one written to a separate file.
    ProgramResult same = Run({"run", chosen, files("same.bmp"), files("same.bmp")});
    ASSERT_EQ(same.exitCode, 0) << same.err;
    EXPECT_EQ(ReadBytes(files("same.bmp")), firstOutput);
    std::filesystem::remove(files("same.bmp"));

    // An output that cannot be written is an error after the run, and nothing is kept.
    std::filesystem::remove_all(stateFolder());
    // The first target lies in a folder that does not exist, and the second is itself a folder.
    // Neither is turned down as a malformed command line, so the exit code is 1.
    for (const std::string& target : {files("no/such/folder/out.bmp"), work.path().string()}) {
        SCOPED_TRACE(target);
        same = Run({"run", chosen, input, target});
        EXPECT_EQ(same.exitCode, 1);
        EXPECT_TRUE(Contains(same.err, "cannot ")) << same.err;
        // This fixes an order in the program: settings may be kept only once the output has been
        // written.
        EXPECT_FALSE(std::filesystem::exists(keptBlock(info.id)));
    }
    // The work folder held the target that could not be written, so a temporary file left beside
    // it would show up here, as would a new state folder.
    EXPECT_EQ(FolderEntries(work.path()), (std::vector<std::string>{"files"}));

    // A grey input gives a grey output of 8 bits.
    const std::string grey = std::string(TESSERA_IMAGES_DIR) + "/coffee-grey.bmp";
    const ProgramResult r = Run({"run", chosen, grey, output});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(DecodeFile(output, &result));
    EXPECT_EQ(result.channels, 1);
    EXPECT_EQ(ReadBytes(output)[28], 8);
    EXPECT_EQ(FolderEntries(work.path() / "files"),
              (std::vector<std::string>{"in.bmp", "out.bmp"}));
}

TEST_F(HostProgram, InvertImageInvertsEveryKindOfInput) {
    ASSERT_TRUE(RunsOnInput("InvertImage")) << last.err;
    EXPECT_EQ(last.err, "");  // no progress bar when standard error is not a terminal
    // The channels each file decodes to: 1 for the 8-bit grey file and 3 for the others. Indexed
    // and 1-bit images are treated as colour, whatever their depth in the file.
    const struct {
        const char* file;
        int32_t channels;
    } inputs[] = {{"coffee.bmp", 3},
                  {"coffee-grey.bmp", 1},
                  {"chelsea-indexed8.bmp", 3},
                  {"chelsea-indexed4.bmp", 3},
                  {"astronaut-1bit.bmp", 3}};
    for (const auto& in : inputs) {
        SCOPED_TRACE(in.file);
        const std::string path = std::string(TESSERA_IMAGES_DIR) + "/" + in.file;
        const ProgramResult r = Run({"run", "236", path, output});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        HostImage source;
        HostImage result;
        ASSERT_TRUE(DecodeFile(path, &source));
        ASSERT_TRUE(DecodeFile(output, &result));
        ASSERT_EQ(result.channels, in.channels);
        // Equal sizes must be certain before the loop below, which uses one index for both pixel
        // arrays.
        ASSERT_EQ(result.pixels.size(), source.pixels.size());
        // Each byte must be the exact complement, for example 200 becomes 55. The source is
        // decoded by the same reader as the result, so palettes are already resolved on both
        // sides.
        for (size_t i = 0; i < source.pixels.size(); ++i)
            ASSERT_EQ(result.pixels[i], 255 - source.pixels[i]) << "byte " << i;
        // The output is written with 8 bits for one channel and 24 for three. A 4-bit or 1-bit
        // input therefore does not get its own depth back.
        EXPECT_EQ(ReadBytes(output)[28], in.channels == 1 ? 8 : 24);
    }
    EXPECT_EQ(FolderEntries(work.path() / "files"),
              (std::vector<std::string>{"in.bmp", "out.bmp"}));
}

TEST_F(HostProgram, SetValuesAreKeptAndARerunStartsFromThem) {
    TesseraFilterInfo filter{};
    TesseraFieldInfo field{};
    bool found = false;
    int32_t value = 0;
    // Looks for the first filter and field that can take part in the test, so the test does not
    // depend on one filter's settings.
    for (const TesseraFilterInfo& f : Catalogue()) {
        for (const TesseraFieldInfo& candidate : Fields(f.id)) {
            // The check of the stored value further down reads whole numbers of 1, 2 or 4 bytes,
            // so fields of these two widths are passed over.
            if (candidate.width == 8 || candidate.width == -4) continue;
            // A field with one possible value cannot be set to anything but its default, so it
            // could not show that a setting was kept.
            if (candidate.minimum == candidate.maximum) continue;
            // Picks an end of the range that differs from the default: with a range of 0 to 100, a
            // default of 0 gives 100 and a default of 100 gives 0. The last check of the test
            // needs this difference.
            const int32_t v =
                candidate.defaultValue != candidate.maximum ? candidate.maximum : candidate.minimum;
            // When the run fails, the break leaves the loop over fields and the search goes on
            // with the next filter. The other fields of this filter are not tried.
            if (!RunsOnInput(std::to_string(f.id),
                             {"--set", std::string(candidate.name) + "=" + std::to_string(v)}))
                break;
            filter = f;
            field = candidate;
            value = v;
            found = true;
            break;
        }
        if (found) break;
        // A filter that was tried without success may have kept a block, which must not affect
        // later runs.
        std::filesystem::remove_all(stateFolder());
    }
    ASSERT_TRUE(found) << "no filter with whole-number fields runs";
    SCOPED_TRACE(std::string(filter.name) + " " + field.name);

    // The kept block holds the set value at the field's place.
    std::vector<uint8_t> kept = ReadBytes(keptBlock(filter.id));
    // The block has to reach past the field's last byte before the lines below read from it. The
    // width is used without its sign because it can be negative.
    ASSERT_GE(kept.size(), static_cast<size_t>(field.offset + std::abs(field.width)));
    int32_t stored = 0;
    if (field.width == 1) stored = kept[static_cast<size_t>(field.offset)];
    if (field.width == 2) {
        // The bytes are copied with memcpy because the field's offset in the block need not be
        // aligned for its type.
        int16_t v;
        std::memcpy(&v, kept.data() + field.offset, 2);
        // A 2-byte field whose maximum is above 32767 holds an unsigned number. A stored 65535
        // would otherwise come out as -1 and not match the value that was set.
        stored = field.maximum > 32767 ? static_cast<uint16_t>(v) : v;
    }
    if (field.width == 4) std::memcpy(&stored, kept.data() + field.offset, 4);
    EXPECT_EQ(stored, value);
    const std::vector<uint8_t> firstOutput = ReadBytes(output);

    // show reports the kept value beside the default.
    const ProgramResult shown = Run({"show", std::to_string(filter.id)});
    EXPECT_TRUE(Contains(shown.out, "last")) << shown.out;

    // A rerun without --set starts from the kept values: same picture, same block.
    ASSERT_TRUE(RunsOnInput(filter.name)) << last.err;
    EXPECT_EQ(ReadBytes(output), firstOutput);
    EXPECT_EQ(ReadBytes(keptBlock(filter.id)), kept);

    // A run with the default again changes the kept value back.
    ASSERT_TRUE(RunsOnInput(std::to_string(filter.id), {"--set=" + std::string(field.name) + "=" +
                                                        std::to_string(field.defaultValue)}))
        << last.err;
    // The set value was chosen to differ from the default, so going back to the default must
    // change the block. This run also uses the form --set=name=value in one argument.
    EXPECT_NE(ReadBytes(keptBlock(filter.id)), kept);
}

TEST_F(HostProgram, BadSettingsAreRefusedBeforeAnythingIsWritten) {
    ProgramResult r = Run({"run", "236", input, output, "--set", "noSuchField=1"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(Contains(r.err, "unknown field \"noSuchField\"")) << r.err;
    ExpectOnlyInput();
    EXPECT_FALSE(std::filesystem::exists(stateFolder()));

    const TesseraFilterInfo* withFields = nullptr;
    // The catalogue is kept in a local variable because withFields points into it. A pointer into
    // the result of a Catalogue() call in the loop header would be left dangling after the loop.
    const std::vector<TesseraFilterInfo> filters = Catalogue();
    for (const TesseraFilterInfo& f : filters) {
        if (!Fields(f.id).empty()) {
            withFields = &f;
            break;
        }
    }
    ASSERT_NE(withFields, nullptr);
    const TesseraFieldInfo field = Fields(withFields->id).front();
    const std::string id = std::to_string(withFields->id);
    const std::string name = field.name;
    // The limits are widened to 64 bits before 1 is added or taken away, since a maximum of
    // 2147483647 would overflow as a 32-bit number. The value of twenty nines does not fit even in
    // 64 bits, so the program must notice overflow while it reads the number.
    const std::vector<std::string> values = {std::to_string(int64_t{field.maximum} + 1),
                                             std::to_string(int64_t{field.minimum} - 1),
                                             "abc",
                                             "",
                                             "1x",
                                             "99999999999999999999"};
    for (const std::string& v : values) {
        SCOPED_TRACE(v);
        r = Run({"run", id, input, output, "--set", name + "=" + v});
        EXPECT_EQ(r.exitCode, 2);
        // Each message must name the field, whether the value is out of range, no number at all or
        // empty.
        EXPECT_TRUE(Contains(r.err, name)) << r.err;
        ExpectOnlyInput();
    }
    // One of the cases is run again for its exact wording. A number beyond the range is reported
    // as such and not as an unreadable one.
    r = Run({"run", id, input, output, "--set",
             name + "=" + std::to_string(int64_t{field.maximum} + 1)});
    EXPECT_TRUE(Contains(r.err, "out of range")) << r.err;
    EXPECT_FALSE(std::filesystem::exists(stateFolder()));
}

TEST_F(HostProgram, AKeptBlockOfTheWrongSizeOrFilterIsHandedInAndReplaced) {
    const std::string chosen = RunningFilter();
    const int32_t id = std::stoi(chosen);
    SCOPED_TRACE("filter " + chosen);
    // The reference for all the cases below: the picture and the block made when no block was kept
    // at all.
    const ProgramResult fresh = Run({"run", chosen, input, output});
    ASSERT_EQ(fresh.exitCode, 0) << fresh.err;
    const std::vector<uint8_t> freshOutput = ReadBytes(output);
    const std::vector<uint8_t> freshBlock = ReadBytes(keptBlock(id));
    std::filesystem::remove_all(stateFolder());
    std::filesystem::remove(output);

    // None of these can be used as the filter's settings, whether for their length or for their
    // content. A size of 0 from BlockSize would make the third case the same as the last, so the
    // id must be in the catalogue.
    const std::vector<std::vector<uint8_t>> kept = {
        {1, 2, 3},                                   // too short for any block
        std::vector<uint8_t>(4096, 0xA5),            // too long, nonsense
        std::vector<uint8_t>(BlockSize(id), 0),      // the right size but no filter's block
        std::vector<uint8_t>(BlockSize(id) + 8, 0),  // longer than the filter's block
        {},                                          // an empty file
    };
    for (const std::vector<uint8_t>& block : kept) {
        SCOPED_TRACE(block.size());
        std::filesystem::create_directories(stateFolder());
        WriteBytes(keptBlock(id), block);
        const ProgramResult r = Run({"run", chosen, input, output});
        // An unusable block must not stop the run. The filter falls back to its defaults, so the
        // picture equals the fresh one and the planted file is overwritten with a proper block.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(ReadBytes(output), freshOutput);
        EXPECT_EQ(ReadBytes(keptBlock(id)), freshBlock);
        // The state is cleared so that the next case starts from its own planted block alone.
        std::filesystem::remove_all(stateFolder());
        std::filesystem::remove(output);
    }
}

TEST_F(HostProgram, AGoodDialogScriptIsPlayed) {
    const std::string chosen = RunningFilter();
    // The comment line and the empty line must be skipped, and clock and ok must be carried out.
    // An ok at the end closes the dialog as confirmed, which lets the filter run.
    WriteText(files("script.txt"), "# the user looks, waits and confirms\n\nclock 1500\nok\n");
    ASSERT_TRUE(RunsOnInput(chosen, {"--dialog", files("script.txt")})) << last.err;
    EXPECT_TRUE(std::filesystem::exists(output));
    // A script that plays cleanly leaves no remark in standard error: no dialog message, no note
    // that the filter lacks a dialog and none that the script went unused.
    EXPECT_FALSE(Contains(last.err, "dialog: ")) << last.err;
    EXPECT_FALSE(Contains(last.err, "has no dialog")) << last.err;
    EXPECT_FALSE(Contains(last.err, "is not used")) << last.err;
}

TEST_F(HostProgram, ABadDialogScriptIsRefusedAndNothingIsWritten) {
    const std::string filter = RunningFilter();
    const struct {
        const char* text;
        int exitCode;
        const char* message;
    } cases[] = {
        {"ok\nfrobnicate 3\nset 100\n", 2, "line 2: "},
        {"click 12 extra\n", 2, "line 1: "},
        {"clock many\n", 2, "the dialog script is malformed"},
        {"", 2, "zero byte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::string text = c.text;
        // A C string ends at its first zero byte, so this text cannot stand in the table. The
        // length of 4 takes in o, k, the zero byte and the line end.
        if (std::string(c.message) == "zero byte") text = std::string("ok\0\n", 4);
        WriteText(files("script.txt"), text);
        const ProgramResult r =
            Run({"run", filter, input, output, "--dialog", files("script.txt")});
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(Contains(r.err, c.message)) << r.err;
        EXPECT_FALSE(std::filesystem::exists(output));
        EXPECT_FALSE(std::filesystem::exists(stateFolder()));
        std::filesystem::remove(files("script.txt"));
        ExpectOnlyInput();
    }
    const ProgramResult missing =
        Run({"run", filter, input, output, "--dialog", files("missing.txt")});
    // A script that cannot be opened gives exit code 1, as a missing input does. Only a script
    // that is read and found malformed gives 2.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(Contains(missing.err, "missing.txt")) << missing.err;
    ExpectOnlyInput();
}

TEST_F(HostProgram, WhatTheDialogShowsIsPrintedWhenTheScriptAsks) {
    const std::string chosen = RunningFilter();
    // The describe line has to come before ok, because ok closes the dialog and nothing would be
    // left to describe.
    WriteText(files("script.txt"), "describe\nok\n");
    ASSERT_TRUE(RunsOnInput(chosen, {"--dialog", files("script.txt")})) << last.err;
    ASSERT_FALSE(Contains(last.err, "has no dialog")) << last.err;
    // The description goes to standard output and starts with the number of the script line that
    // asked for it. Each control follows on a line of its own that begins with its number.
    EXPECT_TRUE(Contains(last.out, "line 1: dialog \"")) << last.out;
    EXPECT_TRUE(Contains(last.out, "\n  1 BUTTON \"OK\"")) << last.out;
    EXPECT_TRUE(Contains(last.out, "\n  193 ")) << last.out;
}

TEST_F(HostProgram, AScreenshotIsAReadablePictureOfTheDialog) {
    const std::string chosen = RunningFilter();
    // The picture is put beside the files folder, not in it. Its path is needed again for the
    // message below.
    const std::string shot = work / "dialog.bmp";
    ASSERT_TRUE(RunsOnInput(chosen, {"--screenshot", shot})) << last.err;
    // A filter without a dialog still counts as a failure here. The two checks before it only show
    // whether the program at least said so and wrote no picture.
    if (Contains(last.err, "has no dialog")) {
        EXPECT_TRUE(Contains(last.err, "no screenshot is written to " + shot)) << last.err;
        EXPECT_FALSE(std::filesystem::exists(shot));
        ADD_FAILURE() << "the filter's dialog is missing: " << last.err;
    }
    HostImage picture;
    ASSERT_TRUE(DecodeFile(shot, &picture));
    EXPECT_EQ(picture.channels, 3);
    EXPECT_GE(picture.width, 100);
    EXPECT_GE(picture.height, 60);
    // Not one flat colour: the controls are drawn.
    EXPECT_NE(std::count(picture.pixels.begin(), picture.pixels.end(), picture.pixels[0]),
              static_cast<std::ptrdiff_t>(picture.pixels.size()));
}

TEST_F(HostProgram, ACancelledDialogOrAHostCommandWritesNoOutput) {
    const std::string chosen = RunningFilter();
    WriteText(files("script.txt"), "cancel\n");
    const ProgramResult r = Run({"run", chosen, input, output, "--dialog", files("script.txt")});
    ASSERT_FALSE(Contains(r.err, "has no dialog")) << r.err;
    EXPECT_EQ(r.exitCode, 1);
    // The cancelled run must say both why it ended and that there is no output. The script file
    // stays in the files folder, so the output is checked by its own name here.
    EXPECT_TRUE(Contains(r.err, "the dialog was cancelled; no output written")) << r.err;
    EXPECT_FALSE(std::filesystem::exists(output));
    // The block as the dialog left it is kept for the next run.
    EXPECT_TRUE(std::filesystem::exists(keptBlock(std::stoi(chosen))));

    // The host menu's first command: the answer first, then the menu button.
    WriteText(files("script.txt"), "menu 30001\nclick 197\n");
    const ProgramResult m = Run({"run", chosen, input, output, "--dialog", files("script.txt")});
    EXPECT_EQ(m.exitCode, 1);
    // The size in the answer is that of the bitmap SetUp wrote, 8 x 6 pixels. It shows that the
    // command was given the image of this run.
    EXPECT_TRUE(Contains(m.err, "host command \"Describe the document\": document 8 x 6 pixels"))
        << m.err;
    EXPECT_TRUE(Contains(m.err, "closed after the host command")) << m.err;
    EXPECT_FALSE(std::filesystem::exists(output));
}

TEST_F(HostProgram, WithoutTheExtensionTheFilterStillRuns) {
    const std::string chosen = "226";  // its dialog warns and goes on without a preview
    ASSERT_TRUE(RunsOnInput(chosen)) << last.err;
    const std::vector<uint8_t> with = ReadBytes(output);
    std::filesystem::remove(output);
    // Without this the second run would start from the block the first one kept, and equal
    // pictures would not show that both runs reach the same result from the defaults.
    std::filesystem::remove_all(stateFolder());
    ASSERT_TRUE(RunsOnInput(chosen, {"--no-extension"})) << last.err;
    EXPECT_EQ(ReadBytes(output), with);
}

TEST_F(HostProgram, WithoutTheExtensionADialogThatNeedsAPreviewCancels) {
    // Unlike filter 226 in the test above, this filter's dialog does not go on when the preview is
    // missing, so the same option makes the run fail.
    EXPECT_FALSE(RunsOnInput("236", {"--no-extension"}));
    EXPECT_FALSE(std::filesystem::exists(output));
}

TEST_F(HostProgram, AScriptEventOnAMissingControlFailsTheRunAndWritesNothing) {
    const std::string script = files("script.txt");
    // The bytes spell three lines: set 107 4, set 999 3 and ok. The first is valid and the second
    // names a control the dialog does not have.
    WriteBytes(script, {'s', 'e', 't', ' ', '1', '0', '7', ' ',  '4', '\n', 's', 'e',
                        't', ' ', '9', '9', '9', ' ', '3', '\n', 'o', 'k',  '\n'});
    const ProgramResult r = Run({"run", "259", input, output, "--dialog", script});
    // Each line of this script is well formed, so the mistake can only show once the dialog's
    // controls are known. The exit code is still 2, as for a malformed script.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(Contains(r.err, "line 2: there is no control 999")) << r.err;
    EXPECT_TRUE(Contains(r.err, "no output written")) << r.err;
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_FALSE(std::filesystem::exists(keptBlock(259))) << "settings kept from a bad script";
}

TEST_F(HostProgram, ASliderValueBeyondItsRangeIsHeldAtItsEndWithANote) {
    const std::string script = files("script.txt");
    // The slider takes 1 to 50, so 3000 is held at 50. The describe line after it shows the value
    // the slider really has, not the one that was asked for.
    const std::string text = "set 107 3000\ndescribe\nok\n";
    WriteBytes(script, std::vector<uint8_t>(text.begin(), text.end()));
    const ProgramResult r = Run({"run", "259", input, output, "--dialog", script});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Contains(r.err,
                         "line 1: 3000 is beyond the range 1 to 50 of slider 107; it is "
                         "set to 50"))
        << r.err;
    EXPECT_TRUE(Contains(r.out, "107 TesseraSlider \"50\" range 1..50")) << r.out;
    // A separate call of the program reads the kept block, so this shows that 50 was kept and not
    // only displayed.
    EXPECT_TRUE(Contains(Run({"show", "259"}).out, " 50 ")) << "the held value is kept";
}

// The 3-D rotation's angles and fit set on the command line make the same picture and keep the
// same block as the dialog's sliders, drag and check box, each from a fresh state.
TEST_F(HostProgram, TheRotationSetOnTheCommandLineRunsAsItsDialogMakesIt) {
    // Replaces the fixture's small bitmap with one of 40 x 30 pixels, which gives a rotation more
    // pixels to change.
    WriteBytes(input, BuildBitmap(SmallColourBitmap(40, 30)));
    // Each case pairs settings with dialog steps that must amount to the same. The drag goes from
    // 60, 60 to 75, 40: 15 to the right and 20 up. It is expected to equal an angleY of 15 and an
    // angleX of 20, so one pixel counts as one degree.
    const struct {
        std::vector<std::string> settings;
        std::string script;
    } cases[] = {
        {{"--set", "angleX=30"}, "set 111 30\nok\n"},
        {{"--set", "angleY=-40"}, "set 112 -40\nok\n"},
        {{"--set", "angleX=20", "--set", "angleY=15"}, "drag 110 60 60 75 40\nok\n"},
        {{"--set", "angleX=-25", "--set", "angleY=35", "--set", "fitToFrame=1"},
         "set 111 -25\nset 112 35\nclick 113\nok\n"},
    };
    ASSERT_TRUE(RunsOnInput("275")) << last.err;
    // The picture with the default angles. Each case must differ from it; otherwise two runs that
    // both ignored their settings would still agree.
    const std::vector<uint8_t> unturned = ReadBytes(output);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::filesystem::remove_all(stateFolder());
        ASSERT_TRUE(RunsOnInput("275", c.settings)) << last.err;
        const std::vector<uint8_t> bySet = ReadBytes(output);
        const std::vector<uint8_t> setBlock = ReadBytes(keptBlock(275));
        // The block kept by the first run holds the wanted angles already. If it stayed, the
        // dialog would open with them and the script would prove nothing.
        std::filesystem::remove_all(stateFolder());
        WriteText(files("script.txt"), c.script);
        ASSERT_TRUE(RunsOnInput("275", {"--dialog", files("script.txt")})) << last.err;
        EXPECT_EQ(ReadBytes(output), bySet);
        // Equal blocks are a stricter test than equal pictures, since two slightly different
        // settings could still give the same pixels.
        EXPECT_EQ(ReadBytes(keptBlock(275)), setBlock);
        EXPECT_NE(bySet, unturned);
    }
}

TEST_F(HostProgram, ADialogLeftWithoutItsChoiceSaysWhatIsMissing) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"234", "no variation was chosen"},
        {"238", "no variation was chosen"},
        {"267", "no picture was chosen"},
        {"270", "no picture was chosen"}};
    for (const auto& [id, says] : cases) {
        // No script is given, so nobody makes the choice the dialog waits for. The message must
        // name what is missing, a variation or a picture, depending on the filter.
        const ProgramResult r = Run({"run", id, input, output});
        EXPECT_EQ(r.exitCode, 1) << id;
        EXPECT_TRUE(Contains(r.err, says)) << id << ": " << r.err;
        EXPECT_FALSE(std::filesystem::exists(output)) << id;
    }
    // The selective hue dialog needs the preview, as the catalogue's other closing dialogs.
    for (const char* id : {"235", "236"}) {
        const ProgramResult r = Run({"run", id, input, output, "--no-extension"});
        EXPECT_EQ(r.exitCode, 1) << id;
        EXPECT_TRUE(Contains(r.err, "needs the host's preview of the image")) << id << r.err;
        EXPECT_FALSE(std::filesystem::exists(output)) << id;
    }
    // A user who cancels is told so.
    const std::string script = files("cancel.txt");
    WriteBytes(script, {'c', 'a', 'n', 'c', 'e', 'l', '\n'});
    // The same filter as in the first case above, but now the script cancels it. The message must
    // speak of the cancelling and not of a missing choice.
    const ProgramResult cancelled = Run({"run", "234", input, output, "--dialog", script});
    EXPECT_TRUE(Contains(cancelled.err, "the dialog was cancelled")) << cancelled.err;
}

TEST_F(HostProgram, APictureSetOnTheCommandLineRunsAndIsRememberedForTheUser) {
    const std::string picture = files("texture.bmp");
    WriteBytes(picture, BuildBitmap(SmallColourBitmap(5, 4)));
    // A pictures.ini may lie beside the library. Whether it exists and what it holds are noted
    // before the runs, so that the test works in both situations and can show that the runs did
    // not touch it.
    const std::filesystem::path shipped =
        std::filesystem::path(TESSERA_LIBRARY_FILE).parent_path() / "pictures.ini";
    const bool hadShipped = std::filesystem::exists(shipped);
    const std::vector<uint8_t> before =
        hadShipped ? ReadBytes(shipped.string()) : std::vector<uint8_t>{};
    for (const char* id : {"267", "270"}) {
        const ProgramResult r = Run({"run", id, input, output, "--set", "picturePath=" + picture});
        EXPECT_EQ(r.exitCode, 0) << id << ": " << r.err;
        EXPECT_TRUE(std::filesystem::exists(output)) << id;
        std::filesystem::remove(output);
        // Without a new --set, show must report the path from the kept settings, in quotes because
        // it is text.
        EXPECT_TRUE(Contains(Run({"show", id}).out, "\"" + picture + "\"")) << id;
    }
    // The program's own list of pictures belongs in the state folder, and the path just used must
    // be in it.
    const std::vector<uint8_t> remembered = ReadBytes(stateFolder() + "/pictures.ini");
    EXPECT_TRUE(Contains(std::string(remembered.begin(), remembered.end()), picture));
    // The folder the library ships in is only read.
    EXPECT_EQ(std::filesystem::exists(shipped), hadShipped);
    if (hadShipped) {
        EXPECT_EQ(ReadBytes(shipped.string()), before);
    }
    // A text too long for the field is refused before anything is read.
    const ProgramResult tooLong =
        Run({"run", "267", input, output, "--set", "picturePath=/" + std::string(300, 'p')});
    // The text is a slash and 300 letters, 301 characters against a limit of 259. It is refused as
    // a bad setting with exit code 2, not reported as a picture that cannot be found.
    EXPECT_EQ(tooLong.exitCode, 2);
    EXPECT_TRUE(Contains(tooLong.err, "longer than 259 characters")) << tooLong.err;
}

TEST_F(HostProgram, BitmapKindsTheReaderDoesNotTakeAreNamed) {
    struct Case {
        uint16_t bits;
        uint32_t compression;
        const char* says;
    };
    // Compression 1 and 2 are the run-length forms for 8 and 4 bits, and 3 means bit fields. The
    // semicolon in the two plain cases makes sure that nothing about compression is added to the
    // depth.
    const std::vector<Case> cases = {
        {8, 1, "an 8-bit bitmap run-length compressed"},
        {4, 2, "a 4-bit bitmap run-length compressed"},
        {16, 0, "a 16-bit bitmap;"},
        {32, 0, "a 32-bit bitmap;"},
        {16, 3, "a 16-bit bitmap with bit fields"},
    };
    for (const Case& c : cases) {
        // Each case starts from a new copy and changes only the header; the pixels stay those of a
        // 24-bit image. The reader must therefore name the kind from the header alone.
        std::vector<uint8_t> bytes = BuildBitmap(SmallColourBitmap());
        Put16(bytes, 28, c.bits);
        Put32(bytes, 30, c.compression);
        WriteBytes(files("kind.bmp"), bytes);
        const ProgramResult r = Run({"run", "236", files("kind.bmp"), output});
        EXPECT_EQ(r.exitCode, 1) << c.says;
        EXPECT_TRUE(Contains(r.err, c.says)) << r.err;
        EXPECT_TRUE(Contains(r.err, "only uncompressed 1-, 4-, 8- and 24-bit bitmaps are read"))
            << r.err;
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

}  // namespace
}  // namespace tessera::hosttest

namespace tessera::hosttest {
namespace {

// The pattern fill from the command line: each rectangle kind on colour and grey bitmaps
// writes a changed image, and a second run repeats it byte for byte.
TEST_F(HostProgram, PatternFillKindsRunAndRepeat) {
    // Both bitmaps are 90 x 70 pixels because the pattern fill refuses an area below 50 x 50,
    // which rules out the fixture's own input.
    const BitmapLayout colour = SmallColourBitmap(90, 70);
    WriteBytes(files("big.bmp"), BuildBitmap(colour));
    BitmapLayout grey;
    grey.width = 90;
    grey.height = 70;
    grey.bits = 8;
    for (int i = 0; i < 256; ++i)
        grey.palette.insert(grey.palette.end(), 3, static_cast<uint8_t>(i));
    // The values stay between 0 and 250 and jump by 37 from pixel to pixel, going back by 251 when
    // they pass the end: 0, 37, 74 and so on up to 222, then 8. This gives an image without flat
    // areas that is the same on each run.
    for (int i = 0; i < 90 * 70; ++i) grey.pixels.push_back(static_cast<uint8_t>((i * 37) % 251));
    WriteBytes(files("grey-big.bmp"), BuildBitmap(grey));
    for (const char* kind : {"3", "4", "5", "6", "7", "8", "12"}) {
        for (const std::string& in : {files("big.bmp"), files("grey-big.bmp")}) {
            SCOPED_TRACE(std::string("kind ") + kind + " on " + in);
            // The kind and the blend are set on each run, because the state folder carries over
            // from one case to the next.
            const std::vector<std::string> args{"run",   "262",
                                                in,      output,
                                                "--set", std::string("symmetryKind=") + kind,
                                                "--set", "blendPercent=40"};
            const ProgramResult first = Run(args);
            ASSERT_EQ(first.exitCode, 0) << first.err;
            // The first run's block is made from the settings alone: it has no patch yet,
            // which is nothing to warn about.
            EXPECT_FALSE(Contains(first.err, "stored patch")) << first.err;
            const std::vector<uint8_t> once = ReadBytes(output);
            // Compares the complete files, so the fill must have changed something. A run that
            // only copied its input would otherwise pass the check for repetition.
            EXPECT_NE(once, ReadBytes(in));
            // The second run uses the same arguments but starts from the block the first one kept.
            // It overwrites the output, so the next check compares its file with the bytes saved
            // from the first.
            ASSERT_EQ(Run(args).exitCode, 0);
            EXPECT_EQ(ReadBytes(output), once);
            std::filesystem::remove(output);
        }
    }
}

}  // namespace
}  // namespace tessera::hosttest
