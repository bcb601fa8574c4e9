// The registry file of the user: read through key and value look-ups (every
// look-up parses the whole file), then a value is set, which writes every
// key and value read back to the file.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "win32/registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool configured = [] {
    setenv("XDG_CONFIG_HOME", pkfuzz::Scratch().c_str(), 1);
    return true;
  }();
  (void)configured;
  pkfuzz::ClearScratch();
  mkdir((pkfuzz::Scratch() + "/pkmax").c_str(), 0700);
  pkfuzz::WriteFile(pkfuzz::Scratch() + "/pkmax/registry", data, size);
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Fuzz", 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
    for (const char* name : {"", "Text", "Number", "Bytes"}) {
      BYTE bytes[64];
      DWORD type = 0, count = sizeof bytes;
      RegQueryValueExA(key, name, nullptr, &type, bytes, &count);
    }
    RegCloseKey(key);
  }
  DWORD disposition = 0;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Fuzz\\Written", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      &disposition) == ERROR_SUCCESS) {
    const DWORD one = 1;
    RegSetValueExA(key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegCloseKey(key);
  }
  return 0;
}

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

using pkfuzz::Seed;

// The registry file, written by the registry itself under a private
// configuration folder.
void RegistrySeeds() {
  const std::string config = pkfuzz::Scratch() + "/registry-seed";
  mkdir(config.c_str(), 0700);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Fuzz", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    std::exit(1);
  const char text[] = "a value\twith\nbytes";
  const DWORD number = 0x12345678;
  const BYTE bytes[] = {0, 1, 2, 0xFF, '\n', ' '};
  RegSetValueExA(key, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
  RegSetValueExA(key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
  RegSetValueExA(key, "Bytes", 0, REG_BINARY, bytes, sizeof bytes);
  RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("default"), 8);
  RegCloseKey(key);
  Seed("fuzz_registry", "registry", pkfuzz::ReadFile(config + "/pkmax/registry"));
  unsetenv("XDG_CONFIG_HOME");
}

}  // namespace

PK_FUZZ_SEEDS(RegistrySeeds)
