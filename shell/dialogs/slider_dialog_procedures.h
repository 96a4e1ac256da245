// The dialog procedure of every slider filter, named after the filter. Each runs the
// slider dialog engine over its own row.
#pragma once

#include <cstdint>

#include "platform/ui/ui_types.h"

namespace tessera {

// These are the entry points through which the system hands a slider dialog its messages. All of
// them have the same signature, that of a DLGPROC, so that SliderDialogProcedure can return any
// one of them for a filter id. The number behind a declaration is that id, and a row with the same
// id stands in one of the three row lists; what sets one dialog apart from another is written
// there. The ids have gaps: 216 to 218, for example, are the step list dialogs, which have
// procedures and templates of their own.
plat::INT_PTR EdgePreservingSmoothDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                         plat::LPARAM lParam);  // 200
// The only row among the neighbourhood filters that asks for kClose when there is no preview. The
// filter also serves as a step of the sharpen list, 217.
plat::INT_PTR UnsharpMaskDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                plat::LPARAM lParam);  // 201
plat::INT_PTR LaplacianSharpenDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                     plat::LPARAM lParam);  // 202
plat::INT_PTR MinimumFilterDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                  plat::LPARAM lParam);  // 203
plat::INT_PTR LaplacianEdgesDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                   plat::LPARAM lParam);  // 204
plat::INT_PTR MaximumFilterDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                  plat::LPARAM lParam);  // 205
plat::INT_PTR MedianFilterDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                 plat::LPARAM lParam);  // 206
plat::INT_PTR SoftBlurDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                             plat::LPARAM lParam);  // 207
plat::INT_PTR SharpenDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                            plat::LPARAM lParam);  // 208
// The only row with kSilent; every other slider row has kWarn or kClose.
plat::INT_PTR LocalContrastDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                  plat::LPARAM lParam);  // 209
// Its row names kOnePlaneOption, which no other row uses. The noise step list, 216, offers this
// same filter under three buttons, told apart by variants 0, 1 and 2.
plat::INT_PTR AddNoiseDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                             plat::LPARAM lParam);  // 210
plat::INT_PTR DirectionalSmoothDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                      plat::LPARAM lParam);  // 211
// Its row switches readsControls off and names kThresholdSwitch, so both have to be kept in step
// when its controls change.
plat::INT_PTR DespeckleDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                              plat::LPARAM lParam);  // 212
plat::INT_PTR EdgeThresholdDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                  plat::LPARAM lParam);  // 213
// The only row with an extraRefreshId, control 108; in the other rows it stays 0.
plat::INT_PTR DiffuseDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                            plat::LPARAM lParam);  // 214
plat::INT_PTR DetailSharpenDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                  plat::LPARAM lParam);  // 215
// Its row has a bitmapOffset of 70 and the focus mark; 260 has the mark too, but with an offset of
// 60.
plat::INT_PTR EmbossDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                           plat::LPARAM lParam);  // 219
plat::INT_PTR EdgeOutlineDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                plat::LPARAM lParam);  // 220
plat::INT_PTR BoxBlurDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                            plat::LPARAM lParam);  // 221
plat::INT_PTR WindowReliefDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                 plat::LPARAM lParam);  // 222
plat::INT_PTR SelectiveMedianDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                    plat::LPARAM lParam);  // 223
// Its row names kLinkedWindow. As a step of list 216 the filter gets its two amounts from that
// dialog's sliders instead.
plat::INT_PTR WindowAverageDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                  plat::LPARAM lParam);  // 225
plat::INT_PTR GammaCorrectionDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                    plat::LPARAM lParam);  // 226
plat::INT_PTR BrightnessContrastDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                       plat::LPARAM lParam);  // 227
// Its row names kLinkedBitPlanes, and kClose for a missing preview.
plat::INT_PTR BitPlanesDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                              plat::LPARAM lParam);  // 228
plat::INT_PTR PosterizeDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                              plat::LPARAM lParam);  // 229
plat::INT_PTR SolarizeDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                             plat::LPARAM lParam);  // 230
plat::INT_PTR ColourBalanceDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                  plat::LPARAM lParam);  // 231
// Its row names kHueRamps, which makes the template code add two owner-drawn strips below the
// controls. This is the one particular that changes the panel's layout.
plat::INT_PTR HueSaturationDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                  plat::LPARAM lParam);  // 232
// Like 236, its row has kNoControls and readsControls off; the two differ in the missing preview,
// where this one has kWarn and 236 has kClose.
plat::INT_PTR DesaturateDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                               plat::LPARAM lParam);  // 233
plat::INT_PTR InvertImageDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                plat::LPARAM lParam);  // 236
plat::INT_PTR MosaicDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                           plat::LPARAM lParam);  // 239
plat::INT_PTR JitterDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                           plat::LPARAM lParam);  // 240
plat::INT_PTR VignetteDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                             plat::LPARAM lParam);  // 241
plat::INT_PTR SpherizeDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                             plat::LPARAM lParam);  // 242
plat::INT_PTR TwirlDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                          plat::LPARAM lParam);  // 243
plat::INT_PTR PinchDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                          plat::LPARAM lParam);  // 244
plat::INT_PTR MirrorTilesDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                plat::LPARAM lParam);  // 245
plat::INT_PTR HorizontalStreaksDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                      plat::LPARAM lParam);  // 246
plat::INT_PTR PixelateDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                             plat::LPARAM lParam);  // 247
plat::INT_PTR VerticalStreaksDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                    plat::LPARAM lParam);  // 248
plat::INT_PTR SoftenTintDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                               plat::LPARAM lParam);  // 249
// Its row names kWaveAngle; the controls are otherwise read as in a plain row.
plat::INT_PTR WaveDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                         plat::LPARAM lParam);  // 250
plat::INT_PTR RandomTilesDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                plat::LPARAM lParam);  // 251
plat::INT_PTR RippleDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                           plat::LPARAM lParam);  // 252
// Its row names kOffsetUnits and keeps readsControls on.
plat::INT_PTR ImageOffsetDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                plat::LPARAM lParam);  // 254
// The only row that switches readsControls off without naming a particular.
plat::INT_PTR DeinterlaceFilterDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                      plat::LPARAM lParam);  // 255
plat::INT_PTR GaussianBlurDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                 plat::LPARAM lParam);  // 259
// Its row has a bitmapOffset of 60 together with the focus mark.
plat::INT_PTR DirectionalSmearFilterDialog(plat::HWND dialog, plat::UINT message,
                                           plat::WPARAM wParam,
                                           plat::LPARAM lParam);  // 260
plat::INT_PTR HalftoneDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                             plat::LPARAM lParam);  // 269
// Its row names kRadioSetup with readsControls off, and has the same bitmapOffset as 260, 60, but
// no focus mark.
plat::INT_PTR ProfileShadeDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                 plat::LPARAM lParam);  // 271
plat::INT_PTR RandomDotDepthDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                   plat::LPARAM lParam);  // 272

// The procedure of a slider filter by id, or null.
plat::DLGPROC SliderDialogProcedure(int32_t filterId);

}  // namespace tessera
