/*
 * Loads one format plug-in, asks who it is, and runs its import and export slots on behalf of the
 * host. Calls into the plug-in's object go through a guard that turns exceptions into result
 * codes, and the host side turns non-zero codes back into its own exceptions. Reads, Import and
 * Export load the module when needed and leave it loaded or unloaded as they found it, since
 * loading is not counted. Import and Export share one pattern: fill a parameter block, attach an
 * accessor and a layer to the image, then call the begin, prepare, transfer and end slots in that
 * order.
 */
#include "PKFPIModule.h"

#include <cstring>
#include <new>
#include <string>

#include "IKxAbortImplT.h"
#include "IKxProgressBarImplT.h"
#include "IKxVOffscreenImplT.h"
#include "IPKAppImpl.h"
#include "IPKLayerImplT.h"
#include "KxException.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKFPIResult.h"
#include "kxCommitTempFile.h"
#include "kxPictureLimit.h"
#include "kxThrowError.h"
#include "win32/codepage.h"

namespace {

constexpr double kDefaultResolution = 96.0;
// The identity slots write into 64-byte buffers; the host gives more room than that and
// keeps 64 bytes, so a plug-in that writes past the end cannot reach beyond the buffer.
constexpr int kIdentityBytes = 64;
constexpr int kIdentityRoom = 1024;

// One slot call with everything the plug-in might let escape caught.
template <class Call>
int32_t Guarded(Call&& call) noexcept {
  // A host exception that passes through the plug-in also ends here, so its original code is lost
  // and the caller sees only the general failure code.
  try {
    return call();
  } catch (...) {
    return kPKFPIPlugInFailed;
  }
}

void ThrowResult(int32_t code) {
  if (code != 0) kxThrowError(code, KXALERT_FROM_CODE);
}

// Import and Export report these codes as a quiet null or 0 instead of an exception.
bool IsCancel(int code) { return code == 0 || code == kPKFPICancelled; }

}  // namespace

PKFPIModule::PKFPIModule(const KxFilePath& path) : PKPlugInModuleT<IPKFPIObject>(path) {}

PKFPIModule::~PKFPIModule() { Unload(); }

// Returns the object already loaded, or opens the library, creates an object and initializes it.
// The object is stored only after Initialize answers 0, so Unload never calls Terminate on one
// that failed to start.
IPKFPIObject* PKFPIModule::Load() {
  if (m_object) return m_object;
  if (!m_library) m_library = pkOpenPlugInLibrary(m_path);
  if (!m_library) return nullptr;
  auto create = reinterpret_cast<PKFPICreateInstanceProc>(pkFindPlugInSymbol(m_library, PKFPI_CREATE_INSTANCE_NAME));
  IPKFPIObject* object = nullptr;
  if (create) {
    try {
      object = create();
    } catch (...) {
      object = nullptr;
    }
  }
  if (object && Guarded([&] { return object->Initialize(); }) == 0) {
    m_object = object;
    return m_object;
  }
  // The object must go before the library closes, because its destructor is code inside that
  // library.
  if (object) Guarded([&] {
      delete object;
      return 0;
    });
  pkClosePlugInLibrary(m_library);
  m_library = nullptr;
  return nullptr;
}

// Tears down in the order Terminate, delete, close. The pointer is cleared first, so the module
// already counts as unloaded while the plug-in runs its shutdown. One call unloads however often
// Load was called, and false also comes back when nothing was loaded.
bool PKFPIModule::Unload() {
  if (!m_object && !m_library) return false;
  if (m_object) {
    IPKFPIObject* object = m_object;
    m_object = nullptr;
    Guarded([&] { return object->Terminate(); });
    Guarded([&] {
      delete object;
      return 0;
    });
  }
  const int freed = pkClosePlugInLibrary(m_library);
  m_library = nullptr;
  return freed != 0;
}

void PKFPIModule::ClearIdentity() {
  m_capabilities = 0;
  m_formatName.Empty();
  m_extensions.clear();
  m_typeCodeCount = 0;
}

// Fills the stored identity and unloads the module again, even if it was loaded before the call,
// so object pointers obtained earlier are dead afterwards. The texts are copied out of the buffer,
// so they stay usable without the library. If loading fails, the previous identity is kept; if a
// slot fails, it is cleared.
bool PKFPIModule::QueryInfo() {
  IPKFPIObject* object = Load();
  if (!object) return false;
  ClearIdentity();
  int32_t result = Guarded([&] {
    int32_t r = object->GetCapabilities(&m_capabilities);
    if (r) return r;
    char buffer[kIdentityRoom] = {};
    if ((r = object->GetFormatName(buffer))) return r;
    buffer[kIdentityBytes - 1] = 0;
    m_formatName = buffer;
    // Cleared again so that a plug-in which writes no extensions does not have its format name
    // read as one.
    std::memset(buffer, 0, sizeof buffer);
    if ((r = object->GetExtensions(buffer))) return r;
    buffer[kIdentityBytes - 1] = 0;
    // Splits at semicolons and skips empty pieces: "TIF;;JPG" gives TIF, then a piece of length 0
    // that only moves past its semicolon, then JPG.
    for (const char* piece = buffer; *piece;) {
      const char* end = std::strchr(piece, ';');
      const size_t length = end ? static_cast<size_t>(end - piece) : std::strlen(piece);
      if (length) m_extensions.emplace_back(std::string(piece, length).c_str());
      piece += length + (end ? 1 : 0);
    }
    int32_t count = 0;
    if ((r = object->GetFileTypeCount(&count))) return r;
    if (count < 0) count = 0;
    // The plug-in's count is held to the size of the code array before the loop writes into it.
    if (count > kMaxTypeCodes) count = kMaxTypeCodes;
    for (int i = 0; i < count; ++i) {
      int32_t code = 0;
      if ((r = object->GetFileTypeCode(&code, i))) return r;
      m_typeCodes[i] = static_cast<uint32_t>(code);
    }
    m_typeCodeCount = count;
    return 0;
  });
  // A plug-in without a name or without capabilities could be neither listed nor selected by a
  // mask, so it counts as failed.
  if (result == 0 && (m_formatName.IsEmpty() || m_capabilities == 0)) result = kPKFPIPlugInFailed;
  Unload();
  if (result != 0) {
    ClearIdentity();
    return false;
  }
  return true;
}

// Needs a loaded module, as the object pointer is used without a test.
int32_t PKFPIModule::Call(int32_t (IPKFPIObject::*slot)(PKFPIParam*), PKFPIParam* p) {
  return Guarded([&] { return (m_object->*slot)(p); });
}

void PKFPIModule::CallOrThrow(int32_t (IPKFPIObject::*slot)(PKFPIParam*), PKFPIParam* p) {
  ThrowResult(Call(slot, p));
}

// Asks only for the header information, with no layer attached and no import begun, so no image is
// made. A module that cannot be loaded simply does not read the file.
bool PKFPIModule::Reads(const KxFilePath& path) {
  if (!Can(kPKFPICanImport)) return false;
  IPKAppImpl app;
  IKxProgressBarImplT<IKxProgressBar> progress;
  IKxAbortImplT<IKxAbort> abort;
  PKFPIParam p{};
  p.size = sizeof(PKFPIParam);
  p.app = &app;
  p.progress = &progress;
  p.abort = &abort;
  p.path = path.GetPathString().GetStr();
  const bool wasLoaded = m_object != nullptr;
  if (!wasLoaded && !Load()) return false;
  const int32_t answer = Call(&IPKFPIObject::ImportGetInfo, &p);
  if (!wasLoaded) Unload();
  // A header this module reads whose announced size is beyond the limit is still its
  // file: the import then refuses it as too large instead of as of no known format.
  if (answer == int32_t(KXERR_PICTURE_TOO_LARGE)) return true;
  return answer == 0 && p.width > 0 && p.height > 0;
}

// Returns a new image that the caller must delete, or null when the user cancelled; other failures
// are thrown. A depth of 0 gives 1 bit for 1-bit files and 24 for the rest, -1 follows the file,
// and other values are taken as they are. A maxPixels of 0 sets no limit of its own.
KxVOffscreen* PKFPIModule::Import(const KxFilePath& path, int depth, uint64_t maxPixels) {
  IPKAppImpl app;
  IKxProgressBarImplT<IKxProgressBar> progress;
  IKxAbortImplT<IKxAbort> abort;
  PKFPIParam p{};
  p.size = sizeof(PKFPIParam);
  p.app = &app;
  p.progress = &progress;
  p.abort = &abort;
  p.path = path.GetPathString().GetStr();

  const bool wasLoaded = m_object != nullptr;
  if (!wasLoaded && !Load()) kxThrowError(kPKFPINoPlugIn, KXALERT_FROM_CODE);
  KxVOffscreen* image = nullptr;
  try {
    CallOrThrow(&IPKFPIObject::ImportGetInfo, &p);
    if (p.width <= 0 || p.height <= 0) kxThrowError(kPKFPIFormatNotSupported, KXALERT_FROM_CODE);
    // Widened before multiplying: 70000 by 70000 is 4,900,000,000, which does not fit in 32 bits.
    if (maxPixels && uint64_t(p.width) * uint64_t(p.height) > maxPixels)
      kxThrowError(kPKFPIFormatNotSupported, KXALERT_FROM_CODE);
    int imageDepth = depth;
    if (depth == 0) imageDepth = p.depth == 1 ? 1 : 24;
    else if (depth == -1) imageDepth = p.depth;
    // The size the file announces decides before the image is made or a pixel read.
    kxCheckPictureSize(p.width, p.height, imageDepth > 0 && imageDepth <= 32 ? unsigned(imageDepth) : 32u);
    image = KxVOffscreen::CreateOffscreen(imageDepth);
    // A depth the image store has no class for (a 4-bit palette file) comes in as colour.
    if (!image && depth == -1) image = KxVOffscreen::CreateOffscreen(24);
    if (!image) kxThrowError(kPKFPIFormatNotSupported, KXALERT_FROM_CODE);
    image->Create(kxGetVirtualMemory(), p.width, p.height,
                  p.fileResolution > 0 ? p.fileResolution : kDefaultResolution);
    {
      // The inner scope ends the accessor and layer before the image is returned or, after an
      // exception, deleted by the handlers below. The accessor is only attached, so the image
      // outlives it.
      IKxVOffscreenImplT<IKxOffscreen> accessor(image);
      IPKLayerImplT<IKxLayer> layer;
      layer.SetImage(&accessor);
      p.layer = &layer;
      CallOrThrow(&IPKFPIObject::ImportBegin, &p);
      CallOrThrow(&IPKFPIObject::ImportPrepare, &p);
      CallOrThrow(&IPKFPIObject::ImportRead, &p);
      CallOrThrow(&IPKFPIObject::ImportEnd, &p);
      p.layer = nullptr;
    }
  } catch (const KxException& e) {
    KxVOffscreen::DeleteOffscreen(image);
    // Unloading comes before the rethrow because nothing after the rethrow would run.
    if (!wasLoaded) Unload();
    if (IsCancel(e.GetErrorCode())) return nullptr;
    kxRethrowNamingFile(e, path);
  } catch (...) {
    KxVOffscreen::DeleteOffscreen(image);
    if (!wasLoaded) Unload();
    throw;
  }
  if (!wasLoaded) Unload();
  return image;
}

// Returns 1 when written and 0 when cancelled; other failures are thrown. The image stays the
// caller's. A resolution of 0 or less falls back to the image's own.
int PKFPIModule::Export(KxVOffscreen* image, const KxFilePath& path, double resolution, int composite) {
  IPKAppImpl app;
  IKxProgressBarImplT<IKxProgressBar> progress;
  IKxAbortImplT<IKxAbort> abort;
  PKFPIParam p{};
  p.size = sizeof(PKFPIParam);
  p.width = image->GetWidth();
  p.height = image->GetHeight();
  p.depth = image->GetBitCount();
  p.path = path.GetPathString().GetStr();
  p.resolution = resolution > 0 ? resolution : image->GetResolution();
  // A composite is announced with no layers of its own, yet its pixels still travel through the
  // single layer object below.
  p.layerCount = composite ? 0 : 1;
  p.composite = composite;
  p.app = &app;
  p.progress = &progress;
  p.abort = &abort;

  // The composite image is named as a page's background layer.
  KxString name(pkUtf8ToAnsi("背景").c_str());
  if (!composite) {
    KxString extension;
    // A plain export names its layer after the file, without the extension.
    path.GetNameAndExtension(name, extension);
  }
  IKxVOffscreenImplT<IKxOffscreen> accessor(image);
  const RECT rect{0, 0, p.width, p.height};
  IPKLayerImplT<IKxLayer> layer(&accessor, rect, name.GetStr(), 255);
  p.layer = &layer;

  const bool wasLoaded = m_object != nullptr;
  if (!wasLoaded && !Load()) kxThrowError(kPKFPINoPlugIn, KXALERT_FROM_CODE);
  try {
    // A failing slot skips the remaining ones, ExportEnd included, and goes straight to the
    // handlers.
    CallOrThrow(&IPKFPIObject::ExportBegin, &p);
    CallOrThrow(&IPKFPIObject::ExportPrepare, &p);
    CallOrThrow(&IPKFPIObject::ExportWrite, &p);
    CallOrThrow(&IPKFPIObject::ExportEnd, &p);
  } catch (const KxException& e) {
    if (!wasLoaded) Unload();
    if (IsCancel(e.GetErrorCode())) return 0;
    // Only the code comes back from the module: the message names the file.
    kxRethrowNamingFile(e, path);
  } catch (...) {
    if (!wasLoaded) Unload();
    throw;
  }
  if (!wasLoaded) Unload();
  return 1;
}
