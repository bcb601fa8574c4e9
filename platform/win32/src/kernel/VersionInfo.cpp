// Version blocks of module files: read from the file's ".pkversion" section
// (the copy of its version resource that scripts/rescomp.py puts there), or
// built in for the stand-in system modules. The file is untrusted input: every
// offset and size of its ELF headers is checked against the file's length.
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "SystemModules.h"
#include "VersionRecord.h"
#include "win32/codepage.h"
#include "win32/kernel.h"

namespace {

// A version section larger than this is not ours.
constexpr uint64_t kMaxSection = 1 << 20;

bool readAt(int fd, uint64_t offset, void* buf, size_t n, uint64_t fileSize) {
  // The order of the tests matters: once offset is known not to exceed fileSize, the subtraction
  // can't wrap, whereas offset + n could. A short read counts as a failure.
  if (offset > fileSize || n > fileSize - offset) return false;
  return pread(fd, buf, n, static_cast<off_t>(offset)) == static_cast<ssize_t>(n);
}

// The ".pkversion" section of a 64-bit little-endian ELF file.
bool readVersionSection(const std::string& path, std::vector<unsigned char>& out, DWORD& error) {
  // The error is set ahead for the stage that follows: failing to open a regular file reports a
  // missing file, and a failure after that reports a missing resource.
  error = ERROR_FILE_NOT_FOUND;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // Closes the descriptor on each of the many return paths below.
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  uint64_t fileSize = static_cast<uint64_t>(st.st_size);
  error = ERROR_RESOURCE_TYPE_NOT_FOUND;
  Elf64_Ehdr eh;
  if (!readAt(fd, 0, &eh, sizeof eh, fileSize)) return false;
  // The entry size must equal Elf64_Shdr because the table is read as an array of that type. The
  // index test keeps sh[e_shstrndx] in range, and also relies on there being at least one section.
  if (memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
      eh.e_ident[EI_DATA] != ELFDATA2LSB || eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shnum == 0 ||
      eh.e_shstrndx >= eh.e_shnum)
    return false;
  std::vector<Elf64_Shdr> sh(eh.e_shnum);
  if (!readAt(fd, eh.e_shoff, sh.data(), sh.size() * sizeof(Elf64_Shdr), fileSize)) return false;
  const Elf64_Shdr& strtab = sh[eh.e_shstrndx];
  // The limit comes before the allocation, so a false size in the header can't request a huge
  // buffer.
  if (strtab.sh_size > kMaxSection) return false;
  // The extra zero byte ends the last name even if the table in the file lacks its terminator, so
  // strcmp below stays inside the buffer.
  std::vector<char> names(strtab.sh_size + 1, 0);
  if (!readAt(fd, strtab.sh_offset, names.data(), strtab.sh_size, fileSize)) return false;
  static const char kName[] = ".pkversion";
  for (const Elf64_Shdr& s : sh) {
    if (s.sh_name >= strtab.sh_size || strcmp(names.data() + s.sh_name, kName) != 0) continue;
    // A NOBITS section has a size but no bytes in the file, so there would be nothing to read.
    if (s.sh_type == SHT_NOBITS || s.sh_size == 0 || s.sh_size > kMaxSection) return false;
    out.resize(s.sh_size);
    return readAt(fd, s.sh_offset, out.data(), out.size(), fileSize);
  }
  return false;
}

// Tries the built-in modules first and the file second. A path in the system folder thus gets its
// record without a file being there. On failure the last error is set, which both public callers
// depend on.
bool cookedBlockOf(LPCSTR path, std::vector<unsigned char>& block) {
  if (!path || !*path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::string ansi(path);
  size_t size = 0;
  if (const void* rec = pkkernel::systemModuleVersion(ansi, &size)) {
    if (pkkernel::cookVersionRecord(rec, size, block)) return true;
  }
  std::vector<unsigned char> section;
  DWORD error;
  if (!readVersionSection(pkAnsiToUtf8(ansi), section, error)) {
    SetLastError(error);
    return false;
  }
  if (!pkkernel::cookVersionRecord(section.data(), section.size(), block)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return false;
  }
  return true;
}

// Reads a NUL-terminated text inside [p, end); null when it is not terminated.
const char* cstring(const unsigned char*& p, const unsigned char* end) {
  // On success p moves past the terminator, ready for the next field. Without a terminator before
  // end, p stays put and the caller gives up.
  const void* nul = memchr(p, 0, end - p);
  if (!nul) return nullptr;
  const char* s = reinterpret_cast<const char*>(p);
  p = static_cast<const unsigned char*>(nul) + 1;
  return s;
}

bool read32(const unsigned char*& p, const unsigned char* end, uint32_t& v) {
  if (end - p < 4) return false;
  // The lowest byte comes first, so 01 02 00 00 reads as 513. The cast on the top byte keeps a
  // value of 0x80 or more from being shifted into the sign bit of an int.
  v = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
  p += 4;
  return true;
}

// Splits "\A\B\C" into its non-empty parts.
std::vector<std::string> parts(const char* path) {
  std::vector<std::string> out;
  std::string cur;
  for (const char* c = path; *c; ++c) {
    if (*c == '\\') {
      // Empty parts are dropped, so "\" gives no parts and "\StringFileInfo\040904b0\FileVersion"
      // gives three.
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += *c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

}  // namespace

// Builds the whole block just to measure it. GetFileVersionInfoA builds it again, and the caller
// is expected to pass it a buffer of at least this size.
DWORD GetFileVersionInfoSizeA(LPCSTR path, LPDWORD handle) {
  if (handle) *handle = 0;
  std::vector<unsigned char> block;
  if (!cookedBlockOf(path, block)) return 0;
  return static_cast<DWORD>(block.size());
}

BOOL GetFileVersionInfoA(LPCSTR path, DWORD, DWORD size, LPVOID data) {
  std::vector<unsigned char> block;
  if (!data || !cookedBlockOf(path, block)) {
    if (!data) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (size < block.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  memcpy(data, block.data(), block.size());
  return TRUE;
}

// The results point into the caller's block, so they last only as long as that block. The outputs
// are cleared first, so a failed query leaves null and 0 in them.
BOOL VerQueryValueA(LPCVOID blockData, LPCSTR subBlock, LPVOID* value, UINT* length) {
  if (value) *value = nullptr;
  if (length) *length = 0;
  auto* base = static_cast<const unsigned char*>(blockData);
  if (!base || !subBlock || !value || memcmp(base, "PKVI", 4) != 0) return FALSE;
  const unsigned char* p = base + 4;
  uint32_t total;
  // The caller gives no block length, so the stored total is the one bound for the parsing below.
  // The minimum is 8 + 52 + 8 = 68 bytes: the header, the fixed part and the two counts.
  if (!read32(p, base + 8, total) || total < 8 + sizeof(VS_FIXEDFILEINFO) + 8) return FALSE;
  const unsigned char* end = base + total;
  std::vector<std::string> want = parts(subBlock);
  if (want.empty()) {
    *value = const_cast<unsigned char*>(base + 8);
    if (length) *length = sizeof(VS_FIXEDFILEINFO);
    return TRUE;
  }
  p = base + 8 + sizeof(VS_FIXEDFILEINFO);
  uint32_t translations;
  // Dividing the space left avoids translations * 4, which could overflow 32 bits and pass the
  // test with a huge count.
  if (!read32(p, end, translations) || translations > static_cast<uint32_t>(end - p) / 4) return FALSE;
  if (want.size() == 2 && strcasecmp(want[0].c_str(), "VarFileInfo") == 0 &&
      strcasecmp(want[1].c_str(), "Translation") == 0) {
    if (translations == 0) return FALSE;
    *value = const_cast<unsigned char*>(p);
    // Each translation is a language and a code page of 2 bytes each, so the length is in bytes:
    // one pair gives 4.
    if (length) *length = translations * 4;
    return TRUE;
  }
  if (want.size() != 3 || strcasecmp(want[0].c_str(), "StringFileInfo") != 0) return FALSE;
  p += translations * 4;
  uint32_t blocks;
  if (!read32(p, end, blocks)) return FALSE;
  for (uint32_t b = 0; b < blocks; ++b) {
    const char* key = cstring(p, end);
    uint32_t values;
    if (!key || !read32(p, end, values)) return FALSE;
    // The block stores no offsets, so blocks with another key must still be read value by value to
    // reach the next one.
    bool match = strcasecmp(key, want[1].c_str()) == 0;
    for (uint32_t v = 0; v < values; ++v) {
      const char* name = cstring(p, end);
      const char* text = name ? cstring(p, end) : nullptr;
      if (!text) return FALSE;
      if (match && strcasecmp(name, want[2].c_str()) == 0) {
        *value = const_cast<char*>(text);
        // The length includes the terminator: "5.1" gives 4.
        if (length) *length = static_cast<UINT>(strlen(text) + 1);
        return TRUE;
      }
    }
  }
  return FALSE;
}
