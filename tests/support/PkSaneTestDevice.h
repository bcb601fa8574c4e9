// SANE's own "test" backend as the scanner of a test: a private configuration
// folder (dll.conf naming only "test", and a test.conf with the options the
// test asks for) that SANE_CONFIG_DIR points at, so that no system
// configuration is read or changed. `ScanWithTool` scans the
// same device with SANE's own command-line front end, as an independent
// reference for what the program received.
#pragma once

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "PkScratchFolder.h"
#include "PkWait.h"

namespace pktest {

// One picture from the command-line front end, as rows of bytes: 1-bit rows
// with set bits black (as the tool writes them), grey or R, G, B bytes.
struct PnmImage {
  int kind = 0;  // 4 line art, 5 grey, 6 colour
  int width = 0, height = 0;
  size_t rowBytes = 0;
  std::vector<uint8_t> bits;
  // 0 black to 255 white at (x, y), from the channel `c` for colour.
  int Value(int x, int y, int c = 0) const {
    const uint8_t* row = bits.data() + (size_t)y * rowBytes;
    if (kind == 4) return (row[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
    if (kind == 5) return row[x];
    return row[3 * x + c];
  }
};

// Runs a test's scanning in a process of its own, forked from the test's, and
// fails the test when it failed there (its failures are reported as they
// happen) or did not end by itself. The program starts SANE once a process
// and never ends it, and SANE reads its configuration when it starts: each
// configuration a test writes (SaneTestDevice) is scanned in a process in
// which no scan came before.
inline void InFreshScannerProcess(const std::function<void()>& scan) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    scan();
    std::fflush(nullptr);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  ASSERT_GT(child, 0) << "no process for the scan";
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the scan's process failed (its failures are above) or ended by a signal: status " << status;
}

class SaneTestDevice {
public:
  // Lines of test.conf ("test-picture" -> "\"Grid\"").
  using Options = std::map<std::string, std::string>;
  explicit SaneTestDevice(const Options& options = {}, int devices = 1) {
    Write(options, devices);
  }
  SaneTestDevice(const SaneTestDevice&) = delete;
  SaneTestDevice& operator=(const SaneTestDevice&) = delete;

  // Rewrites the configuration; SANE reads it when it starts, once a process
  // (InFreshScannerProcess).
  void Write(const std::map<std::string, std::string>& options, int devices = 1) {
    std::ofstream(Shared().File("dll.conf")) << (devices > 0 ? "test\n" : "");
    std::ofstream conf(Shared().File("test.conf"));
    conf << "number_of_devices " << (devices > 0 ? devices : 1) << "\n";
    for (const auto& [key, value] : options) conf << key << " " << value << "\n";
  }
  const std::string& Folder() const { return Shared().Path(); }

  // Scans "test:0" with scanimage and the given arguments into a PNM image.
  bool ScanWithTool(const std::string& args, PnmImage& out) const {
    const std::string file = Shared().File("tool.pnm");
    // The reference tool itself has been seen to hang at its end (its reader
    // thread stuck in the C library's exit), so it runs under a time-out and a
    // hung run is tried again.
    const long seconds = long(pktest::WaitTime(pktest::kWaitMs).count() / 1000);
    const std::string cmd = "SANE_CONFIG_DIR='" + Shared().Path() + "' timeout -k 5 " + std::to_string(seconds) +
                            " scanimage -d test:0 --format=pnm " + args + " > '" + file + "' 2>/dev/null";
    int rc = -1;
    for (int attempt = 0; attempt < 3; ++attempt) {
      rc = system(cmd.c_str());
      const bool hung = rc != -1 && WIFEXITED(rc) && (WEXITSTATUS(rc) == 124 || WEXITSTATUS(rc) == 137);
      if (!hung) break;
    }
    if (rc == -1 || !WIFEXITED(rc) || WEXITSTATUS(rc) != 0) return false;
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t pos = 0;
    auto token = [&]() -> std::string {
      while (pos < all.size()) {
        if (all[pos] == '#') {
          while (pos < all.size() && all[pos] != '\n') ++pos;
        } else if (isspace(all[pos])) {
          ++pos;
        } else {
          break;
        }
      }
      std::string t;
      while (pos < all.size() && !isspace(all[pos])) t += (char)all[pos++];
      return t;
    };
    std::string magic = token();
    if (magic.size() != 2 || magic[0] != 'P' || magic[1] < '4' || magic[1] > '6') return false;
    out.kind = magic[1] - '0';
    out.width = atoi(token().c_str());
    out.height = atoi(token().c_str());
    if (out.kind != 4) token();  // the maximum value
    ++pos;                       // one white space ends the header
    out.rowBytes = out.kind == 4 ? (out.width + 7) / 8 : out.kind == 5 ? out.width : 3 * out.width;
    if (out.width <= 0 || out.height <= 0 || pos + out.rowBytes * out.height > all.size()) return false;
    out.bits.assign(all.begin() + pos, all.begin() + pos + out.rowBytes * out.height);
    return true;
  }

private:
  // SANE takes its configuration folder once per process, so every device
  // of a test program lives in one folder, removed when the program ends.
  static ScratchFolder& Shared() {
    static ScratchFolder* folder = [] {
      static ScratchFolder f("pksane");
      setenv("SANE_CONFIG_DIR", f.Path().c_str(), 1);
      return &f;
    }();
    return *folder;
  }
};

}  // namespace pktest
