/*
 * Finds the filter library, loads it and collects the addresses of its procedures.
 * LoadFilterLibrary tries its candidate paths in order and gathers the reason each one failed,
 * while Fetch resolves one name at a time. The caller's FilterLibrary is assigned only once all
 * the lookups have succeeded, so a failed load leaves it unchanged. After success the module stays
 * open, and the procedure pointers are valid only as long as it does.
 */
#include "library_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "file_io.h"

#ifndef TESSERA_DEFAULT_LIBRARY
// A build may define another name, but it must be a string literal, since it is joined to the
// literals before it in LoadFilterLibrary.
#define TESSERA_DEFAULT_LIBRARY "libtessera.so"
#endif

namespace tessera::host {
namespace {

std::string ProgramFolder() {
    std::vector<char> buffer(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return ".";
    // readlink does not end the text with a zero byte, so the length has to come from n.
    std::string path(buffer.data(), static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    // For /opt/bin/tessera this gives /opt/bin. A program directly under the root gives an empty
    // folder, which still works because the caller adds "/" after it.
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The symbol is found by name alone and cast to the type of the field, so nothing checks the
// signature: each field's declaration must match the library's procedure.
template <typename Procedure>
bool Fetch(void* module, const char* name, Procedure* procedure, std::string* error) {
    void* symbol = ::dlsym(module, name);
    if (symbol == nullptr) {
        *error = std::string("the filter library has no procedure ") + name;
        return false;
    }
    *procedure = reinterpret_cast<Procedure>(symbol);
    return true;
}

}  // namespace

bool LoadFilterLibrary(FilterLibrary* library, std::string* error) {
    std::vector<std::string> candidates;
    const char* chosen = std::getenv("TESSERA_LIBRARY");
    // An empty variable counts as unset. One that is set replaces both default places, so they are
    // not tried if it fails.
    if (chosen != nullptr && chosen[0] != '\0') {
        candidates.emplace_back(chosen);
    } else {
        const std::string folder = ProgramFolder();
        candidates.push_back(folder + "/" TESSERA_DEFAULT_LIBRARY);
        candidates.push_back(folder + "/../library/" TESSERA_DEFAULT_LIBRARY);
    }
    std::string tried;
    for (const std::string& path : candidates) {
        if (!FileExists(path)) {
            tried += "\n  " + path + ": no such file";
            continue;
        }
        // RTLD_NOW resolves the library's undefined functions here, so a missing one fails the
        // load rather than a later call. RTLD_LOCAL keeps its symbols out of the lookups of
        // libraries loaded afterwards.
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            // Called once and kept, because dlerror clears its message when read and would return
            // null the second time.
            const char* why = ::dlerror();
            tried += "\n  " + path + ": " + (why != nullptr ? why : "cannot be loaded");
            continue;
        }
        FilterLibrary loaded;
        loaded.module = module;
        loaded.path = path;
        // The chain stops at the first missing name, which is the one *error reports. A library
        // that loads but lacks a procedure ends the search; later candidates are not tried.
        if (!Fetch(module, "TesseraFilterCount", &loaded.filterCount, error) ||
            !Fetch(module, "TesseraFilterAt", &loaded.filterAt, error) ||
            !Fetch(module, "TesseraFieldCount", &loaded.fieldCount, error) ||
            !Fetch(module, "TesseraFieldAt", &loaded.fieldAt, error) ||
            !Fetch(module, "TesseraTextFieldCount", &loaded.textFieldCount, error) ||
            !Fetch(module, "TesseraNewParameterBlock", &loaded.newParameterBlock, error) ||
            !Fetch(module, "TesseraTextFieldAt", &loaded.textFieldAt, error) ||
            !Fetch(module, "TesseraNewHandle", &loaded.newHandle, error) ||
            !Fetch(module, "TesseraDisposeHandle", &loaded.disposeHandle, error) ||
            !Fetch(module, "TesseraCreateImage", &loaded.createImage, error) ||
            !Fetch(module, "TesseraDestroyImage", &loaded.destroyImage, error) ||
            !Fetch(module, "TesseraImagePixels", &loaded.imagePixels, error) ||
            !Fetch(module, "TesseraImageRowBytes", &loaded.imageRowBytes, error) ||
            !Fetch(module, "TesseraImageWidth", &loaded.imageWidth, error) ||
            !Fetch(module, "TesseraImageHeight", &loaded.imageHeight, error) ||
            !Fetch(module, "TesseraLoadBitmap", &loaded.loadBitmap, error) ||
            !Fetch(module, "TesseraEncodeBitmap", &loaded.encodeBitmap, error) ||
            !Fetch(module, "TesseraCreateDisplay", &loaded.createDisplay, error) ||
            !Fetch(module, "TesseraDisplayView", &loaded.displayView, error) ||
            !Fetch(module, "TesseraDisplayColorContext", &loaded.displayColorContext, error) ||
            !Fetch(module, "TesseraDestroyDisplay", &loaded.destroyDisplay, error) ||
            !Fetch(module, "TesseraSetDialogScript", &loaded.setDialogScript, error) ||
            !Fetch(module, "TesseraSetDialogScreenshot", &loaded.setDialogScreenshot, error) ||
            !Fetch(module, "TesseraGetDialogReport", &loaded.getDialogReport, error) ||
            !Fetch(module, "TesseraDialogTranscript", &loaded.dialogTranscript, error)) {
            *error += " (" + path + ")";
            ::dlclose(module);
            return false;
        }
        *library = loaded;
        return true;
    }
    *error = "cannot load the filter library" + tried +
             (chosen != nullptr && chosen[0] != '\0' ? std::string()
                                                     : "\n  (set TESSERA_LIBRARY to its path)");
    return false;
}

// An id of 12 looks up "FilterEntry12". A missing entry point is an ordinary answer here, so the
// message from Fetch is dropped and null returned.
FilterEntryProc FindEntryPoint(const FilterLibrary& library, int32_t filterId) {
    const std::string name = "FilterEntry" + std::to_string(filterId);
    FilterEntryProc entry = nullptr;
    std::string ignored;
    if (!Fetch(library.module, name.c_str(), &entry, &ignored)) return nullptr;
    return entry;
}

}  // namespace tessera::host
