/* The host side of the filter protocol: the filter record that a host hands to every entry
 * point, the handle blocks in which a host keeps a filter's parameter block, the 73 entry
 * points, and the catalogue the library publishes about its filters.
 *
 * Records shared with the host keep their historical field order. Fields that hold an
 * address or a procedure are pointer-sized; on a 32-bit build every offset is the one noted.
 */
#ifndef TESSERA_HOST_API_H
#define TESSERA_HOST_API_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(TESSERA_BUILDING_LIBRARY)
#define TESSERA_EXPORT __attribute__((visibility("default")))
#else
#define TESSERA_EXPORT
#endif

/* Selectors of the protocol. */
enum {
    kSelectorAbout = 0,
    kSelectorParameters = 1,
    kSelectorPrepare = 2,
    kSelectorStart = 3,
    kSelectorContinue = 4,
    kSelectorFinish = 5
};

/* Host rectangle: top, left, bottom, right; bottom and right exclusive, rows downward. */
typedef struct HostRect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
} HostRect;

/* A non-zero low byte of the result means the user asked to stop. */
typedef int32_t (*HostAbortProc)(void);
typedef void (*HostProgressProc)(int32_t done, int32_t total);
/* The host's extension procedure: (selector, callback block). */
typedef int32_t (*HostExtensionProc)(int32_t selector, void* block);

/* A handle block: the data block, a fixed value of the library, and the data size, which
 * lets the library refuse a kept block whose size does not fit its kind. */
typedef struct TesseraHandleBlock {
    void* data;    /* +0 */
    uint32_t tag;  /* +4 */
    uint32_t size; /* +8 */
} TesseraHandleBlock;

#define TESSERA_HANDLE_TAG 0x54534852u /* "TSHR" */
#define TESSERA_EXTENSION_SIGNATURE 0x018E6FDBu

typedef struct HostFilterRecord {
    int32_t serialNumber;            /* +0   not read */
    HostAbortProc abortCheck;        /* +4   */
    HostProgressProc progressReport; /* +8   may be null */
    TesseraHandleBlock* paramHandle; /* +12  the filter's parameter block, kept by the host */
    int16_t reserved16;              /* +16  */
    int16_t imageWidth;              /* +18  */
    int16_t channelCount;            /* +20  1, 3 or 4 */
    HostRect targetRect;             /* +22  */
    int16_t reserved30[7];           /* +30  */
    int32_t memoryLimit;             /* +44  */
    int32_t memoryRequest;           /* +48  */
    HostRect sourceRect;             /* +52  */
    int16_t sourceFirstChannel;      /* +60  */
    int16_t sourceLastChannel;       /* +62  */
    HostRect resultRect;             /* +64  */
    int16_t resultFirstChannel;      /* +72  */
    int16_t resultLastChannel;       /* +74  */
    void* sourcePixels;              /* +76  rows top to bottom, channels interleaved */
    int32_t sourceStride;            /* +80  */
    void* resultPixels;              /* +84  */
    int32_t resultStride;            /* +88  */
    uint8_t reserved92;              /* +92  */
    uint8_t copyInputFlag;           /* +93  */
    uint8_t reserved94[18];          /* +94  */
    uint8_t backgroundColor[4];      /* +112 */
    uint8_t foregroundColor[4];      /* +116 */
    uint32_t extensionSignature;     /* +120 */
    HostExtensionProc extensionProc; /* +124 */
    int16_t hostImageMode;           /* +128 1 grey, 3 RGB, 4 four channels inverted */
    int16_t reserved130;             /* +130 */
    int32_t horizontalResolution;    /* +132 16.16 fixed point dots per inch */
    uint8_t reserved136[52];         /* +136 */
    void* platformInfo;              /* +188 first word: the host's main window */
} HostFilterRecord;

enum { kHostModeGrey = 1, kHostModeRgb = 3, kHostModeFourChannel = 4 };

/* The block exchanged with the host's extension procedure, called as
 * extensionProc(selector, block) when the record carries TESSERA_EXTENSION_SIGNATURE.
 * Selector 1: the host fills the preview image of the document, its display view and colour
 * context, and its menu of commands; the library then puts its own view and colour context
 * in their places. Selector 3: the host carries out the menu command at commandId.
 * The preview image is a raster image made with the library's image API. A host that knows
 * no display settings of the library's kind leaves view and colorContext null. Offsets are
 * those of a 32-bit build; pointer fields are pointer-sized on every build. */
enum { kExtensionFillBlock = 1, kExtensionRunCommand = 3 };

/* The host's menu of commands as the host describes it: item i carries command id
 * firstMenuId + i. The library shows it from the dialog's host menu button. */
typedef struct HostMenu {
    int32_t itemCount;
    const char* const* itemTexts;
} HostMenu;

typedef struct HostCallbackBlock {
    uint32_t signature;       /* +0   TESSERA_EXTENSION_SIGNATURE, by the library */
    int32_t version;          /* +4   1, by the library */
    HostFilterRecord* record; /* +8   the record of this call, by the library */
    void* previewImage;       /* +12  RasterImage of the document, by the host */
    void* view;               /* +16  the host's display view; then the library's */
    uint8_t reserved20[84];   /* +20  not used by the library */
    void* colorContext;       /* +104 the host's colour context; then the library's */
    int32_t commandId;        /* +108 the chosen host menu command (selector 3) */
    const HostMenu* menu;     /* +112 popup menu of host commands */
    int16_t menuCount;        /* +116 host commands beyond the first */
    int16_t firstMenuId;      /* +118 command id of the first host command */
} HostCallbackBlock;

/* The 73 filter ids that have an entry point, ten to a line. */
/* clang-format off */
#define TESSERA_FOR_EACH_FILTER_ID(X) \
    X(200) X(201) X(202) X(203) X(204) X(205) X(206) X(207) X(208) X(209) \
    X(210) X(211) X(212) X(213) X(214) X(215) X(216) X(217) X(218) X(219) \
    X(220) X(221) X(222) X(223) X(224) X(225) X(226) X(227) X(228) X(229) \
    X(230) X(231) X(232) X(233) X(234) X(235) X(236) X(237) X(238) X(239) \
    X(240) X(241) X(242) X(243) X(244) X(245) X(246) X(247) X(248) X(249) \
    X(250) X(251) X(252) X(253) X(254) X(255) X(256) X(257) X(258) X(259) \
    X(260) X(261) X(262) X(265) X(266) X(267) X(269) X(270) X(271) X(272) \
    X(273) X(274) X(275)
/* clang-format on */

/* Entry point of one filter: (selector, record, instance word, result). The instance word is
 * pointer-sized: it holds the library's per-run record between calls. */
typedef void (*FilterEntryProc)(int16_t selector, HostFilterRecord* record, intptr_t* instanceWord,
                                int16_t* result);

#define TESSERA_DECLARE_ENTRY(id)                                                   \
    TESSERA_EXPORT void FilterEntry##id(int16_t selector, HostFilterRecord* record, \
                                        intptr_t* instanceWord, int16_t* result);
TESSERA_FOR_EACH_FILTER_ID(TESSERA_DECLARE_ENTRY)
#undef TESSERA_DECLARE_ENTRY

/* Handle blocks for parameter blocks. A host that restores a block it kept makes the handle
 * with TesseraNewHandle and copies the bytes into its data. */
TESSERA_EXPORT TesseraHandleBlock* TesseraNewHandle(int32_t size);
TESSERA_EXPORT void TesseraDisposeHandle(TesseraHandleBlock* handle);

/* The catalogue. */
typedef struct TesseraFilterInfo {
    int32_t id;
    const char* name;
    int32_t commandKind;
    int32_t blockSize;   /* bytes of a new block of the filter */
    int32_t templateId;  /* dialog template and help context, 0 for none */
    const char* summary; /* one line on what the filter does */
} TesseraFilterInfo;

/* One field of a filter's parameter block, as the filter uses it. */
typedef struct TesseraFieldInfo {
    const char* name;    /* name for --set: the block's field name */
    const char* meaning; /* what the field means for this filter */
    int32_t offset;      /* byte offset in the block */
    int32_t width;       /* 1, 2 or 4 bytes; 8 for a double; -4 for a float */
    int32_t minimum;
    int32_t maximum;
    int32_t defaultValue;
} TesseraFieldInfo;

TESSERA_EXPORT int32_t TesseraFilterCount(void);
/* 1 and *info filled for index 0 .. count-1, else 0. */
TESSERA_EXPORT int32_t TesseraFilterAt(int32_t index, TesseraFilterInfo* info);
/* The entry point of a filter id, or null when the id has none. */
TESSERA_EXPORT FilterEntryProc TesseraFilterEntry(int32_t filterId);
TESSERA_EXPORT int32_t TesseraFieldCount(int32_t filterId);
TESSERA_EXPORT int32_t TesseraFieldAt(int32_t filterId, int32_t index, TesseraFieldInfo* info);

/* A text of a filter's block that a user may set, such as the picture file of the texture
 * and image-map filters: capacity bytes at offset, ended by a zero within them. */
typedef struct TesseraTextFieldInfo {
    const char* name;
    const char* meaning;
    int32_t offset;
    int32_t capacity;
} TesseraTextFieldInfo;

/* A new parameter block of the filter with its defaults for an image of channelCount
 * channels, as the filter's dialog opens on it; null for an unknown id or without memory. A
 * host that sets values before the first run hands it in as its kept block. Disposed of with
 * TesseraDisposeHandle. */
TESSERA_EXPORT TesseraHandleBlock* TesseraNewParameterBlock(int32_t filterId, int32_t channelCount);

TESSERA_EXPORT int32_t TesseraTextFieldCount(int32_t filterId);
TESSERA_EXPORT int32_t TesseraTextFieldAt(int32_t filterId, int32_t index,
                                          TesseraTextFieldInfo* info);

#ifdef __cplusplus
}
#endif

#endif /* TESSERA_HOST_API_H */
