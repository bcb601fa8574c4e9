/*
 * Runs the modal name and icon dialog for a tool setting and carries values between it and the
 * caller's answer. The answer fills the dialog before it opens and is written back only on OK, so
 * a cancelled dialog leaves it untouched. The custom brush kind gets a derived dialog that also
 * carries a style.
 */
#include "PKToolVariantDialogs.h"

#include <memory>

#include "PKToolKinds.h"
#include "PKToolVariant.h"
#include "PKWCustombrushVariantDlg.h"
#include "PKWToolVariantDlg.h"
#include "kxwWindowState.h"
#include "qzw/qzwPict.h"
#include "win32/resources.h"
#include "win32/user.h"

namespace PKTOOL {

int PKToolVariantDialogs::Run(int kind, PKToolSettingAnswer& answer) {
  std::unique_ptr<PKWToolVariantDlg> dialog;
  if (kind == kToolKindCustombrush) {
    auto brush = answer.newSetting ? std::make_unique<PKWCustombrushVariantDlg>(KxFilePath())
                                   : std::make_unique<PKWCustombrushVariantDlg>();
    // Only an existing setting presets its style; a new one starts with the dialog's own.
    if (!answer.newSetting) brush->style = answer.style;
    dialog = std::move(brush);
  } else {
    dialog = answer.newSetting ? std::make_unique<PKWToolVariantDlg>(KxFilePath())
                               : std::make_unique<PKWToolVariantDlg>();
  }
  dialog->name = answer.name;
  dialog->loadIcon = [](const KxFilePath& path) { return LoadVariantIcon(path); };
  HBITMAP kindIcon = nullptr;
  if (const int id = GetToolKindIconId(kind, kToolKindWantIcon))
    kindIcon = qzLoadPictResource(GetModuleHandleA(nullptr), static_cast<UINT>(id), nullptr, nullptr);
  dialog->SetDefaultIcon(kindIcon);
  if (!answer.currentIcon.IsEmpty()) dialog->ShowIconFile(answer.currentIcon);
  const INT_PTR result = dialog->DoModal(kxwGetMainWnd());
  if (result == IDOK) {
    answer.name = dialog->name;
    answer.iconFile = dialog->iconPath;
    answer.resetIcon = dialog->iconReset;
    if (auto* brush = dynamic_cast<PKWCustombrushVariantDlg*>(dialog.get())) answer.style = brush->style;
  }
  // The dialog was handed kindIcon, so it is destroyed before the bitmap is deleted.
  dialog.reset();
  if (kindIcon) DeleteObject(kindIcon);
  return result == IDOK ? 1 : 0;
}

}  // namespace PKTOOL
