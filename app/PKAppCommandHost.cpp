/*
 * Answers the command layer's requests by passing them to the application object, its document
 * windows and a few services. Commands hold window handles rather than pointers, and each method
 * given one first looks it up through AsDocWindow in the current window list. A handle whose
 * window is no longer listed therefore ends in null, 0, kNoWindow or no action. Methods that need
 * a page or story window check its kind or cast dynamically before using it. Refusals are reported
 * through return values; an exception is caught only while a new window gets its document, and is
 * then passed on.
 */
#include "PKAppCommandHost.h"

#include "KxFilePath.h"
#include "KxFont.h"
#include "PKActionPalette.h"
#include "PKApp.h"
#include "PKBitmapLayer.h"
#include "PKAppGeneralPreferences.h"
#include "PKAppScanning.h"
#include "PKClipboard.h"
#include "PKCommandContext.h"
#include "PKMenuCmdUI.h"
#include "PKStoryHost.h"
#include "PKPageDocument.h"
#include "PKPrintOps.h"
#include "PKPageWindow.h"
#include "PKPaletteHost.h"
#include "PKPaletteSet.h"
#include "PKWOpenDocDlg.h"
#include "PKPaletteWindow.h"
#include "PKWOpenDocDlg.h"
#include "PKServices.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "PKStoryWindow.h"
#include "PKToolPaletteProvider.h"
#include "PKWPageWindow.h"
#include "PKWApp.h"
#include "PKWOpenDocDlg.h"
#include "PKWStoryWindow.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {
// The user's action sets (the folder kind of the data folders).
constexpr int kUserActionFolder = 23;
}  // namespace

// Falls back to the base host's font while the application has none for the requested weight.
HFONT PKAppCommandHost::GetPaletteFont(int bold) {
  if (const KxFont* font = m_app.GetUIFont(bold ? PKApp::kUIFontBold : PKApp::kUIFontPlain)) return HFONT(*font);
  return PKCommandHost::GetPaletteFont(bold);
}

int PKAppCommandHost::GetTopDocWindow(PKCommandContext& context) {
  PKDocWindow* top = m_app.FindTopDocWindow(0);
  // A top window without a document counts as no window, and the context is left untouched.
  if (!top || !top->document) return kNoWindow;
  // A story fills only the document and window. Tool kind, current layer and undo manager keep
  // whatever the caller had there, so they may be relied on only after a kPageWindow result.
  if (top->kind == PKWindow::kStoryWindow) {
    context.document = top->document;
    context.window = HandleOf(top);
    return kStoryWindow;
  }
  if (top->kind != PKWindow::kPageWindow) return kNoWindow;
  auto* window = static_cast<PKPageWindow*>(top);
  PKPageDocument* page = window->GetPageDocument();
  context.document = page;
  context.window = HandleOf(window);
  context.toolKind = m_app.GetActiveToolKind();
  context.currentLayer = page->GetCurrentLayer();
  context.undoManager = page->GetUndoManager();
  return kPageWindow;
}

// Lets the application's ordinary menu update decide, using a throwaway menu, so commands and real
// menus follow the same rules. An item the update does not touch keeps its initial state: initial
// 1 gives 1, unless the update greys the item, which gives 0.
int PKAppCommandHost::IsMenuCommandEnabled(int32_t menuId, int32_t category, int initial) {
  HMENU menu = ::CreatePopupMenu();
  if (!menu) return initial;
  ::AppendMenuA(menu, MF_STRING | (initial ? MF_ENABLED : MF_GRAYED), (UINT_PTR)menuId, "");
  PKMenuCmdUI ui;
  ui.SetMenu(menu);
  m_app.UpdateCommandUI(&ui, category);
  // The state must be read before the menu is destroyed. GetMenuState returns -1 when the item is
  // not in the menu, and that counts as disabled.
  const UINT state = ::GetMenuState(menu, (UINT)menuId, MF_BYCOMMAND);
  ::DestroyMenu(menu);
  return state != (UINT)-1 && !(state & (MF_GRAYED | MF_DISABLED)) ? 1 : 0;
}

void PKAppCommandHost::SetModal(int enable) { m_app.SetModal(enable, 0, 0, nullptr); }

int PKAppCommandHost::ChooseDocumentToOpen(KxFilePath& path, const KxFilePath* start) {
  constexpr int kDocumentsFolder = 2, kDocumentFilterKind = 0;
  KxFilePath folder;
  // Only the folder part of the start path is used; it takes precedence over the remembered
  // folder.
  if (start && !start->IsEmpty()) start->GetFolderPath(folder);
  else m_app.GetFolderPath(&folder, kDocumentsFolder);
  PKWOpenDocDlg dialog(folder.GetPathString().GetStr(), m_app.GetFilterIndex(kDocumentFilterKind),
                       PKWOpenDocDlg::kDocumentFilter, m_app.GetMainWindow());
  // Any result other than 1 (IDOK) becomes IDCANCEL, before the remembered folder or file type is
  // changed.
  if (dialog.DoModal() != 1) return IDCANCEL;
  dialog.GetPathAt(path, 0);
  if (path.IsEmpty()) return IDCANCEL;
  // An index of 0 or below leaves the remembered file type as it was.
  if (dialog.chosenFilterIndex > 0) m_app.SetFilterIndex(dialog.chosenFilterIndex, kDocumentFilterKind);
  KxFilePath chosen;
  // The folder stored is that of the chosen file, so a start path also influences where the next
  // dialog opens.
  path.GetFolderPath(chosen);
  m_app.SetFolderPath(chosen, kDocumentsFolder);
  return IDOK;
}

int PKAppCommandHost::OpenDocument(const KxFilePath& path) {
  // Files of the older version are converted first and the new file opened.
  if (path.IsExtensionFile("vpf") || path.IsExtensionFile("vsf")) return m_app.ConvertOldDocument(path, 1, nullptr);
  // Only a document that really opened enters the recent list. Converted files have already
  // returned above and are not added here.
  if (!m_app.OpenDocument(path)) return 0;
  m_app.AddRecentFile(path);
  return 1;
}

// Converts whatever the extension, whereas OpenDocument converts only the two older file types.
int PKAppCommandHost::ConvertOlderDocument(const KxFilePath& path) { return m_app.ConvertOldDocument(path, 1, nullptr); }

int PKAppCommandHost::RunStoryOperation(PKStoryDocument* story, int operation, int showDialog) {
  // A null story goes to the base class too, even for the open operation.
  if (operation != kStoryOpenFirstPage || !story)
    return PKCommandHost::RunStoryOperation(story, operation, showDialog);
  PKStoryLayer* entry = story->GetEntry(story->FirstSelectedPageIndex());
  if (!entry) return 0;
  // A page of a new story has no file until it is first opened.
  entry->CreatePageFile(story->GetPageInfo());
  // The file is looked up only after CreatePageFile has run; a path still empty then means nothing
  // can be opened. Otherwise the page takes the same route as any document, including the recent
  // list.
  KxFilePath page;
  entry->FindPageFile(page);
  return page.IsEmpty() ? 0 : OpenDocument(page);
}

void PKAppCommandHost::GetActionFolder(KxFilePath& out) { m_app.GetDataFolderPath(&out, kUserActionFolder); }

PKActionPalette* PKAppCommandHost::GetActionPalette() {
  // The cast gives null both for an empty slot and for a slot holding another type of palette.
  return dynamic_cast<PKActionPalette*>(m_app.GetPaletteSet().GetSlot(PKPaletteHost::kAction));
}

HWND PKAppCommandHost::GetMainWindow() { return m_app.GetMainWindow(); }

KxWFBResource* PKAppCommandHost::GetButtonResource(int index) {
  auto* app = dynamic_cast<PKWApp*>(&m_app);
  return app ? app->GetButtonResource(index) : nullptr;
}

PKLayerClipboard* PKAppCommandHost::GetLayerClipboard() { return &PKClipboard::Instance(); }

// The application's window handles are its document windows (PKDocWindow);
// a handle is read back only while its window is still in the window list.
PKDocWindowHandle PKAppCommandHost::HandleOf(PKDocWindow* window) { return PKDocWindowHandle::Of(window); }

// The handle is only compared with those of listed windows, not followed, so one left over from a
// closed window can be passed in. Null gives null.
PKDocWindow* PKAppCommandHost::AsDocWindow(PKDocWindowHandle window) const {
  if (!window) return nullptr;
  for (PKDocWindow* w = m_app.FindTopDocWindow(0); w; w = m_app.FindNextDocWindow(w, 0)) {
    if (HandleOf(w) == window) return w;
  }
  return nullptr;
}

PKDocWindowHandle PKAppCommandHost::GetFirstDocWindow() { return HandleOf(m_app.FindTopDocWindow(0)); }

// A handle no longer in the list ends the walk. A loop that closes windows must therefore fetch
// the next handle before closing the current one.
PKDocWindowHandle PKAppCommandHost::GetNextDocWindow(PKDocWindowHandle window) {
  PKDocWindow* w = AsDocWindow(window);
  return w ? HandleOf(m_app.FindNextDocWindow(w, 0)) : nullptr;
}

PKDocument* PKAppCommandHost::GetDocWindowDocument(PKDocWindowHandle window) {
  PKDocWindow* w = AsDocWindow(window);
  return w ? w->document : nullptr;
}

int PKAppCommandHost::NewDocWindow(int kind) {
  PKDocWindow* window = nullptr;
  if (kind == kStoryWindow) window = NewStoryWindow();
  else if (kind == kPageWindow) window = NewPageWindow();
  if (!window) return 0;
  // Until NewDocument succeeds the window belongs to this method, which deletes it on refusal and
  // on an exception. After success it is left alive.
  try {
    if (!window->NewDocument()) {
      delete window;
      return 0;
    }
  } catch (...) {
    delete window;
    throw;
  }
  return 1;
}

int PKAppCommandHost::SaveDocWindow(PKDocWindowHandle window, int saveAs) {
  PKDocWindow* w = AsDocWindow(window);
  return w ? w->SaveDocument(saveAs) : 0;
}

int PKAppCommandHost::CloseDocWindow(PKDocWindowHandle window) {
  // The window asks its question with the played step's answer and records
  // the answer through the application.
  PKDocWindow* w = AsDocWindow(window);
  // A refused close leaves the window in place. After an agreed one the object is deleted here, so
  // pointers to it must not be used afterwards.
  if (!w || !w->Close()) return 0;
  delete w;
  return 1;
}

int PKAppCommandHost::RevertDocWindow(PKDocWindowHandle window, int ask) {
  PKDocWindow* w = AsDocWindow(window);
  return w ? w->Revert(ask) : 0;
}

// The document's real type picks the path. wholePage matters only for pages, and null or any other
// document type gives 0.
int PKAppCommandHost::PrintDocument(PKDocument* document, int wholePage) {
  // A selection area without a selection cannot be printed as it stands: the
  // page's print settings open instead.
  if (auto* page = dynamic_cast<PKPageDocument*>(document)) return wholePage ? PrintPageSetup(page) : RunPrintJob(page, 0);
  if (auto* story = dynamic_cast<PKStoryDocument*>(document)) {
    // The application's print settings ("PrefPrintDetails" and the print keys).
    PKPrintSettings settings = m_app.GetSettings().Output.print.Settings;
    // The settings passed are a local copy, so changes made to them while printing do not reach
    // the application's own.
    return PrintStory(story, settings);
  }
  return 0;
}

int PKAppCommandHost::IsModalDisabled() { return m_app.IsEnabled() ? 0 : 1; }

int PKAppCommandHost::IsScanning() { return m_app.IsAutoScanRunning(); }

int PKAppCommandHost::GetDocWindowKind(PKDocWindowHandle window) {
  PKDocWindow* w = AsDocWindow(window);
  if (!w) return kNoWindow;
  if (w->kind == PKWindow::kPageWindow) return kPageWindow;
  if (w->kind == PKWindow::kStoryWindow) return kStoryWindow;
  return kNoWindow;
}

PKDocWindowHandle PKAppCommandHost::OpenStoryFirstPage(PKDocWindowHandle storyWindow) {
  auto* window = dynamic_cast<PKStoryWindow*>(AsDocWindow(storyWindow));
  PKStoryDocument* story = window ? window->GetStory() : nullptr;
  if (!story || story->IsSubmissionView() || story->GetEntryCount() == 0) return nullptr;
  // With nothing selected, the page at index 0 is selected first, so that the lookup below has a
  // page to find. That selection stays even if opening then fails.
  if (story->CountSelectedPages() == 0) {
    story->SelectPage(0, 1, 0);
    window->RefreshList();
  }
  PKStoryLayer* entry = story->GetSelectedPage(0);
  if (!entry || !entry->OpenPage(story->GetPageInfo(), 0)) return nullptr;
  return HandleOf(dynamic_cast<PKPageWindow*>(entry->FindOpenWindow()));
}

void PKAppCommandHost::SetImportScanning(int flag) {
  // Any nonzero flag is stored as 1; without a scanning object the call does nothing.
  if (PKAppScanning* scanning = m_app.GetScanning()) scanning->GetScanFlags().scanInProgress = flag ? 1 : 0;
}

int PKAppCommandHost::AcquireScan(PKDocWindowHandle pageWindow) {
  PKDocWindow* w = AsDocWindow(pageWindow);
  PKAppScanning* scanning = m_app.GetScanning();
  // The kind check is what makes the static cast below valid; AcquireScan and RunAutoScan differ
  // in the kind they demand.
  if (!scanning || !w || w->kind != PKWindow::kPageWindow) return 0;
  return scanning->AcquireInto(*static_cast<PKPageWindow*>(w));
}

int PKAppCommandHost::RunAutoScan(PKDocWindowHandle storyWindow) {
  PKDocWindow* w = AsDocWindow(storyWindow);
  PKAppScanning* scanning = m_app.GetScanning();
  if (!scanning || !w || w->kind != PKWindow::kStoryWindow) return 0;
  return scanning->RunAutoScan(*static_cast<PKStoryWindow*>(w));
}

void PKAppCommandHost::RefreshDocumentPalettes() { m_app.RefreshPropertyPalette(); }

void PKAppCommandHost::ShowLayerSettings(PKLayer* layer, int32_t page) {
  if (PKToolPaletteProvider* palettes = pkServices().toolPalettes) palettes->ShowLayerSettings(layer, page);
}

void PKAppCommandHost::SetStoryOpening(int flag) { m_app.SetStoryOpening(flag); }

int PKAppCommandHost::IsStoryOpening() { return m_app.IsStoryOpening(); }

void PKAppCommandHost::RefreshStoryWindow(PKDocWindowHandle window, int what) {
  PKDocWindow* w = AsDocWindow(window);
  if (!w || w->kind != PKWindow::kStoryWindow) return;
  auto* story = static_cast<PKStoryWindow*>(w);
  // The list is rebuilt before the redraw so that the new contents are painted. Title and status
  // have their own update calls and need no redraw here; unknown values are ignored.
  switch (what) {
    case kRefreshAll:
      story->RefreshList();
      story->UpdateTitle();
      story->UpdateStatusText();
      story->Redraw();
      break;
    case kRefreshPageList:
      story->RefreshList();
      story->Redraw();
      break;
    case kRefreshTitle:
      story->UpdateTitle();
      break;
    case kRefreshStatus:
      story->UpdateStatusText();
      break;
    default:
      break;
  }
}

void PKAppCommandHost::ShowStoryEntry(PKDocWindowHandle window, int entry) {
  PKDocWindow* w = AsDocWindow(window);
  if (!w || w->kind != PKWindow::kStoryWindow) return;
  static_cast<PKStoryWindow*>(w)->ShowEntry(entry);
  RefreshStoryWindow(window, kRefreshPageList);
}

void PKAppCommandHost::SetPlayedCommand(PKCommandBase* command) { m_app.SetPlayedCommand(command); }

PKLPIModule* PKAppCommandHost::FindPlugIn(int32_t kindWord, KxString* name, int32_t* menuId) {
  ::PKLPIModule* module = m_app.GetLPIManager().FindModule(kindWord, 2);
  // Both outputs are optional, and are written even when no module is found: an empty name and id
  // 0, so the caller keeps no stale values.
  if (name) *name = module ? module->GetNameCopy() : KxString();
  if (menuId) *menuId = module ? module->GetCommandId() : 0;
  return module;
}

int PKAppCommandHost::FilterPageWindowLayer(PKDocWindowHandle window, int operation, int strong) {
  PKDocWindow* w = AsDocWindow(window);
  if (!w || w->kind != PKWindow::kPageWindow) return 0;
  auto* page = static_cast<PKPageWindow*>(w);
  // Operation 0 blurs and any other value sharpens.
  return operation ? page->ApplySharpen(strong) : page->ApplyBlur(strong);
}

void PKAppCommandHost::OpenEffectLines(PKDocWindowHandle window, int kind, int reset, int dialog) {
  PKDocWindow* w = AsDocWindow(window);
  if (!w || w->kind != PKWindow::kPageWindow) return;
  static_cast<PKPageWindow*>(w)->BeginEffectLines(kind, reset, dialog);
}

int PKAppCommandHost::RunFilterPlugIn(PKLPIModule* module, PKCommandContext&) {
  // The leading :: selects the global class, which has the run methods. The cast gives null for a
  // null module or another type, and the call then returns 0.
  auto* filter = dynamic_cast<::PKLPIModule*>(module);
  if (!filter || !filter->CanRunOnCurrentLayer()) return 0;
  return filter->RunOnCurrentLayer() ? 1 : 0;
}

int PKAppCommandHost::ReplayFilterPlugIn(PKLPIModule* module, PKCommandContext&, KxHandle* settings, int withDialog) {
  auto* filter = dynamic_cast<::PKLPIModule*>(module);
  if (!filter || !settings || !filter->CanRunOnCurrentLayer()) return 0;
  // Both branches replay the stored settings; withDialog only chooses between the ordinary and the
  // silent replay.
  const bool ran = withDialog ? filter->ReplayOnCurrentLayer(settings) : filter->ReplayOnCurrentLayerSilently(settings);
  return ran ? 1 : 0;
}

int PKAppCommandHost::EditFilterPlugInSettings(PKLPIModule* module, PKPageDocument* page, PKLayer* layer,
                                               KxHandle* settings) {
  auto* filter = dynamic_cast<::PKLPIModule*>(module);
  auto* bitmap = dynamic_cast<PKBitmapLayer*>(layer);
  // Works on the layer passed in rather than the current one, and only if it is a bitmap layer.
  // The page is handed on unchecked.
  if (!filter || !bitmap || !settings) return 0;
  return filter->EditSettings(page, bitmap, settings) ? 1 : 0;
}

int PKAppCommandHost::AddMaterialFile(const KxFilePath& path) { return pkGetStoryHost()->RegisterPageMaterial(path); }

void PKAppCommandHost::RefreshMaterialPalette() { pkGetStoryHost()->RefreshMaterialPalette(); }

}  // namespace PKTOOL
