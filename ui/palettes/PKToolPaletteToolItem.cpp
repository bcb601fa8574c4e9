/*
 * Keeps a tool button's list of tools with its current entry, and lets the current tool's setting
 * decide whether the button's image may be switched.
 */
#include "PKToolPaletteToolItem.h"

#include "KxWFlatButton.h"
#include "PKTool.h"
#include "PKToolParam.h"

namespace PKTOOL {

PKToolPaletteToolItem::PKToolPaletteToolItem() : PKToolPaletteItem(kTool) {
  width = kWidth;
  height = kHeight;
}

PKToolPaletteToolItem::~PKToolPaletteToolItem() = default;

bool PKToolPaletteToolItem::HasSetting(const PKTool* tool) {
  // A null tool and a tool without a parameter record both count as having no setting.
  PKToolParam* record = tool ? const_cast<PKTool*>(tool)->GetParam() : nullptr;
  return record && record->GetVariant() != nullptr;
}

void PKToolPaletteToolItem::SetButtonState(int checked, int index) {
  if (!window) return;
  // A settings button keeps one image, the current setting's; the window
  // side draws it again when the setting changes.
  if (index >= 0 && !CurrentHasSetting()) window->SetCurrentItem(index, 1);
  window->SetCheck(checked, 1);
}

void PKToolPaletteToolItem::SetToolList(const PKToolCategory& list) {
  tools.Reset();
  for (int i = 0; i < list.GetCount(); ++i) tools.AddTool(list.GetToolAt(i));
  // Set after the tools are added, so that the index refers to an entry of the refilled list.
  tools.SetCurrentIndex(list.GetCurrentIndex());
  tools.SetHasSettings(list.HasSettings());
}

void PKToolPaletteToolItem::CopyFrom(const PKToolPaletteItem& other) {
  CopyBase(other);
  if (const auto* t = dynamic_cast<const PKToolPaletteToolItem*>(&other)) SetToolList(t->tools);
}

}  // namespace PKTOOL
