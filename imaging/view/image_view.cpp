// Image view records: creation over the display, the colour map, background and options.
#include "imaging/view/image_view.h"

#include "platform/memory.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/window.h"

namespace tessera {
namespace {

// Depths 2 to 8 share class 1, so 4-bit and 8-bit displays both hand their colour table to the
// map.
int32_t DepthClass(int32_t depth) {
    if (depth <= 1) return 0;
    if (depth <= 8) return 1;
    return 2;
}

}  // namespace

// The steps depend on each other: opening sets displayDepth, preparing builds displayTable from
// it, and SetViewColorMapping reads both. It also reads colorMap, which nothing here sets first,
// so the block has to arrive zeroed.
ImageView* CreateImageView() {
    auto* view = static_cast<ImageView*>(AllocMemoryLarge(static_cast<int64_t>(sizeof(ImageView))));
    if (view == nullptr) return nullptr;
    const plat::COLORREF face = plat::GetSysColor(plat::COLOR_BTNFACE);
    const ColorValue background = MakeBgrColor(static_cast<uint8_t>(plat::GetBValue(face)),
                                               static_cast<uint8_t>(plat::GetGValue(face)),
                                               static_cast<uint8_t>(plat::GetRValue(face)));
    SetViewBackground(view, &background);
    view->option1 = 1;
    view->option2 = 1;
    if (ViewOpenDisplay(view) == 0) {
        MemFree(view);
        return nullptr;
    }
    ViewPrepareDisplay(view);
    if (SetViewColorMapping(view, view->displayDepth > 8 ? 1 : 3) == 0) {
        // The display was opened: close it before the view goes.
        ViewCloseDisplay(view);
        MemFree(view);
        return nullptr;
    }
    return view;
}

// The close result is kept in a local because the view is gone by the time it is returned. A view
// whose display was not open gives 0 but is freed all the same.
int32_t DestroyImageView(ImageView* view) {
    if (view == nullptr) return 0;
    const int32_t closed = ViewCloseDisplay(view);
    // The map is released whether or not the display closed cleanly.
    DestroyColorMap(view->colorMap);
    view->colorMap = nullptr;
    MemFree(view);
    return closed != 0 ? 1 : 0;
}

int32_t SetViewColorMapping(ImageView* view, int32_t method) {
    if (view == nullptr) return 0;
    if (view->colorMap != nullptr && ColorMapMethod(view->colorMap) == method) return 1;
    const int32_t depthClass = DepthClass(view->displayDepth);
    if (depthClass == 2 && method == 6) method = 1;
    // Tested again because method 6 may just have become 1: asking for 6 on a 24-bit display whose
    // map has method 1 ends here without a rebuild.
    if (view->colorMap != nullptr && ColorMapMethod(view->colorMap) == method) return 1;
    ColorMap* map =
        CreateColorMap(method, depthClass == 1 ? view->displayTable : nullptr, depthClass);
    if (map == nullptr) return 0;
    // Reached only with the new map in hand, so a failure above leaves colorMap untouched.
    DestroyColorMap(view->colorMap);
    view->colorMap = map;
    return 1;
}

int32_t GetViewColorMapping(const ImageView* view) {
    return view == nullptr ? 0 : ColorMapMethod(view->colorMap);
}

void SetViewBackground(ImageView* view, const ColorValue* colour) {
    if (view == nullptr || colour == nullptr) return;
    ColorValue bgr{};
    // Converting into a local first means that a colour which cannot be converted leaves the old
    // background in place.
    if (ConvertColor(&bgr, kColorKindBgr, colour) == 0) return;
    view->background[0] = bgr.components[0];
    view->background[1] = bgr.components[1];
    view->background[2] = bgr.components[2];
    view->background[3] = 0;
}

void GetViewBackground(const ImageView* view, ColorValue* out) {
    if (view == nullptr || out == nullptr) return;
    *out = MakeBgrColor(view->background[0], view->background[1], view->background[2]);
}

ImageView* SetViewOption1(ImageView* view, int32_t value) {
    if (view != nullptr) view->option1 = value;
    return view;
}
int32_t GetViewOption1(const ImageView* view) {
    return view == nullptr ? 0 : view->option1;
}
ImageView* SetViewOption2(ImageView* view, int32_t value) {
    if (view != nullptr) view->option2 = value;
    return view;
}
int32_t GetViewOption2(const ImageView* view) {
    return view == nullptr ? 0 : view->option2;
}

}  // namespace tessera
