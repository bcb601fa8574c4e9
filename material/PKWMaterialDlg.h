// The two small dialogs of the material library: the settings of a material
// (its name and description beside its icon, kind, folder and file) and the
// new or edited material folder (its name and icon picture). Neither changes
// the disk: PKMaterial::EditSettings and PKMaterialFolder::Create and
// EditSettings read their results on OK.
#pragma once

#include <cstdint>

#include "KxFilePath.h"
#include "KxString.h"
#include "KxWDialogImplT.h"
#include "KxWEdit.h"
#include "KxWindow.h"

class KxVOffscreen;

namespace PKTOOL {

class PKMaterial;
class PKMaterialFolder;

class PKWMaterialDlg : public KxWDialogImplT<KxWindow> {
public:
  enum : int { kTemplateId = 282, kPictureId = 1118, kNameId = 1013, kDescriptionId = 1112, kKindId = 1115,
               kFolderId = 1116, kPathId = 1117 };

  explicit PKWMaterialDlg(const PKMaterial& material);
  ~PKWMaterialDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // Out on OK.
  const KxString& GetName() const { return m_name; }
  const KxString& GetDescription() const { return m_description; }

private:
  const PKMaterial& m_material;
  HBITMAP m_icon = nullptr;  // owned
  KxString m_name;
  KxString m_description;
  KxWEdit m_nameEdit;
  KxWEdit m_descriptionEdit;
};

class PKWMaterialFolderDlg : public KxWDialogImplT<KxWindow> {
public:
  enum : int { kTemplateId = 264, kPictureId = 1118, kNameId = 1013, kChooseIconId = 1078 };

  // A new folder in parent.
  explicit PKWMaterialFolderDlg(const KxFilePath& parent);
  // The settings of an existing folder.
  explicit PKWMaterialFolderDlg(const PKMaterialFolder& folder);
  ~PKWMaterialFolderDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // The icon picture from an image file (what the choose button does after
  // its file dialog); false after showing why it could not be read.
  bool ChooseIconFile(const KxFilePath& image);

  // Out on OK.
  const KxString& GetName() const { return m_name; }
  // The chosen icon image, or empty.
  const KxFilePath& GetIconImagePath() const { return m_iconImage; }

private:
  void OnChooseIcon();
  void DrawPicture(const DRAWITEMSTRUCT& item);

  const PKMaterialFolder* m_folder = nullptr;
  KxFilePath m_parent;
  KxString m_name;
  KxFilePath m_iconImage;
  HBITMAP m_icon = nullptr;            // owned
  KxVOffscreen* m_thumbnail = nullptr;  // owned
  KxWEdit m_nameEdit;
};

}  // namespace PKTOOL
