// The filter table: one row per filter id (name, dialog template, command kind, stepping,
// engine) and, in each row, every field of the filter's block once: its place and width,
// range, default, meaning, and the dialog control that shows it with that control's label.
// The catalogue, `tessera show`, `--set`, the defaults of new blocks, the clamping of kept
// blocks, the template ids of the dialogs and the slider dialogs' controls are all read from
// here; nothing else lists them.
//
// How a dialog binds its fields: give each field the dialog shows a control in its row
// (Slider, Check, Radios or Directions below, with the control id and label; fields no
// control shows take NoControl). The dialog then walks DialogFieldsOf(filterId): for every
// field with a control it sets the control from FieldValue(block, field) within
// [minimum, maximum] at set-up, and writes the control's value back with PutFieldValue when
// it reads its controls. The range, the default and the clamping then stay one and the same
// for the dialog, the host program and kept blocks. Fields are listed in the order the
// dialog shows them; FieldsOfFilter gives them in block order.
#pragma once

#include <cstdint>
#include <span>

namespace tessera {

// How the slider filters' rows are cut for their engine.
enum class Stepping : uint8_t {
    kRowWindow,    // one result row from a window of 3 (5) source rows
    kRow,          // one row at a time
    kBand,         // bands of at most 64000 bytes
    kOneBand,      // the whole target as one band
    kWholeTarget,  // the whole target in one call
    kOther,        // the filter's command kind steps it
};

enum class FieldWidth : int8_t {
    kInt8 = 1,    // unsigned byte
    kInt16 = 2,   // signed 16 bits
    kUInt16 = 3,  // unsigned 16 bits
    kInt32 = 4,
    kFloat = 5,
    kDouble = 6,
};

// The control a dialog shows a field with.
enum class FieldControl : uint8_t {
    kNone,              // no control: the engine reads it, the dialog leaves it
    kSlider,            // the library's slider, an integer range with step 1
    kCheckBox,          // 0 clear, 1 checked
    kRadioGroup,        // consecutive ids; the field holds the index of the checked one
    kDirectionButtons,  // owner-drawn bitmap buttons; the field holds the selected index
};

struct BlockField {
    const char* name;     // the block's field name, used by --set
    const char* meaning;  // what it means for this filter
    int32_t offset;       // bytes from the start of the block
    FieldWidth width;
    int32_t minimum;
    int32_t maximum;
    double defaultValue;  // the value of a new block
    FieldControl control;
    int32_t controlId;      // the control, or the first of a group; 0 without a control
    int32_t lastControlId;  // the last of a group; the control itself otherwise
    // The text beside the control. A radio group lists the buttons' texts separated by '|',
    // the group's title first.
    const char* label;
};

struct FilterEntryInfo {
    int32_t id;
    const char* name;
    int32_t templateId;  // 0: no dialog; also the help topic
    int32_t commandKind;
    Stepping stepping;
    const char* engine;
    const char* summary;
    // Whether the result at a pixel depends on where the pixel lies in the whole picture or
    // on all of it: a centre, a grid or tiles from the picture's corner, a histogram,
    // a random sequence or a smear carried along whole rows. A preview of part of the picture
    // runs such a filter over the whole preview image and shows the part.
    bool spansPicture = false;
    // Its fields: FieldsOfFilter and DialogFieldsOf (kept in fields_slider.cpp for the
    // `SliderParams` filters, fields_kinds.cpp for the other kinds).
};

// Every filter id from 200 to 275, in id order.
std::span<const FilterEntryInfo> FilterCatalogue();
// The row of a filter id, or null. Ids 263, 264 and 268 have rows (they exist as steps) but
// no entry point.
const FilterEntryInfo* FindFilter(int32_t filterId);
bool HasEntryPoint(int32_t filterId);
// The template of the filter's dialog, 0 for none or an unknown id.
int32_t TemplateIdOfFilter(int32_t filterId);

// The fields of a filter's block that the filter reads, in block order; empty for an unknown
// id. The step-list filters (216 to 218) keep lists, not fields; 233 and 236 have no
// parameters; 268 has no block of its own.
std::span<const BlockField> FieldsOfFilter(int32_t filterId);
// The same fields in the order the filter's dialog shows them.
std::span<const BlockField> DialogFieldsOf(int32_t filterId);

// A text of the block (a file path) that a user may set: capacity bytes at offset, ended by
// a zero within them.
struct TextField {
    const char* name;
    const char* meaning;
    int32_t offset;
    int32_t capacity;
};

// The text fields of a filter's block; empty for most filters.
std::span<const TextField> TextFieldsOfFilter(int32_t filterId);
// The field of the filter's block at a byte offset, or null.
const BlockField* FieldAtOffset(int32_t filterId, int32_t offset);

uint32_t FieldBytes(FieldWidth width);
// A field's value in a block (fractions of floating fields are dropped toward zero).
int32_t FieldValue(const void* block, const BlockField& field);
double FieldValueExact(const void* block, const BlockField& field);
// Writes a value into a field, clamped to the field's range.
void PutFieldValue(void* block, const BlockField& field, double value);
// Clamps the field's value in the block to its range; NaN becomes the minimum.
void ClampField(void* block, const BlockField& field);
// Writes every field's default into a block of the filter's kind at least blockSize bytes.
void PutFieldDefaults(void* block, uint32_t blockSize, int32_t filterId);

// Bytes of a new block of a command kind, 0 for an unknown kind.
int32_t BlockSizeOfKind(int32_t commandKind);
// Whether a block of the given kind and data size can be run and edited as this filter's.
bool IsAcceptableBlock(int32_t filterId, int32_t commandKind, uint32_t size);

}  // namespace tessera
