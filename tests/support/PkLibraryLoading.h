// For tests of the libraries the program loads on first use (dlopen): which
// shared objects this process has mapped, an environment variable set for a
// scope (a fresh copy of the test program started in it sees it), and the
// stand-ins: libraries with those libraries' sonames but none of their
// functions, each in a folder of its own (tests/CMakeLists.txt builds them).
#pragma once

#include <link.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace pktest {

// The path of the mapped object whose file name starts with `stem`
// ("libjpeg.so"); empty when none is mapped.
inline std::string LoadedLibrary(const std::string& stem) {
  struct Search {
    const std::string& stem;
    std::string found;
  } search{stem, {}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) -> int {
        auto* s = static_cast<Search*>(data);
        const std::string path = info->dlpi_name ? info->dlpi_name : "";
        const size_t slash = path.rfind('/');
        if (path.compare(slash == std::string::npos ? 0 : slash + 1, s->stem.size(), s->stem) != 0) return 0;
        s->found = path;
        return 1;
      },
      &search);
  return search.found;
}

inline std::string StandInFolder() { return PK_BINARY_DIR "/test_modules/stand-ins"; }

// Sets `name` for the scope and puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = getenv(name)) m_old = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (m_old) setenv(m_name, m_old->c_str(), 1);
    else unsetenv(m_name);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

// The search path with the stand-in of one library first (`stem` as in
// LoadedLibrary: "libz.so"): a process started with it finds that stand-in
// where it would have found the real library, and every other library as
// before.
inline std::string StandInFirst(const std::string& stem) {
  const char* rest = getenv("LD_LIBRARY_PATH");
  return StandInFolder() + "/" + stem + (rest && *rest ? std::string(":") + rest : std::string());
}

}  // namespace pktest
