// What image export asks of the application: its file-format plug-ins, the image save
// dialog (the plug-ins that can write, the folder and file type last used for saving
// images), the story window a page window belongs to, the action playback state and the
// main window; the save dialog of print-order data, the frame editor of the preferences
// and the done box of a web submission. The start-up wiring enters one.
#pragma once

#include "PKPageExport.h"

namespace PKTOOL {

class PKWApp;

class PKAppExportHost : public PKExportHost {
public:
  void SetApp(PKWApp* app) { m_app = app; }
  PKFPIManager* GetFileFormats() override;
  int ChooseExportFile(int mask, const KxString& baseName, KxFilePath& path, PKFPIModule*& module) override;
  PKStoryDocument* FindStoryOfPage(PKPageDocument* page) override;
  int IsPlayingActions() override;
  void* GetMainWindow() override;
  int ChoosePrintOrderFile(KxFilePath& path) override;
  KxFilePath GetFrameEditorPath() override;
  void RunFrameEditorDoneDialog(int& start, const KxFilePath& editorPath) override;

private:
  PKWApp* m_app = nullptr;
};

}  // namespace PKTOOL
