/*
 * Moves one setting between memory and disk in one of two formats, chosen by preferenceMode. Load
 * and Save wrap LoadOrThrow and SaveOrThrow and turn an exception into a message and false.
 * Preference files go through ReadPreferences and WritePreferences; archives go through Serialize,
 * where the direction of the archive decides whether the header is read or written.
 */
#include "PKSettingFileInfo.h"

#include "KxArchiveFile.h"
#include "KxPreferenceFile.h"
#include "PKCommandAlerts.h"
#include "PKCommandHost.h"
#include "kxCommitTempFile.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"

namespace PKTOOL {

namespace {
constexpr int kGenericRead = int(0x80000000u);
constexpr int kGenericWrite = 0x40000000;
constexpr int kShareRead = 1;
constexpr int kShareWrite = 2;
constexpr int kCreateAlways = 2;
constexpr int kOpenExisting = 3;
constexpr uint32_t kCacheSize = 512000;
constexpr uint32_t kCreator = 0x504B5444;  // 'PKTD'
}  // namespace

PKSettingFileInfo::PKSettingFileInfo() = default;

PKSettingFileInfo::~PKSettingFileInfo() = default;

bool PKSettingFileInfo::IsModified() const { return modified != 0; }

// A missing entry is no failure: the name becomes empty or the key 0, and the result is still 1.
int PKSettingFileInfo::ReadPreferences(KxPreferenceFile& file) {
  if (!file.GetPreferenceFile("Name", name)) name.Empty();
  if (!file.GetPreferenceFile("AccelKey", accelKey)) accelKey = 0;
  return 1;
}

void PKSettingFileInfo::WritePreferences(KxPreferenceFile& file) {
  file.SetPreferenceFile("Name", name.GetStr());
  file.SetPreferenceFile("AccelKey", accelKey);
}

void PKSettingFileInfo::CopyFrom(const PKSettingFileInfo& other) {
  if (this == &other) return;
  name = other.name;
  path = other.path;
  accelKey = other.accelKey;
  preferenceMode = other.preferenceMode;
  version = other.version;
  versionRead = other.versionRead;
  kind = other.kind;
}

void PKSettingFileInfo::Serialize(KxArchive& ar) { SerializeHeader(ar); }

void PKSettingFileInfo::SerializeHeader(KxArchive& ar) {
  if (ar.IsLoading())
    ReadVersionInfo(ar);
  else
    WriteVersionInfo(ar);
  // Both directions must keep the same order, name and then key, because the archive stores the
  // values without labels.
  ar.BeginSection();
  if (ar.IsLoading()) {
    ar >> name;
    ar >> accelKey;
  } else {
    ar << name;
    ar << accelKey;
  }
  ar.EndSection();
}

void PKSettingFileInfo::ReadVersionInfo(KxArchive& ar) {
  uint32_t storedKind = 0;
  ar >> storedKind;
  // kind must be set before loading, since the stored code is compared with it.
  if (storedKind != kind) kxThrowError(KXERR_FILE_FORMAT);
  uint16_t storedVersion = 0;
  ar >> storedVersion;
  // Only the high bytes are compared. With version 0x0102, a file of 0x01FF is accepted and one of
  // 0x0200 is refused.
  if ((storedVersion >> 8) > (version >> 8)) kxThrowError(KXERR_FILE_VERSION);
  versionRead = storedVersion;
}

void PKSettingFileInfo::WriteVersionInfo(KxArchive& ar) {
  ar << kind;
  ar << version;
}

// Only the preference branch records the path. In archive mode the caller sets it, as the settings
// manager does when it scans.
void PKSettingFileInfo::LoadOrThrow(const KxFilePath& from) {
  if (preferenceMode) {
    KxPreferenceFile file;
    if (!file.OpenPreferenceFile(0, from)) kxThrowError(2, KXALERT_FROM_CODE, from);
    ReadPreferences(file);
    file.ClosePreferenceFile();
    path = from;
    return;
  }
  KxArchiveFile ar(0, kCacheSize);  // loading, big-endian
  ar.FileOpen(from, kGenericRead, kShareRead, kOpenExisting, 0);
  qzSetLastError(0);
  Serialize(ar);
  ar.FileClose();
}

void PKSettingFileInfo::SaveOrThrow(const KxFilePath& to) {
  if (preferenceMode) {
    KxPreferenceFile file;
    file.OpenPreferenceFile(1, to);
    WritePreferences(file);
    file.ClosePreferenceFile();
    path = to;
    return;
  }
  // The temporary file lies beside the target, so the rename that replaces
  // the target stays on one file system and happens in one step.
  kxSaveFile(to, "kxd", [&](const KxFilePath& temp) {
    KxArchiveFile ar(KxArchive::kSaving, kCacheSize);  // big-endian
    ar.FileCreate(temp, kCreator, kind, kGenericWrite, kShareWrite, kCreateAlways, 0);
    qzSetLastError(0);
    Serialize(ar);
    ar.DoFlush();
    ar.FileClose();
  });
}

bool PKSettingFileInfo::Load(const KxFilePath& from) {
  try {
    LoadOrThrow(from);
    return true;
  } catch (...) {
    pkShowCaughtCommandFailure(pkGetCommandHost()->GetMainWindow());
    return false;
  }
}

bool PKSettingFileInfo::Save(const KxFilePath& to) {
  try {
    SaveOrThrow(to);
    return true;
  } catch (...) {
    pkShowCaughtCommandFailure(pkGetCommandHost()->GetMainWindow());
    return false;
  }
}

// A name "Soft" with accelKey 0x35 gives "Soft(5)"; with accelKey 0 it stays "Soft".
void PKSettingFileInfo::GetDisplayName(KxString& out, bool withKey) const {
  out = name;
  if (withKey && accelKey != 0) {
    // The keys offered are the digit keys, whose text is the digit itself.
    char key[2] = {static_cast<char>(accelKey), 0};
    out += "(";
    out += key;
    out += ")";
  }
}

bool PKSettingFileInfo::ReadNameOnly(KxString& out, const KxFilePath& from) {
  if (preferenceMode) return false;
  KxArchiveFile ar(0, kCacheSize);
  ar.FileOpen(from, kGenericRead, kShareRead, kOpenExisting, 0);
  // SerializeHeader reads into this object's own members, so the three it overwrites are kept here
  // and put back on success as well as on failure. The caller sees the entry unchanged and gets
  // the stored name through out alone.
  const KxString keep = name;
  const uint16_t keepKey = accelKey, keepVersion = versionRead;
  try {
    SerializeHeader(ar);
  } catch (...) {
    name = keep;
    accelKey = keepKey;
    versionRead = keepVersion;
    throw;
  }
  ar.FileClose();
  out = name;
  name = keep;
  accelKey = keepKey;
  versionRead = keepVersion;
  return true;
}

}  // namespace PKTOOL
