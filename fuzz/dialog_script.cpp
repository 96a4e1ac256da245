// Fuzz target: the dialog script parser reads files that come from outside the library.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<tessera::plat::DriverEvent> events;
    std::vector<tessera::plat::ScriptError> errors;
    tessera::plat::ParseScript(text, &events, &errors);
    return 0;
}
