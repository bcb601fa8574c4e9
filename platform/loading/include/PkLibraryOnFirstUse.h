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

 // A table of the library's functions, loaded on the first call for the
  // process: takeAll(library, table) takes each into the table and answers
  // whether all were there. Null when the library or one function is missing.
  template <class Table, class TakeAll>
  static const Table* LoadTable(const char* soname, const char* area, const char* consequence, TakeAll takeAll) {
    static const Table* const loaded = [&]() -> const Table* {
      const PkLibraryOnFirstUse library(soname, area, consequence);
      static Table table;
      return library.Opened() && takeAll(library, table) ? &table : nullptr;
    }();
    return loaded;
  }

 private:
  const char* m_soname;
  const char* m_area;
  const char* m_consequence;
  void* m_library;
};

// For a table whose functions are one list macro, X(name) for each: a member
// pointer named like each function, and the takeAll of LoadTable as
// `true LIST(PK_LIBRARY_TAKE)` over parameters named library and table.
#define PK_LIBRARY_POINTER(name) decltype(&::name) name = nullptr;
#define PK_LIBRARY_TAKE(name) &&library.Take(#name, table.name)
