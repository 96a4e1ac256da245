// Shared pieces of the non-rectangular symmetry kinds: bilinear samplers on 16.16 fractions,
// scan edges with per-row buckets (tile builders and region seams), and seam edges that switch
// symmetry maps on and off along a row (switched-map seams). Rows count upward.
#pragma once

#include <cstdint>
#include <deque>

namespace tessera {

// Where a pixel's centre lies inside it: a cut at x ends at column floor(x - this).
inline constexpr double kPixelCentreOffset = 0.5;
// Scan edges closer than this count as tied and keep the order they were listed in, so edges
// that start from one vertex stay in the order the kind gave them.
inline constexpr double kScanSortTolerance = 1.0 / 4096.0;
// Limit lines that pass within this distance of a pixel centre count as left of it, so a limit
// drawn through centres does not flicker between rows from rounding.
inline constexpr double kLimitTolerance = 1.0 / 1024.0;

// --- Samplers: p is the first byte of the lower-left pixel of a 2 x 2 neighbourhood. ---------
uint8_t BilinearChannel(const uint8_t* p, int32_t pixelStep, intptr_t rowStep, int32_t fx,
                        int32_t fy);
// By pixel mode: 4 writes out0..out3 (bytes 0..3), 3 and 10 write out1..out3 (bytes 0..2),
// 1 writes out3; other modes write nothing. For mode 10 pass p one byte on.
void SampleBilinear(const uint8_t* p, int16_t pixelMode, int16_t pixelStep, intptr_t rowStep,
                    uint8_t* out0, uint8_t* out1, uint8_t* out2, uint8_t* out3, int32_t fx,
                    int32_t fy);
void SampleBilinear3(const uint8_t* p, intptr_t rowStep, int16_t pixelStep, uint8_t* out0,
                     uint8_t* out1, uint8_t* out2, int32_t fx, int32_t fy);
void SampleBilinear4(const uint8_t* p, intptr_t rowStep, int16_t pixelStep, uint8_t* out0,
                     uint8_t* out1, uint8_t* out2, uint8_t* out3, int32_t fx, int32_t fy);
void SampleBilinear1(const uint8_t* p, intptr_t rowStep, int16_t pixelStep, uint8_t* out,
                     int32_t fx, int32_t fy);

// --- Scan edges ----------------------------------------------------------------------------
struct ScanEdge {
    double x = 0;          // column of the edge in the current row
    double dx = 0;         // change of x per row
    int32_t rowsLeft = 0;  // rows, the current one included, the edge stays active
    int16_t region = 0;    // region whose span ends at this edge
    ScanEdge* next = nullptr;
};

// The edges of one scan, owned together and freed when the scan ends.
using ScanEdgePool = std::deque<ScanEdge>;
ScanEdge* NewScanEdge(ScanEdgePool& pool, double x, double dx, int32_t rows, int16_t region);

// One list head per row of the scanned area: bucket r holds the edges that start in row r.
struct EdgeBuckets {
    ScanEdge** heads = nullptr;
    int32_t rows = 0;
};
// Cleared buckets from the filters' memory; false (and no buckets) when memory is short.
bool AllocEdgeBuckets(EdgeBuckets* buckets, int32_t rows);
void FreeEdgeBuckets(EdgeBuckets* buckets);
// Appends the edge at the end of its row's bucket (edges of one row keep the order given).
void AddToBucket(EdgeBuckets* buckets, int32_t row, ScanEdge* edge);

ScanEdge* SortScanEdges(ScanEdge* list);
ScanEdge* AddBucketEdges(EdgeBuckets* buckets, int32_t row, ScanEdge* active);
ScanEdge* StepScanEdges(ScanEdge* list);

// --- Seam edges and maps -------------------------------------------------------------------
enum SeamEdgeType : int16_t {
    kSeamLeftBoundary = 1,
    kSeamRightBoundary = 2,
    kSeamLeftLimit = 3,
    kSeamRightLimit = 4,
    kSeamUpperRowLimit = 5,
    kSeamLowerRowLimit = 6,
};

struct SeamEdge {
    double x = 0;
    double dx = 0;
    int16_t type = 0;
    int16_t limit = 0;  // row of a row limit
    int16_t idCount = 0;
    int16_t ids[10] = {};
    SeamEdge* next = nullptr;
};

struct SeamMap {
    int32_t a = 0x10000, b = 0, c = 0, d = 0x10000;  // whole pixels or 16.16, by kind
    int32_t tx = 0, ty = 0;
    uint8_t active = 0;
    uint8_t enabled = 1;
    SeamMap* next = nullptr;
};

SeamEdge* SortSeamEdges(SeamEdge* list);
void ActivateAllMaps(SeamMap* maps, int32_t count);
// Limits of type 3 switch their maps off for a span that starts right of them, type 4 for one
// that starts left of them; column is the last column of the previous span.
void ApplyColumnLimits(const SeamEdge* list, int32_t column, SeamMap* maps);
void ApplyRowLimits(const SeamEdge* list, int32_t row, SeamMap* maps);
SeamMap* LinkActiveMaps(SeamMap* maps, int32_t count);
SeamEdge* LastLeftBoundary(SeamEdge* list);
SeamEdge* FirstRightBoundary(SeamEdge* list);
void AdvanceSeamEdges(SeamEdge* list);

}  // namespace tessera
