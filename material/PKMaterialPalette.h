// The material palette's logic: the material folders the user added to the
// palette, the send queue and the upload queue (kept in the palette's
// preference file "Material"), gathering the materials of a kind for other
// dialogs, installing a downloaded material, and the palette-wide rule of its
// command states. The window class (PKWMaterialPalette) shows the folders and
// runs the commands; this class answers for a palette without a window.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "KxFilePath.h"
#include "PKPaletteWindow.h"

namespace PKTOOL {

class PKCmdUI;
class PKMaterial;

class PKMaterialPalette : public PKPaletteWindow {
public:
  // The menu group of the palette's menu and tool bar.
  static constexpr int kCommandGroup = 2048;
  // The palette's menu.
  static constexpr int kMenu = 613;
  // The least client size.
  static constexpr int kMinClientWidth = 380, kMinClientHeight = 160;

  PKMaterialPalette();
  ~PKMaterialPalette() override;

  // The three path lists; a missing key empties all three. Paths that no
  // longer exist are dropped.
  void ReadPreferences(KxPreferenceFile* file) override;
  void WritePreferences(KxPreferenceFile* file) override;
  void GetDefaultRect(KxRect* out) const override;

  // For the palette's group: a hidden or rolled-up palette greys the whole
  // menu. The window sets its own states first and calls this last.
  virtual void UpdateCommandUI(PKCmdUI* ui, int group);
  // Runs a command of the palette's menu; 0 here (not handled).
  virtual int OnCommand(int /*id*/) { return 0; }
  // Lists the folders again (the window: its tree and view).
  virtual void Refresh() {}
  // Opens the palette's menu at the screen point; a chosen command goes to
  // OnCommand. Failures are shown as alerts.
  void ShowContextMenu(int x, int y);
  // Whether the palette shows now (visible and not rolled up).
  int IsShownUnshaded() const;

  // ---- The user's folders ----
  // Index of the path in the folder list, or -1.
  int FindFolder(const KxFilePath& path) const;
  // Appends a copy (index -1) or inserts it at the index.
  void InsertFolder(const KxFilePath& path, int index);
  // Removes the first equal entry.
  void RemoveFolder(const KxFilePath& path);
  const std::vector<KxFilePath>& GetFolders() const { return m_folders; }
  const std::vector<KxFilePath>& GetSendQueue() const { return m_sendQueue; }
  const std::vector<KxFilePath>& GetUploadQueue() const { return m_uploadQueue; }
  // Drops from the send queue the paths that no longer exist.
  void RemoveMissingSendPaths();
  // Index of the path in the send queue or the upload box, or -1; appending
  // and removing by index.
  int FindSendPath(const KxFilePath& path) const;
  void AddSendPath(const KxFilePath& path) { m_sendQueue.push_back(path); }
  int FindUploadPath(const KxFilePath& path) const;
  void AddUploadPath(const KxFilePath& path) { m_uploadQueue.push_back(path); }
  void RemoveUploadPath(int index);

  // ---- Services for the rest of the program ----
  // Appends to out the materials under the factory folder, the user's folder
  // and each folder of the list, whose kind is within the mask's low 16 bits
  // (0: any) and, for layer kinds, whose layer type is layerType (0: any).
  // out owns what is appended; answers how many were appended.
  int CollectMaterials(std::vector<PKMaterial*>& out, uint32_t kindMask, int32_t layerType) const;
  // Copies the material in folder into "我的素材" of the user's material
  // folder (made when missing); refresh: the palette lists it. False when
  // folder holds no material.
  bool InstallMaterial(const KxFilePath& folder, int refresh);

  // The data folders of the library: 4 factory, 5 user, 6 received.
  static KxFilePath GetDataFolder(int kind);
  // The user's material folder, made when missing.
  static KxFilePath GetUserFolder();

  // 1 when the last reading found no palette preferences.
  int HasFreshPreferences() const { return m_fresh; }

protected:
  int m_fresh = 1;
  std::vector<KxFilePath> m_folders;
  std::vector<KxFilePath> m_sendQueue;
  std::vector<KxFilePath> m_uploadQueue;
};

// The program's material palette, or null while there is none.
PKMaterialPalette* pkGetMaterialPalette();

}  // namespace PKTOOL
