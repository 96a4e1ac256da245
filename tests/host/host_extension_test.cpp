// The host extension as the library meets it: the record carries the signature and the
// procedure, and the procedure fills the block with the preview image, display settings and
// menu, and records the host commands chosen.
#include "host/host_extension.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/progress.h"
#include "host/protocol_driver.h"
#include "platform/memory.h"
#include "tessera/host_api.h"
#include "tessera/image_api.h"
#include "ui/colour_context.h"
#include "ui/dialog_frame.h"
#include "ui/startup.h"

namespace tessera::hosttest {
namespace {

using host::HostExtension;
using host::HostImage;

// Fills the function table with the library's functions linked into the test, so no library file
// is loaded. Code under test that calls another entry of the table needs it added here.
host::FilterLibrary InProcessLibrary() {
    host::FilterLibrary library;
    library.filterCount = TesseraFilterCount;
    library.filterAt = TesseraFilterAt;
    library.fieldCount = TesseraFieldCount;
    library.fieldAt = TesseraFieldAt;
    library.newHandle = TesseraNewHandle;
    library.disposeHandle = TesseraDisposeHandle;
    library.createImage = TesseraCreateImage;
    library.destroyImage = TesseraDestroyImage;
    library.imagePixels = TesseraImagePixels;
    library.imageRowBytes = TesseraImageRowBytes;
    library.createDisplay = TesseraCreateDisplay;
    library.displayView = TesseraDisplayView;
    library.displayColorContext = TesseraDisplayColorContext;
    library.destroyDisplay = TesseraDestroyDisplay;
    return library;
}

// Builds a document with tightly packed rows. As 29 is odd, any 256 bytes in a row are all
// different, so a preview with rows or channels out of place can't match by chance.
HostImage Document(int32_t width, int32_t height, int32_t channels) {
    HostImage image;
    image.width = width;
    image.height = height;
    image.channels = channels;
    image.stride = ptrdiff_t{width} * channels;
    for (int32_t i = 0; i < width * height * channels; ++i)
        image.pixels.push_back(static_cast<uint8_t>(i * 29 + 3));
    return image;
}

// Asks the host to fill a block the way the library does: signature, version and record
// first, then selector 1 through the record's procedure.
int32_t Fill(HostFilterRecord* record, HostCallbackBlock* block) {
    // Clears the block first, so whatever is in it afterwards came from the host. The -100 for a
    // record without an extension is this helper's own code, distinct from the 0, 1 and -1 the
    // tests expect from the procedure.
    std::memset(block, 0, sizeof *block);
    if (record->extensionSignature != TESSERA_EXTENSION_SIGNATURE ||
        record->extensionProc == nullptr)
        return -100;
    block->signature = TESSERA_EXTENSION_SIGNATURE;
    block->version = 1;
    block->record = record;
    return record->extensionProc(kExtensionFillBlock, block);
}

// Runs one menu command through the record as the library would. The id must be set after Fill,
// which clears the whole block.
int32_t Choose(HostFilterRecord* record, int32_t commandId) {
    HostCallbackBlock block{};
    if (Fill(record, &block) != 0) return -100;
    block.commandId = commandId;
    return record->extensionProc(kExtensionRunCommand, &block);
}

class HostExtensionTest : public ::testing::Test {
  protected:
    // Counts the live blocks before the test. TearDown releases the extension and expects the same
    // count, so a test that leaves a block allocated fails there. As some tests release the
    // extension themselves, releasing it twice has to work.
    void SetUp() override { liveBefore = memtest::LiveBlocks(); }
    void TearDown() override {
        host::ReleaseHostExtension(&extension);
        EXPECT_EQ(memtest::LiveBlocks(), liveBefore);
    }
    host::FilterLibrary library = InProcessLibrary();
    HostExtension extension;
    HostFilterRecord record{};
    int64_t liveBefore = 0;
};

TEST_F(HostExtensionTest, TheBlockGetsTheDocumentBottomUpWithDisplaySettingsAndMenu) {
    // Both passes use the same extension and record, so each ends by withdrawing and releasing
    // them before the next one makes a new preview.
    for (int32_t channels : {3, 1}) {
        SCOPED_TRACE(channels);
        const HostImage document = Document(5, 3, channels);
        std::string error;
        ASSERT_TRUE(host::MakeHostExtension(library, document, "filter 236", &extension, &error))
            << error;
        extension.quiet = true;
        host::OfferHostExtension(&extension, &record);
        EXPECT_EQ(record.extensionSignature, TESSERA_EXTENSION_SIGNATURE);
        HostCallbackBlock block{};
        ASSERT_EQ(Fill(&record, &block), 0);

        auto* image = static_cast<TesseraImage*>(block.previewImage);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(TesseraImageMode(image), channels == 3 ? kTesseraImageRgb : kTesseraImageGrey);
        EXPECT_EQ(TesseraImageWidth(image), 5);
        EXPECT_EQ(TesseraImageHeight(image), 3);
        // Stored row 0 is the document's bottom row.
        for (int32_t y = 0; y < 3; ++y) {
            // With three rows, the top row of the document (y 0) is compared with stored row 2.
            // The row length comes from the library because its rows may be padded.
            const uint8_t* stored =
                TesseraImagePixels(image) + ptrdiff_t{2 - y} * TesseraImageRowBytes(image);
            const uint8_t* shown = document.pixels.data() + y * document.stride;
            // Compares only the document's own bytes, 15 or 5 a row, and leaves out any padding in
            // the stored row.
            EXPECT_EQ(std::memcmp(stored, shown, static_cast<size_t>(document.stride)), 0)
                << "row " << y;
        }

        auto* context = static_cast<ColorContext*>(block.colorContext);
        ASSERT_NE(context, nullptr);
        // The view must be the one inside the context and not a copy, so that both pointers
        // describe the same settings.
        EXPECT_EQ(block.view, &context->view);
        EXPECT_EQ(context->setup.gamma100, host::kHostDisplayGamma100);
        EXPECT_EQ(context->view.background, host::kHostDisplayBackground);
        EXPECT_EQ(context->view.option1, 1);

        ASSERT_NE(block.menu, nullptr);
        ASSERT_EQ(block.menu->itemCount, host::kHostCommandCount);
        EXPECT_STREQ(block.menu->itemTexts[0], "Describe the document");
        // The block holds one less than the number of commands, while the menu itself holds the
        // full number. A change to either has to keep this difference.
        EXPECT_EQ(block.menuCount, host::kHostCommandCount - 1);
        EXPECT_EQ(block.firstMenuId, host::kFirstHostCommandId);
        // What the library fills stays as it was.
        EXPECT_EQ(block.signature, TESSERA_EXTENSION_SIGNATURE);
        EXPECT_EQ(block.version, 1);
        EXPECT_EQ(block.record, &record);
        // The second pass expects 1 again although the object is the same, so the count has to
        // start afresh with each new extension.
        EXPECT_EQ(extension.fillCalls, 1);

        // Withdraws first, so that the record no longer offers the extension when its preview and
        // display are released.
        host::WithdrawHostExtension(&record);
        host::ReleaseHostExtension(&extension);
    }
}

TEST_F(HostExtensionTest, ChosenCommandsAreRecordedAndOthersRefused) {
    std::string error;
    ASSERT_TRUE(host::MakeHostExtension(library, Document(8, 6, 3), "filter 236 InvertImage",
                                        &extension, &error));
    extension.quiet = true;
    host::OfferHostExtension(&extension, &record);
    const int32_t first = host::kFirstHostCommandId;
    // Chosen out of menu order on purpose: the list must keep the order of the choices and not
    // that of the ids.
    EXPECT_EQ(Choose(&record, first + 1), 0);
    EXPECT_EQ(Choose(&record, first), 0);
    EXPECT_EQ(Choose(&record, first + 2), 0);
    // The ids just below and just above the three commands return 1. They must not be recorded,
    // which the exact list below confirms.
    for (int32_t id : {first - 1, first + 3, 0, -1}) EXPECT_EQ(Choose(&record, id), 1) << id;
    ASSERT_EQ(extension.chosen, (std::vector<int32_t>{first + 1, first, first + 2}));
    ASSERT_EQ(extension.messages.size(), 3u);
    // The messages follow the order of the choices. The second command gives the filter text, the
    // first describes the document and the third gives the display settings.
    EXPECT_EQ(extension.messages[0], "filter 236 InvertImage");
    EXPECT_EQ(extension.messages[1], "document 8 x 6 pixels, colour; preview 8 x 6");
    EXPECT_NE(extension.messages[2].find("gamma 2.20"), std::string::npos) << extension.messages[2];

    HostCallbackBlock block{};
    // A selector that isn't answered and a null block both give -1, which keeps a malformed call
    // apart from the 1 for an unknown command.
    EXPECT_EQ(record.extensionProc(2, &block), -1);
    EXPECT_EQ(record.extensionProc(kExtensionFillBlock, nullptr), -1);
    host::WithdrawHostExtension(&record);
    EXPECT_EQ(record.extensionSignature, 0u);
    EXPECT_EQ(record.extensionProc, nullptr);
    // A procedure kept from before answers nothing once the extension is withdrawn.
    EXPECT_EQ(host::HostExtensionProc(kExtensionFillBlock, &block), -1);
    EXPECT_EQ(block.previewImage, nullptr);
}

TEST_F(HostExtensionTest, LargeDocumentsGetAReducedPreview) {
    // The factor is the smallest that brings both sides, rounded up, to 2048 or less. 4097 / 2
    // rounds up to 2049, so it needs 3; 32767 / 16 rounds up to 2048, while 15 would leave 2185.
    const struct {
        int32_t width, height, factor;
    } cases[] = {{1, 1, 1}, {2048, 2048, 1}, {2049, 10, 2}, {10, 4097, 3}, {32767, 1, 16}};
    for (const auto& c : cases)
        EXPECT_EQ(host::PreviewFactor(c.width, c.height), c.factor) << c.width << "x" << c.height;

    // Means of 2 x 2 boxes, the boxes at the right and bottom edges smaller.
    HostImage grey;
    grey.width = 3;
    grey.height = 3;
    grey.channels = 1;
    grey.stride = 3;
    grey.pixels = {10, 20, 100, 30, 41, 200, 7, 9, 255};
    const HostImage reduced = host::ReducedImage(grey, 2);
    EXPECT_EQ(reduced.width, 2);
    EXPECT_EQ(reduced.height, 2);
    // The first box holds 10, 20, 30 and 41, whose sum of 101 gives 25 after division by 4. The
    // right box averages 100 and 200, the bottom one 7 and 9, and the corner is the single 255.
    // Each divides by its own number of pixels.
    EXPECT_EQ(reduced.pixels, (std::vector<uint8_t>{25, 150, 8, 255}));

    std::string error;
    ASSERT_TRUE(
        host::MakeHostExtension(library, Document(4100, 2, 1), "filter", &extension, &error));
    // The longer side sets the factor for both: 4100 needs 3, and 4100 / 3 rounds up to 1367. The
    // height of 2 becomes 1 and never 0.
    EXPECT_EQ(TesseraImageWidth(extension.preview), 1367);
    EXPECT_EQ(TesseraImageHeight(extension.preview), 1);
    EXPECT_EQ(extension.documentText, "document 4100 x 2 pixels, grey; preview 1367 x 1");
}

TEST_F(HostExtensionTest, ShortMemoryInTheLibraryIsAClearErrorAndLeavesNothing) {
    std::string error;
    memtest::FailAllocationAfter(1);
    EXPECT_FALSE(host::MakeHostExtension(library, Document(4, 4, 3), "f", &extension, &error));
    EXPECT_NE(error.find("preview image"), std::string::npos) << error;
    // Now the preview is made and the display settings fail. The preview must then be released
    // again, as the null pointers below and the block count in TearDown require.
    memtest::FailAllocationAfter(2);
    EXPECT_FALSE(host::MakeHostExtension(library, Document(4, 4, 3), "f", &extension, &error));
    EXPECT_NE(error.find("display settings"), std::string::npos) << error;
    memtest::FailAllocationAfter(0);
    EXPECT_EQ(extension.preview, nullptr);
    EXPECT_EQ(extension.display, nullptr);
}

TEST_F(HostExtensionTest, TheLibraryTakesThePreviewMenuAndDisplaySettingsFromTheHost) {
    std::string error;
    ASSERT_TRUE(
        host::MakeHostExtension(library, Document(7, 4, 3), "filter 259", &extension, &error));
    extension.quiet = true;
    host::OfferHostExtension(&extension, &record);
    // The library starts from the colour context installed beside it.
    const std::string libraryFolder =
        std::filesystem::path(TESSERA_LIBRARY_FILE).parent_path().string();
    ::setenv("TESSERA_DATA_DIR", libraryFolder.c_str(), 1);
    // Remembers whether this test started the library, so that the end of the test shuts it down
    // only in that case. If it was already running, InitLibrary is not called at all.
    const bool started = !LibraryInitialised() && InitLibrary() != 0;
    ::unsetenv("TESSERA_DATA_DIR");
    ASSERT_NE(LibraryColorContext(), nullptr);
    HostCallbackBlock block{};
    QueryHostViewBlock(&block, &record);
    EXPECT_EQ(block.previewImage, extension.preview);
    EXPECT_EQ(block.menu, &extension.menu);
    EXPECT_EQ(block.menuCount, host::kHostCommandCount - 1);
    EXPECT_EQ(block.firstMenuId, host::kFirstHostCommandId);
    // The library shows the previews through its own view, which took the host's settings.
    ASSERT_NE(block.view, nullptr);
    // The preview and menu are the host's own objects, but the view is not. The library puts its
    // own context in the block and copies the host's gamma and background into it, as the next
    // checks show.
    EXPECT_NE(block.view, library.displayView(extension.display));
    ColorContext* own = LibraryColorContext();
    EXPECT_EQ(block.colorContext, own);
    EXPECT_EQ(block.view, &own->view);
    EXPECT_EQ(own->setup.gamma100, host::kHostDisplayGamma100);
    EXPECT_EQ(own->view.background, host::kHostDisplayBackground);
    block.commandId = host::kFirstHostCommandId + 2;
    CallHostExtension(&record, kExtensionRunCommand, &block);
    EXPECT_EQ(extension.chosen, std::vector<int32_t>{host::kFirstHostCommandId + 2});

    // Without the extension the block stays empty.
    host::WithdrawHostExtension(&record);
    // Uses a new zeroed block, as the first one still holds the pointers from the query above.
    HostCallbackBlock none{};
    QueryHostViewBlock(&none, &record);
    EXPECT_EQ(none.previewImage, nullptr);
    EXPECT_EQ(none.view, nullptr);
    EXPECT_EQ(none.menu, nullptr);
    if (started) ExitLibrary();
}

// A filter whose parameters step asks the host for its block, as a dialog does.
struct SeenAtParameters {
    bool offered = false;
    // Starts at -100, so a parameters step that never ran can't pass for a successful fill.
    // Assigning {} before each run brings these defaults back.
    int32_t fillResult = -100;
    int32_t previewWidth = 0;
} g_seen;

// Stands in for a filter's entry point. It is a plain function without a context of its own, so it
// leaves what it saw in g_seen. Selectors other than the parameters step just report success.
void AskingEntry(int16_t selector, HostFilterRecord* r, intptr_t* instance, int16_t* result) {
    *result = 0;
    if (selector == kSelectorParameters) {
        HostCallbackBlock block{};
        g_seen.offered = r->extensionSignature == TESSERA_EXTENSION_SIGNATURE;
        g_seen.fillResult = Fill(r, &block);
        // In the run without an extension the image pointer is null here, because Fill then
        // returns after clearing the block.
        g_seen.previewWidth = TesseraImageWidth(static_cast<TesseraImage*>(block.previewImage));
        // The handle isn't disposed of here. Its 16 bytes come back in outcome.block, and the
        // block count in TearDown requires that the run frees it.
        r->paramHandle = TesseraNewHandle(16);
        *instance = 1;
        *result = 1;  // as a cancelled dialog
    }
}

TEST_F(HostExtensionTest, TheRunOffersTheExtensionToTheParametersStepAndWithdrawsIt) {
    const HostImage document = Document(6, 2, 3);
    std::string error;
    ASSERT_TRUE(host::MakeHostExtension(library, document, "filter", &extension, &error));
    host::RunRequest request;
    request.filter.id = 999;
    request.filter.name = "Asking";
    request.entry = AskingEntry;
    request.extension = &extension;
    g_seen = {};
    host::StartProgress("Asking");
    // Progress is started before the run and ended after it, here and in the second run. The
    // entry's result of 1 makes this run end as a failure of the parameters step.
    const host::RunOutcome outcome = host::RunFilter(library, request, document);
    host::EndProgress();
    EXPECT_TRUE(g_seen.offered);
    EXPECT_EQ(g_seen.fillResult, 0);
    EXPECT_EQ(g_seen.previewWidth, 6);
    EXPECT_EQ(outcome.status, host::RunStatus::kFilterFailed);
    EXPECT_EQ(outcome.failedSelector, kSelectorParameters);
    // The block a cancelled dialog leaves is handed back to be kept.
    EXPECT_EQ(outcome.block.size(), 16u);
    HostCallbackBlock block{};
    // The run has withdrawn the extension by now, so even a direct call to the procedure is
    // refused.
    EXPECT_EQ(host::HostExtensionProc(kExtensionFillBlock, &block), -1);

    // The same request without an extension shows that the offer came from the request and that
    // nothing of it stayed behind. Fill then returns its own -100.
    request.extension = nullptr;
    g_seen = {};
    host::StartProgress("Asking");
    host::RunFilter(library, request, document);
    host::EndProgress();
    EXPECT_FALSE(g_seen.offered);
    EXPECT_EQ(g_seen.fillResult, -100);
}

}  // namespace
}  // namespace tessera::hosttest
