// Map files of the curve editors: the current body read and written byte for byte, the
// older body converted per editor, damaged files refused, and the preset list of the two
// folders (shipped and per-user), its limit of 100 and its look-ups.
#include "editors/curves/map_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editors/curves/map_presets.h"
#include "platform/files/files.h"
#include "platform/memory.h"

namespace tessera {
namespace {

namespace fs = std::filesystem;

// mkdtemp replaces the X's in place, so the pattern goes into a writable, zero-terminated vector.
// The slash added at the end lets callers append a file name directly.
std::string MakeFolder(const char* name) {
    std::string pattern = ::testing::TempDir() + name + "-XXXXXX";
    std::vector<char> text(pattern.begin(), pattern.end());
    text.push_back('\0');
    EXPECT_NE(mkdtemp(text.data()), nullptr);
    return std::string(text.data()) + "/";
}

// The parent folders are made first because the per-user files go into curves/, which MakeFolder
// does not create. A file already there is replaced, and the stream closes on return, so a read
// that follows finds every byte.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Stream buffer iterators take raw bytes, where formatted reading with >> would skip white space.
// A file that cannot be opened gives an empty vector, so comparing it with the expected bytes
// fails.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Stores the low byte first. The masks also serve negative values: -33 becomes DF FF, the
// two's-complement form of a signed 16-bit field. The vector must already reach at + 1.
void Put16(std::vector<uint8_t>& b, size_t at, int v) {
    b[at] = static_cast<uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

// A current-body file with every table distinct and both texts set.
std::vector<uint8_t> CurrentFile(uint16_t magic, const char* name, const char* fileName,
                                 int gamma = 100) {
    // The zero fill ends both texts, since the copies below leave out the terminator. A name
    // longer than its 256 bytes (10 to 265) would run into the control values at 266.
    std::vector<uint8_t> b(kMapFileSize, 0);
    Put16(b, 0, magic);
    Put16(b, 2, 0x0200);
    Put16(b, 4, 1);
    Put16(b, 6, 2);
    Put16(b, 8, 1);
    std::memcpy(b.data() + 10, name, std::strlen(name));
    // Eighteen 16-bit values fill bytes 266 to 301. After the first they run from -33 to 79, so
    // the round trip covers negative values too.
    for (int i = 0; i < 18; ++i)
        Put16(b, 266 + 2 * static_cast<size_t>(i), i == 0 ? gamma : 7 * i - 40);
    // Entry 0 of table t is t, so no two tables are alike: table 0 is the identity and table 1
    // starts 1, 3, 5. A table written back in another's place would change the bytes. Nine tables
    // of 256 end at 2606, where the file name starts.
    for (int t = 0; t < 9; ++t) {
        for (int i = 0; i < 256; ++i)
            b[302 + 256 * static_cast<size_t>(t) + static_cast<size_t>(i)] =
                static_cast<uint8_t>((i * (t + 1) + t) & 0xFF);
    }
    std::memcpy(b.data() + 2606, fileName, std::strlen(fileName));
    return b;
}

// An older-body file: k values 100 + k, tables O0..O4.
std::vector<uint8_t> OldFile(uint16_t magic, const std::vector<std::vector<uint8_t>>& tables,
                             const char* name = "Old one", const char* fileName = "old.map") {
    // The caller must pass at least five tables of at least 256 bytes, because the copy below
    // reads that much without a check. The file name (30 to 289) comes before the name (290 to
    // 545) here, the reverse of the current body.
    std::vector<uint8_t> b(kOldMapFileSize, 0);
    Put16(b, 0, magic);
    Put16(b, 2, 0x0100);
    Put16(b, 4, 3);
    Put16(b, 6, 4);
    Put16(b, 8, 5);
    for (int k = 0; k < 10; ++k) Put16(b, 10 + 2 * static_cast<size_t>(k), 100 + k);
    // strnlen lets a text fill its whole field and leave no terminator, which the test of
    // unterminated texts relies on.
    std::memcpy(b.data() + 30, fileName, strnlen(fileName, 260));
    std::memcpy(b.data() + 290, name, strnlen(name, 256));
    for (size_t t = 0; t < 5; ++t) std::memcpy(b.data() + 546 + 256 * t, tables[t].data(), 256);
    return b;
}

// f is a plain function pointer, so the lambdas passed in cannot capture. The cast keeps the low
// eight bits of each result.
std::vector<uint8_t> Table(int (*f)(int)) {
    std::vector<uint8_t> t(256);
    for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = static_cast<uint8_t>(f(i));
    return t;
}

// A copied vector lets EXPECT_EQ compare all 256 entries by value, where two bare arrays would be
// compared by address.
std::vector<uint8_t> RecordTable(const MapFile& r, int t) {
    return {r.tables[t], r.tables[t] + 256};
}

// Each pass reads a file into a record and stores the record under another name. Comparing the two
// files rather than chosen fields also covers the control values and tables, which have no check
// of their own here.
TEST(MapFile, CurrentBodyReadsAndWritesBackByteForByte) {
    const std::string folder = MakeFolder("mapfile-roundtrip");
    for (auto [editor, magic] : {std::pair{MapEditor::kCurves, kMapMagicCurves},
                                 std::pair{MapEditor::kDisplacement, kMapMagicDisplacement}}) {
        const std::vector<uint8_t> bytes = CurrentFile(magic, "Warm light", "warm.map");
        WriteBytes(folder + "in.map", bytes);
        MapFile record;
        // ReadMapFile reports success as 1, not as a MapFileStatus.
        ASSERT_EQ(ReadMapFile(editor, &record, (folder + "in.map").c_str()), 1);
        EXPECT_STREQ(record.name, "Warm light");
        EXPECT_STREQ(MapDisplayText(record), "Warm light");
        ASSERT_TRUE(StoreMapFile(record, (folder + "out.map").c_str()));
        EXPECT_EQ(ReadBytes(folder + "out.map"), bytes);
    }
}

TEST(MapFile, OlderBodyIsConvertedForEachEditor) {
    // The five shapes all differ, so each expected table below points to one source. O1, the
    // halved ramp, has no check for the curves editor but turns up as table 8 of the displacement
    // record.
    const std::vector<std::vector<uint8_t>> old = {
        Table([](int i) { return 255 - i; }), Table([](int i) { return i / 2; }),
        Table([](int i) { return i; }), Table([](int i) { return i < 128 ? 0 : 255; }),
        Table([](int i) { return (i * 3) & 0xFF; })};
    MapFile a;
    const std::vector<uint8_t> fileA = OldFile(kMapMagicCurves, old);
    ASSERT_EQ(ParseMapFile(MapEditor::kCurves, fileA.data(), fileA.size(), &a), MapFileStatus::kOk);
    EXPECT_EQ(a.magic, kMapMagicCurves);
    // The record takes the current version in place of the file's 0x0100, while the three header
    // words 3, 4 and 5 are carried over as they are.
    EXPECT_EQ(a.version, kMapVersion);
    EXPECT_EQ(a.headerValue1, 3);
    EXPECT_EQ(a.channelSet, 4);
    EXPECT_EQ(a.allChannels, 5);
    EXPECT_STREQ(a.name, "Old one");
    EXPECT_STREQ(a.fileName, "old.map");
    // Entry i names the older value that current value i is taken from. Ten values are spread over
    // eighteen places, so only 0 and 5 are used once; older value 2, stored as 102, lands in both
    // places 2 and 5.
    const int sources[18] = {0, 1, 2, 3, 4, 2, 3, 4, 1, 5, 6, 7, 8, 9, 7, 8, 9, 6};
    for (int i = 0; i < 18; ++i) EXPECT_EQ(a.controlValues[i], 100 + sources[i]) << i;
    EXPECT_EQ(RecordTable(a, 0), old[0]);
    EXPECT_EQ(RecordTable(a, 1), old[2]);
    EXPECT_EQ(RecordTable(a, 2), old[2]);
    EXPECT_EQ(RecordTable(a, 3), old[3]);
    EXPECT_EQ(RecordTable(a, 4), old[4]);
    // O2 is the identity, so its reflection is too; O3's reflection is limited to 0..255.
    EXPECT_EQ(RecordTable(a, 5), old[2]);
    // The reflection is 2 x i - O3[i]. O3 jumps from 0 to 255 at 128, so the result climbs to 254
    // - 0 = 254 at 127, falls to 256 - 255 = 1 at 128 and reaches 400 - 255 = 145 at 200.
    EXPECT_EQ(a.tables[6][10], 20);
    EXPECT_EQ(a.tables[6][127], 254);
    EXPECT_EQ(a.tables[6][128], 1);
    EXPECT_EQ(a.tables[6][200], 145);
    EXPECT_EQ(a.tables[7][100], 255 - 255 + 200 - 44);  // 2 x 100 - (300 & 255)
    EXPECT_EQ(RecordTable(a, 8), Table([](int i) { return i; }));

    MapFile b;
    const std::vector<uint8_t> fileB = OldFile(kMapMagicDisplacement, old);
    ASSERT_EQ(ParseMapFile(MapEditor::kDisplacement, fileB.data(), fileB.size(), &b),
              MapFileStatus::kOk);
    EXPECT_EQ(b.magic, kMapMagicDisplacement);
    // For this editor the older tables are taken over without reflection: O2, O3 and O4 become
    // tables 5, 6 and 7, and O1 becomes table 8.
    EXPECT_EQ(RecordTable(b, 5), old[2]);
    EXPECT_EQ(RecordTable(b, 6), old[3]);
    EXPECT_EQ(RecordTable(b, 7), old[4]);
    EXPECT_EQ(RecordTable(b, 8), old[1]);
}

TEST(MapFile, DamagedFilesAreRefusedAndLeaveTheRecordCleared) {
    const std::vector<uint8_t> good = CurrentFile(kMapMagicCurves, "n", "f.map");
    // The size has to match exactly: one byte too many here, and one too few in the older body
    // below, are both refused.
    std::vector<uint8_t> oversized = good;
    oversized.push_back(0);
    std::vector<uint8_t> otherVersionShort =
        OldFile(kMapMagicCurves, std::vector<std::vector<uint8_t>>(5, std::vector<uint8_t>(256)));
    otherVersionShort.pop_back();
    // The magic is judged before the size. The empty and the three-byte file therefore report
    // kWrongMagic, and kWrongSize is seen only where the magic matched the editor.
    const struct {
        const char* what;
        MapEditor editor;
        std::vector<uint8_t> bytes;
        MapFileStatus status;
    } cases[] = {
        {"empty", MapEditor::kCurves, {}, MapFileStatus::kWrongMagic},
        {"three bytes", MapEditor::kCurves, {0x43, 0x4D, 0x00}, MapFileStatus::kWrongMagic},
        {"other editor's magic", MapEditor::kDisplacement, good, MapFileStatus::kWrongMagic},
        {"short current body",
         MapEditor::kCurves,
         {good.begin(), good.begin() + 2000},
         MapFileStatus::kWrongSize},
        {"oversized current body", MapEditor::kCurves, oversized, MapFileStatus::kWrongSize},
        {"short older body", MapEditor::kCurves, otherVersionShort, MapFileStatus::kWrongSize},
    };
    for (const auto& c : cases) {
        MapFile record;
        // The record starts full of 0x77, so zeros found afterwards can only come from
        // ParseMapFile. A record that was left alone would fail the check.
        std::memset(&record, 0x77, sizeof record);
        EXPECT_EQ(ParseMapFile(c.editor, c.bytes.data(), c.bytes.size(), &record), c.status)
            << c.what;
        const auto* raw = reinterpret_cast<const uint8_t*>(&record);
        EXPECT_TRUE(std::all_of(raw, raw + sizeof record, [](uint8_t v) { return v == 0; }))
            << c.what;
    }
    MapFile record;
    EXPECT_EQ(LoadMapFile(MapEditor::kCurves, &record, "/nonexistent/none.map"),
              MapFileStatus::kCannotOpen);
}

TEST(MapFile, UnterminatedTextsEndInsideTheirFields) {
    std::vector<uint8_t> current = CurrentFile(kMapMagicCurves, "", "");
    // Both fields are filled to their last byte with no zero in them. The reader has to give up
    // that byte for a terminator, hence 255 of 256 and 259 of 260 characters; otherwise strlen
    // would run on into the next field.
    std::memset(current.data() + 10, 'N', 256);
    std::memset(current.data() + 2606, 'F', 260);
    MapFile record;
    ASSERT_EQ(ParseMapFile(MapEditor::kCurves, current.data(), current.size(), &record),
              MapFileStatus::kOk);
    EXPECT_EQ(std::strlen(record.name), 255u);
    EXPECT_EQ(std::strlen(record.fileName), 259u);

    // These lengths are exactly the field sizes of the older body, so OldFile writes both texts
    // without a terminator. There the name borders on the first table.
    const std::string longName(256, 'D');
    const std::string longFile(260, 'E');
    const std::vector<uint8_t> old = OldFile(
        kMapMagicDisplacement, std::vector<std::vector<uint8_t>>(5, std::vector<uint8_t>(256, 9)),
        longName.c_str(), longFile.c_str());
    ASSERT_EQ(ParseMapFile(MapEditor::kDisplacement, old.data(), old.size(), &record),
              MapFileStatus::kOk);
    EXPECT_EQ(std::strlen(record.name), 255u);
    EXPECT_EQ(std::strlen(record.fileName), 259u);
    // The tables after the texts are the file's, not spilled text.
    EXPECT_EQ(record.controlValues[0], 100);
    EXPECT_EQ(record.tables[0][0], 9);
}

TEST(MapFile, ModeValuesComeIntoTheirEditorsRanges) {
    // For curves, zero and negative values fall back to 100, and positive ones are held to
    // 10..1000, so 5 becomes 10 and 250 stays. For displacement the mode is a flag: 0 stays 0 and
    // the other values, -1 included, become 1.
    const struct {
        MapEditor editor;
        int16_t stored;
        int16_t mode;
    } cases[] = {
        {MapEditor::kCurves, 0, 100},      {MapEditor::kCurves, -5, 100},
        {MapEditor::kCurves, 5, 10},       {MapEditor::kCurves, 250, 250},
        {MapEditor::kCurves, 30000, 1000}, {MapEditor::kDisplacement, 0, 0},
        {MapEditor::kDisplacement, 1, 1},  {MapEditor::kDisplacement, 7, 1},
        {MapEditor::kDisplacement, -1, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(MapModeValue(c.editor, c.stored), c.mode) << c.stored;
}

// The state folder variable must be set before MapPresetFolders, which builds the per-user path
// from it. The live block count is taken last and compared in TearDown, so each test has to free
// the lists and records it obtains. The variable belongs to the whole process and is removed again
// for later tests.
class MapPresetFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        shipped_ = MakeFolder("maps-shipped");
        state_ = MakeFolder("maps-state");
        setenv("TESSERA_STATE_DIR", state_.c_str(), 1);
        MapPresetFolders(MapEditor::kCurves, shipped_.c_str(), &folders_);
        live_ = memtest::LiveBlocks();
    }
    void TearDown() override {
        unsetenv("TESSERA_STATE_DIR");
        EXPECT_EQ(memtest::LiveBlocks(), live_);
    }
    std::string shipped_;
    std::string state_;
    MapFolders folders_{};
    int64_t live_ = 0;
};

TEST_F(MapPresetFolder, ShippedThenUserFilesAreListedAndAUserFileTakesAShippedOnesPlace) {
    EXPECT_EQ(std::string(folders_.user), state_ + "curves/");
    WriteBytes(shipped_ + "b.map", CurrentFile(kMapMagicCurves, "Shipped B", "b.map"));
    // The name on disk and the file name stored inside differ in case, so the expected "a.map"
    // shows that the display text comes from the record.
    WriteBytes(shipped_ + "A.map", CurrentFile(kMapMagicCurves, "", "a.map"));
    WriteBytes(shipped_ + "notes.txt", {1, 2, 3});
    WriteBytes(state_ + "curves/c.map", CurrentFile(kMapMagicCurves, "User C", "c.map"));
    // B.MAP matches the shipped b.map without regard to case, so it takes over entry 1 instead of
    // adding a fourth entry. notes.txt is left out for its extension.
    WriteBytes(state_ + "curves/B.MAP", CurrentFile(kMapMagicCurves, "User B", "B.MAP"));
    MapPresetList* list = ListMapPresets(MapEditor::kCurves, folders_);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 3);
    EXPECT_STREQ(MapDisplayText(*list->entries[0]), "a.map");  // empty name: its file name
    EXPECT_STREQ(MapDisplayText(*list->entries[1]), "User B");
    EXPECT_STREQ(MapDisplayText(*list->entries[2]), "User C");
    // The look-up ignores case but needs the whole text, so "User" alone finds nothing although
    // two entries start with it.
    EXPECT_EQ(FindMapPreset(list, "user c"), 2);
    EXPECT_EQ(FindMapPreset(list, "User"), 3);  // not found: the count
    EXPECT_EQ(IsNewMapFileName(list, "C.map"), 0);
    EXPECT_EQ(IsNewMapFileName(list, "d.map"), 1);
    // The working slot holds a fresh record with the editor's magic and header values of 1.
    // FreeMapPresets releases it together with the entries, or the block count in TearDown would
    // be off.
    ASSERT_TRUE(NewWorkingSlot(list, MapEditor::kCurves));
    EXPECT_EQ(list->entries[kWorkingSlot]->magic, kMapMagicCurves);
    EXPECT_EQ(list->entries[kWorkingSlot]->headerValue1, 1);
    EXPECT_EQ(list->entries[kWorkingSlot]->allChannels, 1);
    FreeMapPresets(list);
}

TEST_F(MapPresetFolder, OneBadFileEmptiesEditorAsListButEditorBSkipsIt) {
    // b.map carries the other editor's magic, so it is the bad file for curves, while a.map and
    // c.map are the bad ones for displacement.
    WriteBytes(shipped_ + "a.map", CurrentFile(kMapMagicCurves, "A", "a.map"));
    WriteBytes(shipped_ + "b.map", CurrentFile(kMapMagicDisplacement, "B", "b.map"));
    WriteBytes(shipped_ + "c.map", CurrentFile(kMapMagicCurves, "C", "c.map"));
    MapPresetList* a = ListMapPresets(MapEditor::kCurves, folders_);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->count, 0);
    // On an empty list "not found" is 0, the same number as a first index elsewhere. Callers must
    // compare the result with the count before using it.
    EXPECT_EQ(FindMapPreset(a, "A"), 0);
    FreeMapPresets(a);
    MapPresetList* b = ListMapPresets(MapEditor::kDisplacement, folders_);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->count, 1);
    EXPECT_STREQ(b->entries[0]->name, "B");
    FreeMapPresets(b);
}

TEST_F(MapPresetFolder, TheListStopsAtOneHundredAndRefusesAnotherAppend) {
    // Two files more than the limit are written. The three-digit numbers make name order equal
    // number order, so the last entry kept is p099.
    for (int i = 0; i < 102; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "p%03d.map", i);
        WriteBytes(shipped_ + name, CurrentFile(kMapMagicDisplacement, name, name));
    }
    MapPresetList* list = ListMapPresets(MapEditor::kDisplacement, folders_);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, kMaxMapPresets);
    EXPECT_STREQ(list->entries[99]->name, "p099.map");
    // A full list still accepts a working record, as its slot does not use up one of the hundred
    // places.
    ASSERT_TRUE(NewWorkingSlot(list, MapEditor::kDisplacement));
    MapFile* extra = AllocRecord<MapFile>();
    // A refused append returns -1 and does not take the record over, so it remains the caller's to
    // free. The working slot must not be overwritten by it either.
    EXPECT_EQ(AppendMapPreset(list, extra), -1);
    EXPECT_NE(list->entries[kWorkingSlot], extra);
    FreeMemory(extra);
    FreeMapPresets(list);
}

TEST_F(MapPresetFolder, SavePathsArePlainNamesInTheUserFolder) {
    char path[plat::kMaxFilePath];
    char name[plat::kMaxFilePath];
    ASSERT_TRUE(MapSavePath(folders_, "warm", path, name));
    EXPECT_EQ(std::string(path), state_ + "curves/warm.map");
    EXPECT_STREQ(name, "warm.map");
    // A bare trailing dot counts as no extension and is completed to .map, while an extension the
    // user typed, such as .crv, is kept.
    ASSERT_TRUE(MapSavePath(folders_, "warm.", path, name));
    EXPECT_STREQ(name, "warm.map");
    ASSERT_TRUE(MapSavePath(folders_, "warm.crv", path, name));
    EXPECT_STREQ(name, "warm.crv");
    // Names with a separator, a drive colon or a leading dot are refused, as is the empty one, so
    // a save cannot leave the user folder. The path is cleared on refusal, so the one built by the
    // previous call cannot be used by mistake.
    for (const char* refused : {"", "../up", "sub/x.map", "C:x.map", "a\\b.map", ".hidden", ".."}) {
        EXPECT_FALSE(MapSavePath(folders_, refused, path, name)) << refused;
        EXPECT_STREQ(path, "");
    }
    const std::string tooLong(300, 'x');
    EXPECT_FALSE(MapSavePath(folders_, tooLong.c_str(), path, name));
}

TEST_F(MapPresetFolder, TheRememberedPresetIsWrittenToTheStateFolderAndReadBack) {
    // Success is a nonzero result here. The text goes into tessera.ini directly in the state
    // folder, not into curves/ beside the maps.
    ASSERT_NE(WriteRememberedPreset("Warm light"), 0);
    char text[81];
    ReadRememberedPreset(text, sizeof text);
    EXPECT_STREQ(text, "Warm light");
    EXPECT_TRUE(plat::FileExists((state_ + "tessera.ini").c_str()));
}

}  // namespace
}  // namespace tessera
