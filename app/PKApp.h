// The platform-independent application object: the long-lived managers, the
// menu bar, the recent files, the modal state and the command dispatch of the
// whole program. Exactly one exists, as the base of the window-side object
// (PKWApp), which the program entry creates. It is also what the libraries
// below the application core see of it (PKAppHost). User-interface thread only.
#pragma once

#include <cstdint>

#include "KxFilePath.h"
#include "KxMenuBar.h"
#include "KxProgressBar.h"
#include "KxTArray.h"
#include "PKAppHost.h"
#include "PKDigiManager.h"
#include "win32/base.h"

namespace PKTOOL {

class PKCmdUI;

// Menu groups, by menu-bar position of their menu.
enum PKMenuGroup : int {
  kMenuGroupFile = 1,
  kMenuGroupEdit = 2,
  kMenuGroupView = 4,
  kMenuGroupSelect = 8,
  kMenuGroupLayer = 16,
  kMenuGroupRuler = 32,
  kMenuGroupFilter = 64,
  kMenuGroupStory = 128,
  kMenuGroupWindow = 512,
  kMenuGroupHelp = 1024,
};

class PKApp : public PKAppHost {
public:
  static constexpr int kMaxRecentFiles = 10;
  static constexpr int kFirstRecentFileId = 25000;
  static constexpr int kPropertyPalettePositions = 30;
  // The menu resources of the menu bar, in bar order (File ... Help).
  static const unsigned kMenuBarResources[10];

  PKApp();
  ~PKApp() override;
  PKApp(const PKApp&) = delete;
  PKApp& operator=(const PKApp&) = delete;

  // Start-up and shut-down of the managers; Terminate copes with a start-up that
  // stopped half way and saves only after a complete one.
  virtual void Initialize();
  virtual void Terminate();
  // Closes every document window and ends the program; 1 when everything closed.
  virtual int CloseAll() = 0;
  virtual void UpdateCommandUI(PKCmdUI* ui, int group);
  // 1 when the command was carried out (or its failure shown), 0 when not handled.
  virtual int OnCommand(int id);
  void RebuildMenus(int flag) override;
  virtual int OpenDocument(const KxFilePath& path);
  virtual void SetModal(int enable, int perWindow, int hidePalettes, const KxTArray<HWND>* keep);
  // The main window the menu bar belongs to (the window side knows it).
  virtual HWND GetMainWindow() const = 0;

  // Recent files, newest first.
  void AddRecentFile(const KxFilePath& path) override;
  void RemoveRecentFile(int index);
  void GetRecentFile(KxFilePath* out, int index) const;
  int GetRecentFileCount() const { return m_recentFiles.GetCount(); }
  // Fills the recent-files sub-menu (position 26) of the File menu.
  void BuildRecentFileMenu(HMENU fileMenu);

  int IsInitialized() const { return m_bInitialized; }
  int IsEnabled() const override { return m_bEnabled; }
  KxMenuBar& GetMenuBar() { return m_menuBar; }
  PKDigiManager& GetDigiManager() { return m_digiManager; }
  POINT GetPropertyPalettePosition(int index) const;

protected:
  // The progress-window procedures the window side fills before Initialize.
  KxProgressBar::CreateProc m_pfnProgressCreate = nullptr;
  KxProgressBar::StepProc m_pfnProgressStep = nullptr;
  KxProgressBar::DestroyProc m_pfnProgressDestroy = nullptr;

private:
  int OpenRecentFile(int index);

  PKDigiManager m_digiManager;
  KxMenuBar m_menuBar;
  KxTArray<KxFilePath*> m_recentFiles;
  KxTArray<POINT> m_propertyPalettePositions;
  int32_t m_bInitialized = 0;
  int32_t m_bEnabled = 1;
};

// The resources of the application core (menus, strings, icon).
HMODULE pkAppModule();

}  // namespace PKTOOL
