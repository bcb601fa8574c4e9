#include "PKToolParam.h"

#include <strings.h>

#include <memory>
#include <new>

#include "KxException.h"
#include "KxPreferenceFile.h"
#include "PKToolKinds.h"
#include "PKToolSettingsFiles.h"
#include "PKToolVariant.h"

namespace PKTOOL {

PKToolParam::PKToolParam() : m_origin("preset"), m_settingName("default") {}

PKToolParam::~PKToolParam() { delete m_variant; }

void PKToolParam::CopyFrom(const PKToolParam& source) {
  if (&source == this) return;
  m_flags = source.m_flags;
  m_settingsPath = source.m_settingsPath;
  m_origin = source.m_origin;
  m_settingName = source.m_settingName;
  m_toolKind = source.m_toolKind;
  if (m_flags & kFlagVariant) {
    // A source that was never read has no variant; the copy then has none either.
    std::unique_ptr<PKToolVariant> copy;
    if (source.m_variant) {
      copy = std::make_unique<PKToolVariant>(*source.m_variant);
      copy->SetRecord(this);
    }
    delete m_variant;
    m_variant = copy.release();
  }
}

void PKToolParam::Reset() {}

int PKToolParam::ReadValues(KxPreferenceFile&) { return 1; }

void PKToolParam::WriteValues(KxPreferenceFile&) {}

int PKToolParam::ReadHeader(KxPreferenceFile& file) {
  KxString version, kindName;
  if (!file.GetPreferenceFile("Version", version)) return 0;
  if (!file.GetPreferenceFile("Create", m_origin)) return 0;
  if (!file.GetPreferenceFile("KindName", kindName)) return 0;
  // The kind is stored before the name is checked: an unknown name leaves 0.
  m_toolKind = FindToolKindByName(kindName);
  char known[32];
  GetToolKindName(known, m_toolKind);
  if (strcasecmp(known, kindName) != 0) return 0;
  if (!file.GetPreferenceFile("InnerName", m_settingName)) return 0;
  return 1;
}

void PKToolParam::WriteHeader(KxPreferenceFile& file) {
  try {
    char version[8], kindName[32];
    GetToolSettingsVersion(version, GetToolOptionKind(m_toolKind));
    GetToolKindName(kindName, m_toolKind);
    file.SetPreferenceFile("Version", version);
    file.SetPreferenceFile("Create", m_origin.GetStr());
    file.SetPreferenceFile("KindName", kindName);
    file.SetPreferenceFile("InnerName", m_settingName.GetStr());
  } catch (const KxException&) {
  }
}

int PKToolParam::ReadExtra(KxPreferenceFile&) { return 1; }

void PKToolParam::WriteExtra(KxPreferenceFile&) {}

int PKToolParam::AfterRead() {
  delete m_variant;
  m_variant = nullptr;
  auto variant = std::make_unique<PKToolVariant>(this);
  KxFilePath folder;
  m_settingsPath.GetFolderPath(folder);
  variant->Attach(folder, 0);
  m_variant = variant.release();
  return 1;
}

int PKToolParam::AfterWrite() { return 1; }

bool PKToolParam::ReadFromFile(const KxFilePath& path) {
  Reset();
  m_settingsPath = path;
  bool good = false;
  try {
    KxPreferenceFile file;
    if (file.OpenPreferenceFile(0, path)) good = ReadHeader(file) && ReadValues(file) && ReadExtra(file);
  } catch (const KxException&) {
    good = false;
  }
  if (!good) Reset();
  if (m_flags & kFlagVariant) AfterRead();
  return good;
}

bool PKToolParam::WriteToFile(const KxFilePath* path) {
  bool good = true;
  try {
    if (path) m_settingsPath = *path;
    if (m_settingsPath.IsEmpty()) return false;
    KxPreferenceFile file;
    file.OpenPreferenceFile(1, m_settingsPath);
    WriteHeader(file);
    WriteValues(file);
    WriteExtra(file);
    file.ClosePreferenceFile();
  } catch (const KxException&) {
    good = false;
  }
  if (m_flags & kFlagVariant) AfterWrite();
  return good;
}

void PKToolParam::GetItpFilePath(KxFilePath& out) const {
  out = m_settingsPath;
  out.ChangeExtension("itp");
}

}  // namespace PKTOOL
