#include "PKToolParam.h"

#include <strings.h>

#include <memory>
#include <new>

#include "KxException.h"
#include "KxPreferenceFile.h"
#include "PKParamFields.h"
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

std::span<const PKParamField<PKToolParam>> PKToolParam::HeaderFields() {
  // The version is written for readers that look at it; reading only asks that it is there.
  auto readVersion = [](KxPreferenceFile& file, const char* key, PKToolParam&) {
    KxString version;
    return file.GetPreferenceFile(key, version);
  };
  auto writeVersion = [](KxPreferenceFile& file, const char* key, PKToolParam& record) {
    char version[8];
    GetToolSettingsVersion(version, GetToolOptionKind(record.m_toolKind));
    file.SetPreferenceFile(key, version);
  };
  // The kind is stored before the name is checked: an unknown name leaves 0.
  auto readKind = [](KxPreferenceFile& file, const char* key, PKToolParam& record) {
    KxString kindName;
    if (!file.GetPreferenceFile(key, kindName)) return false;
    record.m_toolKind = FindToolKindByName(kindName);
    char known[32];
    GetToolKindName(known, record.m_toolKind);
    return strcasecmp(known, kindName) == 0;
  };
  auto writeKind = [](KxPreferenceFile& file, const char* key, PKToolParam& record) {
    char kindName[32];
    GetToolKindName(kindName, record.m_toolKind);
    file.SetPreferenceFile(key, kindName);
  };
  static const PKParamField<PKToolParam> fields[] = {
      {"Version", PKParamHook<PKToolParam>{readVersion, writeVersion}},
      {"Create", &PKToolParam::m_origin},
      {"KindName", PKParamHook<PKToolParam>{readKind, writeKind}},
      {"InnerName", &PKToolParam::m_settingName},
  };
  return fields;
}

int PKToolParam::ReadHeader(KxPreferenceFile& file) { return PKReadParamFields(file, *this, HeaderFields()) ? 1 : 0; }

void PKToolParam::WriteHeader(KxPreferenceFile& file) { PKWriteParamFields(file, *this, HeaderFields()); }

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
