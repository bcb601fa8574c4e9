#include "PKCustomizeSettings.h"

#include <algorithm>

#include "PKToolCategory.h"
#include "PKToolPaletteColorItem.h"
#include "PKToolPaletteItem.h"
#include "PKToolPaletteMenuItem.h"
#include "PKToolPaletteToolItem.h"
#include "win32/shell.h"

namespace PKTOOL {

PKCustomizeSettings::PKCustomizeSettings() = default;
PKCustomizeSettings::~PKCustomizeSettings() = default;

int PKCustomizeSettings::Load(const KxFilePath& folder, const KxFilePath& currentPath, PKToolManager& tools,
                              const PKMapResource& commands, const PKCustomPaletteFile::Alerter& alert) {
  std::vector<CustomPaletteSetting> found;
  PKCustomPaletteFile::ScanFolder(folder, found);
  int current = 0;
  for (const CustomPaletteSetting& s : found) {
    auto setting = std::make_unique<ToolSettingCommand>();
    setting->name = s.name;
    setting->path = s.path;
    setting->option = s.option;
    std::vector<PKToolPaletteItem*> items;
    PKCustomPaletteFile::Read(s.path, setting->name, items, &setting->option, tools, commands, alert);
    for (PKToolPaletteItem* item : items) setting->buttons.emplace_back(item);
    if (!currentPath.IsEmpty() && s.path == currentPath) current = GetCount();
    settings.push_back(std::move(setting));
  }
  return current;
}

int PKCustomizeSettings::FindDuplicate(int setting, const PKToolPaletteItem& item) const {
  const auto& buttons = settings[static_cast<size_t>(setting)]->buttons;
  for (size_t i = 0; i < buttons.size(); ++i) {
    const PKToolPaletteItem& b = *buttons[i];
    if (b.kind != item.kind) continue;
    switch (item.kind) {
      case PKToolPaletteItem::kColor:
        if (static_cast<const PKToolPaletteColorItem&>(b).colorKind ==
            static_cast<const PKToolPaletteColorItem&>(item).colorKind)
          return static_cast<int>(i);
        break;
      case PKToolPaletteItem::kTool: {
        PKTool* wanted = const_cast<PKToolPaletteItem&>(item).GetToolList()->GetCurrentTool();
        const PKToolCategory& list = static_cast<const PKToolPaletteToolItem&>(b).tools;
        for (int t = 0; t < list.GetCount(); ++t)
          if (list.GetToolAt(t) == wanted) return static_cast<int>(i);
        break;
      }
      case PKToolPaletteItem::kMenu:
        if (static_cast<const PKToolPaletteMenuItem&>(b).commandId ==
            static_cast<const PKToolPaletteMenuItem&>(item).commandId)
          return static_cast<int>(i);
        break;
      default:
        break;
    }
  }
  return -1;
}

void PKCustomizeSettings::InsertButton(int setting, int row, PKToolPaletteItem* item) {
  auto& buttons = settings[static_cast<size_t>(setting)]->buttons;
  row = std::clamp(row, 0, static_cast<int>(buttons.size()));
  buttons.emplace(buttons.begin() + row, item);
}

void PKCustomizeSettings::MoveDuplicate(int setting, int from, int row) {
  auto& buttons = settings[static_cast<size_t>(setting)]->buttons;
  if (from < 0 || from >= static_cast<int>(buttons.size())) return;
  const int to = from < row && row > 0 ? row - 1 : row;
  std::unique_ptr<PKToolPaletteItem> moved = std::move(buttons[static_cast<size_t>(from)]);
  buttons.erase(buttons.begin() + from);
  buttons.emplace(buttons.begin() + std::clamp(to, 0, static_cast<int>(buttons.size())), std::move(moved));
}

void PKCustomizeSettings::DeleteButton(int setting, int row) {
  auto& buttons = settings[static_cast<size_t>(setting)]->buttons;
  if (row < 0 || row >= static_cast<int>(buttons.size())) return;  // the "..." row stays
  buttons.erase(buttons.begin() + row);
}

void PKCustomizeSettings::MoveUp(int setting, int row) {
  auto& buttons = settings[static_cast<size_t>(setting)]->buttons;
  if (row <= 0 || row >= static_cast<int>(buttons.size())) return;
  std::swap(buttons[static_cast<size_t>(row)], buttons[static_cast<size_t>(row - 1)]);
}

void PKCustomizeSettings::MoveDown(int setting, int row) {
  auto& buttons = settings[static_cast<size_t>(setting)]->buttons;
  if (row < 0 || row + 1 >= static_cast<int>(buttons.size())) return;  // nothing moves behind "..."
  std::swap(buttons[static_cast<size_t>(row)], buttons[static_cast<size_t>(row + 1)]);
}

PKCustomizeSettings::ButtonStates PKCustomizeSettings::GetButtonStates(int setting, int row) const {
  const int n = static_cast<int>(settings[static_cast<size_t>(setting)]->buttons.size()) + 1;
  ButtonStates s{row != n - 1, false, false};
  if (n >= 2) {
    s.canMoveUp = row > 0 && row != n - 1;
    s.canMoveDown = row < n - 2;
  }
  return s;
}

int PKCustomizeSettings::NewSetting(const KxString& name) {
  auto setting = std::make_unique<ToolSettingCommand>();
  setting->name = name;
  settings.push_back(std::move(setting));
  return GetCount() - 1;
}

void PKCustomizeSettings::RenameSetting(int index, const KxString& name) {
  if (index >= 0 && index < GetCount()) settings[static_cast<size_t>(index)]->name = name;
}

void PKCustomizeSettings::DeleteSetting(int index) {
  if (index < 0 || index >= GetCount()) return;
  deleted.push_back(std::move(settings[static_cast<size_t>(index)]));
  settings.erase(settings.begin() + index);
}

PKCustomizeSettings::CommitResult PKCustomizeSettings::Commit(const KxFilePath& folder,
                                                              const PKMapResource& commands) {
  for (auto& setting : settings) {
    if (setting->path.IsEmpty() && !PKCustomPaletteFile::MakeFilePath(setting->path, folder))
      return kNoFreeName;
    std::vector<PKToolPaletteItem*> items;
    for (auto& b : setting->buttons) items.push_back(b.get());
    if (!PKCustomPaletteFile::Write(setting->path, setting->name, items, commands)) return kWriteFailed;
  }
  // Only now that every kept setting is safe on disk do the deleted ones go.
  for (auto& gone : deleted)
    if (!gone->path.IsEmpty()) DeleteFileA(gone->path);
  deleted.clear();
  return kCommitted;
}

}  // namespace PKTOOL
