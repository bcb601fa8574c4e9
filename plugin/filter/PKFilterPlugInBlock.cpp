/*
 * Gives a filter module its view of the host: tables of plain function pointers, gathered with the
 * current page, layer, archive and settings into one parameter block that Call passes to the
 * module's entry point. Host C++ objects travel as opaque pointers and are cast back inside the
 * entries. An exception caught by a guarded entry is noted on the block whose call is running and
 * thrown again to the host once the module has returned. Page, layer, archive and settings are set
 * before Call. The error record and the progress bar belong to the whole program, not to one
 * block.
 */
#include "PKFilterPlugInBlock.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "IPKPlugInPage.h"
#include "KxAlert.h"
#include "KxArchive.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxHandle.h"
#include "KxProgressBar.h"
#include "PKAppHost.h"
#include "PKFPIResult.h"
#include "PKPlugInObjects.h"
#include "kxErrorCodes.h"
#include "kxMonitor.h"
#include "kxwWindowState.h"
#include "qzw/qzAbort.h"
#include "qzw/qzLastError.h"
#include "win32/resources.h"
#include "win32/user.h"
#include "win32/windows.h"

using PKTOOL::PKLayerForPlugIn;
using PKTOOL::PKOffscreenForPlugIn;
using PKTOOL::PKPageForPlugIn;

namespace {

// The suite entries get no pointer to the block, so this is how a failure finds the call it
// belongs to. It is null outside Call. It is a plain global without a lock, so calls into modules
// have to stay on one thread at a time.
PKFilterPlugInBlock* g_callBlock = nullptr;  // the block of the call running now

// Runs a suite entry; a failure is kept for the host and the entry answers fallback.
template <class Result, class Body>
Result Guarded(Result fallback, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    // The exception stops here because the caller is the module, whose code may not be able to
    // unwind it. The module sees only the fallback and carries on; Call raises the kept exception
    // after the module returns.
    PKFilterPlugInBlock::NoteFailure(std::current_exception());
    return fallback;
  }
}
// The form for entries that answer nothing: the module gets no sign of the failure at all, and
// only the host learns of it.
template <class Body>
void GuardedVoid(Body&& body) noexcept {
  try {
    body();
  } catch (...) {
    PKFilterPlugInBlock::NoteFailure(std::current_exception());
  }
}

// These casts do not adjust the pointer, so an opaque pointer has to be made from exactly the
// interface type it is cast back to. That is why Out takes the interface: a concrete object is
// converted to it before its type is hidden.
IPKOffscreenForPlugIn* Image(PKLPIImageObject* o) { return reinterpret_cast<IPKOffscreenForPlugIn*>(o); }
PKLPIImageObject* Out(IPKOffscreenForPlugIn* o) { return reinterpret_cast<PKLPIImageObject*>(o); }
IPKLayerForPlugIn* Layer(PKLPILayerObject* o) { return reinterpret_cast<IPKLayerForPlugIn*>(o); }
PKLPILayerObject* Out(IPKLayerForPlugIn* o) { return reinterpret_cast<PKLPILayerObject*>(o); }
IPKPageForPlugIn* Page(PKLPIPageObject* o) { return reinterpret_cast<IPKPageForPlugIn*>(o); }
// Unlike the other casts this one throws on null. The guards catch it, so a module that uses the
// archive suite when no archive was set gets zeros, and the host gets the invalid_argument out of
// Call.
KxArchive& Archive(PKLPIArchiveObject* o) {
  if (!o) throw std::invalid_argument("no archive");
  return *reinterpret_cast<KxArchive*>(o);
}
KxHandle* Handle(PKLPIHandleObject* o) { return reinterpret_cast<KxHandle*>(o); }

// ---- The single progress bar ----
KxProgressBar& TheProgressBar() {
  // Built at first use and then shared by all blocks and by the host, so a second Create acts on
  // the same bar as the first.
  static KxProgressBar bar;
  return bar;
}

// ---- Application suite ----
const PKLPIAppSuite kAppSuite = {
    sizeof(PKLPIAppSuite),
    [] { return kxwGetMainWnd(); },
    [] { return kxwGetClientWnd(); },
    [] { return ::GetForegroundWindow(); },
    []() -> int32_t { return 0; },
    [](RECT* out) -> int32_t { return Guarded<int32_t>(0, [&] { return out ? kxGetMonitorRect(*out, 0, 1) : 0; }); },
    []() -> uint32_t { return PKFourCC("PKTD"); },
    [](char* buffer) {
      if (!buffer) return;
      // The application's "Filter" data folder; empty without an application.
      KxFilePath folder;
      PKTOOL::pkGetAppHost()->GetDataFolderPath(&folder, PKTOOL::PKAppHost::kFilterDataFolder);
      const std::string path = folder.GetPathString().GetStr();
      // The entry takes no size, so the module's buffer must hold 260 bytes: up to 259 of the path
      // and the terminator. A path of 300 bytes is cut to its first 259.
      const size_t n = std::min<size_t>(path.size(), 259);
      std::memcpy(buffer, path.data(), n);
      buffer[n] = 0;
    },
};

const PKLPIProgressSuite kProgressSuite = {
    sizeof(PKLPIProgressSuite),
    [](int32_t maximum, const char* text) { return Guarded<int32_t>(0, [&] { return ProgressBarCreate(maximum, text); }); },
    [] { GuardedVoid([] { ProgressBarStep(); }); },
    [] { GuardedVoid([] { ProgressBarDestroy(); }); },
};

const PKLPIAbortSuite kAbortSuite = {
    sizeof(PKLPIAbortSuite),
    []() -> int32_t { return Guarded<int32_t>(0, [] { return qzAbort(); }); },
};

const PKLPIImageAllocSuite kImageAllocSuite = {
    sizeof(PKLPIImageAllocSuite),
    [](int32_t version) -> PKLPIImageObject* {
      // Version 1 is the one interface offered; another number gets null, which is not noted as a
      // failure.
      if (version != 1) return nullptr;
      return Guarded<PKLPIImageObject*>(nullptr, [] { return Out(new PKOffscreenForPlugIn()); });
    },
    [](PKLPIImageObject* image, int32_t one) {
      // A second argument other than 1 leaves the image alone, so a module has to pass 1 to get
      // rid of an image it allocated.
      if (one != 1 || !image) return;
      GuardedVoid([&] { delete Image(image); });
    },
};

// ---- Image suite: each entry forwards to the image object ----
#define PK_IMG(result, fallback, call) \
  [](PKLPIImageObject* o) -> result { return Guarded<result>(fallback, [&] { return o ? static_cast<result>(Image(o)->call) : fallback; }); }
// The lambdas of these macros have no captures, which lets them convert to the plain function
// pointers the table holds. A null image makes the call do nothing.
#define PK_IMG_VOID(call) \
  [](PKLPIImageObject* o) { GuardedVoid([&] { if (o) Image(o)->call; }); }
#define PK_IMG_SET(method) \
  [](PKLPIImageObject* o, uint32_t v) { GuardedVoid([&] { if (o) Image(o)->method(v); }); }

// The entries are matched by position, so their order has to follow the members of the suite
// struct. Neighbours with the same signature, such as width and height, could be swapped without a
// compile error.
const PKLPIImageSuite kImageSuite = {
    sizeof(PKLPIImageSuite),
    [](PKLPIImageObject* o, int32_t w, int32_t h, int32_t d, double r) -> int32_t {
      return Guarded<int32_t>(0, [&] { return o ? Image(o)->Create(w, h, d, r) : 0; });
    },
    [](PKLPIImageObject* o, int32_t mode) -> void* {
      return Guarded<void*>(nullptr, [&] { return o ? Image(o)->BeginAccess(mode) : nullptr; });
    },
    PK_IMG_VOID(EndAccess()),
    PK_IMG_VOID(Release()),
    PK_IMG(int32_t, 0, GetWidth()),
    PK_IMG(int32_t, 0, GetHeight()),
    PK_IMG(int32_t, 0, GetDepth()),
    PK_IMG(double, 0.0, GetResolution()),
    [](PKLPIImageObject* o, int32_t* x, int32_t* y) { GuardedVoid([&] { if (o) Image(o)->GetCursor(x, y); }); },
    PK_IMG(uint32_t, 0u, Get1BitColor()),
    PK_IMG(uint32_t, 0u, Get2BitColor()),
    PK_IMG(uint32_t, 0u, Get8BitColor()),
    PK_IMG(uint32_t, 0u, Get24BitColor()),
    PK_IMG(uint32_t, 0u, Get32BitColor()),
    PK_IMG_SET(Set1BitColor),
    PK_IMG_SET(Set2BitColor),
    PK_IMG_SET(Set8BitColor),
    PK_IMG_SET(Set24BitColor),
    PK_IMG_SET(Set32BitColor),
    [](PKLPIImageObject* o, int32_t x, int32_t y) { GuardedVoid([&] { if (o) Image(o)->Seek(x, y); }); },
    PK_IMG_VOID(NextPixel()),
    PK_IMG_VOID(NextRow()),
    PK_IMG_VOID(PrevPixel()),
    PK_IMG_VOID(PrevRow()),
    PK_IMG(int32_t, 0, GetCursorX()),
    PK_IMG(int32_t, 0, GetCursorY()),
    [](PKLPIImageObject* o, int32_t x) { GuardedVoid([&] { if (o) Image(o)->SeekX(x); }); },
    [](PKLPIImageObject* o, int32_t y) { GuardedVoid([&] { if (o) Image(o)->SeekY(y); }); },
    [](HDC dc, int32_t dx, int32_t dy, int32_t dw, int32_t dh, PKLPIImageObject* o, int32_t sx, int32_t sy, int32_t sw,
       int32_t sh) { GuardedVoid([&] { if (o) Image(o)->DrawToDC(dc, dx, dy, dw, dh, sx, sy, sw, sh); }); },
    [](PKLPIImageObject* o, PKLPIImageObject* source) {
      GuardedVoid([&] { if (o && source) Image(o)->CopyAll(Image(source)); });
    },
    [](PKLPIImageObject* o, int32_t dx, int32_t dy, int32_t w, int32_t h, PKLPIImageObject* source, int32_t sx,
       int32_t sy) -> int32_t {
      return Guarded<int32_t>(0, [&] {
        // 1 says that the copy returned without throwing; 0 stands for a missing image on either
        // side or a copy that threw.
        if (!o || !source) return 0;
        Image(o)->CopyRect(dx, dy, w, h, Image(source), sx, sy);
        return 1;
      });
    },
    PK_IMG_VOID(ClearAll()),
    [](PKLPIImageObject* o, RECT* out) -> int32_t {
      return Guarded<int32_t>(0, [&] { return o ? Image(o)->GetExtentRect(out) : 0; });
    },
    PK_IMG(int32_t, 0, GetBlockWidth()),
    PK_IMG(int32_t, 0, GetBlockHeight()),
    PK_IMG(int32_t, 0, GetBlockRowBytes()),
    PK_IMG(int32_t, 0, GetBlockCount()),
    [](PKLPIImageObject* o, RECT* out, int32_t n) -> int32_t {
      return Guarded<int32_t>(0, [&] { return o ? Image(o)->GetBlockRects(out, n) : 0; });
    },
    [](PKLPIImageObject* o, const POINT* point) -> void* {
      return Guarded<void*>(nullptr, [&] { return o ? Image(o)->GetPixelAddressAt(point) : nullptr; });
    },
    PK_IMG(void*, nullptr, GetPixelAddress()),
};
#undef PK_IMG
#undef PK_IMG_VOID
#undef PK_IMG_SET

// ---- Page suite ----
const PKLPIPageSuite kPageSuite = {
    sizeof(PKLPIPageSuite),
    [](PKLPIPageObject* p) -> int32_t { return Guarded<int32_t>(0, [&] { return p ? Page(p)->GetWidth() : 0; }); },
    [](PKLPIPageObject* p) -> int32_t { return Guarded<int32_t>(0, [&] { return p ? Page(p)->GetHeight() : 0; }); },
    [](PKLPIPageObject* p) -> double { return Guarded<double>(0.0, [&] { return p ? Page(p)->GetResolution() : 0.0; }); },
    [](PKLPIPageObject* p, POINT* out, int32_t x, int32_t y, PKLPILayerObject* l) {
      // Only the page and the output are required. A null layer is passed on as null, here and in
      // the three conversions that follow.
      GuardedVoid([&] { if (p && out) Page(p)->PageToLayerPoint(out, x, y, Layer(l)); });
    },
    [](PKLPIPageObject* p, RECT* out, int32_t a, int32_t b, int32_t c, int32_t d, PKLPILayerObject* l) {
      GuardedVoid([&] { if (p && out) Page(p)->PageToLayerRect(out, a, b, c, d, Layer(l)); });
    },
    [](PKLPIPageObject* p, POINT* out, int32_t x, int32_t y, PKLPILayerObject* l) {
      GuardedVoid([&] { if (p && out) Page(p)->LayerToPagePoint(out, x, y, Layer(l)); });
    },
    [](PKLPIPageObject* p, RECT* out, int32_t a, int32_t b, int32_t c, int32_t d, PKLPILayerObject* l) {
      GuardedVoid([&] { if (p && out) Page(p)->LayerToPageRect(out, a, b, c, d, Layer(l)); });
    },
    [](PKLPIPageObject* p) -> int32_t { return Guarded<int32_t>(0, [&] { return p ? Page(p)->IsFrameOpen() : 0; }); },
    [](PKLPIPageObject* p, RECT* out) { GuardedVoid([&] { if (p && out) Page(p)->GetWorkRect(out); }); },
    [](PKLPIPageObject* p, double resolution, const RECT* area) -> PKLPIImageObject* {
      return Guarded<PKLPIImageObject*>(nullptr, [&] { return p ? Out(Page(p)->CreateImage(resolution, area)) : nullptr; });
    },
    [](PKLPIPageObject* p, PKLPIImageObject* image, const RECT* area) {
      GuardedVoid([&] { if (p && image) Page(p)->Render(Image(image), area); });
    },
    [](PKLPIPageObject* p) -> int32_t { return Guarded<int32_t>(0, [&] { return p ? Page(p)->HasSelection() : 0; }); },
    [](PKLPIPageObject* p, RECT* out) -> int32_t {
      return Guarded<int32_t>(0, [&] { return p && out ? Page(p)->GetSelectionRect(out) : 0; });
    },
    [](PKLPIPageObject* p) -> PKLPILayerObject* {
      return Guarded<PKLPILayerObject*>(nullptr, [&] { return p ? Out(Page(p)->GetSelectionLayer()) : nullptr; });
    },
    [](PKLPIPageObject* p) -> int32_t {
      return Guarded<int32_t>(0, [&] { return p ? Page(p)->IsRectFullySelected() : 0; });
    },
};

// ---- Layer suite ----
const PKLPILayerSuite kLayerSuite = {
    sizeof(PKLPILayerSuite),
    [](PKLPILayerObject* l, char* buffer, int32_t size) {
      // A size of 0 or less is turned away here, so GetName is called only with room for at least
      // one byte.
      GuardedVoid([&] { if (l && buffer && size > 0) Layer(l)->GetName(buffer, size); });
    },
    [](PKLPILayerObject* l) -> int32_t { return Guarded<int32_t>(0, [&] { return l ? Layer(l)->GetOpacity() : 0; }); },
    [](PKLPILayerObject* l) -> int32_t { return Guarded<int32_t>(0, [&] { return l ? Layer(l)->GetWidth() : 0; }); },
    [](PKLPILayerObject* l) -> int32_t { return Guarded<int32_t>(0, [&] { return l ? Layer(l)->GetHeight() : 0; }); },
    [](PKLPILayerObject* l, POINT* out) { GuardedVoid([&] { if (l && out) Layer(l)->GetPosition(out); }); },
    [](PKLPILayerObject* l) -> double { return Guarded<double>(0.0, [&] { return l ? Layer(l)->GetResolution() : 0.0; }); },
    [](PKLPILayerObject* l) -> PKLPIImageObject* {
      return Guarded<PKLPIImageObject*>(nullptr, [&] { return l ? Out(Layer(l)->GetImage()) : nullptr; });
    },
    [](PKLPILayerObject* l, double resolution, const RECT* area) -> PKLPIImageObject* {
      return Guarded<PKLPIImageObject*>(nullptr, [&] { return l ? Out(Layer(l)->CreateImage(resolution, area)) : nullptr; });
    },
    [](PKLPILayerObject* l, PKLPIImageObject* image, const RECT* area) {
      GuardedVoid([&] { if (l && image) Layer(l)->DrawInto(Image(image), area); });
    },
};

// ---- Error suite ----
const PKLPIErrorSuite kErrorSuite = {
    sizeof(PKLPIErrorSuite),
    []() -> int32_t { return pkFilterHasError(); },
    []() -> int32_t { return pkFilterErrorState().code; },
    [](char* buffer, int32_t size) {
      if (!buffer || size <= 0) return;
      const KxString& text = pkFilterErrorState().text;
      const size_t length = std::strlen(text.GetStr());
      // The terminator goes along only when it fits.
      std::memcpy(buffer, text.GetStr(), std::min<size_t>(length + 1, size_t(size)));
    },
    [](int32_t code) { pkFilterSetErrorCode(code); },
    [](const char* text, int32_t kind) { GuardedVoid([&] { pkFilterSetErrorMessage(text, kind); }); },
    [](HWND owner) { GuardedVoid([&] { pkFilterShowError(owner); }); },
};

// ---- Archive suite ----
template <class T>
void ReadValue(PKLPIArchiveObject* a, T* out) {
  GuardedVoid([&] {
    // Read into a local first: a null out still moves the archive past the value, which keeps the
    // following reads in step, and a read that throws leaves the module's variable untouched.
    T value{};
    Archive(a) >> value;
    if (out) *out = value;
  });
}
// The table names T explicitly, so that a value is written through the archive operator for the
// same type that ReadValue uses. Changing the type on one side only would put saved data out of
// step.
template <class T>
void WriteValue(PKLPIArchiveObject* a, T value) {
  GuardedVoid([&] { Archive(a) << value; });
}

const PKLPIArchiveSuite kArchiveSuite = {
    sizeof(PKLPIArchiveSuite),
    [](PKLPIArchiveObject* a, void* buffer, uint32_t count) { GuardedVoid([&] { Archive(a).Read(buffer, count); }); },
    [](PKLPIArchiveObject* a, uint8_t* v) { ReadValue<unsigned char>(a, v); },
    [](PKLPIArchiveObject* a, uint16_t* v) { ReadValue<unsigned short>(a, v); },
    [](PKLPIArchiveObject* a, uint32_t* v) { ReadValue<unsigned int>(a, v); },
    [](PKLPIArchiveObject* a, float* v) { ReadValue<float>(a, v); },
    [](PKLPIArchiveObject* a, double* v) { ReadValue<double>(a, v); },
    [](PKLPIArchiveObject* a, int16_t* v) { ReadValue<short>(a, v); },
    [](PKLPIArchiveObject* a, int32_t* v) { ReadValue<int>(a, v); },
    [](PKLPIArchiveObject* a, char* buffer, int32_t size) {
      GuardedVoid([&] {
        KxString text;
        Archive(a) >> text;
        // Tested after the read, so that a module can skip a stored string by passing no buffer.
        if (!buffer || size <= 0) return;
        const size_t length = std::strlen(text.GetStr());
        // A text of 4 characters needs 5 bytes: with size 5 the terminator is copied too, with
        // size 4 only the characters are, and the module has to end the string itself.
        std::memcpy(buffer, text.GetStr(), std::min<size_t>(length + 1, size_t(size)));
      });
    },
    [](PKLPIArchiveObject* a, const void* buffer, uint32_t count) {
      GuardedVoid([&] { Archive(a).Write(buffer, count); });
    },
    [](PKLPIArchiveObject* a, uint8_t v) { WriteValue<unsigned char>(a, v); },
    [](PKLPIArchiveObject* a, uint16_t v) { WriteValue<unsigned short>(a, v); },
    [](PKLPIArchiveObject* a, uint32_t v) { WriteValue<unsigned int>(a, v); },
    [](PKLPIArchiveObject* a, float v) { WriteValue<float>(a, v); },
    [](PKLPIArchiveObject* a, double v) { WriteValue<double>(a, v); },
    [](PKLPIArchiveObject* a, int16_t v) { WriteValue<short>(a, v); },
    [](PKLPIArchiveObject* a, int32_t v) { WriteValue<int>(a, v); },
    [](PKLPIArchiveObject* a, const char* text) { GuardedVoid([&] { Archive(a) << (text ? text : ""); }); },
    [](PKLPIArchiveObject* a) { GuardedVoid([&] { Archive(a).DoFlush(); }); },
    [](PKLPIArchiveObject* a, int32_t offset, uint32_t origin) -> uint32_t {
      // 0 is also a valid position, so the module cannot tell a failed seek by the answer; the
      // failure reaches the host through Call.
      return Guarded<uint32_t>(0, [&] { return Archive(a).Seek(offset, origin); });
    },
    [](PKLPIArchiveObject* a) -> uint32_t { return Guarded<uint32_t>(0, [&] { return Archive(a).GetPosition(); }); },
    [](PKLPIArchiveObject* a) -> uint32_t { return Guarded<uint32_t>(0, [&] { return Archive(a).GetLength(); }); },
    [](PKLPIArchiveObject* a) -> int32_t { return Guarded<int32_t>(0, [&] { return Archive(a).IsLoading() ? 1 : 0; }); },
    [](PKLPIArchiveObject* a) -> int32_t { return Guarded<int32_t>(0, [&] { return Archive(a).IsSaving() ? 1 : 0; }); },
    [](PKLPIArchiveObject* a) { GuardedVoid([&] { Archive(a).BeginSection(); }); },
    [](PKLPIArchiveObject* a) { GuardedVoid([&] { Archive(a).EndSection(); }); },
    [](PKLPIArchiveObject* a) { GuardedVoid([&] { Archive(a).SeekSection(); }); },
    [](PKLPIArchiveObject* a) -> uint32_t { return Guarded<uint32_t>(0, [&] { return Archive(a).GetSectionSize(); }); },
    [](PKLPIArchiveObject* a) -> uint32_t {
      return Guarded<uint32_t>(0, [&] { return Archive(a).GetRemainingSectionSize(); });
    },
};

// ---- Memory handle suite ----
// Allocation failures are answers, never exceptions: 0 and the utility library's last
// error in the error record.
int32_t AllocAnswer(PKLPIHandleObject* h, uint32_t size, bool re) noexcept {
  KxHandle* handle = Handle(h);
  if (!handle) return 0;
  try {
    // A resize of an empty handle becomes a first allocation, so a module may use the resizing
    // entry without asking whether there is a block yet.
    if (re && !handle->IsEmpty())
      handle->ReAlloc(size);
    else
      handle->Alloc(size);
    return 1;
  } catch (...) {
    // The failure goes to the error record and not to NoteFailure, so Call does not throw for it
    // and the module decides how to go on. When the library recorded no error, 8 is stored, so
    // that the record does not carry a code of 0.
    const int code = qzGetLastError();
    pkFilterSetErrorCode(code ? code : 8);
    return 0;
  }
}

// A missing handle is treated like an empty one: it holds nothing, its size is 0, and locking it
// gives null.
const PKLPIHandleSuite kHandleSuite = {
    sizeof(PKLPIHandleSuite),
    [](PKLPIHandleObject* h) -> int32_t { return Handle(h) && !Handle(h)->IsEmpty() ? 1 : 0; },
    [](PKLPIHandleObject* h, uint32_t size) { return AllocAnswer(h, size, false); },
    [](PKLPIHandleObject* h, uint32_t size) { return AllocAnswer(h, size, true); },
    [](PKLPIHandleObject* h) -> void* { return Guarded<void*>(nullptr, [&] { return Handle(h) ? Handle(h)->Lock() : nullptr; }); },
    [](PKLPIHandleObject* h) { GuardedVoid([&] { if (Handle(h)) Handle(h)->Unlock(); }); },
    [](PKLPIHandleObject* h) -> uint32_t { return Handle(h) ? Handle(h)->GetSize() : 0; },
    [](PKLPIHandleObject* h) { GuardedVoid([&] { if (Handle(h)) Handle(h)->Free(); }); },
};

// The main program's file name cut at its first ".".
KxString ProgramCaption() {
  char path[1024] = {};
  ::GetModuleFileNameA(nullptr, path, sizeof path);
  std::string name(path);
  // The folder goes before the dot is looked for, since a folder name may have a dot too.
  // "/opt/app.d/draw.bin.1" becomes "draw.bin.1" and then "draw"; cutting first would leave
  // "/opt/app".
  const size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t dot = name.find('.');
  if (dot != std::string::npos) name.erase(dot);
  return KxString(name.c_str());
}

}  // namespace

// ---- Error record ----

FilterErrorState& pkFilterErrorState() {
  // state tells what the record holds: 0 nothing, 1 a code, 2 a message with its kind. The record
  // outlives the call that set it and stays until it is shown or overwritten.
  static FilterErrorState state;
  return state;
}

int32_t pkFilterHasError() { return pkFilterErrorState().state != 0 ? 1 : 0; }

// The text and kind of an earlier message stay in the record, but state 1 makes the display use
// the code. The latest setter decides what is shown.
void pkFilterSetErrorCode(int32_t code) {
  pkFilterErrorState().code = code;
  pkFilterErrorState().state = 1;
}

void pkFilterSetErrorMessage(const char* text, int32_t kind) {
  FilterErrorState& e = pkFilterErrorState();
  // A null text is kept as an empty message, and the record still counts as an error because state
  // becomes 2.
  e.text = text ? text : "";
  e.state = 2;
  e.kind = kind;
}

void pkFilterShowError(HWND owner) {
  FilterErrorState& e = pkFilterErrorState();
  // With nothing pending no box appears, so this can be called after a filter without asking
  // pkFilterHasError first.
  if (e.state == 0) return;
  if (e.state == 1) {
    KxAlert alert;
    alert.SetAlertID(KXALERT_FROM_CODE, e.code);
    alert.doAlert(owner);
  } else {
    UINT icon = 0;
    switch (e.kind) {
      case 0: icon = MB_ICONERROR; break;
      case 1: icon = MB_ICONWARNING; break;
      case 2: icon = MB_ICONINFORMATION; break;
      default: return;  // stays pending
    }
    // Alerts are shown through the window layer's sink, which keeps the rest of the
    // interface inert while the box is up and gives a box without owner the main window.
    KxAlertSink sink = KxAlert::SetAlertSink(nullptr);
    // The call above took the sink out in order to learn it; it is put back at once, before the
    // caption is built or the box is shown.
    KxAlert::SetAlertSink(sink);
    const KxString caption = ProgramCaption();
    // The text is copied and the record cleared before the sink runs. The box then no longer
    // depends on the record, and an error set while it is up stays pending instead of being wiped
    // afterwards.
    const KxString text = e.text;
    e = FilterErrorState();
    sink(owner ? owner : kxwGetMainWnd(), text.GetStr(), caption.GetStr(), MB_OK | icon);
    return;
  }
  e = FilterErrorState();
}

// These three let exceptions through to a host caller; the progress suite wraps them in guards for
// the modules.
int32_t ProgressBarCreate(int32_t maximum, const char* text) { return TheProgressBar().Create(maximum, text); }
void ProgressBarStep() { TheProgressBar().Step(); }
void ProgressBarDestroy() { TheProgressBar().Destroy(); }

// ---- The block ----

PKFilterPlugInBlock::PKFilterPlugInBlock()
    : m_appSuite(kAppSuite),
      m_progressSuite(kProgressSuite),
      m_abortSuite(kAbortSuite),
      m_imageAllocSuite(kImageAllocSuite),
      m_imageSuite(kImageSuite),
      m_pageSuite(kPageSuite),
      m_layerSuite(kLayerSuite),
      m_errorSuite(kErrorSuite),
      m_archiveSuite(kArchiveSuite),
      m_handleSuite(kHandleSuite) {
  // Zeroed before the sizes and tables are filled in, so page, layer, archive and settings are
  // null until their setters run. The tables handed out are this block's own copies, and m_param
  // points into the block itself, so the block must stay at its address while a module may use it.
  std::memset(&m_info, 0, sizeof m_info);
  m_info.size = sizeof(PKLPIInfo);
  std::memset(&m_param, 0, sizeof m_param);
  m_param.size = sizeof(PKLPIParam);
  m_param.info = &m_info;
  m_param.appSuite = &m_appSuite;
  m_param.progressSuite = &m_progressSuite;
  m_param.abortSuite = &m_abortSuite;
  m_param.imageAllocSuite = &m_imageAllocSuite;
  m_param.imageSuite = &m_imageSuite;
  m_param.pageSuite = &m_pageSuite;
  m_param.layerSuite = &m_layerSuite;
  m_param.errorSuite = &m_errorSuite;
  m_param.archiveSuite = &m_archiveSuite;
  m_param.handleSuite = &m_handleSuite;
}

// The archive and the settings handle are not released here: the block only holds pointers to
// them, and they stay the caller's.
PKFilterPlugInBlock::~PKFilterPlugInBlock() {
  // The layer object first: it may hold an image of a layer of the page.
  m_layerObject.reset();
  m_pageObject.reset();
  // An icon the module handed over and nobody took is freed with the block.
  if (m_info.icon) ::DeleteObject(m_info.icon);
}

// The old object and its pointer go first, so the module can never be given a pointer to a deleted
// page object, even if making the new one throws. A layer set earlier stays in place, so a caller
// who switches pages has to call SetLayer as well.
void PKFilterPlugInBlock::SetPage(PKTOOL::PKPageDocument* page) {
  m_pageObject.reset();
  m_param.page = nullptr;
  if (!page) return;
  m_pageObject = std::make_unique<PKPageForPlugIn>(page);
  // The inner cast moves to the interface that Page() casts back to; hiding the concrete type
  // directly would give a wrong address if the interface were not at its start.
  m_param.page = reinterpret_cast<PKLPIPageObject*>(static_cast<IPKPageForPlugIn*>(m_pageObject.get()));
}

// The page is taken as an argument and not from SetPage, so the two setters do not depend on each
// other's order; the caller sees to it that both name the same page.
void PKFilterPlugInBlock::SetLayer(PKTOOL::PKPageDocument* page, PKTOOL::PKLayer* layer) {
  m_layerObject.reset();
  m_param.layer = nullptr;
  if (!layer) return;
  m_layerObject = std::make_unique<PKLayerForPlugIn>(page, layer);
  m_param.layer = Out(static_cast<IPKLayerForPlugIn*>(m_layerObject.get()));
}

// Only the pointer is kept, so the archive has to live through the calls that use it. Null takes
// it away again, after which the archive entries fail.
void PKFilterPlugInBlock::SetArchive(KxArchive* archive) {
  m_param.archive = reinterpret_cast<PKLPIArchiveObject*>(archive);
}

// The module works on the caller's own handle through the handle suite, so after a call the handle
// may hold a block of another size, or none.
void PKFilterPlugInBlock::SetSettings(KxHandle* settings) {
  m_param.settings = reinterpret_cast<PKLPIHandleObject*>(settings);
}

void PKFilterPlugInBlock::NoteFailure(std::exception_ptr failure) {
  // The first failure is kept, since later ones in the same call may only follow from it. With no
  // call running the failure is dropped.
  if (g_callBlock && !g_callBlock->m_failure) g_callBlock->m_failure = failure;
}

int32_t PKFilterPlugInBlock::Call(PKLPIEntryPoint entry, int32_t selector) {
  if (!entry) return kPKLPIFailed;
  // A failure left from an earlier call must not be reported for this one.
  m_failure = nullptr;
  // Calls can nest when a module's request leads the host to call another block. If A is running
  // and B is called, B remembers A here, and once B is done failures are noted on A again.
  m_outer = g_callBlock;
  g_callBlock = this;
  int32_t answer = kPKLPIFailed;
  bool escaped = false;
  try {
    answer = entry(selector, &m_param);
  } catch (...) {
    escaped = true;
  }
  // Put back before anything below can throw, or later failures would be noted on a block whose
  // call is over.
  g_callBlock = m_outer;
  m_outer = nullptr;
  // A noted failure outranks the module's answer: a module that ignored a fallback and answered
  // success still ends in an exception here. It also outranks an exception that escaped the
  // module.
  if (m_failure) {
    // Moved to a local so that the block is already clear of it when the exception leaves.
    std::exception_ptr failure = m_failure;
    m_failure = nullptr;
    std::rethrow_exception(failure);
  }
  if (escaped) {
    // The module broke the contract; its call failed and the user is told so.
    pkFilterSetErrorCode(kPKLPIFailed);
    return kPKLPIFailed;
  }
  return answer;
}
