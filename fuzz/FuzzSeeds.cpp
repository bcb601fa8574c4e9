/*
 * Runs a target's registered seed writer when the environment names a folder, then ends the
 * process. WriteSeedsIfAsked sets the folder and the target name before it calls the writer; Seed
 * relies on both to decide what to keep, and drops everything outside such a run. The remaining
 * functions give writers their raw material: archive bytes, folder listings and small drawn
 * images.
 */
#include "FuzzSeeds.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>

#include "KxArchiveMem.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"

namespace pkfuzz {

namespace {

// Set to null before any run-time initialisation, so a writer registered by another file's static
// initialiser is not overwritten.
SeedWriter g_writer = nullptr;
std::string g_folder, g_target;
int g_count = 0;

std::string RunningTarget() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  const std::string path(self, size_t(n));
  return path.substr(path.rfind('/') + 1);
}

}  // namespace

// A later registration replaces the earlier one. The result exists so that a static variable's
// initialiser can make the call.
bool RegisterSeedWriter(SeedWriter writer) {
  g_writer = writer;
  return true;
}

void WriteSeedsIfAsked() {
  const char* folder = std::getenv("PK_FUZZ_SEEDS");
  if (!folder || !*folder) return;
  g_folder = folder;
  g_target = RunningTarget();
  // For /a/b/c this makes /a and /a/b, and the call after the loop makes the last level. Starting
  // at 1 skips the leading slash. Results are ignored because existing folders are normal; an
  // unusable folder shows up when Seed fails to write.
  for (size_t slash = g_folder.find('/', 1); slash != std::string::npos; slash = g_folder.find('/', slash + 1))
    mkdir(g_folder.substr(0, slash).c_str(), 0755);
  mkdir(g_folder.c_str(), 0755);
  EnsurePool();
  if (g_writer) g_writer();
  std::printf("%s: %d seeds in %s\n", g_target.c_str(), g_count, g_folder.c_str());
  // std::exit runs the exit handlers, so a scratch folder used by the writer is removed too.
  std::exit(0);
}

void Seed(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes) {
  if (target != g_target || g_folder.empty()) return;
  if (!WriteFile(g_folder + "/" + name, bytes)) {
    std::fprintf(stderr, "cannot write %s/%s\n", g_folder.c_str(), name.c_str());
    std::exit(1);
  }
  ++g_count;
}

std::vector<uint8_t> Bytes(KxArchiveMem& ar) {
  const uint32_t n = ar.GetImageEnd();
  const uint8_t* p = static_cast<const uint8_t*>(ar.Lock());
  std::vector<uint8_t> out(p, p + n);
  ar.Unlock();
  return out;
}

std::vector<std::string> List(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
  }
  return names;
}

void Draw(KxVOffscreen* image, int n) {
  KxVOffscreenAutoLock lock(image, 1);
  for (int i = 0; i < 12; ++i) {
    // The remainders keep the cursor inside the image, which must not have zero width or height.
    // At 37 by 21 with n 1, step 3 gives x 46 % 37 = 9 and y 14.
    image->MoveCursor((n * 7 + i * 13) % image->GetWidth(), (n * 5 + i * 3) % image->GetHeight());
    switch (image->GetBitCount()) {
      case 1: image->Set1BitColor(1); break;
      case 2: image->Set2BitColor(static_cast<uint8_t>(1 + i % 3)); break;
      case 8: image->Set8BitColor(static_cast<uint8_t>(n * 20 + i)); break;
      default: image->SetColor(0xff000000u | (0x010305u * static_cast<uint32_t>(i + n))); break;
    }
  }
}

// The caller owns the image and frees it with KxVOffscreen::DeleteOffscreen.
KxVOffscreen* MakeImage(int depth, int w, int h, int n) {
  EnsurePool();
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(depth);
  image->Create(kxGetVirtualMemory(), w, h, 600);
  Draw(image, n);
  return image;
}

}  // namespace pkfuzz

// The targets' initialisation where a target has none of its own: libFuzzer
// calls it before the fuzzing starts.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int*, char***) {
  // A target that defines its own initialiser replaces this weak one and has to call
  // WriteSeedsIfAsked itself.
  pkfuzz::WriteSeedsIfAsked();
  return 0;
}
