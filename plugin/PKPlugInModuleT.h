// The holder of one plug-in module (a shared library in the program's PlugIn folder) and
// of the object its factory made. The library is loaded only while it is used; the
// destructor unloads it when it is still loaded.
//
// Modules are loaded with dlopen by their absolute path only (never through the library
// search path), each with its own symbols (RTLD_LOCAL), all symbols bound at load.
#pragma once

#include "KxFilePath.h"

// The loader under every plug-in holder: opens an absolute path (null for any other), looks
// up a symbol, closes. Failures are said once on stderr with the loader's reason.
void* pkOpenPlugInLibrary(const KxFilePath& path);
void* pkFindPlugInSymbol(void* library, const char* name);
int pkClosePlugInLibrary(void* library);

template <class Object>
class PKPlugInModuleT {
 public:
  explicit PKPlugInModuleT(const KxFilePath& path) : m_path(path) {}
  PKPlugInModuleT(const PKPlugInModuleT&) = delete;
  PKPlugInModuleT& operator=(const PKPlugInModuleT&) = delete;
  virtual ~PKPlugInModuleT() {
    if (m_library) pkClosePlugInLibrary(m_library);
  }

  const KxFilePath& GetPath() const { return m_path; }
  bool IsLoaded() const { return m_library != nullptr; }

 protected:
  KxFilePath m_path;
  Object* m_object = nullptr;
  void* m_library = nullptr;
};
