// The custom kernel dialog of filter 224 driven through the parameters selector: the fields
// and the block, automatic scale, refresh and reset, Cancel, and loading and saving kernel
// files (good ones, a table of malformed ones, declined and failed saves).
#include "shell/dialogs/kernel/kernel_dialog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "shell/dialogs/kernel/kernel_file.h"
#include "support/dialog_harness.h"
#include "ui/dialog_services.h"

namespace tessera::testing {
namespace {

using plat::EventAnswer;
using plat::EventCancel;
using plat::EventClick;
using plat::EventCommand;
using plat::EventFile;
using plat::EventOk;
using plat::EventSet;

// Kernel files start with this text and its ending zero. The malformed cases below show that a
// different, longer or unterminated signature is refused.
constexpr const char* kSignature = "Tessera custom kernel 1";

plat::DriverEvent Probe() {
    return EventCommand(kProbeCommand);
}

// Returns at most 79 characters. The buffer starts zeroed, so an empty field gives an empty
// string.
std::string FieldText(plat::HWND dialog, int id) {
    char text[80] = {};
    plat::GetDlgItemText(dialog, id, text, static_cast<int>(sizeof text));
    return text;
}

// A folder of its own for each test, removed afterwards.
struct TempFolder {
    // Must be made inside a running test, whose name goes into the path. The process number keeps
    // test processes running side by side apart, and leftovers under the same path are removed
    // before the folder is made.
    TempFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = std::filesystem::temp_directory_path() /
               ("tessera_kernel_" + std::string(info->name()) + "_" +
                std::to_string(static_cast<long long>(::getpid())));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        // The overload with an error code does not throw for file system errors, which matters in
        // a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string File(const char* name) const { return (path / name).string(); }
    std::filesystem::path path;
};

// Replaces whatever the file held; an empty vector leaves an empty file. The stream closes on
// return, so the dialog finds the complete contents.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty vector, so the size and content checks of the
// callers fail instead of the read.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

// The weights mix zeros, negatives and positives: index 0 gives 0, index 1 gives -11, index 12
// gives 0 and index 23 gives 11. The zeros matter because the dialog shows them as empty fields.
KernelFileContents SampleContents() {
    KernelFileContents contents{};
    std::strcpy(contents.name, "Edges");
    for (int32_t i = 0; i < kKernelWeightCount; ++i)
        contents.weights[i] = (i % 3 == 0) ? 0 : i - 12;
    contents.scale = 7;
    contents.offset = -20;
    return contents;
}

// A test can pass another signature to get a file that is right in everything else.
std::vector<uint8_t> FileOf(const KernelFileContents& contents,
                            const char* signature = kSignature) {
    std::vector<uint8_t> bytes(kKernelFileSize);
    BuildKernelFile(bytes.data(), signature, contents);
    return bytes;
}

struct KernelDialog : ::testing::Test {
    KernelDialog() : harness(kKernelFilterId, CustomKernelDialog) {
        // A first opening, cancelled at once, makes the block with its defaults.
        harness.Open({EventCancel()});
    }
    // Returns a copy, so a block taken before an opening can be compared with the one after it.
    KernelParams Block() const { return harness.BlockCopy<KernelParams>(); }
    DialogHarness harness;
};

// --- Fields, block, automatic scale ----------------------------------------------------

TEST_F(KernelDialog, DefaultsShowAndAZeroWeightShowsAnEmptyField) {
    const KernelParams defaults = Block();
    EXPECT_EQ(defaults.filterId, kKernelFilterId);
    // Index 12 is the centre of the 5 x 5 kernel (2 * 5 + 2). With the other weights 0 and a scale
    // of 1, this is the kernel that leaves a picture as it is.
    EXPECT_EQ(defaults.kernel[12], 1);
    EXPECT_EQ(defaults.scale, 1);
    EXPECT_EQ(defaults.autoScale, 1);
    std::vector<std::string> shown;
    bool checked = false;
    harness.OnProbe([&](plat::HWND dialog) {
        // The field numbers are consecutive: 25 weights, then the scale, then the offset, which
        // makes the 27 texts expected below.
        for (int id = kIdKernelFirstWeight; id <= kIdKernelOffset; ++id) {
            shown.push_back(FieldText(dialog, id));
        }
        checked = plat::IsDlgButtonChecked(dialog, kIdKernelAutoScale) == plat::BST_CHECKED;
    });
    // The parameters selector answers 1 for Cancel and 0 for OK.
    EXPECT_EQ(harness.Open({Probe(), EventCancel()}), 1);
    ASSERT_EQ(shown.size(), 27u);
    for (int i = 0; i < 25; ++i) EXPECT_EQ(shown[static_cast<size_t>(i)], i == 12 ? "1" : "") << i;
    EXPECT_EQ(shown[25], "1");
    EXPECT_EQ(shown[26], "0");
    EXPECT_TRUE(checked);
}

TEST_F(KernelDialog, TypedValuesReachTheBlockBytesOnOk) {
    KernelParams start = Block();
    // The weights 3, -4 and an emptied centre sum to -1. Automatic scale would call for that
    // value, so it is turned off to let the typed 5 stand.
    start.autoScale = 0;
    harness.KeepBlock(start);
    ASSERT_EQ(
        harness.Open({EventSet(200, "3"), EventSet(224, "-4"), EventSet(212, ""),
                      EventSet(kIdKernelScale, "5"), EventSet(kIdKernelOffset, "-12"), EventOk()}),
        0);
    // Starting from a copy of the kept block makes the byte comparison also demand that untouched
    // fields keep their values.
    KernelParams expected = start;
    expected.kernel[0] = 3;
    expected.kernel[24] = -4;
    expected.kernel[12] = 0;
    expected.scale = 5;
    expected.offset = -12;
    const KernelParams after = Block();
    EXPECT_EQ(std::memcmp(&after, &expected, sizeof after), 0);
    EXPECT_TRUE(harness.MessageBoxes().empty());
}

TEST_F(KernelDialog, AutomaticScaleFollowsTheWeights) {
    struct Case {
        std::vector<std::pair<int, const char*>> weights;
        int32_t scale;
    };
    // The scale is the sum of the weights, sign included, except that a sum of 0 gives 1. The last
    // case adds up as 8 + 1 + 1 = 10.
    const Case cases[] = {
        {{{212, "0"}}, 1},                 // all weights 0
        {{{212, "-1"}, {200, "-2"}}, -3},  // sum -3
        {{{212, "8"}, {206, "1"}, {218, "1"}}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        std::vector<plat::DriverEvent> events;
        for (const auto& [id, text] : c.weights) events.push_back(EventSet(id, text));
        std::string scaleShown;
        // Reads the field while the dialog is open, so the scale has to be shown as well as stored
        // on OK.
        harness.OnProbe([&](plat::HWND dialog) { scaleShown = FieldText(dialog, kIdKernelScale); });
        events.push_back(Probe());
        events.push_back(EventOk());
        KernelParams start{};
        start = Block();
        // The harness is shared by the cases, so weights stored by one would count in the next:
        // the -2 at field 200 would turn the last sum from 10 into 8.
        std::memset(start.kernel, 0, sizeof start.kernel);
        start.autoScale = 1;
        harness.KeepBlock(start);
        ASSERT_EQ(harness.Open(events), 0);
        EXPECT_EQ(Block().scale, c.scale);
        EXPECT_EQ(scaleShown, std::to_string(c.scale));
    }
}

TEST_F(KernelDialog, TheCheckBoxTurnsAutomaticScaleOnAndOff) {
    KernelParams start = Block();
    start.autoScale = 0;
    start.scale = 9;
    harness.KeepBlock(start);
    // The weight is typed while automatic scale is off. Ticking the box afterwards must replace
    // the kept 9 with the sum at once.
    ASSERT_EQ(harness.Open({EventSet(200, "2"), EventClick(kIdKernelAutoScale), EventOk()}), 0);
    EXPECT_EQ(Block().autoScale, 1);
    EXPECT_EQ(Block().scale, 3);  // 2 + the centre's 1
    // The box is cleared before the new weight is typed. If it were still on, the 4 would raise
    // the scale to 2 + 4 + 1 = 7 instead of leaving it at 3.
    ASSERT_EQ(harness.Open({EventClick(kIdKernelAutoScale), EventSet(201, "4"), EventOk()}), 0);
    EXPECT_EQ(Block().autoScale, 0);
    EXPECT_EQ(Block().scale, 3);
}

TEST_F(KernelDialog, AZeroScaleBecomesOneWhenTheFieldIsLeft) {
    std::string shown;
    harness.OnProbe([&](plat::HWND dialog) { shown = FieldText(dialog, kIdKernelScale); });
    // The kill-focus notification stands for leaving the field. The probe comes after it and
    // before OK, so it sees the text the dialog itself has put right.
    ASSERT_EQ(harness.Open({EventSet(kIdKernelScale, "0"),
                            EventCommand(kIdKernelScale, plat::EN_KILLFOCUS), Probe(), EventOk()}),
              0);
    EXPECT_EQ(shown, "1");
    EXPECT_EQ(Block().scale, 1);
}

TEST_F(KernelDialog, LongTypedValuesAreReadWholeAndHeldWithinTheLimits) {
    KernelParams start = Block();
    start.autoScale = 0;
    harness.KeepBlock(start);
    // The three texts cover a value within the limit that must not be cut to fewer digits, one too
    // large for 32 bits that must end at the lower limit rather than wrap, and one without digits,
    // which counts as 0.
    ASSERT_EQ(harness.Open({EventSet(200, "12345"), EventSet(201, "-99999999999"),
                            EventSet(202, "abc"), EventOk()}),
              0);
    EXPECT_EQ(Block().kernel[0], 12345);
    EXPECT_EQ(Block().kernel[1], -kKernelWeightLimit);
    EXPECT_EQ(Block().kernel[2], 0);
}

TEST_F(KernelDialog, CancelKeepsTheBlockAsItWas) {
    const KernelParams before = Block();
    // Each kind of control is touched, a weight, the offset and the check box, so a change stored
    // before OK would show up in the byte comparison.
    ASSERT_EQ(harness.Open({EventSet(200, "7"), EventSet(kIdKernelOffset, "30"),
                            EventClick(kIdKernelAutoScale), EventCancel()}),
              1);
    const KernelParams after = Block();
    EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0);
}

TEST_F(KernelDialog, ResetPutsBackTheDefaultsAndEmptiesTheName) {
    std::string name;
    std::string centre;
    harness.OnProbe([&](plat::HWND dialog) {
        name = FieldText(dialog, kIdKernelName);
        centre = FieldText(dialog, 212);
    });
    // Reset (196) comes after the edits. The probe then reads the fields and OK stores them, so
    // both the screen and the block are checked for the defaults.
    ASSERT_EQ(harness.Open({EventSet(kIdKernelName, "Mine"), EventSet(212, "5"), EventSet(200, "2"),
                            EventCommand(196), Probe(), EventOk()}),
              0);
    EXPECT_EQ(name, "");
    EXPECT_EQ(centre, "1");
    const KernelParams after = Block();
    EXPECT_EQ(after.kernel[0], 0);
    EXPECT_EQ(after.kernel[12], 1);
    EXPECT_EQ(after.scale, 1);
    EXPECT_EQ(after.autoScale, 1);
    // Reset must also renew the after preview; no separate refresh is sent here.
    EXPECT_GT(harness.ResultPreviewsShown(), 0);
}

TEST_F(KernelDialog, TheAfterPreviewEqualsTheRun) {
    KernelParams start = Block();
    // The weights -1, 6 and -1 sum to 4, so automatic scale would not keep the typed 3.
    start.autoScale = 0;
    harness.KeepBlock(start);
    ASSERT_EQ(harness.Open({EventSet(206, "-1"), EventSet(212, "6"), EventSet(218, "-1"),
                            EventSet(kIdKernelScale, "3"), EventSet(kIdKernelOffset, "10"),
                            EventCommand(195), EventOk()}),
              0);
    // Stops here if no preview was made, before an absent result is compared with the run.
    ASSERT_GT(harness.ResultPreviewsShown(), 0);
    const RunRecord run = harness.RunWithoutDialog();
    ASSERT_TRUE(run.Succeeded());
    EXPECT_EQ(harness.LastResultPreview(), run.output.PackedPixels());
    // Equality with the run would also hold if both left the picture alone, so a real change is
    // required too.
    EXPECT_NE(harness.LastResultPreview(), harness.image().PackedPixels())
        << "the kernel should change the picture";
}

// --- Loading -----------------------------------------------------------------------------

TEST_F(KernelDialog, LoadingAGoodFileShowsItsValuesAndName) {
    TempFolder folder;
    const std::string path = folder.File("edges.krn");
    const KernelFileContents contents = SampleContents();
    WriteBytes(path, FileOf(contents));
    std::string name;
    std::vector<std::string> shown;
    harness.OnProbe([&](plat::HWND dialog) {
        name = FieldText(dialog, kIdKernelName);
        for (int id = kIdKernelFirstWeight; id < kIdKernelScale; ++id)
            shown.push_back(FieldText(dialog, id));
    });
    // The file event answers the dialog that the load button opens, so it has to follow the click.
    // The probe comes next, to see the fields after loading.
    ASSERT_EQ(harness.Open({EventClick(kIdKernelLoad), EventFile(path), Probe(), EventOk()}), 0);
    EXPECT_TRUE(harness.MessageBoxes().empty());
    const KernelParams after = Block();
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(after.kernel[i], contents.weights[i]) << i;
        EXPECT_EQ(shown[static_cast<size_t>(i)],
                  contents.weights[i] == 0 ? "" : std::to_string(contents.weights[i]))
            << i;
    }
    // The sample's weights sum to 0, for which automatic scale would give 1. Finding 7 shows that
    // the scale from the file is kept.
    EXPECT_EQ(after.scale, 7);
    EXPECT_EQ(after.offset, -20);
    EXPECT_EQ(name, "Edges");
    const auto opened = plat::DriverRecordsOf(plat::RecordKind::OpenFile);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].caption, "Load kernel");
}

TEST_F(KernelDialog, MalformedFilesAreRefusedAndChangeNothing) {
    const std::vector<uint8_t> good = FileOf(SampleContents());
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool message;
    };
    // Each case departs from a good file in one respect, so a refusal points to one check. The
    // flag says whether a file is written at all, and with it whether a message is due.
    std::vector<Case> cases;
    cases.push_back({"empty", {}, true});
    // The cut at 150 bytes falls within the weights, which occupy bytes 104 to 203.
    cases.push_back({"short", std::vector<uint8_t>(good.begin(), good.begin() + 150), true});
    std::vector<uint8_t> longer = good;
    // The complete good file is still there in front; a single extra byte is enough for refusal.
    longer.push_back(0);
    cases.push_back({"long", longer, true});
    cases.push_back({"other signature", FileOf(SampleContents(), "Some other file"), true});
    std::vector<uint8_t> noZero = good;
    // Fills the whole signature field, so a reader that looks for the ending zero finds none
    // inside it.
    std::memset(noZero.data(), 'T', kKernelSignatureSize);
    cases.push_back({"signature without zero", noZero, true});
    std::vector<uint8_t> prefix = good;
    // Overwrites the ending zero, so the expected text is only the beginning of what the file
    // holds. A comparison that ignored the ending would accept it.
    prefix[std::strlen(kSignature)] = 'x';
    cases.push_back({"signature longer", prefix, true});
    std::vector<uint8_t> name = good;
    // The name fills its field to the last byte. Taking it as a string would run on into the
    // weights.
    std::memset(name.data() + kKernelNameOffset, 'n', kKernelNameSize);
    cases.push_back({"name without zero", name, true});
    KernelFileContents big = SampleContents();
    // One above the limit is the smallest value that has to be refused.
    big.weights[3] = kKernelWeightLimit + 1;
    cases.push_back({"weight too large", FileOf(big), true});
    KernelFileContents scale = SampleContents();
    // The lowest 32-bit value has no positive counterpart, so a range check that first negates it
    // would overflow.
    scale.scale = INT32_MIN;
    cases.push_back({"scale too large", FileOf(scale), true});
    KernelFileContents offset = SampleContents();
    offset.offset = kKernelWeightLimit + 1;
    cases.push_back({"offset too large", FileOf(offset), true});
    // A path without a file is passed over silently, unlike an empty file, which gets the message.
    cases.push_back({"missing", {}, false});

    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.File("case.krn");
        // The cases share one path, so the file of the case before must go or the missing case
        // would find it.
        std::filesystem::remove(path);
        if (c.message) WriteBytes(path, c.bytes);
        const KernelParams before = Block();
        // The starting text differs from the expected empty name, so the check below also fails if
        // the probe did not run.
        std::string nameShown = "unset";
        harness.OnProbe([&](plat::HWND dialog) { nameShown = FieldText(dialog, kIdKernelName); });
        // Ending with OK rather than Cancel is what gives the test its force: anything a refused
        // file had put into the fields would be stored in the block.
        ASSERT_EQ(harness.Open({EventClick(kIdKernelLoad), EventFile(path), Probe(), EventOk()}),
                  0);
        const KernelParams after = Block();
        EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0);
        EXPECT_EQ(nameShown, "");
        const auto boxes = harness.MessageBoxes();
        ASSERT_EQ(boxes.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(boxes[0].text, "The file is not a kernel file.");
            EXPECT_EQ(boxes[0].caption, "Custom kernel");
            // The mask picks out the icon bits of the message box flags and leaves the button bits
            // aside.
            EXPECT_EQ(boxes[0].value & 0xF0, static_cast<int64_t>(plat::MB_ICONINFORMATION));
            EXPECT_NE(boxes[0].owner, nullptr);
        }
    }
}

TEST(KernelFile, ReadKernelFileTakesAtMostTheBlock) {
    TempFolder folder;
    const std::string path = folder.File("k.krn");
    std::vector<uint8_t> bytes = FileOf(SampleContents());
    // The file is longer than a kernel file and its tail is not zero, while the buffer has eight
    // zero bytes to spare. A read that went too far would leave 0xEE there.
    bytes.resize(300, 0xEE);
    WriteBytes(path, bytes);
    std::vector<uint8_t> block(kKernelFileSize + 8, 0);
    // The reader succeeds on the overlong file, because it only fetches the block. Judging the
    // size is left to the parser, which is given the byte count.
    EXPECT_EQ(ReadKernelFile(block.data(), path.c_str()), 1);
    EXPECT_TRUE(std::equal(block.begin(), block.begin() + kKernelFileSize, bytes.begin()));
    EXPECT_EQ(block[kKernelFileSize], 0);
    EXPECT_EQ(ReadKernelFile(block.data(), folder.File("none.krn").c_str()), 0);
    EXPECT_EQ(ReadKernelFile(block.data(), folder.path.string().c_str()), 0) << "a folder";
}

TEST(KernelFile, TheLayoutIsLittleEndianWithoutPadding) {
    KernelFileContents contents{};
    std::strcpy(contents.name, "N");
    // Four different bytes reveal the order: the low byte 0x04 must come first, at 104, and the
    // high byte 0x01 last, at 107.
    contents.weights[0] = 0x01020304;
    contents.weights[24] = -2;
    contents.scale = 0x0A0B0C0D;
    contents.offset = -1;
    const std::vector<uint8_t> bytes = FileOf(contents);
    EXPECT_EQ(std::memcmp(bytes.data(), kSignature, std::strlen(kSignature) + 1), 0);
    EXPECT_EQ(bytes[kKernelNameOffset], 'N');
    EXPECT_EQ(bytes[104], 0x04);
    EXPECT_EQ(bytes[107], 0x01);
    // The last weight starts at 104 + 24 * 4 = 200, and -2 is stored as FE FF FF FF.
    EXPECT_EQ(bytes[200], 0xFE);
    EXPECT_EQ(bytes[203], 0xFF);
    EXPECT_EQ(bytes[204], 0x0D);
    // The scale takes bytes 204 to 207 and the offset 208 to 211, so this is the final byte of the
    // file.
    EXPECT_EQ(bytes[211], 0xFF);
    // Such values are beyond what the reader takes back.
    KernelFileContents back{};
    EXPECT_EQ(ParseKernelFile(bytes.data(), bytes.size(), kSignature, &back),
              KernelFileStatus::kBadValues);
    // The same bytes, one short, report the size and not the values, so the size is judged first.
    EXPECT_EQ(ParseKernelFile(bytes.data(), bytes.size() - 1, kSignature, &back),
              KernelFileStatus::kWrongSize);
}

// --- Saving ------------------------------------------------------------------------------

TEST_F(KernelDialog, SavingUnderANewNameWritesTheFile) {
    TempFolder folder;
    const std::string path = folder.File("mine.krn");
    // The name and values are set before the save button is clicked, because the file takes what
    // the dialog holds at that moment.
    ASSERT_EQ(harness.Open({EventSet(kIdKernelName, "Mine"), EventSet(200, "-3"),
                            EventSet(kIdKernelOffset, "4"), EventClick(kIdKernelSave),
                            EventFile(path), EventOk()}),
              0);
    EXPECT_TRUE(harness.MessageBoxes().empty());
    const std::vector<uint8_t> bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), kKernelFileSize);
    // Compares the whole signature field, so the bytes after the text must be zeros and not
    // leftovers of the memory used.
    std::vector<uint8_t> signature(kKernelSignatureSize, 0);
    std::memcpy(signature.data(), kSignature, std::strlen(kSignature));
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), bytes.begin()));
    KernelFileContents back{};
    ASSERT_EQ(ParseKernelFile(bytes.data(), bytes.size(), kSignature, &back),
              KernelFileStatus::kOk);
    EXPECT_STREQ(back.name, "Mine");
    EXPECT_EQ(back.weights[0], -3);
    EXPECT_EQ(back.weights[12], 1);
    EXPECT_EQ(back.scale, -2);  // automatic: -3 + 1
    EXPECT_EQ(back.offset, 4);
    const auto saved = plat::DriverRecordsOf(plat::RecordKind::SaveFile);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].caption, "Save kernel");
}

TEST_F(KernelDialog, ReplacingAFileAsksFirst) {
    TempFolder folder;
    const std::string path = folder.File("old.krn");
    const std::vector<uint8_t> old = FileOf(SampleContents());
    WriteBytes(path, old);
    // Declined: the old file stays.
    ASSERT_EQ(harness.Open({EventSet(200, "9"), EventClick(kIdKernelSave), EventFile(path),
                            EventAnswer(plat::IDCANCEL), EventOk()}),
              0);
    // Declining the replacement brings no message beyond the question itself.
    auto boxes = harness.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The file exists already. Replace it?");
    // The question has no owner window, unlike the message about a malformed file.
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(ReadBytes(path), old);
    // Accepted: replaced.
    ASSERT_EQ(harness.Open(
                  {EventClick(kIdKernelSave), EventFile(path), EventAnswer(plat::IDOK), EventOk()}),
              0);
    KernelFileContents back{};
    const std::vector<uint8_t> bytes = ReadBytes(path);
    ASSERT_EQ(ParseKernelFile(bytes.data(), bytes.size(), kSignature, &back),
              KernelFileStatus::kOk);
    // The 9 was typed in the first opening. Declining the save did not undo it, and OK stored it
    // in the block, from which the second opening saved it.
    EXPECT_EQ(back.weights[0], 9);
}

TEST_F(KernelDialog, AFailedSaveKeepsTheOldFileAndSaysSo) {
    TempFolder folder;
    const std::string path = folder.File("old.krn");
    const std::vector<uint8_t> old = FileOf(SampleContents());
    WriteBytes(path, old);
    const std::string notWritten =
        "The kernel file could not be written. An existing file is kept.";
    // No room for the file's block.
    harness.OnProbe([](plat::HWND) { memtest::FailAllocationAfter(1); });
    // The probe stands directly before the save click, so the allocation failure is armed after
    // the dialog has opened and does not hit the opening itself.
    ASSERT_EQ(harness.Open({EventSet(200, "9"), Probe(), EventClick(kIdKernelSave), EventFile(path),
                            EventOk()}),
              0);
    // Disarms the failure so that the openings below get their memory.
    memtest::FailAllocationAfter(0);
    EXPECT_EQ(ReadBytes(path), old);
    auto boxes = harness.MessageBoxes();
    // The target exists, yet the only message is the failure. The save therefore gave up before
    // asking about replacement, which is why no answer is queued.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, notWritten);
    EXPECT_EQ(boxes[0].caption, "Save kernel");
    // A folder that does not exist: nothing is made.
    const std::string nowhere = folder.File("missing/k.krn");
    // The parent folder is missing. The save has to fail without creating it, and the dialog still
    // closes normally with OK.
    ASSERT_EQ(harness.Open({EventClick(kIdKernelSave), EventFile(nowhere), EventOk()}), 0);
    EXPECT_FALSE(std::filesystem::exists(nowhere));
    boxes = harness.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, notWritten);
    // The write itself refused: the temporary file cannot take a folder's place.
    const std::string folderTarget = folder.File("target.krn");
    // The folder gets something inside, because an empty one could be replaced by a rename on some
    // systems.
    std::filesystem::create_directories(std::filesystem::path(folderTarget) / "inside");
    // Called directly, without the dialog and its question about replacing, to reach the failure
    // of the write itself. WriteKernelFile reports the same failure as 0.
    EXPECT_EQ(StoreKernelFile(old.data(), folderTarget.c_str()), KernelWriteStatus::kFailed);
    EXPECT_EQ(WriteKernelFile(old.data(), folderTarget.c_str()), 0);
    EXPECT_TRUE(std::filesystem::is_directory(folderTarget));
    // A declined replacement is no failure: no second message.
    ASSERT_EQ(harness.Open({EventClick(kIdKernelSave), EventFile(path), EventAnswer(plat::IDCANCEL),
                            EventOk()}),
              0);
    // The one message is the question about replacing. A declined save must be told apart from a
    // failed one, or the failure text would follow.
    EXPECT_EQ(harness.MessageBoxes().size(), 1u);
    EXPECT_EQ(ReadBytes(path), old);
}

TEST_F(KernelDialog, NothingIsLeftBehind) {
    TempFolder folder;
    const std::string path = folder.File("k.krn");
    WriteBytes(path, FileOf(SampleContents()));
    // Counted after the fixture's first opening, so the kept block is already included and only
    // what this opening leaves behind can change the number.
    const int64_t live = memtest::LiveBlocks();
    // One opening goes through loading, the preview and saving, the steps that need memory of
    // their own. The save uses a new name, so no question interrupts it, and Cancel gives the
    // result 1.
    ASSERT_EQ(
        harness.Open({EventClick(kIdKernelLoad), EventFile(path), EventCommand(195),
                      EventClick(kIdKernelSave), EventFile(folder.File("new.krn")), EventCancel()}),
        1);
    EXPECT_EQ(memtest::LiveBlocks(), live);
}

TEST(KernelDialogWithoutPreview, WarnsAndGoesOn) {
    DialogOptions options;
    options.withPreview = false;
    DialogHarness harness(kKernelFilterId, CustomKernelDialog, options);
    ASSERT_EQ(harness.Open({EventSet(200, "4"), EventCommand(195), EventOk()}), 0);
    // Opening, refreshing and closing together bring exactly one message, so the refresh may not
    // add a warning of its own.
    EXPECT_EQ(harness.MessageBoxes().size(), 1u);
    EXPECT_EQ(harness.Block<KernelParams>()->kernel[0], 4);
    // Automatic scale works without a preview: the typed 4 and the centre's 1 make 5.
    EXPECT_EQ(harness.Block<KernelParams>()->scale, 5);
    EXPECT_EQ(harness.ResultPreviewsShown(), 0);
}

TEST(KernelFilter, TheFilterListEndsWithTwoZeros) {
    const char* list = PrepareKernelFilter();
    std::vector<std::string> parts;
    // Steps over each string and its ending zero. The empty string formed by the second zero ends
    // the walk; with only one zero it would run past the list. The strings come in pairs, a
    // description and then its pattern.
    for (const char* at = list; *at != '\0'; at += std::strlen(at) + 1) parts.emplace_back(at);
    EXPECT_EQ(parts, (std::vector<std::string>{"Kernel files (*.krn)", "*.krn", "All files (*.*)",
                                               "*.*"}));
}

}  // namespace
}  // namespace tessera::testing
