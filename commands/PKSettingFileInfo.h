// One named setting file of a setting-file folder: its display name, shortcut
// key, path and file header (kind code and version). The file is either a
// preference file or an archive document (big-endian, header: u32 kind, u16
// version, then a section with the name and the key); subclasses add their
// data after the header. Saving writes a temporary file beside the target and
// renames it over the target in one step, so a failed save leaves the old
// file as it was. Load and Save show their failures themselves.
#pragma once

#include <cstdint>

#include "KxFilePath.h"
#include "KxString.h"

class KxArchive;
class KxPreferenceFile;

namespace PKTOOL {

class PKSettingFileInfo {
public:
  PKSettingFileInfo();
  virtual ~PKSettingFileInfo();
  PKSettingFileInfo(const PKSettingFileInfo&) = delete;
  PKSettingFileInfo& operator=(const PKSettingFileInfo&) = delete;

  virtual bool IsModified() const;
  virtual int ReadPreferences(KxPreferenceFile& file);
  virtual void WritePreferences(KxPreferenceFile& file);
  // Name, path, key, mode, versions and kind; never the modified flag.
  virtual void CopyFrom(const PKSettingFileInfo& other);
  virtual void Serialize(KxArchive& ar);
  // Reads the kind code and version: another kind fails with 0x2001000B, a
  // higher major version than this build writes with 0x2001000C.
  virtual void ReadVersionInfo(KxArchive& ar);
  virtual void WriteVersionInfo(KxArchive& ar);

  // true on success; failures are shown (owned by the main window).
  bool Load(const KxFilePath& path);
  bool Save(const KxFilePath& path);
  // Like Load and Save, with the failure passed on instead of shown.
  void LoadOrThrow(const KxFilePath& path);
  void SaveOrThrow(const KxFilePath& path);
  // The name, followed by "(key)" when asked and a key is set.
  void GetDisplayName(KxString& out, bool withKey) const;
  // Archive mode only: the name stored in the file, reading nothing of a
  // subclass; failures pass on.
  bool ReadNameOnly(KxString& out, const KxFilePath& path);

  KxString name;
  KxFilePath path;
  int32_t preferenceMode = 1;
  uint16_t accelKey = 0;
  uint16_t version = 0;
  uint16_t versionRead = 0;
  uint32_t kind = 0;
  int32_t modified = 0;

private:
  void SerializeHeader(KxArchive& ar);
};

}  // namespace PKTOOL
