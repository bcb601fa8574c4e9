#include "PkSaneLibrary.h"

#include <dlfcn.h>

namespace {

template <typename F>
bool Take(void* lib, const char* name, F& to) {
  to = reinterpret_cast<F>(dlsym(lib, name));
  return to != nullptr;
}

const PkSaneLibrary* Load() {
  static PkSaneLibrary s;
  void* lib = nullptr;
  for (const char* name : {"libsane.so.1", "libsane.so"})
    if ((lib = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
  if (!lib) return nullptr;
  // Kept loaded: backends it opened may still run threads of their own.
  const bool all = Take(lib, "sane_init", s.init) && Take(lib, "sane_exit", s.exit) &&
                   Take(lib, "sane_get_devices", s.getDevices) && Take(lib, "sane_open", s.open) &&
                   Take(lib, "sane_close", s.close) && Take(lib, "sane_cancel", s.cancel) &&
                   Take(lib, "sane_get_option_descriptor", s.getOptionDescriptor) &&
                   Take(lib, "sane_control_option", s.controlOption) &&
                   Take(lib, "sane_get_parameters", s.getParameters) && Take(lib, "sane_start", s.start) &&
                   Take(lib, "sane_read", s.read);
  return all ? &s : nullptr;
}

}  // namespace

const PkSaneLibrary* PkSaneLibrary::Get() {
  static const PkSaneLibrary* loaded = Load();
  return loaded;
}
