// The catalogue as the host reads it: the filters with entry points, and the fields of each
// filter's block with their ranges and the defaults of a new block.
#include "platform/handles.h"
#include "shell/catalogue/catalogue.h"
#include "shell/catalogue/fields.h"
#include "shell/params/blocks.h"
#include "shell/params/defaults.h"
#include "tessera/host_api.h"

namespace {

using tessera::FilterEntryInfo;

// The index counts the filters that have an entry point, not catalogue positions: if the second of
// three filters has none, index 1 finds the third. The test must stay the same as in
// TesseraFilterCount, so that 0 to count - 1 all find a filter. A negative or too large index
// matches nothing and gives null.
const FilterEntryInfo* EntryAt(int32_t index) {
    int32_t seen = 0;
    for (const FilterEntryInfo& f : tessera::FilterCatalogue()) {
        if (!tessera::HasEntryPoint(f.id)) continue;
        if (seen++ == index) return &f;
    }
    return nullptr;
}

// The magnitude is the width in bytes, and the minus sign tells a 4-byte float from a 4-byte
// integer. Signed and unsigned 16-bit fields share the code 2.
int32_t FieldWidthCode(tessera::FieldWidth w) {
    switch (w) {
        case tessera::FieldWidth::kInt8:
            return 1;
        case tessera::FieldWidth::kInt16:
        case tessera::FieldWidth::kUInt16:
            return 2;
        case tessera::FieldWidth::kInt32:
            return 4;
        case tessera::FieldWidth::kFloat:
            return -4;
        case tessera::FieldWidth::kDouble:
            return 8;
    }
    return 4;
}

// The value of a field in a new block of the filter, made on a scratch record.
int32_t DefaultValue(int32_t filterId, const tessera::BlockField& field) {
    // The defaults a host is shown are those of a three-channel RGB image; a grey block is not
    // asked for here.
    HostFilterRecord record{};
    record.channelCount = 3;
    record.hostImageMode = kHostModeRgb;
    if (tessera::CreateParams(&record, nullptr, filterId) == 0) return 0;
    int32_t value = 0;
    // The field must lie wholly inside the block: four bytes at offset 14 of a 16-byte block would
    // end at 18, so the value stays 0. The sign is tested first because the cast would turn a
    // negative offset into a huge one.
    if (field.offset >= 0 &&
        static_cast<uint32_t>(field.offset) + tessera::FieldBytes(field.width) <=
            record.paramHandle->size) {
        value = tessera::FieldValue(record.paramHandle->data, field);
    }
    // The value has been read out by now, and the scratch block is released whether or not the
    // field fitted.
    tessera::DisposeHandle(record.paramHandle);
    return value;
}

}  // namespace

extern "C" TESSERA_EXPORT int32_t TesseraFilterCount(void) {
    int32_t count = 0;
    for (const FilterEntryInfo& f : tessera::FilterCatalogue()) {
        if (tessera::HasEntryPoint(f.id)) ++count;
    }
    return count;
}

extern "C" TESSERA_EXPORT int32_t TesseraFilterAt(int32_t index, TesseraFilterInfo* info) {
    const FilterEntryInfo* f = EntryAt(index);
    if (f == nullptr || info == nullptr) return 0;
    info->id = f->id;
    info->name = f->name;
    info->commandKind = f->commandKind;
    info->blockSize = tessera::BlockSizeOfKind(f->commandKind);
    info->templateId = f->templateId;
    info->summary = f->summary;
    return 1;
}

extern "C" TESSERA_EXPORT int32_t TesseraFieldCount(int32_t filterId) {
    return static_cast<int32_t>(tessera::FieldsOfFilter(filterId).size());
}

extern "C" TESSERA_EXPORT int32_t TesseraFieldAt(int32_t filterId, int32_t index,
                                                 TesseraFieldInfo* info) {
    const auto fields = tessera::FieldsOfFilter(filterId);
    // The negative test comes before the cast to size_t, which would make the index huge. On
    // failure nothing is written to info.
    if (info == nullptr || index < 0 || static_cast<size_t>(index) >= fields.size()) return 0;
    const tessera::BlockField& f = fields[static_cast<size_t>(index)];
    info->name = f.name;
    info->meaning = f.meaning;
    info->offset = f.offset;
    info->width = FieldWidthCode(f.width);
    info->minimum = f.minimum;
    info->maximum = f.maximum;
    // Each call builds and frees a whole parameter block for this one number, so listing a
    // filter's fields costs one block per field.
    info->defaultValue = DefaultValue(filterId, f);
    return 1;
}

extern "C" TESSERA_EXPORT int32_t TesseraTextFieldCount(int32_t filterId) {
    return static_cast<int32_t>(tessera::TextFieldsOfFilter(filterId).size());
}

extern "C" TESSERA_EXPORT int32_t TesseraTextFieldAt(int32_t filterId, int32_t index,
                                                     TesseraTextFieldInfo* info) {
    const auto fields = tessera::TextFieldsOfFilter(filterId);
    if (info == nullptr || index < 0 || static_cast<size_t>(index) >= fields.size()) return 0;
    const tessera::TextField& f = fields[static_cast<size_t>(index)];
    info->name = f.name;
    info->meaning = f.meaning;
    info->offset = f.offset;
    info->capacity = f.capacity;
    return 1;
}

// The caller owns the returned block and gives it back with TesseraDisposeHandle.
extern "C" TESSERA_EXPORT TesseraHandleBlock* TesseraNewParameterBlock(int32_t filterId,
                                                                       int32_t channelCount) {
    if (!tessera::HasEntryPoint(filterId)) return nullptr;
    HostFilterRecord record{};
    // A channel count other than 1, be it 0 or 4, becomes 3, and the image mode follows the same
    // test so that the two agree.
    record.channelCount = static_cast<int16_t>(channelCount == 1 ? 1 : 3);
    record.hostImageMode = channelCount == 1 ? kHostModeGrey : kHostModeRgb;
    if (tessera::CreateParams(&record, nullptr, filterId) == 0) return nullptr;
    // The record dies with this call, but the block behind its handle lives on with the caller.
    return record.paramHandle;
}
