// One file-format plug-in as listed: its capabilities, format name, extensions and file
// type codes, read once from the module; the module itself is loaded only for the time of
// an import or an export (or of a layered export that holds it across its calls).
//
// Every call into the module is guarded: an exception that escapes a plug-in becomes
// kPKFPIPlugInFailed, as does a module that answers nonsense.
#pragma once

#include <cstdint>
#include <vector>

#include "IPKFPIObject.h"
#include "KxString.h"
#include "PKPlugInModuleT.h"

class KxVOffscreen;

class PKFPIModule : public PKPlugInModuleT<IPKFPIObject> {
 public:
  static constexpr int kMaxTypeCodes = 10;

  explicit PKFPIModule(const KxFilePath& path);
  ~PKFPIModule() override;

  // The plug-in object, loading the library when needed; null when it cannot be loaded,
  // has no CreateInstance, or its Initialize answers non-zero.
  IPKFPIObject* Load();
  // Terminates and deletes the object and frees the library; false when nothing was loaded.
  bool Unload();
  // Reads the identity from the plug-in and unloads it again; false drops the module.
  bool QueryInfo();

  // A new image (the caller's) read from the file, or null when the plug-in reported a
  // cancel. depth 0: 1 bit for a 1-bit file, else 24; -1: the file's depth (24 when the
  // image store has no class for it); other values as given. Failures throw KxException
  // with the plug-in's code and alert id -1, naming the file. An image whose announced
  // size needs more than kxMaxPictureBytes (kxPictureLimit.h) is refused
  // (KXERR_PICTURE_TOO_LARGE) before it is made or read; maxPixels (0: none) refuses,
  // as not supported, a file whose image is larger.
  KxVOffscreen* Import(const KxFilePath& path, int depth, uint64_t maxPixels = 0);
  // Writes the image; resolution 0 or less records the image's own. 1 when written, 0
  // when the plug-in reported a cancel; failures throw as Import (naming the file).
  int Export(KxVOffscreen* image, const KxFilePath& path, double resolution, int composite);
  // Whether the plug-in reads the file by its content: it imports and its header reader
  // takes the file as a picture of some size. Nothing is read beyond the header and
  // nothing throws; the module is loaded for the call when it is not loaded.
  bool Reads(const KxFilePath& path);

  int32_t GetCapabilities() const { return m_capabilities; }
  bool Can(int32_t mask) const { return (m_capabilities & mask) == mask; }
  const KxString& GetFormatName() const { return m_formatName; }
  int GetExtensionCount() const { return static_cast<int>(m_extensions.size()); }
  const KxString& GetExtension(int index) const { return m_extensions[static_cast<size_t>(index)]; }
  int GetFileTypeCodeCount() const { return m_typeCodeCount; }
  uint32_t GetFileTypeCode(int index) const { return m_typeCodes[index]; }
  IPKFPIObject* GetObject() const { return m_object; }

  // Calls one slot of the loaded object with the block; an exception escaping the plug-in
  // answers kPKFPIPlugInFailed. The object must be loaded.
  int32_t Call(int32_t (IPKFPIObject::*slot)(PKFPIParam*), PKFPIParam* p);
  // The same, throwing a non-zero answer as KxException (alert id -1).
  void CallOrThrow(int32_t (IPKFPIObject::*slot)(PKFPIParam*), PKFPIParam* p);

 private:
  void ClearIdentity();

  int32_t m_capabilities = 0;
  KxString m_formatName;
  std::vector<KxString> m_extensions;
  uint32_t m_typeCodes[kMaxTypeCodes] = {};
  int m_typeCodeCount = 0;
};
