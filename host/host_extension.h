// The host extension: what the host offers the library's dialogs through its extension
// procedure. Asked to fill the block, it hands over a preview image of the document (made
// with the library's image calls, rows bottom-up), its display settings and a menu of a few
// harmless host commands; asked to carry out a command, it records the choice and says on
// stderr what the command shows.
//
// The procedure receives no pointer of the host's own, so one extension at a time is the
// one it answers for: the one last offered in a record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bitmap_image.h"
#include "library_loader.h"

namespace tessera::host {

// Command ids of the host menu: item i carries kFirstHostCommandId + i.
constexpr int16_t kFirstHostCommandId = 30001;
constexpr int32_t kHostCommandCount = 3;

// Sides up to this length are shown as they are; a larger document is reduced for its
// preview by the smallest whole factor that brings both sides within it.
constexpr int32_t kMaxPreviewSide = 2048;

// The display settings the host offers.
constexpr int32_t kHostDisplayGamma100 = 220;
constexpr uint32_t kHostDisplayBackground = 0x00C0C0C0u;

struct HostExtension {
    const FilterLibrary* library = nullptr;
    TesseraImage* preview = nullptr;
    TesseraDisplay* display = nullptr;
    HostMenu menu{};
    std::string documentText;  // what the document command shows
    std::string filterText;    // what the filter command shows
    int32_t fillCalls = 0;
    std::vector<int32_t> chosen;        // the command ids chosen, in order
    std::vector<std::string> messages;  // what each chosen command showed
    bool quiet = false;                 // true: nothing is written to stderr
};

// Makes the preview image and the display settings for a document. False with *error when
// the library cannot make them; the extension is then empty.
bool MakeHostExtension(const FilterLibrary& library, const HostImage& document,
                       const std::string& filterText, HostExtension* extension, std::string* error);
// Frees what MakeHostExtension made (the library must still be loaded).
void ReleaseHostExtension(HostExtension* extension);

// Puts the signature and the procedure into the record; from now on the procedure answers
// for this extension.
void OfferHostExtension(HostExtension* extension, HostFilterRecord* record);
// Takes them out again; the procedure then answers nothing.
void WithdrawHostExtension(HostFilterRecord* record);

// The extension procedure: selector 1 fills the block, 3 carries out its command. 0 when
// done, 1 for a command id that is not the host's, -1 for another selector, a null block
// or no extension on offer.
int32_t HostExtensionProc(int32_t selector, void* block);

// The texts of the host menu, in order.
const char* const* HostCommandTexts();

// The smallest whole factor that brings both sides within maxSide (1 when they are).
int32_t PreviewFactor(int32_t width, int32_t height, int32_t maxSide = kMaxPreviewSide);
// The image reduced by a factor: each pixel the mean of a factor x factor box (smaller at
// the right and bottom edges).
HostImage ReducedImage(const HostImage& image, int32_t factor);

}  // namespace tessera::host
