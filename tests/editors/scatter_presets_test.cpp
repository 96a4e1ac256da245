// Scatter presets and the shape folder: the shipped profile, user presets in the state
// folder (read first, the shipped file never written), damaged values, names and paths.
#include "editors/scatter/scatter_presets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editors/editors_api.h"
#include "editors/scatter/scatter_shape.h"
#include "editors/scatter/scatter_texts.h"
#include "platform/files/files.h"
#include "platform/memory.h"
#include "platform/paths.h"
#include "support/scatter_folders.h"

namespace tessera::testing {
namespace {

// A zeroed block with the two ids set. Starting from identical bytes lets the tests compare whole
// blocks with memcmp.
ScatterParams FreshBlock() {
    ScatterParams p{};
    p.filterId = kScatterFilterId;
    p.commandKind = kScatterCommandKind;
    return p;
}

TEST(ScatterPresets, TheShippedDefaultPresetIsTheBuiltInDefaultsWithShapeOne) {
    // Must exist before the first preset call and live to the end of the test, because the profile
    // and shape paths come from the folders it sets up.
    ScatterFolders folders;
    ScatterParams fromProfile = FreshBlock();
    // The result 1 says that a preset was found. Without a profile the same call still fills the
    // block but returns 0.
    EXPECT_EQ(SetScatterDefaults(&fromProfile), 1);
    EXPECT_STREQ(fromProfile.presetName, "Default");
    EXPECT_EQ(fromProfile.userPreset, 0);
    EXPECT_EQ(std::string(fromProfile.shapePath), folders.shape("disc.bmp"));
    char path[kPathCapacity];
    // The shape buttons 357 to 362 stand for the profile's entries File1 to File6. The ids just
    // outside, 356 and 363, must give 0.
    ASSERT_EQ(BuiltInShapePath(357, path, kPathCapacity), 1);
    EXPECT_EQ(std::string(path), folders.shape("disc.bmp"));
    ASSERT_EQ(BuiltInShapePath(362, path, kPathCapacity), 1);
    EXPECT_EQ(std::string(path), folders.shape("cross.bmp"));
    EXPECT_EQ(BuiltInShapePath(356, path, kPathCapacity), 0);
    EXPECT_EQ(BuiltInShapePath(363, path, kPathCapacity), 0);

    // Apart from its name, shape and user flag the preset holds the built-in values, and the
    // shipped disc is the built-in shape pixel for pixel: a fresh install draws as before.
    ScatterParams builtIn = FreshBlock();
    FillScatterDefaults(&builtIn);
    // Copies the whole arrays rather than the strings, since the memcmp that follows also compares
    // the bytes behind the terminator.
    std::memcpy(builtIn.presetName, fromProfile.presetName, sizeof builtIn.presetName);
    std::memcpy(builtIn.shapePath, fromProfile.shapePath, sizeof builtIn.shapePath);
    builtIn.userPreset = 0;
    EXPECT_EQ(std::memcmp(&builtIn, &fromProfile, sizeof builtIn), 0);
    uint8_t* a = nullptr;
    uint8_t* b = nullptr;
    int32_t aw = 0, ah = 0, bw = 0, bh = 0;
    // Both calls hand over a buffer that the caller releases with FreeMemory.
    ASSERT_EQ(LoadShapeBitmap(folders.shape("disc.bmp").c_str(), &a, &aw, &ah), 0);
    ASSERT_EQ(MakeBuiltInShape(&b, &bw, &bh), 0);
    ASSERT_EQ(aw, bw);
    ASSERT_EQ(ah, bh);
    // Rows are padded to a multiple of four bytes, so the size is the padded width times the
    // height. A width of 5, for instance, would take 8 bytes per row.
    EXPECT_EQ(std::memcmp(a, b, static_cast<size_t>((aw + 3) / 4 * 4 * ah)), 0);
    FreeMemory(a);
    FreeMemory(b);
    // Every shipped shape loads.
    for (int id = 357; id <= 362; ++id) {
        ASSERT_EQ(BuiltInShapePath(id, path, kPathCapacity), 1);
        uint8_t* pixels = nullptr;
        int32_t w = 0, h = 0;
        EXPECT_EQ(LoadShapeBitmap(path, &pixels, &w, &h), 0) << path;
        FreeMemory(pixels);
    }
    EXPECT_EQ(ReadPresetNames(),
              (std::vector<std::string>{"Default", "Confetti", "Starfield", "Tiles"}));
}

TEST(ScatterPresets, WithoutAProfileTheBuiltInDefaultsStandAndNoPresetIsFound) {
    // The argument false leaves out the shipped profile. Defaults still come from the code, but
    // the preset list and the shape ids have nothing to draw on.
    ScatterFolders folders(false);
    ScatterParams block = FreshBlock();
    EXPECT_EQ(SetScatterDefaults(&block), 0);
    ScatterParams builtIn = FreshBlock();
    FillScatterDefaults(&builtIn);
    EXPECT_EQ(std::memcmp(&builtIn, &block, sizeof block), 0);
    EXPECT_TRUE(ReadPresetNames().empty());
    char path[kPathCapacity];
    EXPECT_EQ(BuiltInShapePath(357, path, kPathCapacity), 0);
}

TEST(ScatterPresets, AUserPresetIsWrittenToTheStateFolderAndReadsBack) {
    ScatterFolders folders;
    // Kept to prove later that neither saving nor deleting touches the shipped profile.
    const std::string shippedBefore = ScatterFolders::Read(folders.shippedProfile());
    ScatterParams saved = FreshBlock();
    SetScatterDefaults(&saved);
    // The block is compared byte by byte later, so what stands behind the terminator counts as
    // well. "My stars" is longer than the "Default" it overwrites and star.bmp is as long as
    // disc.bmp, so no old characters are left over. A shorter name here would leave some and make
    // the comparison fail.
    std::snprintf(saved.presetName, sizeof saved.presetName, "%s", "My stars");
    std::snprintf(saved.shapePath, sizeof saved.shapePath, "%s", folders.shape("star.bmp").c_str());
    saved.userPreset = 1;
    saved.modified = 1;
    saved.mode = kScatterModeCoverage;
    // The settings from here on mostly differ from the defaults and from their neighbours, so a
    // field that is lost or swapped with the next one shows up after reading back.
    saved.density = 77;
    saved.randomSeed = 123;
    saved.jitterX = 3;
    saved.jitterY = 97;
    saved.useFixedColor = 1;
    saved.fillBackground = 1;
    saved.itemColor = MakeBgrColor(1, 2, 3);
    saved.backgroundColor = MakeBgrColor(250, 128, 0);
    saved.hueVariation = 11;
    saved.saturationVariation = 12;
    saved.valueVariation = 13;
    saved.sizeSource = 1144;
    saved.sizeFrom = 14;
    saved.sizeTo = 86;
    saved.sizeRandom = 5;
    saved.angleSource = 1149;
    saved.angleFrom = -170;
    saved.angleTo = 160;
    saved.angleRandom = 90;
    saved.opacitySource = 1143;
    saved.opacityFrom = 1;
    saved.opacityTo = 99;
    saved.opacityRandom = 50;
    // The many digits test that the text in the profile is precise enough to give back exactly the
    // same double.
    saved.centerX = 0.1234567890123;
    saved.centerY = 0.75;
    ASSERT_EQ(SaveScatterPreset(&saved), 1);
    // Saving clears the flag in the caller's block too, which the comparison with the loaded block
    // relies on.
    EXPECT_EQ(saved.modified, 0);
    EXPECT_EQ(ScatterFolders::Read(folders.shippedProfile()), shippedBefore)
        << "the shipped file is only read";
    // A shape of the shape folder is kept by its name.
    EXPECT_NE(ScatterFolders::Read(folders.userProfile()).find("Shape=star.bmp"),
              std::string::npos);

    ScatterParams loaded = FreshBlock();
    EXPECT_EQ(SetScatterDefaults(&loaded), 1);  // the saved preset is the last used now
    // A loop instead of memcmp, so that a failure names the offset of the differing byte.
    for (size_t i = 0; i < sizeof saved; ++i) {
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(&loaded)[i],
                  reinterpret_cast<const uint8_t*>(&saved)[i])
            << "byte " << i;
    }

    // A zero centre is not kept: it reads back as the default.
    saved.centerX = 0.0;
    ASSERT_EQ(SaveScatterPreset(&saved), 1);
    ScatterParams again = FreshBlock();
    SetScatterDefaults(&again);
    // A stored zero cannot be told from a missing value, so 0.5 comes back.
    EXPECT_DOUBLE_EQ(again.centerX, 0.5);

    // A preset of the shipped file only records its name as the last used one.
    ScatterParams shipped = FreshBlock();
    std::snprintf(shipped.presetName, sizeof shipped.presetName, "%s", "Tiles");
    shipped.userPreset = 0;
    // Differs from the shipped value on purpose. Because userPreset is 0 the density is not
    // stored, and reading Tiles back gives 20, not 5.
    shipped.density = 5;
    ASSERT_EQ(SaveScatterPreset(&shipped), 1);
    ScatterParams tiles = FreshBlock();
    SetScatterDefaults(&tiles);
    EXPECT_STREQ(tiles.presetName, "Tiles");
    EXPECT_EQ(tiles.density, 20);
    EXPECT_EQ(tiles.sizeSource, 1144);

    // Deleting the user preset removes its section from the user's file only.
    ASSERT_NE(DeleteScatterPresetSection("My stars"), 0);
    // Looks for the section heading with its brackets, as the bare name may also occur as a value
    // elsewhere in the file.
    EXPECT_EQ(ScatterFolders::Read(folders.userProfile()).find("[My stars]"), std::string::npos);
    EXPECT_EQ(ScatterFolders::Read(folders.shippedProfile()), shippedBefore);
}

TEST(ScatterPresets, NamesThatWouldBreakTheProfileAreRefused) {
    ScatterFolders folders;
    struct Case {
        const char* name;
        bool valid;
    };
    // The limits of the length: 39 characters are accepted and 40 refused.
    const std::string longest(39, 'n');
    const std::string tooLong(40, 'n');
    // An equals sign or a bracket would be read as part of the profile's syntax. Presets and
    // Shapes are sections the profile itself uses, so a preset of that name would overwrite them,
    // and the check ignores case. Only the whole name is reserved, so "Presets 2" is allowed.
    const Case cases[] = {{"Mine", true},
                          {longest.c_str(), true},
                          {"A = b", false},
                          {"[x", false},
                          {"x]", false},
                          {"", false},
                          {" lead", false},
                          {"trail ", false},
                          {"Presets", false},
                          {"shapes", false},
                          {"PRESETS", false},
                          {"tab\tbed", false},
                          {tooLong.c_str(), false},
                          {"Presets 2", true}};
    for (const Case& c : cases)
        EXPECT_EQ(IsValidPresetName(c.name), c.valid) << '"' << c.name << '"';
    EXPECT_FALSE(IsValidPresetName(nullptr));
    // Saving or deleting under such a name writes nothing: the list and shapes stay.
    ScatterParams block = FreshBlock();
    SetScatterDefaults(&block);
    // With this flag at 0 only the last used name would be recorded. At 1 the save would write a
    // section named after the preset, which is the case to refuse.
    block.userPreset = 1;
    std::snprintf(block.presetName, sizeof block.presetName, "%s", "Presets");
    EXPECT_EQ(SaveScatterPreset(&block), 0);
    EXPECT_EQ(DeleteScatterPresetSection("Shapes"), 0);
    // The refusal comes before any write, so the user's profile is not even created and the four
    // shipped presets are still listed.
    EXPECT_FALSE(plat::FileExists(folders.userProfile().c_str()));
    EXPECT_EQ(ReadPresetNames().size(), 4u);
}

TEST(ScatterPresets, DamagedValuesKeepTheFieldsTheyCannotFill) {
    ScatterFolders folders;
    // Longer than a preset name or a shape path can be, so it serves for both tests of overlong
    // text.
    const std::string longName(400, 'x');
    ScatterFolders::Write(
        folders.userProfile(),
        "[Presets]\nLast used=Broken\n"
        "[Broken]\n"
        "Placing=999 5000 -3\n"  // mode, density and seed out of range; jitters kept
        "Colouring=junk\n"       // no number: all five kept
        "Size=1200 -50 150 7\n"
        "Turn=1143 -999 999 999\n"
        "Colour=5 1 2\n"           // too few components: kept
        "Background=77 1 2 3 4\n"  // unknown kind: kept
        "Centre X=nan\nCentre Y=1e400\n"
        "Shape=" +
            longName + "\n");
    ScatterParams block = FreshBlock();
    // A damaged preset still counts as found. Its values are repaired one at a time instead of the
    // preset being dropped.
    ASSERT_EQ(SetScatterDefaults(&block), 1);
    ScatterParams builtIn = FreshBlock();
    FillScatterDefaults(&builtIn);
    // An unknown mode falls back to the default, while numbers are moved to the nearest limit:
    // density 5000 becomes 100 and seed -3 becomes 1.
    EXPECT_EQ(block.mode, kScatterModeRandomOrder);
    EXPECT_EQ(block.density, 100);
    EXPECT_EQ(block.randomSeed, 1);
    // The line ends after three numbers, so both jitters keep the values they had before the
    // preset was read.
    EXPECT_EQ(block.jitterX, builtIn.jitterX);
    EXPECT_EQ(block.valueVariation, builtIn.valueVariation);
    // 1200 is not a source id and becomes the fixed source. The rest of the line is still used:
    // -50 is raised to 0, 150 is lowered to 100 and 7 stays.
    EXPECT_EQ(block.sizeSource, kSourceIdFixed);
    EXPECT_EQ(block.sizeFrom, 0);
    EXPECT_EQ(block.sizeTo, 100);
    EXPECT_EQ(block.sizeRandom, 7);
    // Angles have limits of their own, -180 to 180, so -999 and 999 end at different bounds.
    EXPECT_EQ(block.angleFrom, -180);
    EXPECT_EQ(block.angleTo, 180);
    EXPECT_EQ(block.angleRandom, 180);
    // Colours are taken whole or not at all. Neither the short line nor the one with an unknown
    // kind changes a single component.
    EXPECT_EQ(std::memcmp(&block.itemColor, &builtIn.itemColor, sizeof block.itemColor), 0);
    EXPECT_EQ(std::memcmp(&block.backgroundColor, &builtIn.backgroundColor, sizeof block.itemColor),
              0);
    // 1e400 is beyond the range of a double and nan is no number, so neither may become a
    // position.
    EXPECT_DOUBLE_EQ(block.centerX, 0.5);
    EXPECT_DOUBLE_EQ(block.centerY, 0.5);
    EXPECT_STREQ(block.shapePath, "") << "a shape path too long to keep is not cut";
    // A last-used name no preset can have stands for the default preset.
    ScatterFolders::Write(folders.userProfile(), "[Presets]\nLast used=" + longName + "\n");
    ScatterParams fallback = FreshBlock();
    EXPECT_EQ(SetScatterDefaults(&fallback), 1);
    EXPECT_STREQ(fallback.presetName, "Default");
}

TEST(ScatterPresets, BareShapeNamesComeFromTheShapeFolderAndOthersStandAsTheyAre) {
    ScatterFolders folders;
    ScatterFolders::Write(
        folders.userProfile(),
        "[Shapes]\nFolder=/elsewhere/shapes/\nFile1=a.bmp\nFile2=/abs/b.bmp\nFile3=sub/c.bmp\n"
        "[Presets]\nLast used=P\n[P]\nShape=d.bmp\n");
    char folder[kPathCapacity];
    ASSERT_EQ(ShapeFolder(folder, kPathCapacity), 1);
    // The slash at the end of the stored folder is dropped, which keeps the joined paths from
    // having two.
    EXPECT_STREQ(folder, "/elsewhere/shapes");
    char path[kPathCapacity];
    ASSERT_EQ(BuiltInShapePath(357, path, kPathCapacity), 1);
    EXPECT_STREQ(path, "/elsewhere/shapes/a.bmp");
    ASSERT_EQ(BuiltInShapePath(358, path, kPathCapacity), 1);
    EXPECT_STREQ(path, "/abs/b.bmp");
    // Only a name without a slash is joined to the folder. "sub/c.bmp" contains one, so it is
    // returned unchanged although it is relative.
    ASSERT_EQ(BuiltInShapePath(359, path, kPathCapacity), 1);
    EXPECT_STREQ(path, "sub/c.bmp");
    // Keys the user's file lacks come from the shipped one.
    ASSERT_EQ(BuiltInShapePath(362, path, kPathCapacity), 1);
    // Falling back works key by key: the file name comes from the shipped profile, the folder from
    // the user's.
    EXPECT_STREQ(path, "/elsewhere/shapes/cross.bmp");
    ScatterParams block = FreshBlock();
    SetScatterDefaults(&block);
    EXPECT_STREQ(block.shapePath, "/elsewhere/shapes/d.bmp");
    // A relative folder lies below the program directory.
    ScatterFolders::Write(folders.userProfile(), "[Shapes]\nFolder=my shapes\n");
    ASSERT_EQ(ShapeFolder(folder, kPathCapacity), 1);
    EXPECT_EQ(std::string(folder), folders.data() + "/my shapes");
}

TEST(ScatterPresets, TheListIsWrittenOnlyWhenItChanged) {
    ScatterFolders folders;
    // Writes back exactly what was read, so there is no difference to store.
    EXPECT_EQ(WritePresetNames(ReadPresetNames()), 1);
    EXPECT_EQ(WriteLastUsedPreset("Default"), 1);
    EXPECT_FALSE(plat::FileExists(folders.userProfile().c_str()))
        << "nothing changed, nothing written";
    std::vector<std::string> names = ReadPresetNames();
    // Removes "Confetti" and leaves three names. As missing keys are taken from the shipped
    // profile, a shorter list must not let the shipped fourth name show through again.
    names.erase(names.begin() + 1);
    ASSERT_EQ(WritePresetNames(names), 1);
    EXPECT_EQ(ReadPresetNames(), names);
    // Growing the list again checks that a new name takes the place after the remaining three.
    names.push_back("Extra");
    ASSERT_EQ(WritePresetNames(names), 1);
    EXPECT_EQ(ReadPresetNames(), names);
}

}  // namespace
}  // namespace tessera::testing
