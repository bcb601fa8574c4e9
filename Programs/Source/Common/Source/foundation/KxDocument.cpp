/*
 * Binds a document to a path and runs opening and saving around the virtual Serialize, with
 * unsaved changes kept as a counter. Opening sets the path first and empties it again on failure.
 * Saving to a new path backs up the old one, and restores it when the save fails or was only a
 * copy. The save mode and a chosen serialize version last for one save, as both are cleared
 * whether it succeeds or fails. The base Serialize does nothing, so a subclass overrides it and
 * calls ReadVersionInfo or WriteVersionInfo itself.
 */
#include "KxDocument.h"

#include "KxArchive.h"
#include "KxArchiveFile.h"
#include "kxCommitTempFile.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "win32/shell.h"

namespace {

constexpr uint32_t kCacheSize = 512000;
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

// Only saving and little-endian contribute a bit; loading, or another byte order, adds none.
uint32_t archiveFlags(uint32_t order, bool saving) {
  return (saving ? uint32_t(KxArchive::kSaving) : 0u) |
         (order == KxArchive::kLittleEndian ? uint32_t(KxArchive::kLittleEndian) : 0u);
}

}  // namespace

KxDocument::KxDocument() = default;

KxDocument::KxDocument(uint32_t creator, uint32_t type, uint16_t version)
    : m_version(version), m_serializeVersion(version), m_creator(creator), m_type(type) {}

KxDocument::KxDocument(const KxDocument& other) { CopyMembers(other); }

KxDocument& KxDocument::operator=(const KxDocument& other) {
  if (this != &other) CopyMembers(other);
  return *this;
}

KxDocument::~KxDocument() = default;

void KxDocument::CopyMembers(const KxDocument& other) {
  m_newDocumentName = other.m_newDocumentName;
  m_path = other.m_path;
  m_modified = other.m_modified;
  m_creator = other.m_creator;
  m_type = other.m_type;
  m_version = other.m_version;
  m_serializeVersion = other.m_serializeVersion;
  m_serializeVersionSet = other.m_serializeVersionSet;
  m_readOnly = other.m_readOnly;
  m_saveMode = other.m_saveMode;
}

uint16_t KxDocument::GetSerializeVersion() const { return m_serializeVersion; }

void KxDocument::SetSerializeVersion(uint16_t v) {
  m_serializeVersion = v;
  m_serializeVersionSet = 1;
}

void KxDocument::ClearSerializeVersion() {
  m_serializeVersion = m_version;
  m_serializeVersionSet = 0;
}

uint16_t KxDocument::GetSaveMode() const { return m_saveMode; }
void KxDocument::SetSaveMode(uint16_t mode) { m_saveMode = mode; }
bool KxDocument::IsSaveAs() const { return (m_saveMode & (kSaveAs | kCopySave)) != 0; }
bool KxDocument::IsCopySave() const { return (m_saveMode & kCopySave) != 0; }

bool KxDocument::IsReadOnly() const {
  if (IsNewDocument()) return false;
  if (m_readOnly) return true;
  // The flag wins over the disk. Without it the file is asked at each call, so the answer can
  // change while the document is open.
  return m_path.IsExistence() && m_path.GetReadOnly();
}

void KxDocument::SetReadOnly(int readOnly) { m_readOnly = readOnly; }
bool KxDocument::IsNewDocument() const { return m_path.IsEmpty(); }

void KxDocument::PushBackup() {
  // There is one slot: a second push before the pop overwrites the first. OnSaveDocument uses it
  // too when it is given a new path.
  m_backupPath = m_path;
  m_backupModified = m_modified;
}

void KxDocument::PopBackup() {
  m_path = m_backupPath;
  m_modified = m_backupModified;
}

uint32_t KxDocument::GetEndianMode(int /*loading*/) const { return KxArchive::kLittleEndian; }

bool KxDocument::IsModified() const { return m_modified > 0; }
void KxDocument::InitModify() { m_modified = 0; }
void KxDocument::PushModify() { ++m_modified; }
void KxDocument::PopModify() {
  // A pop at zero is ignored; if the counter went to -1, the next push would only bring it to 0
  // and that change would not show as modified.
  if (m_modified > 0) --m_modified;
}

int KxDocument::OnNewDocument() {
  m_modified = 0;
  m_path.Empty();
  return 1;
}

int KxDocument::FileOpenDialog(KxFilePath& /*path*/) { return kIdCancel; }
int KxDocument::FileSaveDialog(KxFilePath& /*path*/, int /*flags*/) { return kIdCancel; }
static_assert(kIdOk == 1);

void KxDocument::Serialize(KxArchive& /*ar*/) {}

bool KxDocument::GetDocumentFilePath(KxFilePath& path) const {
  path = m_path;
  return !m_path.IsEmpty();
}

bool KxDocument::GetDocumentFileName(KxString& name) const {
  m_path.GetFileName(name);
  return !name.IsEmpty();
}

void KxDocument::SetDocumentFilePath(const KxFilePath& path) { m_path = path; }

bool KxDocument::GetNewDocumentName(KxString& name) const {
  if (!IsNewDocument()) return false;
  name = m_newDocumentName;
  return true;
}

void KxDocument::SetNewDocumentName(const char* name) {
  m_newDocumentName = name;
  m_path.Empty();
}

void KxDocument::ReadVersionInfo(KxArchive& ar) {
  uint32_t type = 0;
  uint16_t version = 0;
  ar >> type;
  if (type != m_type) kxThrowError(KXERR_FILE_FORMAT, KXALERT_FROM_CODE, "", "", "", "", "");
  ar >> version;
  // Only the major bytes are compared: a program at 0x0100 reads a file of 0x01FF but refuses
  // 0x0200.
  if ((version >> 8) > (m_version >> 8)) kxThrowError(KXERR_FILE_VERSION, KXALERT_FROM_CODE, "", "", "", "", "");
  m_serializeVersion = version;
}

void KxDocument::WriteVersionInfo(KxArchive& ar) {
  uint16_t version = m_serializeVersionSet ? m_serializeVersion : m_version;
  ar << m_type << version;
  // Recorded when writing as well as reading, so that Serialize code after this point can ask
  // GetSerializeVersion for the stream's format in both directions.
  m_serializeVersion = version;
}

int KxDocument::OnOpenDocument(KxFilePath& path) {
  // Set before Serialize runs, so an override can already ask for the path. A failed open leaves
  // it empty, even if the document had another path before.
  m_path = path;
  // Temporaries a save cut short left beside the file (only this program's).
  if (!path.IsEmpty()) kxRemoveStaleTempFiles(kxResolveSaveTarget(path));
  try {
    KxArchiveFile ar(archiveFlags(GetEndianMode(1), false), kCacheSize);
    ar.FileOpen(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
    Serialize(ar);
    ar.FileClose();
  } catch (...) {
    m_path.Empty();
    throw;
  }
  InitModify();
  return 1;
}

int KxDocument::OnSaveDocument(KxFilePath* newPath) {
  m_targetReplaced = false;
  if (newPath) {
    PushBackup();
    m_path = *newPath;
    // The bit is added, not assigned, so a copy mode set beforehand survives and finish can see
    // it.
    m_saveMode |= kSaveAs;
  }
  auto finish = [&] {
    if (IsCopySave()) {
      // A copy leaves the document bound to its own file and state.
      if (newPath) PopBackup();
    } else {
      // Not reached for a copy: changes made since the last real save are still unsaved in the
      // document's own file.
      InitModify();
    }
    // Must follow the IsCopySave test above, which reads the mode cleared here.
    SetSaveMode(0);
    ClearSerializeVersion();
  };
  // Leaves the modified counter at its value from before the save, so the changes still count as
  // unsaved.
  auto undo = [&] {
    if (newPath) PopBackup();
    SetSaveMode(0);
    ClearSerializeVersion();
  };
  try {
    // A symbolic link stays; the file it names is replaced, in its own folder,
    // through a temporary beside it, so that the rename replaces it in one step.
    kxSaveFile(
        m_path, "kxd",
        [&](const KxFilePath& temp) {
          KxArchiveFile ar(archiveFlags(GetEndianMode(0), true), kCacheSize);
          ar.FileCreate(temp, m_creator, m_type, GENERIC_WRITE, FILE_SHARE_WRITE, CREATE_ALWAYS, 0);
          Serialize(ar);
          ar.DoFlush();
          ar.FileClose();
        },
        &m_targetReplaced);
  } catch (...) {
    // Saved, but the folder flush after the rename failed: the document is
    // bound to its new file and the failure still reaches the user.
    if (m_targetReplaced) finish();
    else undo();
    throw;
  }
  finish();
  return 1;
}
