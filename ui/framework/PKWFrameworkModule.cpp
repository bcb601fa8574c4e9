#include "PKWFrameworkModule.h"

#include "win32/resources.h"

HMODULE pkwFrameworkModule() {
  static HMODULE module = pkModuleFromAddress(reinterpret_cast<const void*>(&pkwFrameworkModule));
  return module;
}
