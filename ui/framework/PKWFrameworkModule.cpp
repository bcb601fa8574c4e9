/*
 * Finds the framework's resource module once, keeps it in a function-local static and loads
 * strings from it.
 */
#include "PKWFrameworkModule.h"

#include "win32/resources.h"

PK_DECLARE_RESOURCES(pkFramework);

HMODULE pkFrameworkModule() {
  static HMODULE module = pkResourceModule(pk_resources_pkFramework());
  return module;
}

KxString pkFrameworkString(UINT id) {
  KxString s;
  if (s.LoadStringA(id, 0, pkFrameworkModule()) <= 0) s.Empty();
  return s;
}
