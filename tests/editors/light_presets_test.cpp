// Lighting presets: the shipped profile and the built-in lights, presets saved to the state
// folder and loaded back exactly, damaged and hostile preset files, the sorted name list and
// the free place a preset takes when another light stands on its own.
#include "editors/lighting/light_presets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editors/lighting/light_set.h"
#include "platform/files/files.h"
#include "support/scatter_folders.h"

namespace tessera::testing {
namespace {

constexpr char kProfile[] = "lighting.ini";

LightSet SetOn(int32_t w, int32_t h) {
    LightSet set{};
    set.filterId = 265;
    set.commandKind = kKindLightingBlock;
    set.lightCount = 1;
    set.newSetPending = 1;
    set.viewImageWidth = w;
    set.viewImageHeight = h;
    set.pixelScale = 1.0;
    return set;
}

void Name(LightSource* l, const char* name) {
    std::memset(l->name, 0, sizeof l->name);
    std::strncpy(l->name, name, sizeof l->name - 1);
}

bool SameBytes(const void* a, const void* b, size_t n) {
    return std::memcmp(a, b, n) == 0;
}

TEST(LightPresets, AFreshSetIsTheDefaultSpotAndTheNewLightWithOrWithoutTheShippedFile) {
    LightSet shipped = SetOn(24, 18);
    {
        ScatterFolders folders(true, "lighting");
        EXPECT_EQ(ReadLightPresetNames(),
                  (std::vector<std::string>{"Blue fill", "Default", "Footlight", "New light",
                                            "Red accent", "Warm spot"}));
        EXPECT_EQ(ReadSelectedLightPreset(), "Default");
        AddPresetLight(&shipped);
    }
    EXPECT_EQ(shipped.newSetPending, 0);
    ASSERT_EQ(shipped.lightCount, 2);
    const LightSource& spot = shipped.lights[0];
    const LightSource& fill = shipped.lights[1];
    EXPECT_STREQ(spot.name, "Default");
    EXPECT_EQ(spot.posX, 12);  // 150/300 of 24
    EXPECT_EQ(spot.posY, 6);   // 100/300 of 18
    EXPECT_EQ(spot.height, 100);
    EXPECT_EQ(spot.spotDirection, 180);
    EXPECT_STREQ(fill.name, "New light");
    EXPECT_EQ(fill.posX, 12);
    EXPECT_EQ(fill.posY, 9);
    EXPECT_EQ(fill.height, kAmbientHeight);
    EXPECT_EQ(fill.intensity, 30);

    // Without any profile the two presets that come with the filter stand for the same lights.
    ScatterFolders empty(false, "lighting");
    EXPECT_TRUE(ReadLightPresetNames().empty());
    LightSet builtIn = SetOn(24, 18);
    AddPresetLight(&builtIn);
    EXPECT_TRUE(SameBytes(&builtIn, &shipped, sizeof builtIn));
}

TEST(LightPresets, ASavedPresetLoadsBackExactlyOnEveryPictureSize) {
    struct Case {
        int32_t w, h, x, y;
    };
    // Pictures smaller and larger than the 300 units of a preset's position, odd places.
    const Case cases[] = {{24, 18, 5, 13}, {600, 400, 301, 133}, {7, 5, 6, 4}, {301, 299, 1, 298}};
    for (const Case& c : cases) {
        ScatterFolders folders(true, "lighting");
        const std::string shippedBefore = ScatterFolders::Read(folders.shippedProfile(kProfile));
        LightSet saved = SetOn(c.w, c.h);
        LightSource& l = saved.lights[0];
        Name(&l, "My lamp");
        l.posX = c.x;
        l.posY = c.y;
        l.height = 57;
        l.spotDirection = 359;
        l.spotElevation = 1;
        l.coneAngle = 180;
        l.intensity = 1;
        l.lightAmount = 200;
        l.color = MakeBgrColor(1, 2, 3);
        ASSERT_EQ(SaveLightPreset(&saved), 1);
        ASSERT_EQ(InsertLightPresetName("My lamp"), 1);
        EXPECT_EQ(ScatterFolders::Read(folders.shippedProfile(kProfile)), shippedBefore);

        LightSet loaded = SetOn(c.w, c.h);
        Name(&loaded.lights[0], "my LAMP");  // sections ignore letter case
        ASSERT_EQ(LoadLightPreset(&loaded, 0), PresetLoad::kLoaded);
        Name(&loaded.lights[0], "My lamp");
        EXPECT_TRUE(SameBytes(&loaded.lights[0], &l, sizeof l))
            << c.w << "x" << c.h << ": " << loaded.lights[0].posX << " " << loaded.lights[0].posY;
    }
}

TEST(LightPresets, ADamagedOrHostilePresetIsRefusedAndChangesNothing) {
    const char* const damaged[] = {
        "Position=1 2",                       // too few numbers
        "Position=1 2 3 4",                   // one too many
        "Position=a b c",                     // no numbers
        "Position=150 150 0",                 // height 0: neither spot nor ambient
        "Position=301 0 5",                   // beyond the picture
        "Position=99999999999999999999 1 1",  // beyond any integer
        "Direction=360 0",
        "Direction=0 91",
        "Beam=0 1 1",
        "Beam=1e9 1 1",
        "Colour=256 0 0",
        "Colour=-1 0 0",
        "Colour=1,2,3",
    };
    for (const char* line : damaged) {
        ScatterFolders folders(true, "lighting");
        const std::string text = "[Bad]\n" + std::string(line) + "\n";
        ScatterFolders::Write(folders.userProfile(kProfile), text);
        LightSet set = SetOn(24, 18);
        AddPresetLight(&set);
        Name(&set.lights[0], "Bad");
        const LightSet before = set;
        EXPECT_EQ(LoadLightPreset(&set, 0), PresetLoad::kDamaged) << line;
        EXPECT_TRUE(SameBytes(&set, &before, sizeof set)) << line;
        EXPECT_EQ(ScatterFolders::Read(folders.userProfile(kProfile)), text) << line;
    }

    ScatterFolders folders(true, "lighting");
    LightSet set = SetOn(24, 18);
    AddPresetLight(&set);
    // No such preset; a name filling the whole field without an end; a name a section
    // cannot have.
    for (const char* name : {"Nowhere", "[Presets]", "Presets"}) {
        Name(&set.lights[0], name);
        const LightSet before = set;
        EXPECT_EQ(LoadLightPreset(&set, 0), PresetLoad::kMissing) << name;
        EXPECT_TRUE(SameBytes(&set, &before, sizeof set)) << name;
    }
    std::memset(set.lights[0].name, 'x', sizeof set.lights[0].name);
    LightSet before = set;
    EXPECT_EQ(LoadLightPreset(&set, 0), PresetLoad::kMissing);
    EXPECT_EQ(SaveLightPreset(&set), 0);
    EXPECT_TRUE(SameBytes(&set, &before, sizeof set));

    // A user file too large to read is left alone: reads fall back to the shipped file and a
    // save fails without touching it.
    const std::string huge = "[Huge]\nPosition=1 1 1\n; " + std::string(1 << 20, 'z') + "\n";
    ScatterFolders::Write(folders.userProfile(kProfile), huge);
    Name(&set.lights[0], "Huge");
    EXPECT_EQ(LoadLightPreset(&set, 0), PresetLoad::kMissing);
    Name(&set.lights[0], "Warm spot");
    EXPECT_EQ(LoadLightPreset(&set, 0), PresetLoad::kLoaded);
    EXPECT_EQ(set.lights[0].spotDirection, 200);
    EXPECT_EQ(SaveLightPreset(&set), 0);
    EXPECT_EQ(InsertLightPresetName("Mine"), 0);
    EXPECT_EQ(ScatterFolders::Read(folders.userProfile(kProfile)), huge);
}

TEST(LightPresets, TheNameListStaysInByteOrderAsNamesComeAndGo) {
    ScatterFolders folders(true, "lighting");
    ASSERT_EQ(InsertLightPresetName("Aardvark"), 1);
    ASSERT_EQ(InsertLightPresetName("lowercase sorts last"), 1);
    ASSERT_EQ(InsertLightPresetName("Grape"), 1);
    ASSERT_EQ(InsertLightPresetName("GRAPE"), 1);  // listed already, letter case aside
    EXPECT_EQ(
        ReadLightPresetNames(),
        (std::vector<std::string>{"Aardvark", "Blue fill", "Default", "Footlight", "Grape",
                                  "New light", "Red accent", "Warm spot", "lowercase sorts last"}));
    const std::string user = ScatterFolders::Read(folders.userProfile(kProfile));
    EXPECT_NE(user.find("Preset1=Aardvark"), std::string::npos) << user;
    EXPECT_NE(user.find("Count=9"), std::string::npos) << user;

    ASSERT_EQ(DeleteLightPreset("blue FILL"), 1);
    EXPECT_EQ(ReadLightPresetNames(),
              (std::vector<std::string>{"Aardvark", "Default", "Footlight", "Grape", "New light",
                                        "Red accent", "Warm spot", "lowercase sorts last"}));
    // The presets that come with the filter stay; a name not listed leaves the list alone.
    EXPECT_EQ(DeleteLightPreset("Default"), 0);
    EXPECT_EQ(DeleteLightPreset("new light"), 0);
    EXPECT_EQ(DeleteLightPreset("Nothing"), 1);
    EXPECT_EQ(ReadLightPresetNames().size(), 8u);
    EXPECT_EQ(InsertLightPresetName("Bad=name"), 0);
    EXPECT_EQ(InsertLightPresetName(""), 0);
}

TEST(LightPresets, APresetWhosePlaceIsTakenMovesToTheFirstFreePlace) {
    ScatterFolders folders(true, "lighting");
    LightSet set = SetOn(24, 18);
    AddPresetLight(&set);  // Default at (150, 100), New light at (150, 150) in 1/300
    set.lightCount = 3;
    Name(&set.lights[2], "Default");
    ASSERT_EQ(LoadLightPreset(&set, 2), PresetLoad::kLoaded);
    EXPECT_EQ(set.lights[2].posX, 2);  // (30, 50) in 1/300
    EXPECT_EQ(set.lights[2].posY, 3);

    // With every place of the grid taken the light stands where its preset puts it.
    LightSet full = SetOn(300, 300);
    full.lightCount = kMaxLights;
    const int32_t spots[][2] = {{30, 50},  {60, 50},  {90, 50},  {120, 50}, {150, 50},
                                {180, 50}, {210, 50}, {240, 50}, {270, 50}};
    for (int32_t i = 0; i < 9; ++i) {
        full.lights[i].posX = spots[i][0];
        full.lights[i].posY = spots[i][1];
    }
    for (int32_t x = 30; x <= 270; x += 30) {
        EXPECT_TRUE(LightSpotTaken(&full, x, 50, 9));
        EXPECT_FALSE(LightSpotTaken(&full, x, 100, 9));
    }
    int32_t x = 0, y = 0;
    ASSERT_TRUE(FindFreeLightSpot(&full, 9, &x, &y));
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 100);
    Name(&full.lights[9], "Footlight");
    full.lights[9].posX = 150;
    full.lights[9].posY = 270;
    full.lights[0].posY = 270 - 9;
    full.lights[0].posX = 150 + 9;  // within 10 units of the preset's place
    ASSERT_EQ(LoadLightPreset(&full, 9), PresetLoad::kLoaded);
    EXPECT_EQ(full.lights[9].posX, 30);  // the first free place: (30, 50) is free again
    EXPECT_EQ(full.lights[9].posY, 50);
}

}  // namespace
}  // namespace tessera::testing
