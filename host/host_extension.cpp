/*
 * Builds what the host shows the library's dialogs and answers their calls. MakeHostExtension
 * creates the preview and display through the library, OfferHostExtension puts the procedure into
 * a filter record, and HostExtensionProc then fills blocks and runs commands from the offered
 * extension. The procedure finds that extension only through g_offered, so the extension must stay
 * alive and in place until it is withdrawn or released.
 */
#include "host_extension.h"

#include <cstdio>
#include <cstring>

namespace tessera::host {
namespace {

// The order is tied to the cases in RunCommand: the text at index i belongs to command id 30001 +
// i. The menu points at this array rather than holding a copy.
const char* const kCommandTexts[kHostCommandCount] = {
    "Describe the document",
    "Describe the filter",
    "Describe the display settings",
};

HostExtension* g_offered = nullptr;

// The gamma is kept in hundredths and split with whole-number arithmetic: 220 gives 220 / 100 = 2
// and 220 % 100 = 20, so the text reads "display gamma 2.20, background C0C0C0".
std::string DisplayText() {
    char text[96];
    std::snprintf(text, sizeof text, "display gamma %d.%02d, background %06X",
                  kHostDisplayGamma100 / 100, kHostDisplayGamma100 % 100,
                  static_cast<unsigned>(kHostDisplayBackground));
    return text;
}

// The block receives the extension's own preview and menu, not copies. They hold only until
// ReleaseHostExtension destroys the preview or the extension itself goes away.
void FillBlock(HostExtension* extension, HostCallbackBlock* block) {
    ++extension->fillCalls;
    block->previewImage = extension->preview;
    block->view = extension->library->displayView(extension->display);
    block->colorContext = extension->library->displayColorContext(extension->display);
    block->menu = &extension->menu;
    block->menuCount = static_cast<int16_t>(extension->menu.itemCount - 1);
    block->firstMenuId = kFirstHostCommandId;
}

int32_t RunCommand(HostExtension* extension, int32_t id) {
    const int32_t index = id - kFirstHostCommandId;
    // This test guards the lookup in kCommandTexts below. Ids 30001 to 30003 give indexes 0 to 2;
    // 30004 gives 3 and is refused with nothing recorded.
    if (index < 0 || index >= extension->menu.itemCount) return 1;
    std::string message;
    switch (index) {
        case 0:
            message = extension->documentText;
            break;
        case 1:
            message = extension->filterText;
            break;
        default:
            message = DisplayText();
            break;
    }
    // Both lists grow together, so entry i of messages belongs to entry i of chosen. The quiet
    // flag silences only the line on stderr, not this record.
    extension->chosen.push_back(id);
    extension->messages.push_back(message);
    if (!extension->quiet)
        std::fprintf(stderr, "tessera: host command \"%s\": %s\n", kCommandTexts[index],
                     message.c_str());
    return 0;
}

// Copies the top-down host rows into the image's bottom-up rows.
void CopyRowsBottomUp(const HostImage& image, uint8_t* pixels, int32_t rowBytes) {
    const size_t rowLength = static_cast<size_t>(image.width) * image.channels;
    for (int32_t y = 0; y < image.height; ++y) {
        const uint8_t* from = image.pixels.data() + y * image.stride;
        // With three rows, host row 0 lands in library row 2. The cast widens the product so that
        // it is not computed in 32 bits. Only rowLength bytes of each row are written, so padding
        // up to rowBytes is left alone.
        uint8_t* to = pixels + static_cast<ptrdiff_t>(image.height - 1 - y) * rowBytes;
        std::memcpy(to, from, rowLength);
    }
}

}  // namespace

const char* const* HostCommandTexts() {
    return kCommandTexts;
}

int32_t PreviewFactor(int32_t width, int32_t height, int32_t maxSide) {
    const int32_t side = width > height ? width : height;
    // Testing maxSide first also keeps the division below from dividing by zero.
    if (maxSide < 1 || side <= maxSide) return 1;
    // Rounds up, because rounding down could leave a side too long: for 5000 and 2048, (5000 +
    // 2047) / 2048 = 3 and the side becomes 1667, while a factor of 2 would leave 2500.
    return (side + maxSide - 1) / maxSide;
}

HostImage ReducedImage(const HostImage& image, int32_t factor) {
    HostImage reduced;
    if (factor < 1) factor = 1;
    // Rounding up keeps the pixels of an incomplete last box: a width of 5 with factor 2 gives 3
    // columns, the last one averaging a single source column.
    reduced.width = (image.width + factor - 1) / factor;
    reduced.height = (image.height + factor - 1) / factor;
    reduced.channels = image.channels;
    reduced.stride = static_cast<ptrdiff_t>(reduced.width) * image.channels;
    reduced.pixels.resize(static_cast<size_t>(reduced.stride) * reduced.height);
    for (int32_t y = 0; y < reduced.height; ++y) {
        const int32_t y0 = y * factor;
        const int32_t y1 = y0 + factor < image.height ? y0 + factor : image.height;
        for (int32_t x = 0; x < reduced.width; ++x) {
            const int32_t x0 = x * factor;
            const int32_t x1 = x0 + factor < image.width ? x0 + factor : image.width;
            // Counts the pixels really inside the clipped box, so edge pixels are not darkened by
            // dividing by the full factor x factor.
            const int64_t count = int64_t{y1 - y0} * (x1 - x0);
            for (int32_t c = 0; c < image.channels; ++c) {
                int64_t sum = 0;
                for (int32_t sy = y0; sy < y1; ++sy) {
                    const uint8_t* row = image.pixels.data() + sy * image.stride;
                    for (int32_t sx = x0; sx < x1; ++sx) sum += row[sx * image.channels + c];
                }
                // Adding half the count rounds to the nearest value: a sum of 10 over 4 pixels
                // gives (10 + 2) / 4 = 3 instead of 2.
                reduced.pixels[static_cast<size_t>(y * reduced.stride + x * image.channels + c)] =
                    static_cast<uint8_t>((sum + count / 2) / count);
            }
        }
    }
    return reduced;
}

// Starts by resetting the whole extension, which drops an earlier preview and display without
// freeing them, so release those first. The reset also clears quiet, which therefore has to be set
// after this call.
bool MakeHostExtension(const FilterLibrary& library, const HostImage& document,
                       const std::string& filterText, HostExtension* extension,
                       std::string* error) {
    *extension = HostExtension{};
    extension->library = &library;
    const int32_t factor = PreviewFactor(document.width, document.height);
    HostImage reduced;
    if (factor > 1) reduced = ReducedImage(document, factor);
    // Binds to whichever image is shown, so a document that needs no reduction is not copied.
    const HostImage& shown = factor > 1 ? reduced : document;
    const int32_t mode = shown.channels == 1 ? kTesseraImageGrey : kTesseraImageRgb;
    extension->preview = library.createImage(mode, shown.width, shown.height);
    if (extension->preview == nullptr) {
        *error = "the library could not make the preview image of the document";
        return false;
    }
    CopyRowsBottomUp(shown, library.imagePixels(extension->preview),
                     library.imageRowBytes(extension->preview));

    TesseraDisplayInfo display{};
    display.gamma100 = kHostDisplayGamma100;
    display.option1 = 1;
    display.background = kHostDisplayBackground;
    extension->display = library.createDisplay(&display);
    if (extension->display == nullptr) {
        // The preview already exists here; releasing destroys it and skips the display, which is
        // still null.
        ReleaseHostExtension(extension);
        *error = "the library could not make the display settings";
        return false;
    }
    extension->menu.itemCount = kHostCommandCount;
    extension->menu.itemTexts = kCommandTexts;
    extension->documentText = "document " + std::to_string(document.width) + " x " +
                              std::to_string(document.height) + " pixels, " +
                              (document.channels == 1 ? "grey" : "colour") + "; preview " +
                              std::to_string(shown.width) + " x " + std::to_string(shown.height);
    extension->filterText = filterText;
    return true;
}

// Clearing g_offered first makes a later call of the procedure return -1 instead of using a
// destroyed preview. The pointers are set to null, so a second release frees nothing twice.
void ReleaseHostExtension(HostExtension* extension) {
    if (g_offered == extension) g_offered = nullptr;
    if (extension->library != nullptr) {
        if (extension->preview != nullptr) extension->library->destroyImage(extension->preview);
        if (extension->display != nullptr) extension->library->destroyDisplay(extension->display);
    }
    extension->preview = nullptr;
    extension->display = nullptr;
}

void OfferHostExtension(HostExtension* extension, HostFilterRecord* record) {
    g_offered = extension;
    record->extensionSignature = TESSERA_EXTENSION_SIGNATURE;
    record->extensionProc = HostExtensionProc;
}

// Clears the offer whichever extension made it, as the record does not say.
void WithdrawHostExtension(HostFilterRecord* record) {
    g_offered = nullptr;
    record->extensionSignature = 0;
    record->extensionProc = nullptr;
}

int32_t HostExtensionProc(int32_t selector, void* block) {
    // An extension without a preview, because making it failed or it was never made, counts as not
    // being on offer.
    if (block == nullptr || g_offered == nullptr || g_offered->preview == nullptr) return -1;
    auto* b = static_cast<HostCallbackBlock*>(block);
    switch (selector) {
        case kExtensionFillBlock:
            FillBlock(g_offered, b);
            return 0;
        case kExtensionRunCommand:
            return RunCommand(g_offered, b->commandId);
        default:
            return -1;
    }
}

}  // namespace tessera::host
