// The 73 entry points of the library, one per filter id. Each hands the host's call to the
// dispatcher with its own id and stores the low 16 bits of the result.
#include "platform/handles.h"
#include "shell/protocol/protocol.h"
#include "tessera/host_api.h"

namespace {

void Enter(int32_t filterId, int16_t selector, HostFilterRecord* record, intptr_t* instanceWord,
           int16_t* result) {
    const int32_t r = tessera::DispatchSelector(selector, record, instanceWord, filterId);
    if (result != nullptr) *result = static_cast<int16_t>(r & 0xFFFF);
}

}  // namespace

#define TESSERA_DEFINE_ENTRY(id)                                                               \
    extern "C" TESSERA_EXPORT void FilterEntry##id(int16_t selector, HostFilterRecord* record, \
                                                   intptr_t* instanceWord, int16_t* result) {  \
        Enter(id, selector, record, instanceWord, result);                                     \
    }

TESSERA_FOR_EACH_FILTER_ID(TESSERA_DEFINE_ENTRY)
#undef TESSERA_DEFINE_ENTRY

extern "C" TESSERA_EXPORT FilterEntryProc TesseraFilterEntry(int32_t filterId) {
#define TESSERA_ENTRY_CASE(id) \
    case id:                   \
        return FilterEntry##id;
    switch (filterId) {
        TESSERA_FOR_EACH_FILTER_ID(TESSERA_ENTRY_CASE)
        default:
            return nullptr;
    }
#undef TESSERA_ENTRY_CASE
}

extern "C" TESSERA_EXPORT TesseraHandleBlock* TesseraNewHandle(int32_t size) {
    return tessera::NewHandle(size);
}

extern "C" TESSERA_EXPORT void TesseraDisposeHandle(TesseraHandleBlock* handle) {
    tessera::DisposeHandle(handle);
}
