/*
 * Runs the material library's two modal dialogs and the methods that open them. A dialog takes its
 * starting texts before its controls are filled in OnInitDialog, and OnOK copies the edited texts
 * back into members, which the getters hand out once DoModal has returned IDOK.
 * PKMaterial::EditSettings and the PKMaterialFolder methods then apply those results to their own
 * object. The picture is owner drawn: WM_DRAWITEM arrives in ProcessWindowMessage, which paints a
 * bitmap that the dialog owns until its destructor.
 */
#include "PKWMaterialDlg.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "KxAlert.h"
#include "KxVOffscreen.h"
#include "KxWaitCursor.h"
#include "PKCaughtException.h"
#include "PKJpegImage.h"
#include "PKMaterial.h"
#include "PKMaterialInternal.h"
#include "PKWFPIDialog.h"
#include "win32/commdlg.h"
#include "win32/gdi.h"
#include "win32/gdi_user.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// White with a sunken edge, the bitmap centred when there is one.
void PaintPicture(const DRAWITEMSTRUCT& item, HBITMAP bitmap, int stretch) {
  RECT r = item.rcItem;
  FillRect(item.hDC, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  if (bitmap) {
    // The bitmap's own size is needed by both branches: as the source size when stretching and for
    // the offset when centring. A 32-pixel bitmap in a control 100 wide starts (100 - 32) / 2 = 34
    // pixels in.
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    HDC memory = CreateCompatibleDC(item.hDC);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (stretch)
      StretchBlt(item.hDC, r.left, r.top, w, h, memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    else
      BitBlt(item.hDC, r.left + (w - info.bmWidth) / 2, r.top + (h - info.bmHeight) / 2, info.bmWidth,
             info.bmHeight, memory, 0, 0, SRCCOPY);
    // The former object goes back before the DC is deleted, so the bitmap is no longer selected
    // anywhere and its owner can delete it.
    SelectObject(memory, old);
    DeleteDC(memory);
  }
  // Drawn last, so that the edge lies over a bitmap that reaches the border.
  DrawEdge(item.hDC, &r, EDGE_SUNKEN, BF_RECT | BF_SOFT);
}

KxString EditText(HWND edit) {
  const int length = GetWindowTextLengthA(edit);
  // One character more than the text, for the NUL that GetWindowTextA writes. The result is taken
  // through c_str(), so that spare NUL does not become part of it.
  std::string text(size_t(length > 0 ? length : 0) + 1, '\0');
  GetWindowTextA(edit, text.data(), length + 1);
  return KxString(text.c_str());
}

}  // namespace

// ---- Material settings ----

PKWMaterialDlg::PKWMaterialDlg(const PKMaterial& material)
    : m_material(material), m_name(material.GetName()), m_description(material.GetDescription()) {}

PKWMaterialDlg::~PKWMaterialDlg() {
  if (m_icon) DeleteObject(m_icon);
}

const PkDialogTemplate* PKWMaterialDlg::GetTemplate() { return LoadMaterialTemplate(kTemplateId); }

void PKWMaterialDlg::BindControls() {
  RegisterControl(&m_nameEdit, kNameId);
  RegisterControl(&m_descriptionEdit, kDescriptionId);
}

int PKWMaterialDlg::OnInitDialog() {
  HWND h = m_hWnd;
  // A failure to load the icon must not stop the dialog: PaintPicture takes a null bitmap and
  // draws the white field and its edge alone.
  try {
    m_icon = m_material.GetIconBitmap();
  } catch (...) {
    m_icon = nullptr;  // the picture stays white
  }
  SetWindowTextA(m_nameEdit.GetHandle(), m_name.GetStr());
  SetWindowTextA(m_descriptionEdit.GetHandle(), m_description.GetStr());
  SetDlgItemTextA(h, kKindId, m_material.GetKindText().GetStr());
  // The material folder that holds the material's "mt" folder.
  KxFilePath folder, category;
  m_material.GetFolderPath(folder);
  // Works up the path in steps: the material's folder, that path without its end separator, its
  // parent, and at last the parent's own name for display.
  KxString text = folder.GetPathString();
  KxFilePath::DeleteBackDelimiter(text);
  KxFilePath(text).GetFolderPath(category);
  KxString categoryName;
  category.GetFileName(categoryName);
  SetDlgItemTextA(h, kFolderId, categoryName.GetStr());
  SetDlgItemTextA(h, kPathId, m_material.GetMainFilePath().GetPathString().GetStr());
  CenterWindow(nullptr);
  return 1;
}

int PKWMaterialDlg::OnOK() {
  // The texts are copied while the edit windows still exist; EditSettings reads them after DoModal
  // has returned.
  m_name = EditText(m_nameEdit.GetHandle());
  m_description = EditText(m_descriptionEdit.GetHandle());
  return 1;
}

int PKWMaterialDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                         DWORD mapId) {
  if (mapId == 0 && message == WM_DRAWITEM) {
    auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    // Other owner-drawn controls, and messages of another map, go to the base class.
    if (item && int(item->CtlID) == kPictureId) {
      PaintPicture(*item, m_icon, 0);
      *result = 1;
      return 1;
    }
  }
  return KxWDialogImplT<KxWindow>::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

bool PKMaterial::EditSettings(HWND owner) {
  PKWMaterialDlg dialog(*this);
  // On cancel the material keeps its name and description, and nothing is written.
  if (dialog.DoModal(owner) != IDOK) return false;
  m_name = dialog.GetName();
  m_description = dialog.GetDescription();
  // WriteInfo takes no arguments, so both members have to be set before it runs.
  WriteInfo();
  return true;
}

// ---- Material folder ----

PKWMaterialFolderDlg::PKWMaterialFolderDlg(const KxFilePath& parent) : m_parent(parent) {}

// Keeps a pointer to the folder, which must therefore outlive the dialog. The parent is worked out
// here because OnOK looks for name clashes there, just as it does for a new folder.
PKWMaterialFolderDlg::PKWMaterialFolderDlg(const PKMaterialFolder& folder) : m_folder(&folder) {
  KxString text = folder.GetPath().GetPathString();
  KxFilePath::DeleteBackDelimiter(text);
  KxFilePath(text).GetFolderPath(m_parent);
  m_name = folder.GetName();
}

PKWMaterialFolderDlg::~PKWMaterialFolderDlg() {
  // The two pictures need different releases: the icon is a GDI bitmap, the thumbnail an
  // offscreen.
  if (m_icon) DeleteObject(m_icon);
  if (m_thumbnail) KxVOffscreen::DeleteOffscreen(m_thumbnail);
}

const PkDialogTemplate* PKWMaterialFolderDlg::GetTemplate() { return LoadMaterialTemplate(kTemplateId); }

void PKWMaterialFolderDlg::BindControls() {
  RegisterControl(&m_nameEdit, kNameId);
  m_nameEdit.SetMode(KxWEdit::kFileName, 0);
}

int PKWMaterialFolderDlg::OnInitDialog() {
  // m_folder tells the two uses apart: set for an existing folder, null for a new one.
  if (m_folder) {
    m_icon = m_folder->GetIconBitmap();
  } else {
    m_icon = PKMaterialFolder::GetDefaultIconBitmap();
    KxString base;
    LoadMaterialString(base, kStringNewFolder);
    // The last part of a free path in the parent becomes the proposed name, so accepting it
    // unchanged does not normally meet the clash alert in OnOK.
    const KxFilePath free = FreeNameIn(m_parent, base);
    free.GetFileName(m_name);
  }
  SetWindowTextA(m_nameEdit.GetHandle(), m_name.GetStr());
  CenterWindow(nullptr);
  return 1;
}

// Makes the new thumbnail and its bitmap completely before releasing the old pair, so a failure
// leaves the previous picture and image path as they were.
bool PKWMaterialFolderDlg::ChooseIconFile(const KxFilePath& image) {
  try {
    KxWaitCursor wait(1);
    KxVOffscreen* thumbnail = MakeThumbnailFromImageFile(image);
    if (!thumbnail) return false;
    HBITMAP shown = nullptr;
    // The thumbnail belongs to no member yet, so it is deleted here before the exception goes on
    // to the outer handler, which shows the message.
    try {
      shown = MakePlainIconBitmap(thumbnail);
    } catch (...) {
      KxVOffscreen::DeleteOffscreen(thumbnail);
      throw;
    }
    if (m_thumbnail) KxVOffscreen::DeleteOffscreen(m_thumbnail);
    if (m_icon) DeleteObject(m_icon);
    m_thumbnail = thumbnail;
    m_icon = shown;
    m_iconImage = image;
  } catch (...) {
    pkAlertCaughtException(m_hWnd);
    return false;
  }
  // The method is public and may run without a window, in which case there is no picture to
  // repaint.
  if (m_hWnd) ::InvalidateRect(::GetDlgItem(m_hWnd, kPictureId), nullptr, TRUE);
  return true;
}

void PKWMaterialFolderDlg::OnChooseIcon() {
  PKWFPIDialog dialog(PKWFPIDialog::kMaskImport, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER, m_hWnd,
                      nullptr);
  if (dialog.DoModal() != 1) return;
  KxFilePath chosen;
  dialog.GetPathAt(chosen, 0);
  if (!chosen.IsEmpty()) ChooseIconFile(chosen);
}

int PKWMaterialFolderDlg::OnOK() {
  KxString name = EditText(m_nameEdit.GetHandle());
  // Spaces at the end are cut before the name is tested or stored: "Wood  " is looked up and kept
  // as "Wood".
  std::string trimmed = name.GetStr();
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  const KxFilePath target = JoinPath(m_parent, trimmed.c_str());
  // An existing folder may keep its name or change its case: for "Wood", typing "wood" finds a
  // path that exists on a case-insensitive disk, yet it is the folder itself and no clash.
  const bool own = m_folder && KxString(trimmed.c_str()).CompareNoCase(m_folder->GetName()) == 0;
  if (target.IsExistence() && !own) {
    KxAlert alert;
    alert.SetAlertID(kAlertMaterialFolderExists, 0, trimmed.c_str());
    alert.doAlert(m_hWnd);
    // Returned before m_name is set, so a refused name does not reach GetName.
    return 0;
  }
  m_name = trimmed.c_str();
  return 1;
}

int PKWMaterialFolderDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                               LRESULT* result, DWORD mapId) {
  if (mapId == 0) {
    if (message == WM_DRAWITEM) {
      auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item && int(item->CtlID) == kPictureId) {
        // A chosen thumbnail fills the control; a folder icon is centred.
        PaintPicture(*item, m_icon, m_thumbnail ? 1 : 0);
        *result = 1;
        return 1;
      }
    }
    // BN_CLICKED keeps the button's other notifications from opening the file dialog.
    if (message == WM_COMMAND && LOWORD(wParam) == kChooseIconId && HIWORD(wParam) == BN_CLICKED) {
      OnChooseIcon();
      *result = 0;
      return 1;
    }
  }
  return KxWDialogImplT<KxWindow>::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

bool PKMaterialFolder::Create(const KxFilePath& parent, HWND owner) {
  PKWMaterialFolderDlg dialog(parent);
  if (dialog.DoModal(owner) != IDOK) return false;
  KxWaitCursor wait(1);
  // The folder is opened before its icon is set, because SetIconFromImageFile gets just the image
  // and works on the folder this object holds.
  Open(JoinPath(parent, dialog.GetName().GetStr()), 1);
  if (!dialog.GetIconImagePath().IsEmpty()) {
    try {
      SetIconFromImageFile(dialog.GetIconImagePath());
    } catch (...) {
      // The folder stands without its icon.
    }
  }
  return true;
}

bool PKMaterialFolder::EditSettings(HWND owner) {
  PKWMaterialFolderDlg dialog(*this);
  if (dialog.DoModal(owner) != IDOK) return false;
  KxWaitCursor wait(1);
  // The rename is left out when the folder is no longer on disk. It comes before the icon, which
  // is set on the folder under its new name.
  if (IsExistingFolder(m_path)) Rename(dialog.GetName().GetStr());
  if (!dialog.GetIconImagePath().IsEmpty()) {
    try {
      SetIconFromImageFile(dialog.GetIconImagePath());
    } catch (...) {
      // The folder keeps its old icon.
    }
  }
  return true;
}

}  // namespace PKTOOL
