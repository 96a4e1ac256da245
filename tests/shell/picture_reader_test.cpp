// The picture reader, LoadFilterPicture and the remembered picture paths, on the bitmaps of
// the test data and on files made broken on purpose.
#include "shell/pictures/picture_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "imaging/raster_image.h"
#include "platform/files/files.h"
#include "platform/memory.h"
#include "shell/params/blocks.h"
#include "shell/pictures/load_picture.h"
#include "shell/pictures/picture_texts.h"
#include "tests/shell/picture_fixtures.h"

namespace tessera {
namespace {

using testing::DataFolder;
using testing::ImagePath;

struct PictureFileCase {
    const char* file;
    int32_t width;
    int32_t height;
};

// Takes each bitmap through both routes: the three request calls, where the picture stays with the
// request until ClosePictureRequest, and LoadFilterPicture, whose result the caller must destroy.
// Both must report the same size for the same file.
TEST(PictureReader, ReadsEveryDepthOfTheTestBitmaps) {
    const PictureFileCase cases[] = {
        {"chelsea.bmp", 451, 300},          {"chelsea-indexed8.bmp", 451, 300},
        {"chelsea-indexed4.bmp", 451, 300}, {"astronaut-1bit.bmp", 512, 512},
        {"coffee-grey.bmp", 600, 400},
    };
    // Counted before the first load, so the comparison after the loop covers both routes for all
    // five files.
    const int64_t live = memtest::LiveBlocks();
    for (const PictureFileCase& c : cases) {
        const std::string path = ImagePath(c.file);
        PictureRequest request{};
        request.size = kPictureRequestSize;
        request.kind = kPictureRequestKind;
        request.path = path.c_str();
        ASSERT_EQ(OpenPictureFile(&request), 1) << c.file;
        ASSERT_EQ(ReadPicture(&request), 1) << c.file;
        ASSERT_NE(request.image, nullptr);
        EXPECT_EQ(request.option, 1);
        EXPECT_EQ(request.image->width, c.width);
        EXPECT_EQ(request.image->height, c.height);
        ClosePictureRequest(&request);  // destroys the picture nobody took
        EXPECT_EQ(request.image, nullptr);

        RasterImage* image = LoadFilterPicture(path.c_str(), nullptr, nullptr);
        ASSERT_NE(image, nullptr) << c.file;
        // The loaded picture has mode 1 whichever of the five files it came from.
        EXPECT_EQ(image->mode, 1);
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
        DestroyRasterImage(image);
    }
    EXPECT_EQ(memtest::LiveBlocks(), live);
}

TEST(PictureReader, TrueColourLoadKeepsThePixels) {
    const std::string path = ImagePath("chelsea.bmp");
    PictureRequest request{};
    // The kind field stays 0 here and opening must still succeed, so only the size and the path
    // are needed.
    request.size = kPictureRequestSize;
    request.path = path.c_str();
    ASSERT_EQ(OpenPictureFile(&request), 1);
    ASSERT_EQ(ReadPicture(&request), 1);
    RasterImage* loaded = LoadFilterPicture(path.c_str(), nullptr, nullptr);
    ASSERT_NE(loaded, nullptr);
    // Samples every 37th row: for a height of 300 that is rows 0, 37 and so on up to 296, nine in
    // all. Each image steps by its own rowBytes, and only width * 3 bytes are compared (1353 for a
    // width of 451), so differing row padding cannot fail the test.
    for (int32_t y = 0; y < loaded->height; y += 37) {
        EXPECT_EQ(std::memcmp(loaded->pixels + y * loaded->rowBytes,
                              request.image->pixels + y * request.image->rowBytes,
                              static_cast<size_t>(loaded->width) * 3),
                  0)
            << y;
    }
    DestroyRasterImage(loaded);
    ClosePictureRequest(&request);
}

// One request is carried through the refusals, and the order matters: the size is set before the
// path cases, so from there on a refusal is due to the path and not to the size.
TEST(PictureReader, RefusesIncompleteRequestsAndUnboundedPaths) {
    const std::string path = ImagePath("chelsea.bmp");
    PictureRequest request{};
    request.path = path.c_str();
    EXPECT_EQ(OpenPictureFile(&request), 0);  // size not set
    request.size = kPictureRequestSize;
    EXPECT_EQ(ReadPicture(&request), 0);  // not opened
    EXPECT_EQ(OpenPictureFile(nullptr), 0);
    request.path = nullptr;
    EXPECT_EQ(OpenPictureFile(&request), 0);
    request.path = "";
    EXPECT_EQ(OpenPictureFile(&request), 0);
    // 260 characters without a zero: the field is not a path.
    char unbounded[300];
    // The terminator at index 299 keeps the array a valid C string, while its first 260 characters
    // hold no zero, which is what both loaders must refuse.
    std::memset(unbounded, 'a', sizeof unbounded);
    unbounded[299] = '\0';
    request.path = unbounded;
    EXPECT_EQ(OpenPictureFile(&request), 0);
    EXPECT_EQ(LoadFilterPicture(unbounded, nullptr, nullptr), nullptr);
    EXPECT_EQ(LoadFilterPicture(nullptr, nullptr, nullptr), nullptr);
    ClosePictureRequest(nullptr);
}

TEST(PictureReader, MissingAndMalformedFilesFailWithoutLeaks) {
    DataFolder folder;
    const std::string truncated = folder.Path("short.bmp");
    {
        std::ifstream in(ImagePath("chelsea.bmp"), std::ios::binary);
        // The first 1000 bytes cover the start of the file but not its pixels: 451 x 300 at three
        // bytes each needs over 400,000.
        std::string bytes(1000, '\0');
        in.read(bytes.data(), 1000);
        // The unnamed streams close at the end of their statements, so each file is complete on
        // disk before a load opens it.
        std::ofstream(truncated, std::ios::binary) << bytes;
        std::ofstream(folder.Path("text.bmp"), std::ios::binary) << "not a bitmap at all";
        std::ofstream(folder.Path("empty.bmp"), std::ios::binary);
    }
    // The last entry is the folder itself: a path that exists but is no file.
    const std::string paths[] = {truncated, folder.Path("text.bmp"), folder.Path("empty.bmp"),
                                 folder.Path("missing.bmp"), folder.path};
    const int64_t live = memtest::LiveBlocks();
    for (const std::string& path : paths) {
        PictureRequest request{};
        request.size = kPictureRequestSize;
        request.kind = kPictureRequestKind;
        // The caller's own request is passed in, so its state after the failure can be checked: no
        // image and not opened, which leaves nothing to close.
        EXPECT_EQ(LoadFilterPicture(path.c_str(), nullptr, &request), nullptr) << path;
        EXPECT_EQ(request.image, nullptr);
        EXPECT_EQ(request.opened, 0);
    }
    EXPECT_EQ(memtest::LiveBlocks(), live);
}

TEST(PictureReader, ShortMemoryGivesNoPictureAndNoLeak) {
    const std::string path = ImagePath("chelsea-indexed8.bmp");
    const int64_t live = memtest::LiveBlocks();
    int32_t failures = 0;
    // Moves the forced failure one allocation further each round. Once n passes the number of
    // allocations a load makes, the load succeeds, so both outcomes are accepted and only a
    // changed block count is an error.
    for (int64_t n = 1; n <= 40; ++n) {
        memtest::FailAllocationAfter(n);
        RasterImage* image = LoadFilterPicture(path.c_str(), nullptr, nullptr);
        // Switched off straight after the load, so that the failure cannot strike the checks or
        // the next round.
        memtest::FailAllocationAfter(0);
        if (image == nullptr) {
            ++failures;
        } else {
            EXPECT_EQ(image->mode, 1);
            DestroyRasterImage(image);
        }
        EXPECT_EQ(memtest::LiveBlocks(), live) << n;
    }
    // Guards against an empty test: if no load had failed, the loop would have proved nothing
    // about short memory.
    EXPECT_GT(failures, 0);
}

TEST(PictureReader, LoadedPathIsCopiedIntoTheBlock) {
    PictureParams block{};
    block.filterId = 267;
    block.commandKind = kKindPicture;
    // The record keeps a pointer to the block, not a copy, so what the load stores can be read
    // from the block directly.
    testing::BlockRecord record(&block, sizeof block);
    const std::string path = ImagePath("coffee.bmp");
    RasterImage* image = LoadFilterPicture(path.c_str(), record.get(), nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(std::string(block.picturePath), path);
    DestroyRasterImage(image);
    // A null path reads the block's own.
    image = LoadFilterPicture(nullptr, record.get(), nullptr);
    ASSERT_NE(image, nullptr);
    // A width of 600 shows that the picture came from the path stored by the first load.
    EXPECT_EQ(image->width, 600);
    DestroyRasterImage(image);
    // A failed load leaves the block's path alone.
    EXPECT_EQ(LoadFilterPicture("/no/such/picture.bmp", record.get(), nullptr), nullptr);
    EXPECT_EQ(std::string(block.picturePath), path);
}

TEST(RememberedPicture, EachFilterHasItsKeyInOneProfile) {
    DataFolder folder;
    testing::ScopedDataDir dataDir(folder.path);
    char buffer[260];
    EXPECT_EQ(ReadRememberedPicture(267, buffer, 260), 0);
    // The buffer was never initialised, so this also requires the reader to terminate it when it
    // finds no entry.
    EXPECT_STREQ(buffer, "");
    ASSERT_NE(WriteRememberedPicture(267, "/pictures/brick.bmp"), 0);
    ASSERT_NE(WriteRememberedPicture(270, "/maps/waves.bmp"), 0);
    // Both filters are written before either is read; with a shared key, 267 would now return the
    // path of 270.
    EXPECT_EQ(ReadRememberedPicture(267, buffer, 260), 1);
    EXPECT_STREQ(buffer, "/pictures/brick.bmp");
    EXPECT_EQ(ReadRememberedPicture(270, buffer, 260), 1);
    EXPECT_STREQ(buffer, "/maps/waves.bmp");
    const std::string profile = folder.Path(kTextPictureProfile);
    char raw[260];
    // Reads the entry without ReadRememberedPicture, which pins the file, section and key used for
    // filter 267.
    plat::GetPrivateProfileString(kTextPictureSection, kTextTexturePictureKey, "", raw, 260,
                                  profile.c_str());
    EXPECT_STREQ(raw, "/pictures/brick.bmp");
    // An empty entry is written (the dialog's OK without a picture) and reads as none.
    ASSERT_NE(WriteRememberedPicture(267, ""), 0);
    EXPECT_EQ(ReadRememberedPicture(267, buffer, 260), 0);
    // A remembered path too long for the buffer is not taken.
    const std::string longPath = "/" + std::string(250, 'p');
    ASSERT_NE(WriteRememberedPicture(270, longPath.c_str()), 0);
    // The path has 1 + 250 = 251 characters and needs 252 bytes. Smaller buffers get 0 and an
    // empty string, never a shortened path.
    EXPECT_EQ(ReadRememberedPicture(270, buffer, 100), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(ReadRememberedPicture(270, buffer, 251), 0);
    EXPECT_EQ(ReadRememberedPicture(270, buffer, 252), 1);  // 251 characters and the zero
    EXPECT_EQ(std::string(buffer), longPath);
}

// Stream buffer iterators take every byte as it is, whitespace included. A file that cannot be
// opened gives an empty vector.
std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RememberedPicture, IsWrittenForTheUserAndTheShippedProfileIsOnlyRead) {
    DataFolder shipped;
    DataFolder user;
    const std::string state = user.Path("state/tessera");
    testing::ScopedDataDir folders(shipped.path, state);
    const std::string shippedProfile = shipped.Path(kTextPictureProfile);
    ASSERT_NE(plat::WritePrivateProfileString(kTextPictureSection, kTextTexturePictureKey,
                                              "/shipped/brick.bmp", shippedProfile.c_str()),
              0);
    // Taken before any choice is stored, as the reference for the byte-for-byte comparison below.
    const std::vector<uint8_t> before = ReadAll(shippedProfile);
    char buffer[260];
    // Without an entry of the user's, the shipped one is read.
    EXPECT_EQ(ReadRememberedPicture(267, buffer, 260), 1);
    EXPECT_STREQ(buffer, "/shipped/brick.bmp");
    // A choice goes to the state folder (made as needed); the shipped file stays as it was.
    ASSERT_NE(WriteRememberedPicture(267, "/mine/wood.bmp"), 0);
    ASSERT_NE(WriteRememberedPicture(270, "/mine/map.bmp"), 0);
    // Checked after writing one key the shipped profile has and one it lacks, so neither replacing
    // nor adding an entry may touch that file.
    EXPECT_EQ(ReadAll(shippedProfile), before);
    EXPECT_EQ(ReadRememberedPicture(267, buffer, 260), 1);
    EXPECT_STREQ(buffer, "/mine/wood.bmp");
    char raw[260];
    plat::GetPrivateProfileString(kTextPictureSection, kTextTexturePictureKey, "", raw, 260,
                                  (state + "/" + kTextPictureProfile).c_str());
    EXPECT_STREQ(raw, "/mine/wood.bmp");
    // The user's empty entry (OK without a picture) stands over the shipped one.
    ASSERT_NE(WriteRememberedPicture(267, ""), 0);
    // The shipped entry still names a picture, so the reader has to tell an empty entry of the
    // user's from a missing one and fall back only for the latter.
    EXPECT_EQ(ReadRememberedPicture(267, buffer, 260), 0);
    EXPECT_STREQ(buffer, "");
}

}  // namespace
}  // namespace tessera
