#include "PKFileCompression.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <new>
#include <string>

#include "IKxAbort.h"
#include "KxCheckedReader.h"
#include "KxException.h"
#include "KxFile.h"
#include "KxFindFile.h"
#include "KxString.h"
#include "KxTime.h"
#include "KxWControl.h"
#include "KxZLib.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"
#include "win32/codepage.h"
#include "win32/commctrl.h"
#include "win32/shell.h"

namespace PKTOOL {
namespace {

constexpr uint32_t kCreator = 0x504B5444;  // 'PKTD'
constexpr uint32_t kCacheSize = 512000;
// deflate cannot shrink data by more than about 1032 to 1; a block that claims
// more is refused before its destination is allocated.
constexpr uint64_t kMaxInflateRatio = 1032;

enum class Kind { kOther, kFolder, kFile };

// What a listed or enumerated path is, links followed; only folders and
// regular files go into an archive (a pipe or device would never end).
Kind KindOf(const KxFilePath& path) {
  struct stat st;
  if (stat(pkAnsiToUtf8(path.GetPathString().GetStr()).c_str(), &st) != 0) return Kind::kOther;
  if (S_ISDIR(st.st_mode)) return Kind::kFolder;
  if (S_ISREG(st.st_mode)) return Kind::kFile;
  return Kind::kOther;
}

// A name read from an archive is one entry inside the folder being filled:
// not empty, no separator in the program's text or in the name the kernel
// will see, not "." or "..", no drive name ("C:"), no NUL byte.
bool IsSafeName(const KxString& name) {
  const char* text = name.GetStr();
  const size_t length = static_cast<size_t>(name.GetLength());
  if (length == 0 || std::strlen(text) != length) return false;
  // '/' is never part of a double-byte character: anywhere in a name it is a separator.
  if (std::memchr(text, '/', length)) return false;
  if (!KxFilePath::IsSingleComponent(text)) return false;
  if (length >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':') return false;
  const std::string kernel = pkAnsiToUtf8(text);
  return !kernel.empty() && kernel != "." && kernel != ".." && kernel.find('/') == std::string::npos &&
         kernel.find('\0') == std::string::npos;
}

[[noreturn]] void BadArchive() { kxThrowError(KXERR_FILE_FORMAT); }

// A memory block for one whole file; out of memory is error 8.
std::unique_ptr<uint8_t[]> Block(uint64_t size) {
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size ? size : 1]);
  if (!block) kxThrowError(KXERR_OUT_OF_MEMORY);
  return block;
}

}  // namespace

PKFileCompression::PKFileCompression() : m_archive(KxArchive::kSaving | KxArchive::kLittleEndian, kCacheSize) {}
PKFileCompression::~PKFileCompression() = default;

void PKFileCompression::Progress(unsigned message, uintptr_t wParam, intptr_t lParam) const {
  if (m_pProgress && static_cast<HWND>(*m_pProgress))
    SendMessageA(static_cast<HWND>(*m_pProgress), message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}

bool PKFileCompression::Cancelled() const { return m_pAbort && m_pAbort->CheckAbort(); }

namespace {

// Links are followed, so a link to a folder above would never end: counting
// stops at the nesting that packing refuses.
int CountBelow(const KxFilePath& folder, int depth) {
  if (depth >= PKFileCompression::kMaxDepth) return 0;
  int count = 0;
  KxFindFile find;
  for (bool more = find.First(folder); more; more = find.Next()) {
    if (find.IsParentFolder()) continue;
    const KxFilePath entry = find.GetFilePath();
    const Kind kind = KindOf(entry);
    if (kind == Kind::kFolder)
      count += CountBelow(entry, depth + 1);
    else if (kind == Kind::kFile)
      ++count;
  }
  return count;
}

}  // namespace

int PKFileCompression::CountFiles(const KxFilePath& folder) { return CountBelow(folder, 0); }

bool PKFileCompression::Pack(const KxFilePath& archive, const std::vector<KxFilePath>& paths) {
  std::vector<std::pair<KxFilePath, Kind>> present;
  int total = 0;
  for (const KxFilePath& path : paths) {
    const Kind kind = KindOf(path);
    if (kind == Kind::kOther) continue;
    present.emplace_back(path, kind);
    total += kind == Kind::kFolder ? CountFiles(path) : 1;
  }
  Progress(PBM_SETPOS, 0, 0);
  Progress(PBM_SETRANGE32, 0, total);
  Progress(PBM_SETSTEP, 1, 0);
  bool result = true;
  bool created = false;  // only a file this call made is deleted on failure
  try {
    m_archive.Init(KxArchive::kSaving | KxArchive::kLittleEndian, kCacheSize);
    m_archive.FileCreate(archive, kCreator, 0, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS, 0);
    created = true;
    m_archive << kMagic << kVersion << static_cast<int>(total) << static_cast<int>(present.size());
    m_depth = 0;
    for (const auto& [path, kind] : present) {
      if (kind == Kind::kFolder) {
        m_archive << kFolderEntry;
        result = PackFolder(path);
      } else {
        m_archive << kFileEntry;
        result = PackFile(path);
      }
      if (!result) break;
    }
    m_archive.DoFlush();
    m_archive.FileClose();
  } catch (...) {
    m_archive.FileClose();
    if (created) KxFilePath(archive).Delete(0);
    Progress(PBM_SETPOS, 0, 0);
    throw;
  }
  Progress(PBM_SETPOS, 0, 0);
  return result;
}

bool PKFileCompression::PackFolder(const KxFilePath& folder) {
  if (m_depth >= kMaxDepth) kxThrowError(KXERR_INVALID_PARAMETER);
  KxString name;
  KxString text = folder.GetPathString();
  KxFilePath::DeleteBackDelimiter(text);
  KxFilePath(text).GetFileName(name);
  m_archive << name;
  const uint32_t countAt = m_archive.GetPosition();
  m_archive << static_cast<int>(0);
  int written = 0;
  ++m_depth;
  KxFindFile find;
  // Even an empty folder lists "." and "..": a folder that cannot be listed
  // (unreadable, or its path too long) is an error, never an empty entry.
  bool more = find.First(folder);
  if (!more) kxThrowError(qzGetLastError() ? qzGetLastError() : KXERR_INVALID_PARAMETER);
  for (; more; more = find.Next()) {
    if (find.IsParentFolder()) continue;
    const KxFilePath entry = find.GetFilePath();
    const Kind kind = KindOf(entry);
    bool done = true;
    if (kind == Kind::kFolder) {
      m_archive << kFolderEntry;
      done = PackFolder(entry);
    } else if (kind == Kind::kFile) {
      m_archive << kFileEntry;
      done = PackFile(entry);
    } else {
      continue;
    }
    if (!done) return false;
    ++written;
  }
  --m_depth;
  const uint32_t end = m_archive.GetPosition();
  m_archive.Seek(static_cast<int>(countAt), 0);
  m_archive << written;
  m_archive.Seek(static_cast<int>(end), 0);
  return true;
}

bool PKFileCompression::PackFile(const KxFilePath& path) {
  Progress(PBM_STEPIT, 0, 0);
  if (Cancelled()) return false;
  KxFile file;
  file.Open(path, KxFile::kRead, FILE_SHARE_READ, OPEN_EXISTING, 0);
  const uint64_t length = file.GetLength();
  // The archive keeps a file's length in 32 signed bits.
  if (length > static_cast<uint64_t>(INT32_MAX)) kxThrowError(KXERR_INVALID_PARAMETER);
  KxTime time;
  file.GetTime(time);
  KxString name;
  path.GetFileName(name);
  m_archive.BeginSection();
  m_archive << name << static_cast<int>(length) << static_cast<int>(time.GetTimeValue())
            << static_cast<unsigned int>(GetFileAttributesA(path));
  m_archive.EndSection();
  if (length > 0) {
    std::unique_ptr<uint8_t[]> data = Block(length);
    file.Read(data.get(), static_cast<uint32_t>(length));
    file.Close();
    KxZLib zlib;
    zlib.Compress(m_archive, data.get(), static_cast<uint32_t>(length), nullptr);
  }
  return true;
}

bool PKFileCompression::Unpack(const KxFilePath& destination, const KxFilePath& archive) {
  m_archive.Init(KxArchive::kLoading | KxArchive::kLittleEndian, kCacheSize);
  m_archive.FileOpen(archive, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
  m_reader = std::make_unique<KxCheckedReader>(m_archive);
  bool result = true;
  try {
    if (m_reader->Read<uint32_t>() != kMagic) kxThrowError(0, KXALERT_FROM_CODE);
    m_reader->Read<uint32_t>();  // the version is not checked
    const int32_t total = m_reader->Read<int32_t>();
    const int32_t count = m_reader->Read<int32_t>();
    Progress(PBM_SETPOS, 0, 0);
    Progress(PBM_SETRANGE32, 0, total > 0 ? total : 0);
    Progress(PBM_SETSTEP, 1, 0);
    m_depth = 0;
    result = UnpackEntries(destination, count);
  } catch (...) {
    m_reader.reset();
    m_archive.FileClose();
    Progress(PBM_SETPOS, 0, 0);
    throw;
  }
  m_reader.reset();
  m_archive.FileClose();
  Progress(PBM_SETPOS, 0, 0);
  return result;
}

bool PKFileCompression::UnpackEntries(const KxFilePath& folder, int32_t count) {
  // Every entry takes at least its kind word.
  if (count < 0 || static_cast<uint64_t>(count) * 2 > m_reader->Remaining()) BadArchive();
  for (int32_t i = 0; i < count; ++i) {
    const uint16_t kind = m_reader->Read<uint16_t>();
    bool done = true;
    if (kind == kFolderEntry)
      done = UnpackFolder(folder);
    else if (kind == kFileEntry)
      done = UnpackFile(folder);
    if (!done) return false;
  }
  return true;
}

// The name's bytes as stored (u16 count, then the bytes): a NUL byte would
// hide the rest of the name from every check.
void PKFileCompression::ReadName(KxString& name) {
  const uint16_t count = m_reader->Read<uint16_t>();
  m_reader->Need(count);
  std::string bytes(count, '\0');
  if (count) m_archive.Read(bytes.data(), count);
  if (bytes.find('\0') != std::string::npos) BadArchive();
  name = bytes.c_str();
  if (!IsSafeName(name)) BadArchive();
}

bool PKFileCompression::UnpackFolder(const KxFilePath& parent) {
  if (m_depth >= kMaxDepth) BadArchive();
  KxString name;
  ReadName(name);
  const int32_t count = m_reader->Read<int32_t>();
  KxFilePath folder(parent);
  folder += name;
  if (folder.IsExistence() || PathIsDirectoryA(folder)) folder.GetSequencialFilePath(parent, 4, nullptr, "mt");
  // A link left in the destination is never followed into another folder.
  struct stat st;
  if (lstat(pkAnsiToUtf8(folder.GetPathString().GetStr()).c_str(), &st) == 0) kxThrowError(KXERR_FILE_EXISTS);
  folder.CreateFolder();
  ++m_depth;
  const bool done = UnpackEntries(folder, count);
  --m_depth;
  return done;
}

bool PKFileCompression::UnpackFile(const KxFilePath& folder) {
  Progress(PBM_STEPIT, 0, 0);
  if (Cancelled()) return false;
  KxString name;
  m_reader->Begin();
  ReadName(name);
  const int32_t length = m_reader->Read<int32_t>();
  const int32_t time = m_reader->Read<int32_t>();
  const uint32_t attributes = m_reader->Read<uint32_t>();
  m_reader->End();  // skips header fields this reader does not know
  if (length < 0) BadArchive();
  if (length == 0) return true;

  const uint32_t blockAt = m_archive.GetPosition();
  const uint32_t packed = m_reader->Read<uint32_t>();
  m_reader->Need(packed);
  if (static_cast<uint64_t>(length) > uint64_t{packed} * kMaxInflateRatio + 64) BadArchive();
  m_archive.Seek(static_cast<int>(blockAt), 0);
  std::unique_ptr<uint8_t[]> data = Block(static_cast<uint64_t>(length));
  KxZLib zlib;
  try {
    zlib.Decompress(m_archive, data.get(), static_cast<uint32_t>(length));
  } catch (const KxException&) {
    BadArchive();
  }
  if (zlib.GetDecompressedSize() != static_cast<uint32_t>(length)) BadArchive();

  KxFilePath path(folder);
  path += name;
  const std::string kernelPath = pkAnsiToUtf8(path.GetPathString().GetStr());
  // The file is made anew, but never through a link that was already there.
  struct stat st;
  if (lstat(kernelPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) kxThrowError(KXERR_FILE_EXISTS);
  KxFile file;
  file.Create(path, kCreator, 0, GENERIC_WRITE, 0, CREATE_ALWAYS, 0);
  file.Write(data.get(), static_cast<uint32_t>(length));
  file.Close();
  if (time != -1) {
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time;
    times[1].tv_nsec = 0;
    utimensat(AT_FDCWD, kernelPath.c_str(), times, AT_SYMLINK_NOFOLLOW);
  }
  SetFileAttributesA(path, attributes);
  return true;
}

}  // namespace PKTOOL
