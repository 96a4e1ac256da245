// Runs one filter over an image through the library's selector protocol: parameters, the
// command line's settings, prepare, start, continue until the rectangles are empty, finish.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bitmap_image.h"
#include "host_extension.h"
#include "library_loader.h"

namespace tessera::host {

enum class RunStatus {
    kDone,
    kBadSetting,    // a --set named an unknown field or a value out of range
    kFilterFailed,  // a step returned a non-zero result
    kStopped,       // the user asked to stop
    kLibraryFault,  // the library asked for something outside the image or the protocol
    kHostFailure,   // the host could not do its part (memory)
};

struct RunRequest {
    TesseraFilterInfo filter{};
    FilterEntryProc entry = nullptr;
    std::vector<TesseraFieldInfo> fields;
    std::vector<std::string> settings;  // "field=value", applied after the parameters step
    const std::vector<uint8_t>* keptBlock = nullptr;  // the block of the last run, or null
    HostExtension* extension = nullptr;  // offered to the filter's dialog when not null
};

struct RunOutcome {
    RunStatus status = RunStatus::kHostFailure;
    std::string message;          // what went wrong, for the user
    HostImage result;             // the filtered image when kDone
    std::vector<uint8_t> block;   // the block to keep: after the run when kDone, or as a
                                  // failed (cancelled) parameters step left it
    int16_t failedSelector = -1;  // the step that returned a non-zero result, if any
    int16_t failedResult = 0;
};

RunOutcome RunFilter(const FilterLibrary& library, const RunRequest& request,
                     const HostImage& source);

// Host mode of an image: 1 for grey, 3 for blue-green-red.
int16_t HostModeOf(const HostImage& image);

}  // namespace tessera::host
