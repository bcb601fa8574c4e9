#include "PKWFrameworkModule.h"

#include "win32/resources.h"

HMODULE pkFrameworkModule() {
  static HMODULE module = pkModuleFromAddress(reinterpret_cast<const void*>(&pkFrameworkModule));
  return module;
}

KxString pkFrameworkString(UINT id) {
  KxString s;
  if (s.LoadStringA(id, 0, pkFrameworkModule()) <= 0) s.Empty();
  return s;
}
