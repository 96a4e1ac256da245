// The histogram pass of the levels filters: its first source band and the cleared tables.
#include <algorithm>
#include <cstring>

#include "editors/editors_api.h"
#include "filters/filter_instance_record.h"
#include "filters/host_calls.h"

namespace tessera {

int32_t SetupHistogramBands(HostFilterRecord* record, FilterInstance* instance) {
    record->sourceFirstChannel = 0;
    record->resultFirstChannel = 0;
    record->sourceLastChannel = static_cast<int16_t>(record->channelCount - 1);
    record->resultLastChannel = static_cast<int16_t>(record->channelCount - 1);
    const HostRect& t = record->targetRect;
    const int64_t rowBytes =
        (static_cast<int64_t>(record->channelCount) * (t.right - t.left) + 3) / 4 * 4;
    if (rowBytes <= 0) return 0;
    // A row longer than a band still makes a band of its own, so wide images are counted.
    instance->rowsPerBand = std::max<int32_t>(1, static_cast<int32_t>(64000 / rowBytes));
    const int32_t bottom =
        t.top + instance->rowsPerBand < t.bottom ? t.top + instance->rowsPerBand : t.bottom;
    record->sourceRect = HostRect{t.top, t.left, static_cast<int16_t>(bottom), t.right};
    record->resultRect = HostRect{0, 0, 0, 0};
    ReportProgress(record->progressReport, -1, 1);
    return 0;
}

int32_t ClearHistograms(HostFilterRecord*, FilterInstance* instance) {
    if (instance->histogramTables != nullptr) {
        std::memset(instance->histogramTables, 0, sizeof(uint32_t) * 256 * kHistogramTableCount);
    }
    return 0;
}

}  // namespace tessera
