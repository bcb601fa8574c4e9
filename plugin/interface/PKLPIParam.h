// The binary interface of filter plug-ins (".qfl" modules): the parameter record handed
// to every call of "EntryPoint", the information record and the ten callback suites.
// Filter modules are compiled against this header; never reorder, insert or remove a
// field or an entry.
//
// The records were laid out for 32-bit code (4-byte pointers, every suite a u32 size
// followed by 4-byte function addresses). This 64-bit build keeps the same fields in the
// same order with 8-byte pointers at their natural alignment; the offsets of both
// layouts stand beside each field ("32-bit / 64-bit"). Size words hold the 64-bit size
// (sizeof), so a module can tell which layout it was given. On x86-64 there is one
// calling convention, so the two conventions of the 32-bit interface (the suites' callee
// cleans, the entry point's caller cleans) are the same here.
//
// The suite functions never let an exception reach the module through a C frame on the
// host's own behalf, except where a host failure has nowhere else to go; the host catches
// everything that comes back out of "EntryPoint".
#pragma once

#include <cstddef>
#include <cstdint>

#include "win32/base.h"

// Objects the host hands out are opaque to the module; it passes them back through the
// suites. (The host's types: the image, layer and page objects for filter plug-ins, its
// archive and its movable memory block.)
struct PKLPIImageObject;
struct PKLPILayerObject;
struct PKLPIPageObject;
struct PKLPIArchiveObject;
struct PKLPIHandleObject;

// Selectors of "EntryPoint".
enum : int32_t {
  kPKLPISelectorAccept = 0,     // right after the library is loaded
  kPKLPISelectorRelease = 1,    // right before it is freed
  kPKLPISelectorInfo = 2,       // fill the information record
  kPKLPISelectorDefaults = 3,   // fill the settings block with defaults (flags bit 0)
  kPKLPISelectorDialog = 4,     // the dialog; dialogResult = 1 when confirmed
  kPKLPISelectorRun = 5,        // change the layer's image
  kPKLPISelectorSettingsIO = 6  // read or write the settings through the archive
};

// Information record flags.
constexpr uint32_t kPKLPIHasSettings = 1;     // the module keeps a settings block
constexpr uint32_t kPKLPINoLayerRecord = 2;  // a menu run leaves no filter record in the layer

// The host's answer for a call that found no entry point; a module that answers it or
// 0x6001138D to selectors 4 and 5 has the host show its pending error and give up quietly.
constexpr int32_t kPKLPIFailed = 0x6001138E;
constexpr int32_t kPKLPIQuiet = 0x6001138D;

// The information record (32-bit: 144 bytes; 64-bit: 152).
struct PKLPIInfo {
  uint32_t size;       // 0 / 0: sizeof(PKLPIInfo), set by the host
  uint32_t kind;       // 4 / 4: kind word
  uint32_t flags;      // 8 / 8
  char category[64];   // 12 / 12: submenu text, zero-terminated
  char name[64];       // 76 / 76: menu text without "...", zero-terminated
  HBITMAP icon;        // 140 / 144: may be null; the host takes ownership
};

#define PKLPI_SUITE_HEADER uint32_t size;  // 0 / 0: sizeof the suite; entries from 4 / 8, a pointer apart

struct PKLPIAppSuite {  // 32-bit: 32 bytes; 64-bit: 64
  PKLPI_SUITE_HEADER
  HWND (*GetMainWindow)();
  HWND (*GetClientWindow)();
  HWND (*GetForegroundWindow)();
  int32_t (*GetHostFlag)();  // always 0
  int32_t (*GetMonitorRect)(RECT* out);
  uint32_t (*GetCreatorCode)();
  void (*GetFilterDataFolder)(char* buffer);  // at least 260 bytes
};

struct PKLPIProgressSuite {  // 16 / 32
  PKLPI_SUITE_HEADER
  int32_t (*ProgressBarCreate)(int32_t maximum, const char* text);
  void (*ProgressBarStep)();
  void (*ProgressBarDestroy)();
};

struct PKLPIAbortSuite {  // 8 / 16
  PKLPI_SUITE_HEADER
  int32_t (*Abort)();  // non-zero when the user asked to stop
};

struct PKLPIImageAllocSuite {  // 12 / 24
  PKLPI_SUITE_HEADER
  PKLPIImageObject* (*NewImage)(int32_t version);       // version 1 only
  void (*DeleteImage)(PKLPIImageObject* image, int32_t one);  // acts only when one is 1
};

struct PKLPIImageSuite {  // 164 / 328: 40 entries
  PKLPI_SUITE_HEADER
  int32_t (*Create)(PKLPIImageObject*, int32_t width, int32_t height, int32_t depth, double resolution);
  void* (*BeginAccess)(PKLPIImageObject*, int32_t mode);  // 0 read, 1 write
  void (*EndAccess)(PKLPIImageObject*);
  void (*Release)(PKLPIImageObject*);
  int32_t (*GetWidth)(PKLPIImageObject*);
  int32_t (*GetHeight)(PKLPIImageObject*);
  int32_t (*GetDepth)(PKLPIImageObject*);
  double (*GetResolution)(PKLPIImageObject*);
  void (*GetCursor)(PKLPIImageObject*, int32_t* x, int32_t* y);
  uint32_t (*Get1BitColor)(PKLPIImageObject*);
  uint32_t (*Get2BitColor)(PKLPIImageObject*);
  uint32_t (*Get8BitColor)(PKLPIImageObject*);
  uint32_t (*Get24BitColor)(PKLPIImageObject*);
  uint32_t (*Get32BitColor)(PKLPIImageObject*);
  void (*Set1BitColor)(PKLPIImageObject*, uint32_t);
  void (*Set2BitColor)(PKLPIImageObject*, uint32_t);
  void (*Set8BitColor)(PKLPIImageObject*, uint32_t);
  void (*Set24BitColor)(PKLPIImageObject*, uint32_t);
  void (*Set32BitColor)(PKLPIImageObject*, uint32_t);
  void (*Seek)(PKLPIImageObject*, int32_t x, int32_t y);
  void (*NextPixel)(PKLPIImageObject*);
  void (*NextRow)(PKLPIImageObject*);
  void (*PrevPixel)(PKLPIImageObject*);
  void (*PrevRow)(PKLPIImageObject*);
  int32_t (*GetCursorX)(PKLPIImageObject*);
  int32_t (*GetCursorY)(PKLPIImageObject*);
  void (*SeekX)(PKLPIImageObject*, int32_t x);
  void (*SeekY)(PKLPIImageObject*, int32_t y);
  // The image object is the sixth argument.
  void (*DrawToDC)(HDC dc, int32_t dx, int32_t dy, int32_t dw, int32_t dh, PKLPIImageObject*, int32_t sx,
                   int32_t sy, int32_t sw, int32_t sh);
  void (*CopyAll)(PKLPIImageObject*, PKLPIImageObject* source);
  int32_t (*CopyRect)(PKLPIImageObject*, int32_t dx, int32_t dy, int32_t w, int32_t h, PKLPIImageObject* source,
                      int32_t sx, int32_t sy);
  void (*ClearAll)(PKLPIImageObject*);
  int32_t (*GetExtentRect)(PKLPIImageObject*, RECT* out);
  int32_t (*GetBlockWidth)(PKLPIImageObject*);
  int32_t (*GetBlockHeight)(PKLPIImageObject*);
  int32_t (*GetBlockRowBytes)(PKLPIImageObject*);
  int32_t (*GetBlockCount)(PKLPIImageObject*);
  int32_t (*GetBlockRects)(PKLPIImageObject*, RECT* out, int32_t n);
  void* (*GetPixelAddressAt)(PKLPIImageObject*, const POINT* point);
  void* (*GetPixelAddress)(PKLPIImageObject*);
};

struct PKLPIPageSuite {  // 64 / 128: 15 entries
  PKLPI_SUITE_HEADER
  int32_t (*GetWidth)(PKLPIPageObject*);
  int32_t (*GetHeight)(PKLPIPageObject*);
  double (*GetResolution)(PKLPIPageObject*);
  void (*PageToLayerPoint)(PKLPIPageObject*, POINT* out, int32_t x, int32_t y, PKLPILayerObject*);
  void (*PageToLayerRect)(PKLPIPageObject*, RECT* out, int32_t l, int32_t t, int32_t r, int32_t b, PKLPILayerObject*);
  void (*LayerToPagePoint)(PKLPIPageObject*, POINT* out, int32_t x, int32_t y, PKLPILayerObject*);
  void (*LayerToPageRect)(PKLPIPageObject*, RECT* out, int32_t l, int32_t t, int32_t r, int32_t b, PKLPILayerObject*);
  int32_t (*IsFrameOpen)(PKLPIPageObject*);
  void (*GetWorkRect)(PKLPIPageObject*, RECT* out);
  PKLPIImageObject* (*CreateImage)(PKLPIPageObject*, double resolution, const RECT* area);
  void (*Render)(PKLPIPageObject*, PKLPIImageObject* image, const RECT* area);
  int32_t (*HasSelection)(PKLPIPageObject*);
  int32_t (*GetSelectionRect)(PKLPIPageObject*, RECT* out);
  PKLPILayerObject* (*GetSelectionLayer)(PKLPIPageObject*);
  int32_t (*IsRectFullySelected)(PKLPIPageObject*);
};

struct PKLPILayerSuite {  // 40 / 80: 9 entries
  PKLPI_SUITE_HEADER
  void (*GetName)(PKLPILayerObject*, char* buffer, int32_t size);
  int32_t (*GetOpacity)(PKLPILayerObject*);  // 1/256, 256 opaque
  int32_t (*GetWidth)(PKLPILayerObject*);
  int32_t (*GetHeight)(PKLPILayerObject*);
  void (*GetPosition)(PKLPILayerObject*, POINT* out);
  double (*GetResolution)(PKLPILayerObject*);
  PKLPIImageObject* (*GetImage)(PKLPILayerObject*);  // owned by the layer object
  PKLPIImageObject* (*CreateImage)(PKLPILayerObject*, double resolution, const RECT* area);
  void (*DrawInto)(PKLPILayerObject*, PKLPIImageObject* image, const RECT* area);
};

struct PKLPIErrorSuite {  // 28 / 56
  PKLPI_SUITE_HEADER
  int32_t (*HasError)();
  int32_t (*GetErrorCode)();
  void (*GetErrorText)(char* buffer, int32_t size);  // a text of size bytes or more is not terminated
  void (*SetErrorCode)(int32_t code);
  void (*SetErrorMessage)(const char* text, int32_t kind);  // 0 error, 1 warning, 2 information
  void (*ShowError)(HWND owner);
};

struct PKLPIArchiveSuite {  // 120 / 240: 29 entries
  PKLPI_SUITE_HEADER
  void (*Read)(PKLPIArchiveObject*, void* buffer, uint32_t count);
  void (*ReadU8)(PKLPIArchiveObject*, uint8_t*);
  void (*ReadU16)(PKLPIArchiveObject*, uint16_t*);
  void (*ReadU32)(PKLPIArchiveObject*, uint32_t*);
  void (*ReadFloat)(PKLPIArchiveObject*, float*);
  void (*ReadDouble)(PKLPIArchiveObject*, double*);
  void (*ReadI16)(PKLPIArchiveObject*, int16_t*);
  void (*ReadI32)(PKLPIArchiveObject*, int32_t*);
  void (*ReadString)(PKLPIArchiveObject*, char* buffer, int32_t size);
  void (*Write)(PKLPIArchiveObject*, const void* buffer, uint32_t count);
  void (*WriteU8)(PKLPIArchiveObject*, uint8_t);
  void (*WriteU16)(PKLPIArchiveObject*, uint16_t);
  void (*WriteU32)(PKLPIArchiveObject*, uint32_t);
  void (*WriteFloat)(PKLPIArchiveObject*, float);
  void (*WriteDouble)(PKLPIArchiveObject*, double);
  void (*WriteI16)(PKLPIArchiveObject*, int16_t);
  void (*WriteI32)(PKLPIArchiveObject*, int32_t);
  void (*WriteString)(PKLPIArchiveObject*, const char* text);
  void (*Flush)(PKLPIArchiveObject*);
  uint32_t (*Seek)(PKLPIArchiveObject*, int32_t offset, uint32_t origin);
  uint32_t (*GetPosition)(PKLPIArchiveObject*);
  uint32_t (*GetLength)(PKLPIArchiveObject*);
  int32_t (*IsLoading)(PKLPIArchiveObject*);
  int32_t (*IsSaving)(PKLPIArchiveObject*);
  void (*BeginSection)(PKLPIArchiveObject*);
  void (*EndSection)(PKLPIArchiveObject*);
  void (*SeekSection)(PKLPIArchiveObject*);
  uint32_t (*GetSectionSize)(PKLPIArchiveObject*);
  uint32_t (*GetRemainingSectionSize)(PKLPIArchiveObject*);
};

struct PKLPIHandleSuite {  // 32 / 64
  PKLPI_SUITE_HEADER
  int32_t (*IsValid)(PKLPIHandleObject*);
  int32_t (*Alloc)(PKLPIHandleObject*, uint32_t size);    // 0 on failure, error code set
  int32_t (*ReAlloc)(PKLPIHandleObject*, uint32_t size);  // as Alloc
  void* (*Lock)(PKLPIHandleObject*);
  void (*Unlock)(PKLPIHandleObject*);
  uint32_t (*GetSize)(PKLPIHandleObject*);
  void (*Free)(PKLPIHandleObject*);
};

#undef PKLPI_SUITE_HEADER

// The parameter record (32-bit: 68 bytes; 64-bit: 136).
struct PKLPIParam {
  uint32_t size;                          // 0 / 0: sizeof(PKLPIParam)
  PKLPIInfo* info;                        // 4 / 8: always set
  PKLPILayerObject* layer;                // 8 / 16: target layer, or null
  PKLPIPageObject* page;                  // 12 / 24: target page, or null
  PKLPIArchiveObject* archive;            // 16 / 32: selector 6 only
  PKLPIHandleObject* settings;            // 20 / 40: selectors 3 to 6
  PKLPIAppSuite* appSuite;                // 24 / 48
  PKLPIProgressSuite* progressSuite;      // 28 / 56
  PKLPIAbortSuite* abortSuite;            // 32 / 64
  PKLPIImageAllocSuite* imageAllocSuite;  // 36 / 72
  PKLPIImageSuite* imageSuite;            // 40 / 80
  PKLPIPageSuite* pageSuite;              // 44 / 88
  PKLPILayerSuite* layerSuite;            // 48 / 96
  PKLPIErrorSuite* errorSuite;            // 52 / 104
  PKLPIArchiveSuite* archiveSuite;        // 56 / 112
  PKLPIHandleSuite* handleSuite;          // 60 / 120
  int32_t dialogResult;                   // 64 / 128: 1 when the module's dialog was confirmed
};

// The one export of a filter module. 0 is success; anything else an error code.
typedef int32_t (*PKLPIEntryPoint)(int32_t selector, PKLPIParam* param);
#define PKLPI_ENTRY_POINT_NAME "EntryPoint"

#if defined(__x86_64__) || defined(__aarch64__)
static_assert(sizeof(void*) == 8);
static_assert(offsetof(PKLPIInfo, icon) == 144 && sizeof(PKLPIInfo) == 152);
static_assert(offsetof(PKLPIParam, settings) == 40 && offsetof(PKLPIParam, dialogResult) == 128);
static_assert(sizeof(PKLPIParam) == 136);
static_assert(sizeof(PKLPIAppSuite) == 64 && sizeof(PKLPIImageSuite) == 328);
static_assert(offsetof(PKLPIImageSuite, DrawToDC) == 8 + 28 * 8);
static_assert(offsetof(PKLPIImageSuite, GetPixelAddress) == 8 + 39 * 8);
static_assert(sizeof(PKLPIPageSuite) == 128 && sizeof(PKLPILayerSuite) == 80);
static_assert(sizeof(PKLPIErrorSuite) == 56 && sizeof(PKLPIArchiveSuite) == 240);
static_assert(sizeof(PKLPIHandleSuite) == 64 && sizeof(PKLPIAbortSuite) == 16);
static_assert(sizeof(PKLPIProgressSuite) == 32 && sizeof(PKLPIImageAllocSuite) == 24);
#endif
