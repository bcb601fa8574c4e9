// The application's answers to the commands and the action playback: the top
// document window as a command context, menu command states from the
// application's update, opening documents, the modal state, the user's action
// folder, the action palette, the main window, the filter plug-ins and the
// open-document dialog. The application object owns one and the start-up
// wiring registers it.
#pragma once

#include "PKCommandHost.h"

namespace PKTOOL {

class PKApp;
class PKDocWindow;

class PKAppCommandHost : public PKCommandHost {
public:
  explicit PKAppCommandHost(PKApp& app) : m_app(app) {}

  int GetTopDocWindow(PKCommandContext& context) override;
  // The command's item alone in a menu, in the initial state, updated by the
  // application for the category as its menu group.
  int IsMenuCommandEnabled(int32_t menuId, int32_t category, int initial) override;
  void SetModal(int enable) override;
  // The open-document dialog (story and page files, with a picture of the
  // focused one) in the remembered documents folder and type; the chosen
  // folder and type are remembered.
  int ChooseDocumentToOpen(KxFilePath& path, const KxFilePath* start) override;
  int OpenDocument(const KxFilePath& path) override;
  // The application's conversion, opening the new document.
  int ConvertOlderDocument(const KxFilePath& path) override;
  void GetActionFolder(KxFilePath& out) override;
  // The palette set's action palette; null until the palettes are made.
  PKActionPalette* GetActionPalette() override;
  // An action set file registered in the folder the material palette
  // shows, and the palette's refresh: the story host's material side answers.
  int AddMaterialFile(const KxFilePath& path) override;
  void RefreshMaterialPalette() override;
  HWND GetMainWindow() override;
  // The application window's flat-button image sets.
  KxWFBResource* GetButtonResource(int index) override;
  // The process's clipboard of layers.
  PKLayerClipboard* GetLayerClipboard() override;
  // The application's palette fonts, which the palettes draw with.
  HFONT GetPaletteFont(int bold) override;

  // The file commands' document windows are the application's, in z-order;
  // a window handle may also be the page or story window a command context
  // holds.
  PKDocWindowHandle GetFirstDocWindow() override;
  PKDocWindowHandle GetNextDocWindow(PKDocWindowHandle window) override;
  PKDocument* GetDocWindowDocument(PKDocWindowHandle window) override;
  int NewDocWindow(int kind) override;
  int SaveDocWindow(PKDocWindowHandle window, int saveAs) override;
  int CloseDocWindow(PKDocWindowHandle window) override;
  int RevertDocWindow(PKDocWindowHandle window, int ask) override;
  // A page prints with its print settings on the printer chosen in the
  // application's print dialog, a story the range chosen there with the
  // application's print settings.
  int PrintDocument(PKDocument* document, int wholePage) override;
  int IsModalDisabled() override;
  int IsScanning() override;
  int GetDocWindowKind(PKDocWindowHandle window) override;
  PKDocWindowHandle OpenStoryFirstPage(PKDocWindowHandle storyWindow) override;
  void SetImportScanning(int flag) override;
  int AcquireScan(PKDocWindowHandle pageWindow) override;
  int RunAutoScan(PKDocWindowHandle storyWindow) override;
  void RefreshDocumentPalettes() override;
  void ShowLayerSettings(PKLayer* layer, int32_t page) override;
  void SetPlayedCommand(PKCommandBase* command) override;
  void SetStoryOpening(int flag) override;
  int IsStoryOpening() override;
  void RefreshStoryWindow(PKDocWindowHandle window, int what) override;
  // The application's filter plug-ins: found by kind word with their name and menu id,
  // and run on the current layer of the top page window as one undo step.
  PKLPIModule* FindPlugIn(int32_t kindWord, KxString* name, int32_t* menuId) override;
  int RunFilterPlugIn(PKLPIModule* module, PKCommandContext& context) override;
  int ReplayFilterPlugIn(PKLPIModule* module, PKCommandContext& context, KxHandle* settings, int withDialog) override;
  int EditFilterPlugInSettings(PKLPIModule* module, PKPageDocument* page, PKLayer* layer, KxHandle* settings) override;
  // Through the page window's own blur and sharpen.
  int FilterPageWindowLayer(PKDocWindowHandle window, int operation, int strong) override;
  void OpenEffectLines(PKDocWindowHandle window, int kind, int reset, int dialog) override;
  // Scrolls the story window to the entry's spread and repaints its list.
  void ShowStoryEntry(PKDocWindowHandle window, int entry) override;
  // Opening a story's page opens the first selected page in a page window;
  // the other operations take the base answers.
  int RunStoryOperation(PKStoryDocument* story, int operation, int showDialog) override;

  // The application's handle of a document window: every handle the
  // application hands to the commands is made here.
  static PKDocWindowHandle HandleOf(PKDocWindow* window);

private:
  PKDocWindow* AsDocWindow(PKDocWindowHandle window) const;

  PKApp& m_app;
};

}  // namespace PKTOOL
