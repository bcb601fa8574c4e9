// The files of a tool setting: the folder its settings file lives in and the
// icon the palette shows for it (the settings file's name with the extension
// "jpg" in that folder). A parameter record with the variant flag owns one and
// makes it anew whenever it reads its file; the variant points back at it.
#pragma once

#include "KxFilePath.h"

class KxString;

namespace PKTOOL {

class PKToolParam;

class PKToolVariant {
public:
  explicit PKToolVariant(PKToolParam* record);
  // Folder, icon path and record of the other; the caller sets the record.
  PKToolVariant(const PKToolVariant& other);
  PKToolVariant& operator=(const PKToolVariant&) = delete;
  virtual ~PKToolVariant();

  // 0 for an empty folder. With create the folder is made; otherwise the
  // folder's files are searched for the record's icon file name (without
  // regard to case) and the last match becomes the icon path (an earlier one
  // stays when none matches). Then the folder is stored; 1.
  int Attach(const KxFilePath& folder, int create);
  // The icon path names an existing file.
  bool HasIconFile() const;

  const KxFilePath& GetFolder() const { return m_folder; }
  const KxFilePath& GetIconPath() const { return m_iconPath; }
  void SetIconPath(const KxFilePath& path) { m_iconPath = path; }
  PKToolParam* GetRecord() const { return m_record; }
  void SetRecord(PKToolParam* record) { m_record = record; }

private:
  KxFilePath m_folder;
  KxFilePath m_iconPath;           // empty when the setting has no icon
  PKToolParam* m_record = nullptr;  // not owned: the record owns this
};

// The file name of the record's settings file with the extension "jpg".
void GetSettingIconFileName(KxString& out, const PKToolParam& record);

}  // namespace PKTOOL
