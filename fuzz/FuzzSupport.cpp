/*
 * Supplies the fuzz targets with a scratch folder, whole-file input and output, and a bundle
 * format that packs several files into one input. ParseBundle and MakeBundle must agree on that
 * format byte for byte; WriteLayerBundle then lays a bundle out on disk. The scratch folder is
 * made on first use, shared by the whole process, emptied between inputs and removed at exit.
 */
#include "FuzzSupport.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include "KxVirtualMemory.h"

namespace pkfuzz {

namespace {

void RemoveTree(const std::string& path, bool removeSelf) {
  if (DIR* d = opendir(path.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      const std::string child = path + "/" + name;
      struct stat st {};
      // lstat does not follow links, so a link to a folder is unlinked itself and the folder it
      // points to keeps its contents.
      if (lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        RemoveTree(child, true);
      else
        unlink(child.c_str());
    }
    closedir(d);
  }
  if (removeSelf) rmdir(path.c_str());
}

std::string g_scratch;

void RemoveScratchAtExit() {
  if (!g_scratch.empty()) RemoveTree(g_scratch, true);
}

// Names in a bundle become file names on disk. A slash or a dot name would lead out of the layer
// folder, and a zero byte would cut the path short.
bool IsPlainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\0') return false;
  return true;
}

// Low byte first: 01 02 00 00 reads as 513. The top byte is widened before the shift because 128
// or more would not fit a signed int.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

}  // namespace

void EnsurePool() {
  static bool done = [] {
    kxCreateVirtualMemoryInFolder(1, 20, nullptr);
    return true;
  }();
  (void)done;
}

void PinModules(const std::string& folder, const char* extension) {
  DIR* d = opendir(folder.c_str());
  if (!d) return;
  const std::string ending = std::string(".") + extension;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name.empty() || name[0] == '.') continue;
    const std::string path = folder + "/" + name;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode))
      PinModules(path, extension);
    else if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
      dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  }
  closedir(d);
}

const std::string& Scratch() {
  if (g_scratch.empty()) {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/pkfuzzXXXXXX";
    // mkdtemp writes the final name over the X characters, so it needs a writable, terminated
    // copy.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) std::abort();
    g_scratch = buf.data();
    std::atexit(RemoveScratchAtExit);
  }
  return g_scratch;
}

// The folder itself stays, so paths built from Scratch remain usable.
void ClearScratch() { RemoveTree(Scratch(), false); }

bool WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  // The file is closed even after a failed write, and a failed close counts as failure because
  // buffered bytes may only reach the disk then.
  return std::fclose(f) == 0 && ok;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
  }
  return out;
}

// Layout: four bytes of main size, the main bytes, then for each extra file one byte of name
// length, the name, four bytes of length and the contents. A 3-byte main file with one 2-byte file
// named "a" takes 7 + 8 = 15 bytes. Only a bad main part gives false; a broken tail ends the list
// and keeps the files before it.
bool ParseBundle(const uint8_t* data, size_t size, Bundle& out) {
  out = Bundle();
  if (size < 4) return false;
  size_t at = 4;
  const uint32_t mainSize = U32(data);
  // Comparing with what is left, rather than adding to the position, cannot overflow however large
  // the stored length is.
  if (mainSize > size - at) return false;
  out.main.assign(data + at, data + at + mainSize);
  at += mainSize;
  while (at < size) {
    const size_t nameLength = data[at++];
    if (nameLength > size - at) break;
    std::string name(reinterpret_cast<const char*>(data + at), nameLength);
    at += nameLength;
    if (size - at < 4) break;
    const uint32_t length = U32(data + at);
    at += 4;
    if (length > size - at) break;
    if (IsPlainName(name)) out.extra.push_back({name, std::vector<uint8_t>(data + at, data + at + length)});
    // Advances past refused names as well, so the next entry is still read from its own start.
    at += length;
  }
  return true;
}

std::vector<uint8_t> MakeBundle(const Bundle& bundle) {
  std::vector<uint8_t> out;
  PutU32(out, uint32_t(bundle.main.size()));
  out.insert(out.end(), bundle.main.begin(), bundle.main.end());
  for (const BundleFile& f : bundle.extra) {
    // The length has one byte, so a name must be at most 255 bytes long to be read back.
    out.push_back(uint8_t(f.name.size()));
    out.insert(out.end(), f.name.begin(), f.name.end());
    PutU32(out, uint32_t(f.bytes.size()));
    out.insert(out.end(), f.bytes.begin(), f.bytes.end());
  }
  return out;
}

std::string WriteLayerBundle(const Bundle& bundle, const std::string& folder, const std::string& mainName) {
  // Clears the previous input's files first, so that one run cannot see layers left by another.
  ClearScratch();
  const std::string dir = Scratch() + "/" + folder;
  mkdir(dir.c_str(), 0700);
  mkdir((dir + "/layer").c_str(), 0700);
  const std::string path = dir + "/" + mainName;
  WriteFile(path, bundle.main);
  for (const BundleFile& f : bundle.extra) WriteFile(dir + "/layer/" + f.name, f.bytes);
  return path;
}

}  // namespace pkfuzz
