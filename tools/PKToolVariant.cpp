/*
 * Ties a tool record to its folder and its icon file. Attach stores the folder and, unless it is
 * creating it, searches it for the icon name that GetSettingIconFileName derives from the record's
 * settings path. HasIconFile then asks the disk about the path found.
 */
#include "PKToolVariant.h"

#include "KxFindFile.h"
#include "KxString.h"
#include "PKToolParam.h"

namespace PKTOOL {

PKToolVariant::PKToolVariant(PKToolParam* record) : m_record(record) {}

PKToolVariant::PKToolVariant(const PKToolVariant& other)
    : m_folder(other.m_folder), m_iconPath(other.m_iconPath), m_record(other.m_record) {}

PKToolVariant::~PKToolVariant() = default;

int PKToolVariant::Attach(const KxFilePath& folder, int create) {
  if (folder.IsEmpty()) return 0;
  if (create) {
    KxFilePath made = folder;
    // A newly made folder is not searched, so the icon path stays as it was.
    made.CreateFolder2();
  } else if (m_record) {
    KxString iconName;
    GetSettingIconFileName(iconName, *m_record);
    KxFindFile find;
    for (bool more = find.First(folder); more; more = find.Next()) {
      if (find.IsFolder() || find.IsHidden() || find.IsParentFolder()) continue;
      KxString name;
      find.GetName(name);
      if (name.CompareNoCase(iconName) != 0) continue;
      m_iconPath = folder;
      m_iconPath += name;
    }
  }
  m_folder = folder;
  return 1;
}

bool PKToolVariant::HasIconFile() const { return !m_iconPath.IsEmpty() && m_iconPath.IsExistence(); }

void GetSettingIconFileName(KxString& out, const PKToolParam& record) {
  // Works on a local copy, so changing the extension leaves the record's own path alone.
  KxFilePath path = record.GetSettingsPath();
  path.ChangeExtension("jpg");
  path.GetFileName(out);
}

}  // namespace PKTOOL
