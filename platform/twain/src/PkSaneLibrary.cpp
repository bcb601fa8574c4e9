#include "PkSaneLibrary.h"

#include "PkLibraryOnFirstUse.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

const PkSaneLibrary* Load() {
  // The soname of the library the build found. Kept loaded: backends it opened
  // may still run threads of their own.
  const PkLibraryOnFirstUse lib(PK_SANE_SONAME, "Scanner", "no scanner can be used");
  if (!lib.Opened()) return nullptr;
  static PkSaneLibrary s;
  const bool all = lib.Take("sane_init", s.init) && lib.Take("sane_exit", s.exit) &&
                   lib.Take("sane_get_devices", s.getDevices) && lib.Take("sane_open", s.open) &&
                   lib.Take("sane_close", s.close) && lib.Take("sane_cancel", s.cancel) &&
                   lib.Take("sane_get_option_descriptor", s.getOptionDescriptor) &&
                   lib.Take("sane_control_option", s.controlOption) &&
                   lib.Take("sane_get_parameters", s.getParameters) && lib.Take("sane_start", s.start) &&
                   lib.Take("sane_read", s.read);
  return all ? &s : nullptr;
}

}  // namespace

const PkSaneLibrary* PkSaneLibrary::Get() {
  static const PkSaneLibrary* loaded = Load();
  return loaded;
}

void PkSaneLibrary::KeepBackendsLoaded() {
  // The backends are the loaded modules named libsane-<name> in a folder
  // named sane (the library's backend folder).
  std::vector<std::string> backends;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        const char* path = info->dlpi_name;
        const char* base = path ? strrchr(path, '/') : nullptr;
        if (base && strncmp(base, "/libsane-", 9) == 0 && base - path >= 5 && strncmp(base - 5, "/sane", 5) == 0)
          static_cast<std::vector<std::string>*>(out)->push_back(path);
        return 0;
      },
      &backends);
  static std::mutex lock;
  static std::set<std::string> kept;
  const std::lock_guard<std::mutex> hold(lock);
  for (const std::string& path : backends) {
    if (kept.count(path)) continue;
    // Already loaded: this only marks the module as never to be unloaded.
    if (void* h = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) {
      dlclose(h);
      kept.insert(path);
    }
  }
}
