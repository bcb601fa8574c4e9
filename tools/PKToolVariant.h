// The files of a tool setting: the folder its settings file lives in and the
// icon the palette shows for it (the settings file's name with the extension
// "jpg" in that folder). A parameter record with the variant flag owns one and
// makes it anew whenever it reads its file; the variant points back at it.
#pragma once

#include "KxFilePath.h"
#include "win32/base.h"

class KxString;
class KxVOffscreen;

namespace PKTOOL {

class PKTool;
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
  // ---- Icon and setting operations (PKToolVariantSettings.cpp) ----
  // The icon file as a 24-bit image; null when there is no icon path.
  KxVOffscreen* LoadIconImage() const;
  // The picture of the record's tool kind from the program's resources.
  HBITMAP LoadKindIcon() const;
  // The icon as a 24-bit bitmap of the size (below 1: 32), nearest
  // neighbour from the 32 x 32 picture; the kind's icon when there is none.
  HBITMAP GetIconBitmap(int width, int height) const;
  // Saves the record's parameters as a new setting in the folder (or over a
  // setting of the same name, when the user agrees); the tool of the new or
  // replaced setting, or null.
  PKTool* SaveAsNewSetting(const KxFilePath& folder);
  // Edits the setting's name and icon; 1 when confirmed, 0 when cancelled.
  int EditInfo();

  PKToolParam* GetRecord() const { return m_record; }
  void SetRecord(PKToolParam* record) { m_record = record; }

private:
  KxFilePath m_folder;
  KxFilePath m_iconPath;           // empty when the setting has no icon
  PKToolParam* m_record = nullptr;  // not owned: the record owns this
};

// A picked icon file read as a 24-bit image of 32 x 32 pixels (stretched,
// on white, when its size differs); null when no reader takes the file.
KxVOffscreen* LoadVariantIcon(const KxFilePath& path);

// The file name of the record's settings file with the extension "jpg".
void GetSettingIconFileName(KxString& out, const PKToolParam& record);

}  // namespace PKTOOL
