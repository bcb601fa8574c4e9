// The application's page-wide services: the page document's notices reach the
// page views of the page windows (layer list, view-wide updates, selection
// display), the quick mask colour comes from the preferences and an import
// during the automatic scan takes the scan's transform steps. The tool
// manager, the history palette and the tone library are not part of the
// program yet; for those the base answers stand. The application object owns
// one and the start-up wiring registers it.
#pragma once

#include <memory>

#include "PKImageImportHost.h"
#include "PKPageServices.h"
#include "PKFilter2DRXConverter.h"
#include "PKPixelFilterEngine.h"

namespace PKTOOL {

class PKApp;
class PKWRulerParallelDlg;
class PKWRulerSideDlg;

class PKAppPageServices : public PKPageServices {
public:
  // Makes the application's two long-lived ruler aligning dialogs.
  explicit PKAppPageServices(PKApp& app);
  ~PKAppPageServices() override;

  void NotifyLayerListChanged(PKPageDocument* doc, int flag) override;
  // The history palette, when the program has one.
  void RefreshHistoryPalette() override;
  // The navigator palette, while it shows a page.
  void RedrawNavigator(PKPageDocument* doc, const KxRect& pageRect) override;
  // The page document's callers pass the view-wide update's arguments in its
  // order: the fourth refreshes the palettes of the current layer and the
  // fifth the property palette (the tool cursor is reset by the relayout).
  void UpdatePageViews(PKPageDocument* doc, PageViewUpdate update) override;
  // The page views of the window subsystem, and the navigator's.
  void UpdatePageViewsExcept(PKPageDocument* doc, PageViewUpdate update, PKPageEditViewBase* except) override;
  void SetSelectionDisplayMode(PKPageDocument* doc, int value, int restartTimer) override;
  uint32_t GetQuickMaskColor() override;
  // The flag that action playback waits on between steps.
  void SetActionWait() override;
  void RecordCommand(int32_t number) override;
  void ClearActionWait() override;
  PKImageImportHost& GetImageImportHost() override { return m_import; }
  // The program's pixel filter engine, for the placements' binarisation and
  // adjustment steps.
  PKPixelFilterFactory* GetPixelFilterFactory() override { return &m_filters; }
  PKLineToneConverter* GetLineToneConverter() override { return &m_lineTone; }
  // The group-layer dialog over the main window: compressed groups only,
  // Cancel kept off, preset with name.
  int AskLineToneGroup(PKPageDocument* page, KxString& name, double& resolution, int32_t& compression) override;
  PKPageEditViewBase* GetActivePageEditView() override;
  // The application's settings record holds them.
  PKOutputDefaults& GetOutputDefaults() override;
  void UpdateDigitizingMode() override;
  // The side or parallel dialog prepared with the sides and run over the main
  // window; the parallel one starts from the preferences' set values and
  // keeps its spacing after OK. A cancel during playback stops the playback.
  int RunRulerAlignDialog(int parallel, const KxTArray<PKLayer*>& layers, const KxTArray<PKRulerObject*>& objects,
                          const KxTArray<int>& indices, PKPageEditViewBase* view) override;

private:
  // The automatic scan's slots and modes for its imports; the user's import
  // defaults; during playback the played step's dialog switch, recorded
  // import words and slots, and the wait for the placement to end.
  class ImportHost : public PKImageImportHost {
  public:
    explicit ImportHost(PKApp& app) : m_app(app) {}
    void GetAutoScanTransformStep(int index, int& mode, _ADJUSTPARAM& record) override;
    void GetImportDefaults(_IMPORTSETTINGS& out) override;
    void GetPlaybackStep(int& showsDialog, int& commandWantsDialog) override;
    void GetRecordedImportSettings(_IMPORTSETTINGS& out) override;
    void GetRecorded2DRXSettings(PK2DRXInfo& out) override;
    void GetRecordedTransformStep(int index, int& mode, _ADJUSTPARAM& record) override;
    void SetPendingImport() override;
    int IsScannerImport() override;
    void EndScannerImport() override;
    // A placement begun without its dialog ends at once on the active page:
    // a line-and-tone job not converted yet is converted under the default
    // name of line-and-tone groups, then the free transform tool commits.
    int CommitPlacement() override;

  private:
    PKApp& m_app;
  };

  PKApp& m_app;
  ImportHost m_import;
  PKPixelFilterEngineFactory m_filters;
  PKFilter2DRXConverter m_lineTone;
  std::unique_ptr<PKWRulerParallelDlg> m_parallelDialog;
  std::unique_ptr<PKWRulerSideDlg> m_sideDialog;
};

}  // namespace PKTOOL
