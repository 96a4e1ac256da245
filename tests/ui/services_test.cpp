// The dialog layer's controls and services: slider, number field, texts, the template ids
// and the frame's template layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "support/ui_layer_test.h"
#include "ui/dialog_ids.h"
#include "ui/string_table.h"

namespace tessera::testing {
namespace {

constexpr int kSlider = 101;
constexpr int kNumber = 102;
constexpr int kTemplate = 9100;

// RecordingProc is a plain function with no access to the fixture, so its record has to live at
// namespace scope. SetUp empties it, which lets a test count its own notifications from zero.
std::vector<std::pair<int, int>> g_commands;  // id, notification

// A WM_COMMAND message carries the control id in the low word of wParam and the notification code
// in the high word; the pair is stored in that order. TRUE for WM_INITDIALOG leaves the initial
// focus to the dialog manager, and FALSE for the rest leaves the message to default handling.
plat::INT_PTR RecordingProc(plat::HWND, plat::UINT message, plat::WPARAM wParam, plat::LPARAM) {
    if (message == plat::WM_COMMAND) {
        g_commands.emplace_back(plat::LOWORD(wParam), plat::HIWORD(wParam));
        return plat::TRUE;
    }
    return message == plat::WM_INITDIALOG ? plat::TRUE : plat::FALSE;
}

// The fields are positional: class, id, text, x, y, width, height, style. The slider ends at y 14
// and the number field starts at y 20, so mouse events aimed at one cannot land on the other.
const plat::DialogItemTemplate kItems[] = {
    {kSliderClass, kSlider, "", 0, 0, 120, 14, plat::WS_TABSTOP},
    {kNumberFieldClass, kNumber, "", 0, 20, 40, 12, plat::WS_TABSTOP},
};

class Controls : public UiLayerTest {
  protected:
    void SetUp() override {
        UiLayerTest::SetUp();
        // The record is cleared before the dialog exists, so a notification sent while the
        // controls are being created would stay in it and fail the emptiness checks.
        g_commands.clear();
        // The template has to be registered before the dialog is created, because
        // CreateDialogParam is given its id and not the template. The count 2 must follow the
        // length of kItems.
        plat::RegisterDialogTemplate(MakeFilterTemplate(kTemplate, "Controls", kItems, 2, 130, 40));
        dialog_ = plat::CreateDialogParam(LibraryModule(), kTemplate, nullptr, &RecordingProc, 0);
        // A fatal failure inside SetUp makes googletest skip the test body, so the tests can use
        // dialog_ without testing it for null.
        ASSERT_NE(dialog_, nullptr);
        plat::ShowWindow(dialog_, plat::SW_SHOW);
    }
    plat::HWND dialog_ = nullptr;
};

TEST_F(Controls, SliderClampsAndNotifiesOnlyUserChanges) {
    // The limits are -50 and 50, and the starting value 70 is cut to 50. Neither this call nor the
    // SetSliderValue below may notify, since both come from the program and not from the user.
    SetSliderControl(dialog_, kSlider, -50, 50, 1, 70);
    EXPECT_EQ(GetSliderValue(dialog_, kSlider), 50);
    SetSliderValue(dialog_, kSlider, -80);
    EXPECT_EQ(GetSliderValue(dialog_, kSlider), -50);
    EXPECT_TRUE(g_commands.empty());
    plat::DriverApply(plat::EventSet(kSlider, "12"), dialog_);
    EXPECT_EQ(GetSliderValue(dialog_, kSlider), 12);
    // 999 is cut to 50, yet the value still moves from 12 to 50, so this event counts as the
    // second notification. Entering 50 again afterwards moves nothing, which is why the total
    // stays at two.
    plat::DriverApply(plat::EventSet(kSlider, "999"), dialog_);
    EXPECT_EQ(GetSliderValue(dialog_, kSlider), 50);
    plat::DriverApply(plat::EventSet(kSlider, "50"), dialog_);  // no change, no notification
    ASSERT_EQ(g_commands.size(), 2u);
    EXPECT_EQ(g_commands[0], std::make_pair(kSlider, 0));
    // The key message goes straight to the slider's own window, and one press of the left key
    // takes 50 to 49.
    plat::SendMessage(plat::GetDlgItem(dialog_, kSlider), plat::WM_KEYDOWN, plat::VK_LEFT, 0);
    EXPECT_EQ(GetSliderValue(dialog_, kSlider), 49);
}

// A disabled slider's thumb is hollow grey, not the white of an enabled one.
TEST_F(Controls, ADisabledSliderLooksDisabled) {
    // The value 0 puts the thumb at the left end, where the sample point at x = 3 falls inside it.
    // Another starting value would make thumbCentre read a different part of the slider.
    SetSliderControl(dialog_, kSlider, 0, 100, 1, 0);
    plat::HWND slider = plat::GetDlgItem(dialog_, kSlider);
    const auto thumbCentre = [&] {
        // Both windows are painted at once, the dialog first; without this GetPixel could return
        // what was drawn before the last EnableWindow.
        plat::UpdateWindow(dialog_);
        plat::UpdateWindow(slider);
        plat::RECT r;
        plat::GetClientRect(slider, &r);
        plat::HDC dc = plat::GetDC(slider);
        const plat::COLORREF c = plat::GetPixel(dc, 3, r.bottom / 2);
        plat::ReleaseDC(slider, dc);
        return c;
    };
    EXPECT_EQ(thumbCentre(), plat::RGB(255, 255, 255));
    plat::EnableWindow(slider, plat::FALSE);
    // The test asks just for a colour other than white, so the shade of grey can change without
    // breaking it.
    EXPECT_NE(thumbCentre(), plat::RGB(255, 255, 255));
    plat::EnableWindow(slider, plat::TRUE);
    EXPECT_EQ(thumbCentre(), plat::RGB(255, 255, 255));
}

TEST_F(Controls, SliderFollowsTheMouse) {
    // Starting at 50 makes both ends a real change. A press at x = 0 must give the lower limit,
    // and one at x = 1000, far beyond the control's width of 120 units, must stop at the upper
    // limit. Each press is released so that the next one begins afresh.
    SetSliderControl(dialog_, kSlider, 0, 100, 1, 50);
    plat::DriverApply(plat::EventMouse(plat::EventKind::Down, kSlider, 0, 5), dialog_);
    plat::DriverApply(plat::EventMouse(plat::EventKind::Up, kSlider, 0, 5), dialog_);
    EXPECT_EQ(GetSliderValue(dialog_, kSlider), 0);
    plat::DriverApply(plat::EventMouse(plat::EventKind::Down, kSlider, 1000, 5), dialog_);
    plat::DriverApply(plat::EventMouse(plat::EventKind::Up, kSlider, 1000, 5), dialog_);
    EXPECT_EQ(GetSliderValue(dialog_, kSlider), 100);
}

TEST_F(Controls, NumberFieldKeepsItsRangeAndSendsNotification15) {
    InitNumberField(dialog_, kNumber, 16, 0, 0, 0, 0);
    // The lower limit is 0.5, the starting value 4.0 and the upper limit 9.0; the later 0.5 shows
    // up below as the step of the up key, which takes the field from 0.5 to 1.0.
    SetNumberFieldRange(dialog_, kNumber, 0.5, 4.0, 9.0, 0, 17, 0, 0, 0.5, 17);
    EXPECT_DOUBLE_EQ(GetNumberFieldValue(dialog_, kNumber, 17), 4.0);
    SetNumberFieldValue(dialog_, kNumber, 1.25, 17);
    EXPECT_DOUBLE_EQ(GetNumberFieldValue(dialog_, kNumber, 17), 1.25);
    EXPECT_TRUE(g_commands.empty());
    plat::DriverApply(plat::EventSet(kNumber, "2.5"), dialog_);
    EXPECT_DOUBLE_EQ(GetNumberFieldValue(dialog_, kNumber, 17), 2.5);
    // NaN compares false with both limits, so a plain pair of comparisons would let it through.
    // The field is expected to fall back to its lower limit, 0.5, and as this differs from 2.5 it
    // sends the second notification.
    plat::DriverApply(plat::EventSet(kNumber, "nan"), dialog_);
    EXPECT_DOUBLE_EQ(GetNumberFieldValue(dialog_, kNumber, 17), 0.5);
    ASSERT_EQ(g_commands.size(), 2u);
    EXPECT_EQ(g_commands[0], std::make_pair(kNumber, kNumberFieldChanged));
    plat::SendMessage(plat::GetDlgItem(dialog_, kNumber), plat::WM_KEYDOWN, plat::VK_UP, 0);
    EXPECT_DOUBLE_EQ(GetNumberFieldValue(dialog_, kNumber, 17), 1.0);
}

TEST_F(Controls, ServicesOnMissingControlsDoNothing) {
    // No control has the id 555, so the getters answer zero. The setter has no result to check; it
    // passes by returning.
    EXPECT_EQ(GetSliderValue(dialog_, 555), 0);
    SetSliderValue(dialog_, 555, 3);
    EXPECT_DOUBLE_EQ(GetNumberFieldValue(dialog_, 555, 16), 0.0);
    // A standard control is not mistaken for a slider.
    EXPECT_EQ(GetSliderValue(dialog_, kIdOk), 0);
}

// Both texts are loaded before the first is compared. If LoadText filled one shared buffer, first
// would by then show the second text. An unknown id must give an empty string and not a null
// pointer, which EXPECT_STREQ tells apart.
TEST(Texts, LoadTextStaysValidAcrossTheNextCall) {
    const char* first = LoadText(kTextCaption);
    const char* second = LoadText(kTextNoPreview);
    EXPECT_STREQ(first, "Tessera filters");
    EXPECT_NE(std::string(second).find("no preview"), std::string::npos);
    EXPECT_STREQ(LoadText(123456), "");
    // Static storage keeps the entries alive after the test returns, in case the table goes on
    // pointing at them.
    static const TextEntry added[] = {{77001, "Added text"}};
    AddTexts(added, 1);
    EXPECT_STREQ(LoadText(77001), "Added text");
}

// The ids 200 and 215 both map to the id minus 184, but 235, 256 and 275 do not, so the mapping
// cannot be replaced by a fixed offset. Ids without a template give 0, both beyond the ends (199,
// 276) and in the gaps between.
TEST_F(UiLayerTest, TemplateIdsFollowTheTable) {
    EXPECT_EQ(DialogTemplateIdFor(200), 16);
    EXPECT_EQ(DialogTemplateIdFor(215), 31);
    EXPECT_EQ(DialogTemplateIdFor(235), 15);
    EXPECT_EQ(DialogTemplateIdFor(256), 52);
    EXPECT_EQ(DialogTemplateIdFor(275), 87);
    for (const int id : {199, 263, 264, 268, 276}) EXPECT_EQ(DialogTemplateIdFor(id), 0) << id;
    struct Screen {
        int w, h, expected;
    };
    // Id 216 gets template 90 while the screen is at most 800 wide and at most 600 high. One pixel
    // more in either direction gives 46, so both dimensions are tested on their own.
    for (const Screen s :
         {Screen{800, 600, 90}, Screen{801, 600, 46}, Screen{800, 601, 46}, Screen{640, 480, 90}}) {
        plat::SetScreenSize(s.w, s.h);
        EXPECT_EQ(DialogTemplateIdFor(216), s.expected) << s.w << "x" << s.h;
    }
}

TEST_F(UiLayerTest, RegistryEntersAndDropsDialogs) {
    auto proc = [](plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM) -> plat::INT_PTR {
        return 0;
    };
    // An id below the first valid one and a null procedure are both refused. The later count of 1
    // shows that neither refusal left an entry behind.
    EXPECT_FALSE(RegisterDialog(199, 16, proc, nullptr));
    EXPECT_FALSE(RegisterDialog(200, 16, nullptr, nullptr));
    EXPECT_TRUE(RegisterDialog(200, 16, proc, MakeFilterTemplate(16, "A", nullptr, 0, 0, 0)));
    ASSERT_NE(FindFilterDialog(200), nullptr);
    EXPECT_EQ(FindFilterDialog(200)->templateId, 16);
    EXPECT_NE(plat::FindDialogTemplate(16), nullptr);
    EXPECT_EQ(RegisteredDialogCount(), 1);
    // This must also withdraw the template from the window system, not just empty the registry;
    // the last check looks for template 16 there.
    UnregisterAllDialogs();
    EXPECT_EQ(FindFilterDialog(200), nullptr);
    EXPECT_EQ(plat::FindDialogTemplate(16), nullptr);
}

// The comparisons are strict, so boxes that merely touch do not overlap: one spanning x 0 to 40
// and one starting at 40 give 40 < 40, which is false.
bool Overlap(const plat::DialogItemTemplate& a, const plat::DialogItemTemplate& b) {
    return a.x < b.x + b.cx && b.x < a.x + a.cx && a.y < b.y + b.cy && b.y < a.y + a.cy;
}

TEST_F(UiLayerTest, FrameTemplateHoldsEveryFrameControlTidily) {
    const plat::DialogItemTemplate own[] = {
        {"STATIC", -1, "Radius", 0, 0, 40, 10, 0},
        {kSliderClass, 101, "", 44, 0, 150, 14, 0},
        {"BUTTON", 110, "Wrap", 0, 60, 60, 12, plat::BS_AUTOCHECKBOX},
    };
    // The own items reach down to 72 (60 + 12) and across to 194 (44 + 150). The heights therefore
    // declare less room than the items take, exactly that room, and more.
    for (const int ownHeight : {0, 20, 72, 200}) {
        const plat::DialogTemplate* t = MakeFilterTemplate(40, "Layout", own, 3, 194, ownHeight);
        ASSERT_NE(t, nullptr);
        std::vector<int> ids;
        for (int i = 0; i < t->itemCount; ++i) {
            const plat::DialogItemTemplate& item = t->items[i];
            ids.push_back(item.id);
            EXPECT_GE(item.x, 0);
            EXPECT_GE(item.y, 0);
            // The right and bottom edges may pass the margin by one unit, which the + 1 allows.
            EXPECT_LE(item.x + item.cx, t->cx - kFrameMargin + 1) << item.id;
            EXPECT_LE(item.y + item.cy, t->cy - kFrameMargin + 1) << item.id;
            // Comparing with earlier items alone covers each pair once and never sets an item
            // against itself.
            for (int j = 0; j < i; ++j) {
                EXPECT_FALSE(Overlap(item, t->items[j])) << item.id << " and " << t->items[j].id;
            }
        }
        for (const int id :
             {kIdSourcePreview, kIdResultPreview, kIdHelp, kIdAutoPreview, kIdModeActual,
              kIdModeFit, kIdModeHalf, kIdHostMenu, kIdOk, kIdCancel, kIdRefresh}) {
            EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
        }
    }
}

}  // namespace
}  // namespace tessera::testing
