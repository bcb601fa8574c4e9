// A shared library most sessions never use (JPEG images, scanning, vertical
// text, the program's own cursors, keys typed without an input method): opened
// by its soname when first used and kept for the process, its functions taken
// by name. What is missing is said on stderr as "<area>: <what>; <consequence>",
// for example "JPEG: libjpeg.so.62 lacks jpeg_std_error; images cannot be read
// or written".
#pragma once

#include <dlfcn.h>

#include <cstdio>

class PkLibraryOnFirstUse {
 public:
  PkLibraryOnFirstUse(const char* soname, const char* area, const char* consequence)
      : m_soname(soname), m_area(area), m_consequence(consequence),
        m_library(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {  // never closed: the pointers stay valid
    if (!m_library) fprintf(stderr, "%s: %s; %s\n", m_area, dlerror(), m_consequence);
  }

  bool Opened() const { return m_library != nullptr; }

  // The function `name` into `out`; false when the library lacks it. The plain
  // name finds the default version of a versioned symbol.
  template <class F>
  bool Take(const char* name, F& out) const {
    out = reinterpret_cast<F>(dlsym(m_library, name));
    if (!out) fprintf(stderr, "%s: %s lacks %s; %s\n", m_area, m_soname, name, m_consequence);
    return out != nullptr;
  }

 private:
  const char* m_soname;
  const char* m_area;
  const char* m_consequence;
  void* m_library;
};
