// The frame's drawing and placing routines and the host extension exchange.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "imaging/raster_image.h"
#include "platform/gfx/gdi.h"
#include "platform/memory.h"
#include "support/ui_layer_test.h"
#include "ui/colour_context.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_ids.h"

namespace tessera::testing {
namespace {

// Opens frame-only dialogs and checks the fitting, drawing, placing and command routines through
// pixels, window rectangles and context fields. This procedure ties a dialog to its DialogContext:
// the pointer given at creation arrives as lParam in WM_INITDIALOG and is set on the window, where
// the frame's routines find it. Drawing goes to an in-memory bitmap whose white background shows
// what was left untouched. The host extension tests need no dialog; they fill a host record and
// count the calls that reach its procedure.
plat::INT_PTR KeepProc(plat::HWND dialog, plat::UINT message, plat::WPARAM, plat::LPARAM lParam) {
    if (message == plat::WM_INITDIALOG)
        SetDialogContext(dialog, reinterpret_cast<DialogContext*>(lParam));
    return plat::FALSE;
}

class FrameDrawing : public UiLayerTest {
  protected:
    // The dialog works on the caller's own context, so a test can set fields before a call and
    // read the changes afterwards. The context therefore has to stay alive as long as the dialog
    // is used.
    plat::HWND Open(DialogContext* context, int templateId = 9200) {
        plat::RegisterDialogTemplate(FrameOnlyTemplate(templateId));
        return plat::CreateDialogParam(LibraryModule(), templateId, nullptr, &KeepProc,
                                       reinterpret_cast<plat::LPARAM>(context));
    }
};

TEST_F(FrameDrawing, FitImageKeepsTheShape) {
    DialogContext context{};
    plat::HWND dialog = Open(&context);
    ASSERT_NE(dialog, nullptr);
    // A control whose picture area is 100 x 100.
    plat::HWND box = plat::GetDlgItem(dialog, kIdSourcePreview);
    // The window is 2 pixels larger each way than the picture area it leaves.
    plat::SetWindowPos(box, nullptr, 0, 0, 102, 102, plat::SWP_NOMOVE | plat::SWP_NOZORDER);
    struct Case {
        int w, h, fw, fh;
    };
    // The longer side becomes 100 and the other follows: 200 x 100 is halved to 100 x 50, and 50 x
    // 25 is enlarged to the same size. 1000 x 1 would come to a tenth of a row, so the height is
    // held at 1.
    for (const Case c : {Case{200, 100, 100, 50}, Case{100, 200, 50, 100}, Case{200, 200, 100, 100},
                         Case{50, 25, 100, 50}, Case{1000, 1, 100, 1}}) {
        RasterImage* image = CreateRasterImage(kModeRgb, c.w, c.h, 72, 72);
        ASSERT_NE(image, nullptr);
        // With every byte equal, resizing must give the same value whichever pixels it reads or
        // blends.
        FillImageBytes(image, 0x40);
        RasterImage* fitted = FitImageToControl(box, image);
        ASSERT_NE(fitted, nullptr) << c.w << "x" << c.h;
        EXPECT_EQ(fitted->width, c.fw) << c.w << "x" << c.h;
        EXPECT_EQ(fitted->height, c.fh) << c.w << "x" << c.h;
        EXPECT_EQ(fitted->pixels[0], 0x40);
        // The fitted picture is an image of its own, to be destroyed apart from the one it was
        // made from.
        DestroyRasterImage(fitted);
        DestroyRasterImage(image);
    }
    EXPECT_EQ(FitImageToControl(box, nullptr), nullptr);
}

// A memory device context with a 32-bit bitmap, filled white. The bitmap is needed because a new
// memory context starts with a single monochrome pixel.
class Surface {
  public:
    Surface(int w, int h) : dc_(plat::CreateCompatibleDC(nullptr)) {
        bitmap_ = plat::CreateBitmap(w, h, 1, 32, nullptr);
        old_ = plat::SelectObject(dc_, bitmap_);
        plat::RECT all{0, 0, w, h};
        plat::FillRect(dc_, &all,
                       static_cast<plat::HBRUSH>(plat::GetStockObject(plat::WHITE_BRUSH)));
    }
    ~Surface() {
        // A bitmap cannot be deleted while it is selected into a device context, so the old one
        // goes back first.
        plat::SelectObject(dc_, old_);
        plat::DeleteObject(bitmap_);
        plat::DeleteDC(dc_);
    }
    plat::HDC dc() const { return dc_; }
    plat::COLORREF At(int x, int y) const { return plat::GetPixel(dc_, x, y); }

  private:
    plat::HDC dc_;
    plat::HBITMAP bitmap_;
    plat::HGDIOBJ old_;
};

TEST_F(FrameDrawing, ButtonFaceTooNarrowDrawsOnlyTheGreyFill) {
    RasterImage* image = CreateRasterImage(kModeRgb, 20, 20, 72, 72);
    FillImageBytes(image, 0);
    Surface s(40, 40);
    const int gdi = plat::LiveGdiObjects();
    // The button starts at 2, 2 and is 7 wide and 20 high, so it covers columns 2 to 8 and rows 2
    // to 21. Column 9 must still be white, and the black image must not show.
    DrawButtonFace(s.dc(), 2, 2, 7, 20, image, 0, nullptr);
    EXPECT_EQ(s.At(2, 2), plat::RGB(192, 192, 192));
    EXPECT_EQ(s.At(8, 21), plat::RGB(192, 192, 192));
    EXPECT_EQ(s.At(9, 2), plat::RGB(255, 255, 255));
    EXPECT_EQ(plat::LiveGdiObjects(), gdi);
    DestroyRasterImage(image);
}

TEST_F(FrameDrawing, ButtonFaceShowsThePictureInsideItsFrame) {
    RasterImage* image = CreateRasterImage(kModeRgb, 60, 30, 72, 72);
    FillImageBytes(image, 0);  // black
    Surface s(50, 50);
    const int gdi = plat::LiveGdiObjects();
    // Both counts are taken after the image and the surface exist, so any difference at the end is
    // something DrawButtonFace did not give back.
    const int64_t live = memtest::LiveBlocks();
    DrawButtonFace(s.dc(), 0, 0, 40, 40, image, 0, nullptr);
    EXPECT_EQ(s.At(20, 20), plat::RGB(0, 0, 0));       // the picture, centred
    // Even at the full 40 pixels of width, a 60 x 30 picture is only 20 rows high and, when
    // centred, starts at row 10. Row 9 is therefore grey.
    EXPECT_EQ(s.At(20, 9), plat::RGB(192, 192, 192));  // above the wide picture
    EXPECT_EQ(s.At(0, 0), plat::RGB(192, 192, 192));   // the corner left out of the frame
    EXPECT_EQ(s.At(10, 0), plat::GetSysColor(plat::COLOR_WINDOWFRAME));
    EXPECT_EQ(s.At(1, 1), plat::RGB(255, 255, 255));    // raised edge
    EXPECT_EQ(s.At(45, 45), plat::RGB(255, 255, 255));  // nothing outside the button
    EXPECT_EQ(plat::LiveGdiObjects(), gdi);
    EXPECT_EQ(memtest::LiveBlocks(), live);
    // Without an image only the fill is drawn; without a device context nothing.
    DrawButtonFace(s.dc(), 0, 0, 40, 40, nullptr, 0, nullptr);
    EXPECT_EQ(s.At(20, 20), plat::RGB(192, 192, 192));
    DrawButtonFace(nullptr, 0, 0, 40, 40, image, 0, nullptr);
    DestroyRasterImage(image);
}

TEST_F(FrameDrawing, CtlColorAnswersPerMessage) {
    Surface s(4, 4);
    for (const plat::UINT m :
         {plat::WM_CTLCOLOREDIT, plat::WM_CTLCOLORLISTBOX, plat::WM_CTLCOLORSCROLLBAR}) {
        // Without a brush from here, the dialog procedure can leave the control to the system's
        // default colours.
        EXPECT_EQ(DialogCtlColor(m, s.dc(), nullptr), nullptr) << m;
    }
    for (const plat::UINT m : {plat::WM_CTLCOLORBTN, plat::WM_CTLCOLORDLG, plat::WM_CTLCOLORSTATIC,
                               plat::WM_CTLCOLORMSGBOX, plat::WM_CTLCOLOR}) {
        EXPECT_EQ(DialogCtlColor(m, s.dc(), nullptr), plat::GetStockObject(plat::LTGRAY_BRUSH))
            << m;
        // The brush fills only the background; the text's own background colour has to be set to
        // match, or labels would stand in boxes of another shade.
        EXPECT_EQ(plat::GetBkColor(s.dc()), plat::GetSysColor(plat::COLOR_BTNFACE));
    }
}

TEST_F(FrameDrawing, PositionWithoutOwnerCentresAndDropsBelowTwoCaptions) {
    DialogContext context{};
    plat::HWND dialog = Open(&context);
    plat::SetScreenSize(1024, 768);
    PositionDialog(dialog, nullptr);
    plat::RECT r{};
    plat::GetWindowRect(dialog, &r);
    // The expected position has to count the way the routine does, with right - left + 1 as the
    // width and 1023 as the last column. A dw of 301 gives (1023 - 301) / 2 = 361.
    const int32_t dw = r.right - r.left + 1;
    plat::RECT units{8, 8, 0, 0};
    // The size of dialog units depends on the dialog's font, so the 8 units are converted for this
    // dialog instead of being written as pixels.
    plat::MapDialogRect(dialog, &units);
    EXPECT_EQ(r.left, (0 + 1023 - dw) / 2);
    EXPECT_EQ(r.top, 2 * plat::GetSystemMetrics(plat::SM_CYCAPTION) + units.top);
    // On a screen too small for the dialog it is centred on the screen, never negative.
    plat::SetScreenSize(200, 150);
    PositionDialog(dialog, nullptr);
    plat::GetWindowRect(dialog, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
}

TEST_F(FrameDrawing, DialogButtonsShowTheContextsState) {
    DialogContext context{};
    context.previewMode = 2;
    context.autoPreview = 1;
    plat::HWND dialog = Open(&context);
    Surface s(30, 20);
    plat::DRAWITEMSTRUCT item;
    item.hDC = s.dc();
    item.rcItem = plat::RECT{0, 0, 30, 20};
    item.itemAction = plat::ODA_DRAWENTIRE;
    struct Case {
        int id;
        bool pressed;
    };
    // Mode 2 presses the fit button and leaves the actual and half size buttons up; the auto
    // preview button follows its own flag. The surface is shared, so each drawing must cover the
    // one before it.
    for (const Case c : {Case{kIdAutoPreview, true}, Case{kIdModeActual, false},
                         Case{kIdModeFit, true}, Case{kIdModeHalf, false}}) {
        item.CtlID = static_cast<plat::UINT>(c.id);
        EXPECT_EQ(DrawDialogButton(dialog, 0, &item), 1) << c.id;
        // A pressed button is drawn on the darker grey.
        EXPECT_EQ(s.At(3, 17), c.pressed ? plat::RGB(128, 128, 128) : plat::RGB(192, 192, 192))
            << c.id;
    }
    // An id that is not one of the frame's buttons is reported as not drawn, which leaves it to
    // the caller.
    item.CtlID = 101;
    EXPECT_EQ(DrawDialogButton(dialog, 0, &item), 0);
}

TEST_F(FrameDrawing, CommonCommandsOutsideTheirCasesAreNotHandled) {
    DialogContext context{};
    context.previewMode = 1;
    plat::HWND dialog = Open(&context);
    EXPECT_EQ(HandleCommonCommand(dialog, plat::MAKEWPARAM(kIdSourcePreview, 0), 0), 0);
    // The same id is handled once it carries notification code 1, and the work is posted as a
    // message instead of being done inside the call.
    EXPECT_EQ(HandleCommonCommand(dialog, plat::MAKEWPARAM(kIdSourcePreview, 1), 0), 1);
    EXPECT_EQ(plat::PostedMessageCount(), 1);
    EXPECT_EQ(HandleCommonCommand(dialog, 0, 0), 0);  // no host menu: id 0 is nobody's
    EXPECT_EQ(HandleCommonCommand(dialog, 4321, 0), 0);
    // The flag starts at 0 in the empty context, so one click turns it on.
    EXPECT_EQ(HandleCommonCommand(dialog, kIdAutoPreview, 0), 1);
    EXPECT_EQ(context.autoPreview, 1);
    EXPECT_EQ(HandleCommonCommand(dialog, kIdModeHalf, 0), 1);
    EXPECT_EQ(context.previewMode, 3);
}

int g_extensionCalls = 0;
// Runs inside the library's call, so it proves that the signature and version are filled in before
// the host sees the block. It writes nothing to the block itself.
int32_t CountingExtension(int32_t, void* data) {
    ++g_extensionCalls;
    auto* block = static_cast<HostCallbackBlock*>(data);
    EXPECT_EQ(block->signature, TESSERA_EXTENSION_SIGNATURE);
    EXPECT_EQ(block->version, 1);
    return 0;
}

TEST(HostExtension, WithoutTheSignatureTheBlockStaysZero) {
    HostFilterRecord record{};
    record.extensionProc = &CountingExtension;
    g_extensionCalls = 0;
    HostCallbackBlock block;
    // Filled with a pattern first, so that zeros afterwards can only have been written by
    // QueryHostViewBlock.
    std::memset(&block, 0xAB, sizeof block);
    QueryHostViewBlock(&block, &record);
    const HostCallbackBlock zero{};
    EXPECT_EQ(std::memcmp(&block, &zero, sizeof block), 0);
    // The direct call checks the signature too: the procedure is set, yet the counter stays at 0.
    CallHostExtension(&record, kExtensionRunCommand, &block);
    EXPECT_EQ(g_extensionCalls, 0);
    record.extensionSignature = TESSERA_EXTENSION_SIGNATURE;
    // Now the signature is right but there is no procedure to call, and the block must again come
    // back as zeros.
    record.extensionProc = nullptr;
    QueryHostViewBlock(&block, &record);
    EXPECT_EQ(std::memcmp(&block, &zero, sizeof block), 0);
    QueryHostViewBlock(&block, nullptr);
}

TEST(HostExtension, WithTheSignatureTheHostIsAskedAndTheLibrarysViewTakesItsPlace) {
    HostFilterRecord record{};
    record.extensionSignature = TESSERA_EXTENSION_SIGNATURE;
    record.extensionProc = &CountingExtension;
    g_extensionCalls = 0;
    HostCallbackBlock block{};
    QueryHostViewBlock(&block, &record);
    EXPECT_EQ(g_extensionCalls, 1);
    EXPECT_EQ(block.record, &record);
    // The extension left the block alone, so this view was supplied by the library.
    EXPECT_NE(block.view, nullptr);
    EXPECT_EQ(block.previewImage, nullptr);
    CallHostExtension(&record, kExtensionRunCommand, &block);
    EXPECT_EQ(g_extensionCalls, 2);
}

TEST(HostExtension, BlockKeepsItsLayoutOnA32BitBuild) {
    // Both branches are compiled on every build, but only one runs. With 4-byte pointers the
    // offsets are fixed, up to firstMenuId at 118, whose 2 bytes end the 120-byte block. With
    // wider pointers only the four leading pointer-sized fields and the order of the menu fields
    // are checked.
    if constexpr (sizeof(void*) == 4) {
        EXPECT_EQ(sizeof(HostCallbackBlock), 120u);
        EXPECT_EQ(offsetof(HostCallbackBlock, previewImage), 12u);
        EXPECT_EQ(offsetof(HostCallbackBlock, colorContext), 104u);
        EXPECT_EQ(offsetof(HostCallbackBlock, commandId), 108u);
        EXPECT_EQ(offsetof(HostCallbackBlock, menu), 112u);
        EXPECT_EQ(offsetof(HostCallbackBlock, menuCount), 116u);
        EXPECT_EQ(offsetof(HostCallbackBlock, firstMenuId), 118u);
    } else {
        EXPECT_EQ(offsetof(HostCallbackBlock, reserved20), 4 * sizeof(void*));
        EXPECT_LT(offsetof(HostCallbackBlock, menu), offsetof(HostCallbackBlock, menuCount));
    }
}

}  // namespace
}  // namespace tessera::testing
