/*
 * Starts and stops the library around one LibraryState. InitLibrary builds the data and help
 * paths, opens the colour context and then registers the window classes; ExitLibrary takes the
 * classes and the context down in reverse order. When the code sits in a shared object, a
 * load-time constructor calls InitLibrary and queues the shut-down with atexit; a program that
 * links it statically makes these calls itself. The accessors read the same state, and the module
 * handle and help path can be had without start-up.
 */
#include "ui/startup.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/paths.h"
#include "platform/ui/common_dialogs.h"
#include "ui/colour_context.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_services.h"

namespace tessera {
namespace {

constexpr const char* kHelpSuffix = ".hlp";
constexpr const char* kStartupTitle = "Tessera filters";
constexpr const char* kStartupNote = "Reinstall the library.";

struct LibraryState {
    plat::HINSTANCE resourceModule = nullptr;
    plat::HINSTANCE classModule = nullptr;
    char dataPath[kPathCapacity] = {};
    char helpPath[kPathCapacity] = {};
    const char* helpPathAddress = nullptr;  // the library object's copy of the help path
    ColorContext* colorContext = nullptr;
    bool initialised = false;
    bool refused = false;
};

// A local static exists from its first use, so the load-time constructor can call this whatever
// order static objects are built in.
LibraryState& State() {
    static LibraryState state;
    return state;
}

// The module handle stands for the library: an address inside it.
plat::HINSTANCE OwnModule() {
    static const char anchor = 0;
    return reinterpret_cast<plat::HINSTANCE>(const_cast<char*>(&anchor));
}

}  // namespace

int32_t InitStartupServices() {
    return 1;
}
int32_t InitCommonSupport() {
    return 1;
}
void ExitCommonSupport() {}

// The number shown is base + errorId, so base 1000 with error 175 reads 1175, while the text is
// looked up by errorId alone. Null texts are printed as empty ones, because %s needs a real
// pointer.
void ReportStartupError(int32_t base, const char* text, int32_t errorId, const char* text2,
                        int32_t /*flags*/) {
    char message[400];
    std::snprintf(message, sizeof message, "%s (%d)\n%s", LoadText(errorId), base + errorId,
                  text2 != nullptr ? text2 : "");
    std::fprintf(stderr, "%s: %s\n", text != nullptr ? text : "", LoadText(errorId));
    plat::MessageBox(nullptr, message, text != nullptr ? text : "",
                     plat::MB_OK | plat::MB_ICONHAND);
}

int32_t InitLibrary() {
    LibraryState& s = State();
    // Calls are not counted: a second one does nothing, and a single ExitLibrary undoes them all.
    if (s.initialised) return 1;
    s.refused = false;
    s.resourceModule = OwnModule();
    s.classModule = OwnModule();
    if (InitStartupServices() == 0) return 0;
    s.dataPath[0] = '\0';
    // If a step fails the path is emptied, so that a half-built one is not used. The outcome is
    // then decided by OpenColorContext below.
    if (GetProgramDirectory(s.dataPath, kPathCapacity) == 0 ||
        AppendPath(s.dataPath, kPathCapacity, LoadText(kTextColourContext)) == 0) {
        s.dataPath[0] = '\0';
    }
    s.helpPath[0] = '\0';
    if (GetHelpDirectory(s.helpPath, kPathCapacity) == 0 ||
        AppendPath(s.helpPath, kPathCapacity, LoadText(kTextHelpFile)) == 0 ||
        AppendPath(s.helpPath, kPathCapacity, kHelpSuffix) == 0) {
        s.helpPath[0] = '\0';
    }
    // Set even if the path came out empty, which keeps LibraryHelpPath from building it again. A
    // missing help path does not stop start-up.
    s.helpPathAddress = s.helpPath;
    if (InitCommonSupport() == 0) return 0;
    // Opened before any class is registered, so a refusal has no classes to take back.
    s.colorContext = OpenColorContext(s.dataPath, 0, 5);
    if (s.colorContext == nullptr) {
        ReportStartupError(kStartupErrorBase, kStartupTitle, kTextNoColourContext, kStartupNote, 0);
        ExitCommonSupport();
        s.refused = true;
        return 0;
    }
    RegisterPreviewControl(s.classModule);
    RegisterControlClassB(s.classModule);
    RegisterControlClassA(s.classModule);
    s.initialised = true;
    return 1;
}

// Returns 0 whether or not there was anything to shut down. The module handle and help path stay
// set, so their accessors still answer afterwards.
int32_t ExitLibrary() {
    LibraryState& s = State();
    if (!s.initialised) return 0;
    UnregisterControlClassA(s.classModule);
    UnregisterControlClassB(s.classModule);
    UnregisterPreviewControl(s.classModule);
    CloseColorContext(s.colorContext);
    s.colorContext = nullptr;
    ExitCommonSupport();
    s.initialised = false;
    return 0;
}

bool LibraryInitialised() {
    return State().initialised;
}
bool LibraryRefused() {
    return State().refused;
}

// The fallback gives the same handle that InitLibrary stores, so callers see one value before and
// after start-up.
plat::HINSTANCE LibraryModule() {
    return State().resourceModule != nullptr ? State().resourceModule : OwnModule();
}

const char* LibraryHelpPath() {
    LibraryState& s = State();
    if (s.helpPathAddress == nullptr) {
        // Dialogs run without start-up when the library is linked statically.
        if (GetHelpDirectory(s.helpPath, kPathCapacity) == 0 ||
            AppendPath(s.helpPath, kPathCapacity, LoadText(kTextHelpFile)) == 0 ||
            AppendPath(s.helpPath, kPathCapacity, kHelpSuffix) == 0) {
            s.helpPath[0] = '\0';
        }
        s.helpPathAddress = s.helpPath;
    }
    return s.helpPathAddress;
}

// The state owns the context, and ExitLibrary closes it, so a caller must not keep the pointer
// beyond that.
ColorContext* LibraryColorContext() {
    return State().colorContext;
}

namespace {

// True when this code is part of a shared object rather than of the program itself: only
// the shared library runs its start-up when it is loaded.
bool InSharedObject() {
    // dladdr names the file that holds this function. If that file is not the running program, the
    // code was loaded as a library. Any lookup that fails counts as "not shared", and start-up is
    // then left to the caller.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&InSharedObject), &info) == 0 || info.dli_fname == nullptr) {
        return false;
    }
    char program[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", program, sizeof program - 1);
    if (n <= 0) return false;
    // readlink does not terminate its result, which is why one byte was held back above.
    program[n] = '\0';
    char own[PATH_MAX];
    // Resolves links and relative parts, so that the two paths can be compared as text.
    if (realpath(info.dli_fname, own) == nullptr) return false;
    return std::strcmp(own, program) != 0;
}

void UnloadLibraryObject() {
    // Start-up may already have been undone by a direct call to ExitLibrary.
    if (LibraryInitialised()) ExitLibrary();
}

// The library object: initialised when the shared library is loaded; its exit is entered in
// the runtime's exit list after everything start-up made, so it runs before their release.
__attribute__((constructor)) void LoadLibraryObject() {
    // A static link runs this constructor too, at program start, and must leave start-up to its
    // caller.
    if (!InSharedObject()) return;
    if (InitLibrary() != 0) std::atexit(UnloadLibraryObject);
}

}  // namespace
}  // namespace tessera
