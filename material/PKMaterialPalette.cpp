#include "PKMaterialPalette.h"

#include <algorithm>
#include <cstdio>

#include "KxPreferenceFile.h"
#include "KxString.h"
#include "KxWaitCursor.h"
#include "PKAppHost.h"
#include "PKWPopupMenuCmdUI.h"
#include "PKMaterial.h"
#include "PKMaterialInternal.h"
#include "PKMaterialPaletteMenu.h"
#include "PKWURLDownloadDlg.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

PKMaterialPalette*& LivePalette() {
  static PKMaterialPalette* palette = nullptr;
  return palette;
}

constexpr uint32_t kStringMyMaterials = 9011;

struct PathKeys {
  const char* count;
  const char* item;
};
constexpr PathKeys kFolderKeys{"MaterialFolderPathCount", "MaterialFolderPath%d"};
constexpr PathKeys kSendKeys{"MaterialSendPathCount", "MaterialSendPath%d"};
constexpr PathKeys kUploadKeys{"MaterialUploadPathCount", "MaterialUploadPath%d"};

// False when a key is missing; paths that do not exist are dropped.
bool ReadPaths(KxPreferenceFile& file, const PathKeys& keys, std::vector<KxFilePath>& out) {
  int count = 0;
  if (!file.GetPreferenceFile(keys.count, count)) return false;
  for (int i = 0; i < count; ++i) {
    char key[64];
    std::snprintf(key, sizeof key, keys.item, i);
    KxString text;
    if (!file.GetPreferenceFile(key, text)) return false;
    KxFilePath path(text.GetStr());
    if (!path.IsEmpty() && path.IsExistence()) out.push_back(path);
  }
  return true;
}

void WritePaths(KxPreferenceFile& file, const PathKeys& keys, const std::vector<KxFilePath>& paths) {
  file.SetPreferenceFile(keys.count, static_cast<int>(paths.size()));
  for (size_t i = 0; i < paths.size(); ++i) {
    char key[64];
    std::snprintf(key, sizeof key, keys.item, static_cast<int>(i));
    file.SetPreferenceFile(key, paths[i].GetPathString().GetStr());
  }
}

}  // namespace

PKMaterialPalette* pkGetMaterialPalette() { return LivePalette(); }

PKMaterialPalette::PKMaterialPalette() : PKPaletteWindow(kMaterial) { LivePalette() = this; }

PKMaterialPalette::~PKMaterialPalette() {
  StopExchange();
  if (LivePalette() == this) LivePalette() = nullptr;
}

void PKMaterialPalette::ReadPreferences(KxPreferenceFile* file) {
  m_folders.clear();
  m_sendQueue.clear();
  m_uploadQueue.clear();
  m_fresh = 1;
  if (!file) return;
  try {
    if (ReadPaths(*file, kFolderKeys, m_folders) && ReadPaths(*file, kSendKeys, m_sendQueue) &&
        ReadPaths(*file, kUploadKeys, m_uploadQueue)) {
      m_fresh = 0;
      return;
    }
  } catch (...) {
  }
  // All three lists or none.
  m_folders.clear();
  m_sendQueue.clear();
  m_uploadQueue.clear();
}

void PKMaterialPalette::WritePreferences(KxPreferenceFile* file) {
  if (!file) return;
  try {
    WritePaths(*file, kFolderKeys, m_folders);
    WritePaths(*file, kSendKeys, m_sendQueue);
    WritePaths(*file, kUploadKeys, m_uploadQueue);
  } catch (...) {
    // Not worth a message at exit.
  }
}

void PKMaterialPalette::GetDefaultRect(KxRect* out) const {
  static const int width = 2 * ::GetSystemMetrics(SM_CXFRAME) + kMinClientWidth;
  static const int height =
      ::GetSystemMetrics(SM_CYCAPTION) + 2 * ::GetSystemMetrics(SM_CYFRAME) + kMinClientHeight;
  *out = KxRect(0, 0, width, height);
}

int PKMaterialPalette::IsShownUnshaded() const {
  return m_hWnd && ::IsWindowVisible(m_hWnd) && !IsShaded() ? 1 : 0;
}

void PKMaterialPalette::UpdateCommandUI(PKCmdUI* ui, int group) {
  if (!ui || group != kCommandGroup) return;
  if (!IsShownUnshaded()) ui->EnableWholeMenu(0);
}

void PKMaterialPalette::ShowContextMenu(int x, int y) {
  HMENU bar = ::LoadMenuA(pkMaterialModule(), MAKEINTRESOURCEA(kMenu));
  if (!bar) return;
  HMENU popup = ::GetSubMenu(bar, 0);
  int chosen = 0;
  {
    PKWPopupMenuCmdUI ui(popup);
    ui.EnableWholeMenu(1);
    UpdateCommandUI(&ui, kCommandGroup);
    chosen = ::TrackPopupMenu(popup, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, x, y, 0, m_hWnd, nullptr);
  }
  ::DestroyMenu(bar);
  if (chosen > 0) pkMaterialGuard(m_hWnd, [&] { OnCommand(chosen); });
}

int PKMaterialPalette::FindFolder(const KxFilePath& path) const {
  for (size_t i = 0; i < m_folders.size(); ++i)
    if (m_folders[i] == path) return static_cast<int>(i);
  return -1;
}

void PKMaterialPalette::InsertFolder(const KxFilePath& path, int index) {
  if (index < 0 || index > static_cast<int>(m_folders.size()))
    m_folders.push_back(path);
  else
    m_folders.insert(m_folders.begin() + index, path);
}

void PKMaterialPalette::RemoveFolder(const KxFilePath& path) {
  const int i = FindFolder(path);
  if (i >= 0) m_folders.erase(m_folders.begin() + i);
}

void PKMaterialPalette::RemoveMissingSendPaths() {
  m_sendQueue.erase(std::remove_if(m_sendQueue.begin(), m_sendQueue.end(),
                                   [](const KxFilePath& p) { return !p.IsExistence(); }),
                    m_sendQueue.end());
}

namespace {
int IndexOf(const std::vector<KxFilePath>& paths, const KxFilePath& path) {
  for (size_t i = 0; i < paths.size(); ++i)
    if (paths[i] == path) return static_cast<int>(i);
  return -1;
}
}  // namespace

int PKMaterialPalette::FindSendPath(const KxFilePath& path) const { return IndexOf(m_sendQueue, path); }

int PKMaterialPalette::FindUploadPath(const KxFilePath& path) const { return IndexOf(m_uploadQueue, path); }

void PKMaterialPalette::RemoveUploadPath(int index) {
  if (index >= 0 && index < static_cast<int>(m_uploadQueue.size())) m_uploadQueue.erase(m_uploadQueue.begin() + index);
}

KxFilePath PKMaterialPalette::GetDataFolder(int kind) {
  KxFilePath folder;
  if (PKAppHost* app = pkGetAppHost()) app->GetDataFolderPath(&folder, kind);
  return folder;
}

KxFilePath PKMaterialPalette::GetUserFolder() {
  KxFilePath user = GetDataFolder(5);
  if (!user.IsEmpty() && !user.IsExistence()) user.CreateFolder2();
  return user;
}

int PKMaterialPalette::CollectMaterials(std::vector<PKMaterial*>& out, uint32_t kindMask, int32_t layerType) const {
  int added = 0;
  auto walk = [&](const KxFilePath& folder) {
    if (!folder.IsEmpty() && IsExistingFolder(folder))
      added += PKTOOL::CollectMaterials(out, folder, kindMask, static_cast<uint32_t>(layerType));
  };
  walk(GetDataFolder(4));
  walk(GetDataFolder(5));
  for (const KxFilePath& folder : m_folders) walk(folder);
  return added;
}

PKWURLDownloadDlg& PKMaterialPalette::GetDownloadDialog() {
  if (!m_downloadDlg) m_downloadDlg = std::make_unique<PKWURLDownloadDlg>();
  return *m_downloadDlg;
}

bool PKMaterialPalette::InstallMaterial(const KxFilePath& folder, int refresh) {
  PKMaterial source;
  if (!source.Open(folder)) return false;
  KxFilePath target = GetUserFolder();
  if (target.IsEmpty()) return false;
  KxString name;
  LoadMaterialString(name, kStringMyMaterials);
  target += name;
  if (!target.IsExistence()) target.CreateFolder2();
  PKMaterial copy;
  if (!copy.CopyFrom(target, source, 0)) return false;
  if (refresh) Refresh();
  return true;
}

}  // namespace PKTOOL
