#include "PKApp.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>

#include "KxAlert.h"
#include "KxException.h"
#include "KxMenu.h"
#include "KxPointD.h"
#include "KxPreferenceFile.h"
#include "PKAccelerator.h"
#include "PKActionPalette.h"
#include "PKCommandFileClose.h"
#include "PKAppColorSet.h"
#include "PKAppEffectLineStore.h"
#include "PKAppMemoryPoolPrompt.h"
#include "PKAppRelaydeskAccount.h"
#include "PKAppStartResetPrompt.h"
#include "PKAppScanning.h"
#include "PKAppPaletteHost.h"
#include "PKAppPreferences.h"
#include "PKAppVirtualMemory.h"
#include "PKCaughtException.h"
#include "PK2DRXInfo.h"
#include "PKClipboard.h"
#include "PKCommandAdministration.h"
#include "PKCommandBase.h"
#include "PKCommandFileOpen.h"
#include "PKCommandSettingsDataTransform.h"
#include "PKCmdUI.h"
#include "PKCommandTable.h"
#include "PKDialogsWiring.h"
#include "PKDocWindow.h"
#include "PKDocument.h"
#include "PKPageDocument.h"
#include "PKPageWindow.h"
#include "PKRulerLayer.h"
#include "PKWPageWindow.h"
#include "PKWStoryWindow.h"
#include "PKWFontList.h"
#include "PKKeyRouter.h"
#include "PKKeyRoutingHost.h"
#include "PKPaletteHost.h"
#include "PKPaletteSet.h"
#include "PKPaletteWindow.h"
#include "PKTonePalette.h"
#include "PKTransformPalette.h"
#include "PKTransformPaletteHost.h"
#include "PKWActionInsertMenuDlg.h"
#include "PKMainFrameSettings.h"
#include "PKWFPIDialog.h"
#include "PKRulerClipboard.h"
#include "PKShortcutFile.h"
#include "PKStoryDefaults.h"
#include "PKStoryDocument.h"
#include "PKStoryHost.h"
#include "PKStoryLayer.h"
#include "PKStoryWindow.h"
#include "PKTool.h"
#include "PKToolHost.h"
#include "PKServices.h"
#include "PKToolPaletteProvider.h"
#include "qzw/qzLastError.h"
#include "win32/resources.h"
#include "win32/user.h"

PK_DECLARE_RESOURCES(pkApp);

namespace PKTOOL {

const unsigned PKApp::kMenuBarResources[10] = {
    pkcmd::kCategoryFile,   pkcmd::kCategoryEdit,  pkcmd::kCategoryStory,  pkcmd::kCategoryView,   pkcmd::kCategorySelect,
    pkcmd::kCategoryLayer,  pkcmd::kCategoryRuler, pkcmd::kCategoryFilter, pkcmd::kCategoryWindow, pkcmd::kCategoryHelp};

HMODULE pkAppModule() {
  static const HMODULE module = pkResourceModule(pk_resources_pkApp());
  return module;
}

namespace {

// The File menu's recent-files submenu, addressed by position.
constexpr unsigned kFileRecentPosition = 26;
// The Window menu's own items; the document windows follow them.
constexpr int kWindowMenuFixedItems = 29;

constexpr uint32_t kAlertFileNotFound = 0x820000CBu;

// The operation menus that name the tool and selection keys' commands.
constexpr unsigned kToolOperationMenu = 1000, kSelectOperationMenu = 1003, kRulerOperationMenu = 1001;
// "当前的工具不能使用“%s”。": a tool option key the selected tool has no use for.
constexpr unsigned kToolLacksOptionText = 261;
// "当前图层没有尺子，不能使用“%s”。": a ruler key found no ruler to act on.
constexpr unsigned kNoRulerToMoveText = 270;
// "页面窗口没打开，不能使用“%s”。": no page window is on top.
constexpr unsigned kNoPageForKeyText = 262;

void LoadText(unsigned id, char* out, int size) {
  if (LoadStringA(pkAppModule(), id, out, size) <= 0) *out = 0;
}

// The list keeps its order; the entry goes in front.
void InsertFront(KxTArray<KxFilePath*>& list, KxFilePath* entry) {
  list.Add(nullptr);
  for (int i = list.GetCount() - 1; i > 0; --i) list[i] = list[i - 1];
  list[0] = entry;
}

void SetAll(PKCmdUI* ui, std::initializer_list<unsigned> ids, int enable) {
  for (unsigned id : ids) ui->Enable(id, 1, enable);
}

// The action palette's own buttons and menu items (the Action category of the
// command table), which reach it through the program's command dispatch.
bool IsActionPaletteCommand(int id) {
  const pkcmd::Row* row = pkcmd::FindById(id);
  return row && row->category == pkcmd::kCategoryAction;
}

// The Window menu's palette items and the palette each toggles.
struct PaletteCommand {
  unsigned id;
  int slot;
};
constexpr PaletteCommand kPaletteCommands[] = {
    {kCmdWindowLayerPalette, PKPaletteHost::kLayer},     {kCmdWindowNavigatorPalette, PKPaletteHost::kNavigator},
    {kCmdWindowTonePalette, PKPaletteHost::kTone},       {kCmdWindowMaterialPalette, PKPaletteHost::kMaterial},
    {kCmdWindowHistoryPalette, PKPaletteHost::kHistory}, {kCmdWindowColorPalette, PKPaletteHost::kColor},
    {kCmdWindowActionPalette, PKPaletteHost::kAction},   {kCmdWindowPropertyPalette, PKPaletteHost::kProperty},
};

// What a menu group offers while the action palette's insert dialog picks
// menu commands: everything that can be a step, nothing that edits the
// program itself, its windows or its settings.
void UpdatePickModeUI(PKCmdUI* ui, int group) {
  ui->EnableWholeMenu(1);
  switch (group) {
    case kMenuGroupFile:
      SetAll(ui,
             {kCmdFileReadTwainSelect, kCmdFileReadAutoScan, kCmdFilePrintSetting, kCmdFilePrintDetailsSetting,
              kCmdFilePreference, kCmdFileCustomize, kCmdFileShortcut, kCmdFileExit},
             0);
      ui->Enable(kFileRecentPosition, 0, 0);
      break;
    case kMenuGroupEdit:
      SetAll(ui, {kCmdEditUndo, kCmdEditRedo}, 0);
      break;
    case kMenuGroupSelect:
      ui->Enable(16, 0, 0);
      SetAll(ui, {kCmdSelectVectorCut, kCmdSelectVectorAny, kCmdSelectVectorInclude}, 0);
      break;
    case kMenuGroupRuler:
      ui->Enable(kCmdViewRulerManipulator, 1, 0);
      break;
    case kMenuGroupView:
    case kMenuGroupWindow:
    case kMenuGroupHelp:
      ui->EnableWholeMenu(0);
      break;
    default:
      break;
  }
}

std::unique_ptr<PKAppRelaydeskAccount>& NetworkAccount() {
  static std::unique_ptr<PKAppRelaydeskAccount> account;
  return account;
}

// The transform palette as a selection transform reaches it: shown for the
// transform with the rest of the program waiting, hidden at its end.
class AppTransformPalette : public PKTransformPaletteHost {
public:
  explicit AppTransformPalette(PKApp& app) : m_app(app) {}

  void OpenTransformPalette(PKSelectArea* area, PKPageDocument* page, uint32_t caption) override {
    PKTransformPalette* palette = Palette();
    if (!palette) return;
    // The page window the transform runs in stays usable (its frame is
    // dragged there); the other windows and palettes wait.
    m_app.SetModal(0, 1, 0, nullptr);
    palette->SetCaption(caption);
    palette->OpenTransform(area, page);
    palette->Show(1, 1);
  }
  void CloseTransformPalette() override {
    PKTransformPalette* palette = Palette();
    if (!palette) return;
    palette->CloseTransform();
    if (!m_app.IsEnabled()) m_app.SetModal(1, 1, 0, nullptr);
  }

private:
  PKTransformPalette* Palette() const {
    auto* palette = dynamic_cast<PKTransformPalette*>(m_app.GetPaletteSet().GetSlot(PKPaletteHost::kTransform));
    return palette && palette->GetHandle() ? palette : nullptr;
  }

  PKApp& m_app;
};

}  // namespace

PKApp::PKApp() {
  m_pPreferences = new PKAppPreferences;
  // The material palette's exchange and web pages read and keep the service
  // account here.
  NetworkAccount() = std::make_unique<PKAppRelaydeskAccount>(*m_pPreferences);
  // A selection transform shows the transform palette once the palettes exist.
  m_transformPalette = std::make_unique<AppTransformPalette>(*this);
  m_pColorSet = new PKAppColorSet;
  m_pPaletteHost = new PKAppPaletteHost(*this);
  m_pPaletteSet = new PKPaletteSet(*m_pPaletteHost);
}

PKApp::~PKApp() {
  // Terminate normally ran; a start-up that failed half way may have left these.
  delete m_pKeyRouter;
  delete m_pAccelerator;
  delete m_pPaletteSet;
  delete m_pPaletteHost;
  delete m_pBaseKeyHost;
  DestroyUIFonts();
  // This run's temporary folder goes only after a complete start-up.
  if (m_bInitialized) m_folders.DeleteTempFolder();
  delete m_pColorSet;
  NetworkAccount().reset();
  delete m_pPreferences;
  ClearRecentFiles();
}

void PKApp::ClearRecentFiles() {
  for (int i = 0; i < m_recentFiles.GetCount(); ++i) delete m_recentFiles[i];
  m_recentFiles.RemoveAll();
}

void PKApp::CheckStartPreferences(bool shiftHeld, PKStartResetPrompt* prompt) {
  m_generalPrefs.CheckStartPreferences(m_settings, shiftHeld, prompt);
  // A reset of the general settings removed the main file with the others.
  m_bResetStart = m_prefFiles.AppPreferenceFileExists() ? 0 : 1;
}

void PKApp::Initialize() {
  // Shift held at start offers to clear chosen settings before they are read.
  PKAppStartResetPrompt resetPrompt(GetMainWindow());
  CheckStartPreferences(::GetAsyncKeyState(VK_SHIFT) < 0, &resetPrompt);
  m_scanning = std::make_unique<PKAppScanning>(*this);
  ReadPreferences();
  m_pAccelerator = new PKAccelerator(pkGetToolHost()->GetToolKindHost());
  m_pKeyRouter = new PKKeyRouter(*m_pAccelerator, *GetKeyRoutingHost());
  LoadShortcuts();
  CreateUIFonts();
  CreateDataFolders();
  {
    // The effect-line filters' last-used settings and saved sets.
    PKAppEffectLines effectLines(m_folders, m_prefFiles);
    PKFilterEffectLineStore store;
    effectLines.ReadEffectLineSettings(store);
    store.ClearSets();
    effectLines.LoadEffectLineSets(store, m_settings.ResetFlags[PKAppGeneralSettings::kResetEffectLines] != 0);
  }
  {
    // The tools keep their settings in the user's "Tool" folder and take
    // their first copies from the factory one.
    KxFilePath user, factory;
    m_folders.GetDataFolderPath(user, 10);
    m_folders.GetDataFolderPath(factory, 9);
    pkGetToolHost()->SetSettingsFolders(user, factory);
  }
  m_templateRoots = MakePageTemplateRoots();
  {
    // The tone palette offers the older version's user tones.
    KxFilePath older;
    if (FindPreviousVersionDataFolder(older)) PKTonePalette::SetPreviousVersionDataFolder(older);
  }
  // The image memory pool that every page's layers live in (made once per
  // process). A swap-file failure is explained to the user and ends start-up.
  PKAppMemoryPoolPrompt memoryPrompt(GetMainWindow());
  PKAppVirtualMemory::CreateVirtualMemory(*m_pPreferences, m_prefFiles, &memoryPrompt);
  // The tablet interface the user chose; its result is not needed.
  m_digiManager.Open(m_pPreferences->TabletUseWintab, m_pPreferences->TabletUseTabletPC);
  LoadPlugIns();
  LoadFilterPlugIns();
  CreatePalettes();
  KxProgressBar::SetCreateProc(m_pfnProgressCreate);
  KxProgressBar::SetStepProc(m_pfnProgressStep);
  KxProgressBar::SetDestroyProc(m_pfnProgressDestroy);
  if (HWND main = GetMainWindow()) m_menuBar.Attach(::GetMenu(main));
  RebuildMenus(1);
  // The command objects come last, once the menu bar they serve exists; a
  // command that failed to register is simply unavailable.
  m_commands = std::make_unique<PKCommandAdministration>();
  m_commands->RegisterAll();
  m_bInitialized = 1;
}

PKPageTemplateRoots PKApp::MakePageTemplateRoots() const {
  PKPageTemplateRoots roots;
  GetDataFolderPath(&roots.factory, kFactoryPageTemplates);
  GetDataFolderPath(&roots.user, kUserPageTemplates);
  // The user's templates of the older version, when that version left a data folder.
  KxFilePath older;
  if (FindPreviousVersionDataFolder(older)) {
    older += "Page";
    if (older.IsExistence()) roots.olderVersion = older;
  }
  return roots;
}

void PKApp::Terminate() {
  if (m_bInitialized) {
    WritePreferences();
    PKAppEffectLines effectLines(m_folders, m_prefFiles);
    PKFilterEffectLineStore store;
    effectLines.WriteEffectLineSettings(store);
    effectLines.SaveEffectLineSets(store);
    SaveShortcuts();
  }
  m_commands.reset();
  m_scanning.reset();
  m_fpiManager.DeleteAllModules();
  m_lpiManager.DeleteAllModules();
  m_digiManager.Close();
  DestroyPalettes();
  delete m_pKeyRouter;
  m_pKeyRouter = nullptr;
  delete m_pAccelerator;
  m_pAccelerator = nullptr;
  DestroyUIFonts();
  PKClipboard::Instance().Clear();
  PKRulerClipboard::Instance().Clear();
  // The tools' settings folders were this start's: a tool host that outlives
  // the application (the tests start it many times in one process) makes no
  // tool after it under folders that may be gone.
  if (PKToolHost* tools = pkGetToolHost()) tools->SetSettingsFolders(KxFilePath(), KxFilePath());
  KxProgressBar::SetCreateProc(nullptr);
  KxProgressBar::SetStepProc(nullptr);
  KxProgressBar::SetDestroyProc(nullptr);
}

void PKApp::CreateUIFonts() {
  static const int kStyles[kUIFontCount] = {0, 0, 1, 2, 4, 8};
  char face[64];
  LoadText(1, face, sizeof face);
  try {
    for (int i = 0; i < kUIFontCount; ++i) {
      if (m_pUIFonts[i]) continue;
      auto* font = new KxFont;
      m_pUIFonts[i] = font;
      font->Create(nullptr, face, 0, 9, kStyles[i]);
    }
  } catch (...) {
    DestroyUIFonts();
    throw;
  }
}

void PKApp::DestroyUIFonts() {
  for (KxFont*& font : m_pUIFonts) {
    delete font;
    font = nullptr;
  }
}

void PKApp::ReadPreferences() {
  m_readResult =
      m_generalPrefs.ReadPreferences(m_settings, *m_pPreferences, GetMainFrameSettings(), &pkPageTemplateState());
  // The image dialogs' preview switch is kept with the main frame's keys.
  if (const PKMainFrameSettings* frame = GetMainFrameSettings()) PKWFPIDialog::SetPreviewOn(frame->PreviewFPIDlg);
  // The recent files the file named, newest first, as many as the list keeps.
  ClearRecentFiles();
  for (const KxFilePath& path : m_settings.RecentFiles) {
    if (m_recentFiles.GetCount() >= kMaxRecentFiles) break;
    m_recentFiles.Add(new KxFilePath(path));
  }
  if (m_scanning) m_scanning->ReadSettings();
  ReadStoryDefaults();
}

void PKApp::ReadStoryDefaults() {
  PKStoryDefaults& defaults = pkGetStoryHost()->GetStoryDefaultsRecord();
  KxPreferenceFile file;
  if (!OpenDocumentPreferenceFile(file, kStoryPreferences, 0)) {
    defaults.Reset();
    return;
  }
  defaults.Load(file);
  file.ClosePreferenceFile();
}

void PKApp::WriteStoryDefaults() {
  KxPreferenceFile file;
  if (!OpenDocumentPreferenceFile(file, kStoryPreferences, 1)) return;
  pkGetStoryHost()->GetStoryDefaultsRecord().Save(file);
  file.ClosePreferenceFile();
}

void PKApp::WritePreferences() {
  WriteMainPreferenceFile();
  if (m_scanning) m_scanning->WriteSettings();
  WriteStoryDefaults();
}

void PKApp::WriteMainPreferenceFile() {
  m_settings.RecentFiles.clear();
  for (int i = 0; i < m_recentFiles.GetCount(); ++i) m_settings.RecentFiles.push_back(*m_recentFiles[i]);
  if (PKMainFrameSettings* frame = GetMainFrameSettings()) frame->PreviewFPIDlg = PKWFPIDialog::IsPreviewOn();
  m_generalPrefs.WritePreferences(m_settings, *m_pPreferences, GetMainFrameSettings(), &pkPageTemplateState());
}

void PKApp::RecentFilesChanged() {
  if (!m_bInitialized) return;
  try {
    WriteMainPreferenceFile();
  } catch (const KxException&) {
    // Written again at the next change and at the end.
  }
}

void PKApp::SetDefaultPreferences() {
  m_generalPrefs.SetDefaultPreferences(m_settings);
  if (PKMainFrameSettings* frame = GetMainFrameSettings()) PKAppGeneralPreferences::SetDefaultFrameSettings(*frame);
  ClearRecentFiles();
}

int PKApp::LoadShortcuts() {
  if (!m_pAccelerator) return 0;
  KxFilePath folder;
  m_folders.GetUserDataFolder(folder);
  return PKShortcutFile::LoadShortcuts(*m_pAccelerator, folder, GetMainWindow());
}

int PKApp::SaveShortcuts() {
  KxFilePath folder;
  m_folders.GetUserDataFolder(folder);
  return PKShortcutFile::SaveShortcuts(m_pAccelerator, folder);
}

PKKeyRoutingHost* PKApp::GetKeyRoutingHost() {
  if (!m_pBaseKeyHost) m_pBaseKeyHost = new PKKeyRoutingHost;
  return m_pBaseKeyHost;
}

int PKApp::OnKey(HWND window, uint32_t key, int down) { return m_pKeyRouter ? m_pKeyRouter->OnKey(window, key, down) : 1; }

int PKApp::OnModifierKey(HWND window, uint32_t key, int down) {
  return m_pKeyRouter ? m_pKeyRouter->OnModifierKey(window, key, down) : 1;
}

int PKApp::FindShortcut(uint32_t key) { return m_pKeyRouter ? m_pKeyRouter->FindShortcut(key) : 1; }


void PKApp::CreatePalettes() { m_pPaletteSet->CreatePalettes(); }

void PKApp::DestroyPalettes() { m_pPaletteSet->DestroyPalettes(); }

PKRelaydeskPreferences* PKApp::GetNetworkPreferences() const { return NetworkAccount().get(); }
int PKApp::GetPaletteCount() const { return m_pPaletteSet->GetPaletteCount(); }

PKPaletteWindow* PKApp::GetPalette(int index) const { return m_pPaletteSet->GetPalette(index); }
void PKApp::TogglePalette(PKPaletteWindow* palette) { m_pPaletteSet->TogglePalette(palette); }
void PKApp::ToggleAllPalettes() { m_pPaletteSet->ToggleAllPalettes(); }
int PKApp::IsAnyPaletteVisible() const { return m_pPaletteSet->IsAnyPaletteVisible(); }
void PKApp::ArrangePalettes() { m_pPaletteSet->ArrangePalettes(); }

void PKApp::SetUpSettings() { ArrangePalettes(); }

int PKApp::IsSetUpDue() const {
  if (m_bResetStart) return 1;
  KxFilePath tool;
  GetPreferenceFolder(&tool, PKAppFolders::kPrefPalette);
  tool += "Tool.pff";
  return tool.IsExistence() ? 0 : 1;
}

void PKApp::CopyLayerKindSettings(PKLayerProperties& out, int uiKind) const {
  m_pPreferences->CopyLayerKindSettings(out, uiKind);
}

bool PKApp::IsInTemporaryFolder(const KxFilePath& path) const { return m_folders.IsInTempFolder(path) != 0; }

uint32_t PKApp::GetCurrentArgb() const { return m_pColorSet->GetCurrentArgb(); }

double PKApp::GetDrawingGreyLevel() const { return m_pColorSet->GetDrawingGreyLevel(); }

void PKApp::RebuildMenus(int) {
  if (!m_menuBar.IsValid()) return;
  m_menuBar.ClearMenu();
  m_menuBarIds.clear();
  for (unsigned id : kMenuBarResources) {
    KxMenu menu;
    menu.LoadMenuA(id, 0, pkAppModule());
    if (!menu.IsValid()) continue;
    m_menuBar.AddMenu(menu);
    m_menuBarIds.push_back(id);
  }
  if (HWND main = GetMainWindow()) ::DrawMenuBar(main);
}

unsigned PKApp::MenuResourceOfPopup(HMENU popup) const {
  const int k = m_menuBar.IndexOfPopup(popup);
  return k >= 0 && size_t(k) < m_menuBarIds.size() ? m_menuBarIds[size_t(k)] : 0;
}

void PKApp::UpdateCommandUI(PKCmdUI* ui, int group) {
  if (PKActionPalette::IsInsertMenuMode()) {
    UpdatePickModeUI(ui, group);
    return;
  }
  PKDocWindow* top = FindTopDocWindow(0);
  if (m_bEnabled) {
    // The New submenu by position first: the commands' own states stand after it.
    if (group == kMenuGroupFile) ui->Enable(kSubmenuFileNew, 0, 1);
    pkcmd::AppFacts facts;
    facts.documentOpen = top != nullptr;
    pkcmd::ApplyRules(ui, group, [&](const pkcmd::Row& row) { return pkcmd::AppState(row, facts); });
    switch (group) {
      case kMenuGroupFile: {
        ui->Enable(kCmdFileSave, 1, top && (top->IsModified() || top->IsNewDocument()));
        int anyChanged = 0;
        for (PKDocWindow* w = top; w && !anyChanged; w = FindNextDocWindow(w, 0))
          anyChanged = w->IsModified() || w->IsNewDocument();
        ui->Enable(kCmdFileSaveAll, 1, anyChanged);
        ui->Enable(kCmdFileRevert, 1, IsRevertable(top));
        ui->Enable(kSubmenuFileRead, 0, 1);
        ui->Enable(kFileRecentPosition, 0, m_recentFiles.GetCount() > 0);
        break;
      }
      case kMenuGroupEdit:
        if (!top || top->kind == PKWindow::kStoryWindow) ui->Enable(kSubmenuEditTransform, 0, 0);
        break;
      case kMenuGroupWindow: {
        // "Show all palettes" or "Hide all palettes", by what is visible now.
        char text[256];
        LoadText(m_pPaletteSet->IsAnyPaletteVisible() ? 10004 : 10003, text, sizeof text);
        if (*text) ui->SetText(kCmdWindowTogglePalette, 1, text);
        for (int32_t id : {PKPaletteSet::kCmdToolPalette, PKPaletteSet::kCmdToolOptionPalette,
                           PKPaletteSet::kCmdCustomToolPalette}) {
          int enabled = 0, checked = 0;
          m_pPaletteSet->UpdateToolPaletteCommands(id, enabled, checked);
          ui->Enable((unsigned)id, 1, enabled);
          ui->Check((unsigned)id, 1, checked);
        }
        // A palette that is not part of the program has its item off.
        for (const PaletteCommand& command : kPaletteCommands) {
          int enabled = 0, checked = 0;
          m_pPaletteSet->UpdatePaletteCommand(m_pPaletteSet->GetSlot(command.slot), enabled, checked);
          ui->Enable(command.id, 1, enabled);
          ui->Check(command.id, 1, checked);
        }
        // The property palette follows the active page (none once the last
        // page window has gone): the tool bar's idle update comes here too.
        if (PKToolPaletteProvider* palettes = pkServices().toolPalettes)
          palettes->SetPropertyPaletteDocument(GetActivePageDocument());
        break;
      }
      default:
        break;
    }
  }
  // The document menus follow the top document window; without one (or with
  // it minimised) they are off.
  const bool documentGroup = pkcmd::IsPageGroup(group);
  if (top && !top->IsIconic()) {
    if (top->kind == PKWindow::kStoryWindow) {
      if (documentGroup) ui->EnableWholeMenu(0);
      else top->UpdateCommandUI(ui, group);
    } else if (top->kind == PKWindow::kPageWindow) {
      if (group == kMenuGroupStory) ui->EnableWholeMenu(0);
      else top->UpdateCommandUI(ui, group);
    }
  } else if (documentGroup || group == kMenuGroupStory) {
    ui->EnableWholeMenu(0);
  }
}

int PKApp::IsRevertable(PKDocWindow* window) const {
  if (!window || window->kind != PKWindow::kPageWindow) return 0;
  if (!window->IsModified() || window->IsNewDocument() || window->CountSiblings() > 0) return 0;
  // A page window that shows an opened frame's image cannot revert the page.
  return static_cast<PKPageWindow*>(window)->view.openedFrame == nullptr;
}

int PKApp::OnCommand(int id) {
  // A playing action must not be disturbed by menu commands.
  if (PKActionPalette::IsPlaying()) return 0;
  // The insert dialog's flag is set only while it runs and collects the menu
  // commands the user picks; none of them runs meanwhile.
  if (PKActionPalette::IsInsertMenuMode()) {
    OfferToInsertDialog(id);
    return 1;
  }
  qzSetLastError(0);
  try {
    // The top document window is offered the command first.
    if (PKDocWindow* top = FindTopDocWindow(0))
      if (top->OnCommand(id)) return 1;
    // The file commands that need no document run without a context.
    if (int number = pkcmd::NumberRunBy(id, pkcmd::kRunsApp)) {
      if (m_commands && m_commands->FindByNumber(number)) {
        m_commands->Execute(nullptr, number);
        return 1;
      }
      // Until the close command is registered, closing the top document
      // window is done here as that command does it.
      if (id == kFileCloseId) {
        CloseTopDocWindow();
        return 1;
      }
      return 0;
    }
    if (id >= kFirstRecentFileId && id < kFirstRecentFileId + m_recentFiles.GetCount())
      return OpenRecentFile(id - kFirstRecentFileId);
    if (id >= kFirstWindowMenuId && id < kFirstWindowMenuId + CountDocWindows(0))
      return ActivateDocWindow(id - kFirstWindowMenuId);
    if (IsActionPaletteCommand(id)) {
      // Only a palette the user sees takes its commands (its keys included).
      PKPaletteWindow* window = m_pPaletteSet->GetSlot(PKPaletteHost::kAction);
      PKActionPalette* palette = GetActionPaletteLogic();
      if (!palette || !window->IsShownFlag() || window->IsShaded()) return 0;
      palette->OnCommand(id);
      return 1;
    }
    if (PKPaletteWindow* palette = PaletteOfCommand(id)) {
      TogglePalette(palette);
      return 1;
    }
    if (id == kCmdToolCheckViewDetails || (id >= kCmdToolCheckSmoothIn && id <= kCmdToolCheckSelectCloseGap))
      return RunToolOptionCommand(id);
    if (id >= kCmdRulerScalePlus && id <= kCmdRulerOriginMove) return SayRulerKeyFoundNoRuler(id);
    switch (id) {
      case kCmdFileExit:
        CloseAll();
        return 1;
      case PKPaletteSet::kCmdToggleAll:
        ToggleAllPalettes();
        return 1;
      case PKPaletteSet::kCmdArrange:
        ArrangePalettes();
        return 1;
      case PKPaletteSet::kCmdToolPalette:
      case PKPaletteSet::kCmdToolOptionPalette:
      case PKPaletteSet::kCmdCustomToolPalette:
        m_pPaletteSet->ToggleToolPaletteCommand(id);
        return 1;
      case kCmdEditUndo:
      case kCmdEditRedo:
        UndoOnTopPage(id == kCmdEditRedo);
        return 1;
      case kCmdFilePrintSetting:
      case kCmdFileReadTwainSelect:
      case kCmdWindowNewWindow:
      case kCmdWindowZoomIn:
      case kCmdWindowZoomOut:
      case kCmdWindowPixelSize:
      case kCmdWindowWholeSize:
      case kCmdWindowPrintSize:
        return 1;  // the window side's commands
      default:
        return 0;
    }
  } catch (...) {
    pkAlertCaughtException(GetMainWindow());
    return 1;
  }
}

PKActionPalette* PKApp::GetActionPaletteLogic() const {
  return dynamic_cast<PKActionPalette*>(m_pPaletteSet->GetSlot(PKPaletteHost::kAction));
}

PKPaletteWindow* PKApp::PaletteOfCommand(int id) const {
  for (const PaletteCommand& command : kPaletteCommands)
    if ((int)command.id == id) return m_pPaletteSet->GetSlot(command.slot);
  return nullptr;
}

void PKApp::OfferToInsertDialog(int id) {
  PKActionPalette* palette = GetActionPaletteLogic();
  PKWActionInsertMenuDlg* dialog = palette ? palette->GetInsertMenuDialog() : nullptr;
  if (!dialog || !m_commands) return;
  // A menu item without a command object cannot be a step. (Filter plug-in
  // items join once the program loads filter plug-ins.)
  if (PKCommandBase* command = m_commands->FindByMenuId(id)) {
    KxString name;
    command->GetName(name);
    dialog->AddCommand(command->GetNumber(), name.GetStr());
  }
}

int PKApp::SayRulerKeyFoundNoRuler(int id) {
  // The page view takes the ruler keys while the page has rulers to scale,
  // turn or move (the origin's key on its release); a key that comes through
  // a page without any says so.
  std::function<bool(PKLayerArray*)> anyRuler = [&](PKLayerArray* layers) {
    for (int i = layers->First(); i < layers->GetCount(); ++i) {
      PKLayer* layer = layers->GetLayer(i);
      if (auto* ruler = dynamic_cast<PKRulerLayer*>(layer); ruler && ruler->CountRulerObjects() > 0) return true;
      if (PKLayerArray* children = layer->IsGroupLayer() ? layer->GetChildArray() : nullptr)
        if (anyRuler(children)) return true;
    }
    return false;
  };
  PKDocWindow* top = FindTopDocWindow(0);
  PKPageDocument* page =
      top && top->kind == PKWindow::kPageWindow ? static_cast<PKPageWindow*>(top)->GetPageDocument() : nullptr;
  if (page && anyRuler(&page->GetLayers())) return 1;
  char name[128] = "", format[128] = "", text[300] = "";
  if (HMENU menu = ::LoadMenuA(pkAppModule(), MAKEINTRESOURCEA(kRulerOperationMenu))) {
    if (HMENU items = ::GetSubMenu(menu, 0)) ::GetMenuStringA(items, (UINT)id, name, sizeof name, MF_BYCOMMAND);
    ::DestroyMenu(menu);
  }
  LoadText(page ? kNoRulerToMoveText : kNoPageForKeyText, format, sizeof format);
  snprintf(text, sizeof text, format, name);
  ShowStatusText(text);
  return 1;
}

int PKApp::RunToolOptionCommand(int id) {
  PKToolPaletteProvider* palettes = pkServices().toolPalettes;
  if (id == kCmdToolCheckViewDetails) return palettes ? palettes->ToggleOptionDetailMode() : 0;
  PKTool* tool = pkGetToolHost()->GetSelectedTool();
  if (tool && tool->OnToolCommand(id) == 0) {
    // Every option view shows the tool's new values.
    if (palettes) palettes->RefreshOptionViews();
    return 1;
  }
  // A key that changes nothing for this tool says so in the status bar (with
  // the command's name from its never shown operation menu) rather than being
  // silently dropped: the user pressed a key and sees why nothing happened.
  char name[128] = "";
  for (unsigned menuId : {kToolOperationMenu, kSelectOperationMenu}) {
    if (HMENU menu = ::LoadMenuA(pkAppModule(), MAKEINTRESOURCEA(menuId))) {
      if (HMENU items = ::GetSubMenu(menu, 0)) ::GetMenuStringA(items, (UINT)id, name, sizeof name, MF_BYCOMMAND);
      ::DestroyMenu(menu);
    }
    if (*name) break;
  }
  char format[128] = "", text[300] = "";
  LoadText(kToolLacksOptionText, format, sizeof format);
  snprintf(text, sizeof text, format, name);
  ShowStatusText(text);
  return 1;
}

void PKApp::UndoOnTopPage(int redo) {
  PKDocWindow* top = FindTopDocWindow(0);
  if (!top || top->kind != PKWindow::kPageWindow) return;
  PKPageDocument* page = static_cast<PKPageWindow*>(top)->GetPageDocument();
  if (!page) return;
  if (redo) page->Redo();
  else page->Undo();
  top->Redraw();
}

int PKApp::CloseTopDocWindow() {
  PKDocWindow* top = FindTopDocWindow(0);
  if (!top || !top->Close()) return 0;
  delete top;
  return 1;
}

int PKApp::OpenRecentFile(int index) {
  KxFilePath path = *m_recentFiles[index];
  if (!path.IsExistence()) {
    KxAlert alert;
    alert.SetAlertID(kAlertFileNotFound, 0, path);
    alert.doAlert(GetMainWindow());
    RemoveRecentFile(index);
    return 1;
  }
  if (OpenDocument(path)) AddRecentFile(path);
  return 1;
}

int PKApp::FindStoryOfPage(const KxFilePath& page, KxFilePath& story, int* entry) const {
  if (!page.IsExtensionFile("qpg") || !PKPageWindow::FindStoryFileOfPage(page, story)) return 0;
  // The story must list the page: a page folder beside an unrelated story is no page of it.
  auto find = [&](const PKStoryDocument& doc) {
    for (int i = 0; i < doc.GetEntryCount(); ++i) {
      KxFilePath file;
      doc.GetEntry(i)->FindPageFile(file);
      if (file == page) {
        if (entry) *entry = i;
        return 1;
      }
    }
    return 0;
  };
  if (PKDocWindow* window = FindDocWindowByPath(story, PKWindow::kStoryWindow))
    if (auto* doc = dynamic_cast<PKStoryDocument*>(window->document)) return find(*doc);
  PKStoryDocument doc;
  try {
    if (!doc.OnOpenDocument(story)) return 0;
  } catch (const KxException&) {
    return 0;  // an unreadable story: the page opens by itself
  }
  return find(doc);
}

void PKApp::ShowStoryOfPage(const KxFilePath& page) {
  if (m_bStoryOpening) return;
  KxFilePath storyFile;
  int entry = -1;
  if (!FindStoryOfPage(page, storyFile, &entry)) return;
  PKDocWindow* window = FindDocWindowByPath(storyFile, PKWindow::kStoryWindow);
  if (!window) {
    // The story's own opening is no step of an action being recorded: the page's is.
    m_bStoryOpening = 1;
    try {
      OpenDocument(storyFile);
    } catch (...) {
      m_bStoryOpening = 0;
      throw;
    }
    m_bStoryOpening = 0;
    window = FindDocWindowByPath(storyFile, PKWindow::kStoryWindow);
  } else {
    window->Activate();
  }
  auto* storyWindow = dynamic_cast<PKStoryWindow*>(window);
  PKStoryDocument* story = storyWindow ? storyWindow->GetStory() : nullptr;
  if (!story || entry < 0 || entry >= story->GetEntryCount()) return;
  // The page chosen in the story, as a double click there leaves it.
  for (int i = 0; i < story->GetEntryCount(); ++i) story->GetEntry(i)->SetSelected(i == entry ? 1 : 0);
  storyWindow->ShowEntry(entry);
  storyWindow->Redraw();
}

int PKApp::OpenDocument(const KxFilePath& path) {
  // Stories ("qst") open in a story window and pages ("qpg") in a page window,
  // a page of a story over its story's window.
  PKDocWindow* window = nullptr;
  if (path.IsExtensionFile("qst")) {
    window = NewStoryWindow();
  } else if (path.IsExtensionFile("qpg")) {
    ShowStoryOfPage(path);
    window = NewPageWindow();
  } else {
    return 0;
  }
  try {
    if (!window->OpenDocument(path)) {
      delete window;
      return 0;
    }
  } catch (const KxException& e) {
    delete window;
    if (e.GetErrorCode() == 0) return 0;
    throw;
  } catch (...) {
    delete window;
    throw;
  }
  // A page a story command opens is that command's step.
  if (!m_bStoryOpening) PKCommandFileOpen::Record(path);
  return 1;
}

namespace {
bool ShowsFile(const PKDocWindow* window, const KxFilePath& path) {
  KxFilePath own;
  return window->document && window->document->GetDocumentFilePath(own) && own == path;
}
}  // namespace

PKDocWindow* PKApp::FindDocWindowByPath(const KxFilePath& path, uint32_t kind) const {
  PKDocWindow* top = FindTopDocWindow(kind);
  if (!top || ShowsFile(top, path)) return top;
  return FindNextDocWindowByPath(top, path, kind);
}

PKDocWindow* PKApp::FindNextDocWindowByPath(const PKDocWindow* window, const KxFilePath& path, uint32_t kind) const {
  for (PKDocWindow* w = FindNextDocWindow(window, kind); w; w = FindNextDocWindow(w, kind))
    if (ShowsFile(w, path)) return w;
  return nullptr;
}

const PKPageInfo* PKApp::GetTopPageInfo() const {
  PKDocWindow* top = FindTopDocWindow(0);
  if (!top || top->kind != PKWindow::kPageWindow) return nullptr;
  const PKPageDocument* page = static_cast<PKPageWindow*>(top)->GetPageDocument();
  return page ? page->GetPageInfo() : nullptr;
}

double PKApp::GetPageResolutionHigh() const {
  const PKPageInfo* info = GetTopPageInfo();
  return info ? info->GetHighResolution() : 1200.0;
}

double PKApp::GetPageResolution() const {
  const PKPageInfo* info = GetTopPageInfo();
  return info ? info->GetBaseResolution() : 600.0;
}

double PKApp::GetPageResolutionStandard() const {
  const PKPageInfo* info = GetTopPageInfo();
  return info ? info->GetReducedResolution(1) : 600.0;
}

double PKApp::GetPageResolutionLow() const {
  const PKPageInfo* info = GetTopPageInfo();
  return info ? info->GetReducedResolution(2) : 300.0;
}

double PKApp::GetPageResolutionDraft() const {
  const PKPageInfo* info = GetTopPageInfo();
  return info ? info->GetReducedResolution(3) : 150.0;
}

void PKApp::GetFrameBorderDefaults(KxString& rasterLayerName, KxString& rulerLayerName, KxString& frameLayerName,
                                   int32_t& frameSingle, int32_t& leaveLayer, int32_t& outputRaster,
                                   int32_t& outputRuler, int32_t& outputFrame) const {
  rasterLayerName = m_settings.ChangeFrameLineRasterLayerName;
  rulerLayerName = m_settings.ChangeFrameLineRulerLayerName;
  frameLayerName = m_settings.ChangeFrameLineFrameLayerName;
  frameSingle = m_settings.ChangeFrameLineFrameSingle;
  leaveLayer = m_settings.ChangeFrameLineLeaveLayer;
  outputRaster = m_settings.ChangeFrameLineOutputRaster;
  outputRuler = m_settings.ChangeFrameLineOutputRuler;
  outputFrame = m_settings.ChangeFrameLineOutputFrame;
}

void PKApp::SetFrameBorderDefaults(const KxString& rasterLayerName, const KxString& rulerLayerName,
                                   const KxString& frameLayerName, int32_t frameSingle, int32_t leaveLayer,
                                   int32_t outputRaster, int32_t outputRuler, int32_t outputFrame) {
  m_settings.ChangeFrameLineRasterLayerName = rasterLayerName;
  m_settings.ChangeFrameLineRulerLayerName = rulerLayerName;
  m_settings.ChangeFrameLineFrameLayerName = frameLayerName;
  m_settings.ChangeFrameLineFrameSingle = frameSingle;
  m_settings.ChangeFrameLineLeaveLayer = leaveLayer;
  m_settings.ChangeFrameLineOutputRaster = outputRaster;
  m_settings.ChangeFrameLineOutputRuler = outputRuler;
  m_settings.ChangeFrameLineOutputFrame = outputFrame;
}

void PKApp::GetFrameBorderDefaults(FrameBorderDefaults& out) const {
  GetFrameBorderDefaults(out.rasterLayerName, out.rulerLayerName, out.frameLayerName, out.frameSingle,
                         out.leaveLayer, out.outputRaster, out.outputRuler, out.outputFrame);
}

void PKApp::SetFrameBorderDefaults(const FrameBorderDefaults& v) {
  SetFrameBorderDefaults(v.rasterLayerName, v.rulerLayerName, v.frameLayerName, v.frameSingle, v.leaveLayer,
                         v.outputRaster, v.outputRuler, v.outputFrame);
}

void PKApp::GetSeparateCounts(int32_t& first, int32_t& second) const {
  first = m_settings.UserVertSeparate;
  second = m_settings.UserHorzSeparate;
}

void PKApp::SetSeparateCounts(int32_t first, int32_t second) {
  m_settings.UserVertSeparate = first;
  m_settings.UserHorzSeparate = second;
}

double PKApp::GetMaxLayerResolution() const {
  const PKPageInfo* info = GetTopPageInfo();
  if (!info) return 1200.0;
  const double r = info->GetBaseResolution();
  if (r > 1440.0) return 1440.0;
  if (r == 600.0 || r == 1200.0) return 1200.0;
  if (r == 720.0 || r == 1440.0) return 1440.0;
  return r;
}

void PKApp::SendPageWindowCommand(int id) {
  if (PKDocWindow* page = FindTopDocWindow(PKWindow::kPageWindow)) page->OnCommand(id);
}

int PKApp::ReapplyConversion(PKGroupLayer* group, int mode) {
  PKPageDocument* page = GetActivePageDocument();
  return page ? page->ReapplyConversion(group, mode) : 0;
}

int PKApp::BeginTemplateTransform(PKTemplateLayer* layer) {
  PKPageDocument* page = GetActivePageDocument();
  return page ? page->BeginTemplateTransform(layer) : 0;
}

namespace {

// Hands each conversion value of a line-and-tone record with the remembered
// one to copy(record value, remembered value); the three lists go to
// list(record list, record count, remembered list, remembered count).
template <typename Record, typename Settings, typename Copy, typename List>
void EachConversionValue(Record& r, Settings& c, Copy copy, List list) {
  copy(r.ImageLeft, c.ImageLeft);
  copy(r.ImageTop, c.ImageTop);
  copy(r.ImageWidth, c.ImageWidth);
  copy(r.ImageHeight, c.ImageHeight);
  copy(r.Threshold, c.Threshold);
  copy(r.Thickness, c.Thickness);
  copy(r.Shave, c.Shave);
  copy(r.Smooth, c.Smooth);
  copy(r.ToneLine, c.ToneLine);
  list(r.Density, r.DensityCount, c.Density, c.DensityCount);
  list(r.Tone, r.ToneCount, c.Tone, c.ToneCount);
  list(r.Fake, r.FakeCount, c.Fake, c.FakeCount);
  copy(r.Flags, c.Flags);
  copy(r.LineWidth, c.LineWidth);
  copy(r.Black, c.Black);
  copy(r.BlackPos, c.BlackPos);
  copy(r.UseAlgorithm1, c.UseAlgorithm1);
  copy(r.LineThreshold, c.LineThreshold);
  copy(r.LineLeft, c.LineLeft);
  copy(r.LineTop, c.LineTop);
  copy(r.LineRight, c.LineRight);
  copy(r.LineBottom, c.LineBottom);
  copy(r.Noise, c.Noise);
  copy(r.LowThreshold, c.LowThreshold);
  copy(r.HighThreshold, c.HighThreshold);
  copy(r.ShadeArea, c.ShadeArea);
  copy(r.LayersType, c.LayersType);
  copy(r.BitCount, c.BitCount);
  copy(r.Resolution, c.Resolution);
  copy(r.ResolutionIndex, c.ResolutionIndex);
  copy(r.LinkGradation, c.LinkGradation);
}

template <typename To, typename From>
void Assign(To& to, const From& from) {
  to = static_cast<To>(from);
}

}  // namespace

void PKApp::CopyDefault2DSettings(PK2DRXInfo& r) const {
  // The stored lists hold their first entries only; the rest of the record's
  // longer tables is cleared so that a count beyond them reads zeros.
  EachConversionValue(
      r, m_settings.ImageConversion, [](auto& to, const auto& from) { Assign(to, from); },
      [](int32_t* to, int32_t& toCount, const int32_t* from, int32_t count) {
        std::fill(to, to + 256, 0);
        std::copy(from, from + PKImageConversionSettings::kListSize, to);
        toCount = count;
      });
}

void PKApp::StoreLineToneDefaults(const PK2DRXInfo* record) {
  if (!record) return;
  // Only the lists' first entries are remembered.
  EachConversionValue(
      *record, m_settings.ImageConversion, [](const auto& from, auto& to) { Assign(to, from); },
      [](const int32_t* from, int32_t count, int32_t* to, int32_t& toCount) {
        std::copy(from, from + PKImageConversionSettings::kListSize, to);
        toCount = count;
      });
}

void PKApp::StoreImportDefaults(const int32_t (&w)[7]) {
  PKAppGeneralSettings& s = m_settings;
  s.ImportImageLayerKind = w[0];
  s.ImportImageResolution = w[1];
  s.ImportImageBitCount = w[2];
  s.ImportImageDraft = w[3];
  s.ImportImageMonoTraceType = uint32_t(w[4]);
  s.ImportImageThreshold = w[5];
  s.ImportImageWhiteTrans = w[6];
}

namespace {

// Corner n into the remembered "Left" (x) and "Top" (y) values n.
void StoreCorners(double (&to)[8], const KxPointD* corners) {
  if (!corners) return;
  for (int i = 0; i < 4; ++i) {
    to[2 * i] = corners[i].x;
    to[2 * i + 1] = corners[i].y;
  }
}

}  // namespace

void PKApp::StoreLastPlacement(const KxPointD* corners) { StoreCorners(m_settings.ReadImage, corners); }

void PKApp::StoreLastTemplatePlacement(const KxPointD* corners) { StoreCorners(m_settings.ReadTemplate, corners); }

void PKApp::SetPlayedCommand(PKCommandBase* command) {
  m_playedCommand = command;
  m_playedPlacement = command ? dynamic_cast<const PKCommandSettingsDataTransform*>(command->GetSettings()) : nullptr;
}

int PKApp::IsPlacementRecorded() const {
  if (m_scanning && m_scanning->IsAutoScanRunning()) return m_scanning->GetAutoScan().HasFitStep();
  return IsPlayingActions() && m_playedPlacement ? m_playedPlacement->HasFitStep() : 0;
}

int PKApp::IsScanningIntoRegularPage() const {
  return m_scanning ? m_scanning->IsScanPageRegular() : 0;
}

void PKApp::ReplayPlacement(PKTransform& transform, PKPageDocument& page, double width, double height,
                            double scale) {
  if (m_scanning && m_scanning->IsAutoScanRunning())
    m_scanning->GetAutoScan().ApplyTransforms(transform, page, width, height, scale);
  else if (IsPlayingActions() && m_playedPlacement)
    m_playedPlacement->ReplaySteps(transform, page, width, height);
}

int PKApp::GetOutputPixelSize(int32_t& width, int32_t& height, double& resolution) const {
  width = m_settings.Output.print.DocWidth;
  height = m_settings.Output.print.DocHeight;
  resolution = m_settings.Output.print.DocResolution;
  return width > 0 && height > 0 && resolution > 0.0 ? 1 : 0;
}

int PKApp::GetActiveToolKind() const {
  const PKTool* tool = pkGetToolHost()->GetActiveTool();
  return tool ? tool->kind : 0;
}

int PKApp::GetUndoCount() const { return m_pPreferences->UndoCount; }

double PKApp::GetNudgeDistance(int vertical) const {
  return vertical ? m_pPreferences->PageVertLayerMove : m_pPreferences->PageHorzLayerMove;
}

int32_t PKApp::GetRulerFrameMargin() const { return m_pPreferences->RulerFrameMargin; }
int32_t PKApp::GetRulerShowDivision() const { return m_pPreferences->RulerShowDivision; }
int32_t PKApp::GetRulerOffsetParallel() const { return m_pPreferences->RulerOffsetParallel; }

void PKApp::GetRulerSteps(double& horzMm, double& vertMm, double& degrees, double& percent) const {
  horzMm = m_pPreferences->RulerHorzMove;
  vertMm = m_pPreferences->RulerVertMove;
  degrees = m_pPreferences->RulerRotateDegree;
  percent = m_pPreferences->RulerZoom;
}

void PKApp::GetRulerStrokeWidths(double& widthMm, double& secondMm) const {
  widthMm = m_pPreferences->RulerFrameLineWidth;
  secondMm = m_pPreferences->RulerVertGap;
}

void PKApp::GetFrameLineSettings(FrameLineSettings& out) const {
  out.transparency = m_pPreferences->RulerTransparency;
  out.lineColor = m_pPreferences->RulerFrameLineColor;
  out.lineWidthMm = m_pPreferences->RulerFrameLineWidth;
  out.horizontalGapMm = m_pPreferences->RulerHorzGap;
  out.verticalGapMm = m_pPreferences->RulerVertGap;
}

int PKApp::GetTransformQuality() const { return m_pPreferences->PageUseTransformPreview; }

int PKApp::IsPlayingActions() const { return PKActionPalette::IsPlaying(); }

int PKApp::IsAutoScanRunning() const { return m_scanning ? m_scanning->IsAutoScanRunning() : 0; }

int PKApp::IsRecordingAction() const { return PKActionPalette::IsRecording(); }

int PKApp::GetPlaybackCloseAnswer() const { return PKCommandFileClose::GetPlaybackAnswer(); }

void PKApp::RecordFileClose(int answer) { PKCommandFileClose::RecordAnswer(answer); }

void PKApp::SetModal(int enable, int perWindow, int hidePalettes, const KxTArray<HWND>* keep) {
  HWND main = GetMainWindow();
  if ((enable != 0) == (m_bEnabled != 0)) {
    if (main) ::SetFocus(main);
    return;
  }
  if (main) {
    if (HMENU system = ::GetSystemMenu(main, FALSE))
      ::EnableMenuItem(system, SC_CLOSE, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
    ::DrawMenuBar(main);
  }
  m_pPaletteSet->SetModal(enable, hidePalettes, keep);
  SetDocWindowsModal(enable, perWindow);
  if (main && enable) {
    ::PostMessageA(main, WM_NCACTIVATE, TRUE, 0);
    ::SetFocus(main);
  }
  m_bEnabled = enable ? 1 : 0;
}

namespace {

// The window's system-menu Close and (with minimise) its minimise box, given
// or taken; the frame is drawn again at once, so that the caption shows the
// buttons there are.
void SetCloseAndMinimise(HWND window, int enable, bool minimise) {
  if (minimise) {
    LONG style = ::GetWindowLongA(window, GWL_STYLE);
    style = enable ? (style | WS_MINIMIZEBOX) : (style & ~WS_MINIMIZEBOX);
    ::SetWindowLongA(window, GWL_STYLE, style);
  }
  if (HMENU system = ::GetSystemMenu(window, FALSE))
    ::EnableMenuItem(system, SC_CLOSE, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
  ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace

void PKApp::SetDocWindowsModal(int enable, int perWindow) {
  PKDocWindow* top = FindTopDocWindow(0);
  if (enable) {
    // Every window is usable again, and the one the modal state ran in gets
    // back its minimise box and Close, whichever window is on top now.
    for (PKDocWindow* w = top; w; w = FindNextDocWindow(w, 0))
      if (HWND h = w->GetHandle()) ::EnableWindow(h, TRUE);
    if (m_modalFrame && ::IsWindow(m_modalFrame)) SetCloseAndMinimise(m_modalFrame, 1, m_modalFrameMinimise);
    m_modalFrame = nullptr;
    return;
  }
  for (PKDocWindow* w = top; w; w = FindNextDocWindow(w, 0)) {
    HWND h = w->GetHandle();
    if (!h) continue;
    if (!perWindow || w != top) {
      ::EnableWindow(h, FALSE);
      continue;
    }
    // The window the modal work runs in stays usable but cannot be minimised
    // or closed under it.
    m_modalFrameMinimise = (::GetWindowLongA(h, GWL_STYLE) & WS_MINIMIZEBOX) != 0;
    SetCloseAndMinimise(h, 0, m_modalFrameMinimise);
    m_modalFrame = h;
  }
}

void PKApp::AddRecentFile(const KxFilePath& file) {
  // A story's page is reached through its story.
  KxFilePath path = file;
  KxFilePath story;
  if (FindStoryOfPage(file, story)) path = story;
  // Pages of the story that a list of an earlier version holds give way to it.
  bool pagesGone = false;
  if (path.IsExtensionFile("qst"))
    for (int i = m_recentFiles.GetCount() - 1; i >= 0; --i) {
      KxFilePath of;
      if (m_recentFiles[i]->IsExtensionFile("qpg") && PKPageWindow::FindStoryFileOfPage(*m_recentFiles[i], of) &&
          of == path) {
        delete m_recentFiles[i];
        m_recentFiles.RemoveAt(i);
        pagesGone = true;
      }
    }
  for (int i = 0; i < m_recentFiles.GetCount(); ++i) {
    if (*m_recentFiles[i] == path) {
      KxFilePath* found = m_recentFiles[i];
      m_recentFiles.RemoveAt(i);
      InsertFront(m_recentFiles, found);
      if (i > 0 || pagesGone) RecentFilesChanged();
      return;
    }
  }
  KxFilePath* copy = new KxFilePath(path);
  if (m_recentFiles.GetCount() >= kMaxRecentFiles) {
    delete m_recentFiles[m_recentFiles.GetCount() - 1];
    m_recentFiles.RemoveAt(m_recentFiles.GetCount() - 1);
  }
  InsertFront(m_recentFiles, copy);
  RecentFilesChanged();
}

void PKApp::RemoveRecentFile(int index) {
  if (index < 0 || index >= m_recentFiles.GetCount()) return;
  delete m_recentFiles[index];
  m_recentFiles.RemoveAt(index);
  RecentFilesChanged();
}

void PKApp::GetRecentFile(KxFilePath* out, int index) const {
  if (index >= 0 && index < m_recentFiles.GetCount()) *out = *m_recentFiles[index];
}

void PKApp::BuildRecentFileMenu(HMENU fileMenu) {
  if (m_recentFiles.GetCount() == 0) return;
  HMENU sub = ::GetSubMenu(fileMenu, (int)kFileRecentPosition);
  if (!sub) return;
  while (::GetMenuItemCount(sub) > 0) ::DeleteMenu(sub, 0, MF_BYPOSITION);
  for (int i = 0; i < m_recentFiles.GetCount(); ++i) {
    char text[300];
    snprintf(text, sizeof text, "&%d %s", i + 1, (const char*)*m_recentFiles[i]);
    ::AppendMenuA(sub, MF_STRING, (UINT_PTR)(kFirstRecentFileId + i), text);
  }
}

void PKApp::BuildWindowMenu(HMENU windowMenu) {
  if (!windowMenu) return;
  while (::GetMenuItemCount(windowMenu) > kWindowMenuFixedItems)
    ::DeleteMenu(windowMenu, kWindowMenuFixedItems, MF_BYPOSITION);
  PKDocWindow* top = FindTopDocWindow(0);
  if (!top) return;
  ::InsertMenuA(windowMenu, kWindowMenuFixedItems, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  int index = 0;
  for (PKDocWindow* w = top; w; w = FindNextDocWindow(w, 0), ++index) {
    char title[260] = "";
    ::GetWindowTextA(w->GetHandle(), title, sizeof title);
    char text[300];
    snprintf(text, sizeof text, "&%d %s", index + 1, title);
    const UINT flags = MF_BYPOSITION | MF_STRING | (w == top ? MF_CHECKED : 0) | (m_bEnabled ? 0 : MF_GRAYED);
    ::InsertMenuA(windowMenu, (UINT)(kWindowMenuFixedItems + 1 + index), flags, (UINT_PTR)(kFirstWindowMenuId + index),
                  text);
  }
}

int PKApp::ActivateDocWindow(int index) {
  PKDocWindow* w = FindTopDocWindow(0);
  for (int i = 0; w && i < index; ++i) w = FindNextDocWindow(w, 0);
  if (!w) return 0;
  if (w->IsIconic()) ::SendMessageA(w->GetHandle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  w->Activate();
  return 1;
}

void PKApp::RefreshPropertyPalette() {
  if (PKToolPaletteProvider* palettes = pkServices().toolPalettes) palettes->RefreshPropertyPalette();
}

void PKApp::ShowLayerSettings(PKLayer* layer, int32_t page) {
  if (PKToolPaletteProvider* palettes = pkServices().toolPalettes) palettes->ShowLayerSettings(layer, page);
}

int PKApp::GetStoredWindowPoint(int index, POINT* out) const {
  const POINT p = GetPropertyPalettePosition(index);
  const bool set = p.x != INT32_MAX && p.y != INT32_MAX;
  *out = set ? p : POINT{0, 0};
  return set ? 1 : 0;
}

void PKApp::SetStoredWindowPoint(int index, int x, int y) {
  if (index < 0 || index >= (int)m_settings.PropertyPositions.size()) return;
  m_settings.PropertyPositions[(size_t)index] = POINT{x, y};
}

POINT PKApp::GetPropertyPalettePosition(int index) const {
  if (index < 0 || index >= (int)m_settings.PropertyPositions.size()) return POINT{INT_MAX, INT_MAX};
  return m_settings.PropertyPositions[(size_t)index];
}

}  // namespace PKTOOL
