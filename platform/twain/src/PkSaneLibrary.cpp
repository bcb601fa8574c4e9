#include "PkSaneLibrary.h"

#include "PkLibraryOnFirstUse.h"

#include <mutex>

namespace {

const PkSaneLibrary* Load() {
  // The soname of the library the build found. Kept loaded: backends it opened
  // may still run threads of their own.
  const PkLibraryOnFirstUse lib(PK_SANE_SONAME, "Scanner", "no scanner can be used");
  if (!lib.Opened()) return nullptr;
  static PkSaneLibrary s;
  const bool all = lib.Take("sane_init", s.init) &&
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

bool PkSaneLibrary::Start() {
  static std::mutex lock;
  static bool started = false;
  const std::lock_guard<std::mutex> hold(lock);
  if (!started) {
    // A start that failed is tried again the next time.
    const PkSaneLibrary* sane = Get();
    SANE_Int version = 0;
    started = sane && sane->init(&version, nullptr) == SANE_STATUS_GOOD;
  }
  return started;
}
