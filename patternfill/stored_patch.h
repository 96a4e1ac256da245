// The stored patch handed to the engine at the start of a run and of the dialog, and the
// pattern fill's four message boxes.
#pragma once

#include <cstdint>

namespace tessera {

struct PatternParams;
class SymmetryEffect;

// Canvas aspects (width / height) that differ by more than this are different shapes.
constexpr double kAspectTolerance = 0.01;

// True when the fractions (top, left, bottom, right, shear ratio) describe a patch: finite,
// of a positive size, near the canvas, with a shear of sane size.
bool StoredPatchUsable(const double fractions[5]);

// True when the block records the canvas its patch was set on. A block made without a canvas
// (the host asked for the defaults before it had an image) never had a patch: the run and
// the dialog take the middle third for it, and nothing about it is damaged.
bool HasStoredPatch(const PatternParams& block);

// Copies the run settings into the engine, chooses the patch (the stored fractions, or the
// middle third when the canvas changed shape or the stored values are unusable), and sets
// it on the effect for a canvas of width x height.
void ApplyStoredPatch(const PatternParams& block, const double fractions[5], int32_t width,
                      int32_t height, SymmetryEffect* effect);

// Texts and captions of the pattern fill's messages.
enum : int32_t {
    kPatternQuestionCaption = 1253,
    kPatternWarningCaption = 1254,
    kPatternErrorCaption = 1255,
    kPatternReloadPicture = 1256,
    kPatternTargetTooSmall = 1257,
    kPatternBlendLowered = 1258,
    kPatternPictureDamaged = 1259,
};
void AddPatternTexts();

// 0 task-modal, 1 system-modal.
constexpr int32_t kPatternMessageModality = 0;
int32_t ShowPatternMessage(const char* text, const char* caption, bool beep, uint32_t style);
bool AskPatternQuestion(const char* text);
void ShowPatternWarning(const char* text);
void ShowPatternError(const char* text);
// The same by text id.
void ShowPatternErrorText(int32_t textId);

}  // namespace tessera
