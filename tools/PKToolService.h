// The tool framework's answers to the libraries below it (PKToolHost): the
// tool manager's choices, the tool-kind table, and the application's
// preferences, colour set and shortcuts the tool base needs. It owns the
// program's tool manager; pkWireTools puts it into the services registry.
// User-interface thread only.
#pragma once

#include <memory>

#include "PKToolHost.h"
#include "PKToolKindService.h"
#include "PKToolManager.h"

struct PKServices;

namespace PKTOOL {

class PKToolSettingDialog;
class PKToolTransform;

class PKToolService : public PKToolHost {
public:
  // manager null: a manager of the program's tool factory.
  explicit PKToolService(std::unique_ptr<PKToolManager> manager = nullptr);
  ~PKToolService() override;

  PKToolManager& GetManager() { return *m_manager; }
  // The setting dialogs in use (not owned); null until the dialogs are wired.
  void SetSettingDialog(PKToolSettingDialog* dialog) { m_dialog = dialog; }
  PKToolSettingDialog* GetSettingDialog() const { return m_dialog; }

  PKTool* GetActiveTool() override { return m_manager->GetActiveTool(); }
  PKTool* GetSelectedTool() override { return m_manager->GetSelectedTool(); }
  const PKPageViewBase* GetActivePageView() override;
  int SelectToolKind(int32_t kind) override;
  // Makes one tool of each kind that a default tool key selects and the tool
  // factory can make and the manager does not hold yet: the program's tool
  // set when no tool palette builds it.
  void MakeKeyedTools();
  int SetViewOfAllTools(PKPageEditView* view) override { return m_manager->SetViewOfAllTools(view); }
  void OnViewChanged(PKPageEditView* view) override { m_manager->OnViewChanged(view); }
  void OnViewPaint(PKPageEditView* view) override { m_manager->OnViewPaint(view); }
  const PKToolKindHost* GetToolKindHost() override { return &m_kinds; }
  void SetSettingsFolders(const KxFilePath& user, const KxFilePath& factory) override {
    m_manager->SetToolRoots(user, factory);
  }
  int SetRulerCutGaps(double horizontalMm, double verticalMm) override;
  int GetToolKindDisplayName(int32_t kind, KxString& out) override;
  int GetToolKindIconId(int32_t kind, int flags) override;
  int GetToolOptionKind(int32_t kind) override;
  int GetToolSettingName(PKTool* tool, KxString& out) override;
  int GetCursorType(int32_t kind) override;
  int IsPageAutoScroll() override;
  int IsHandToolWholeSizeView() override;
  double GetUndoTime() override;
  int IsToneColorInUse(PKTool* tool) override;
  uint32_t GetToolShortcut(int32_t kind) override;
  int GetTransformMode(PKPageEditViewBase* view) override;
  void SetTransformMode(PKPageEditViewBase* view, int mode) override;
  void SetTransformOverlay(PKPageEditViewBase* view, int on) override;
  int BeginToolTransform() override;
  void UpdateToolTransform() override;
  int ApplyToolTransform(int commit) override;
  void AddToolTransformFlip(int vertical) override;
  int StartPanelFrameEdit(PKPageEditViewBase* view, PKLayer* panel) override;
  int SearchWithMagicWand(PKPageDocument* page, int seedX, int seedY, int allLayers, int mode, int gap, int expand,
                          int tolerance, int (*accepts)(uint32_t)) override;
  int ShrinkSelectionToLayer(PKPageDocument* page, int shrinkType, int expand) override;

private:
  // The manager's free transform tool; null when it has none.
  PKToolTransform* TransformTool();

  std::unique_ptr<PKToolManager> m_manager;
  PKToolKindService m_kinds;
  PKToolSettingDialog* m_dialog = nullptr;
};

// The registry's tool service and its manager; null when none is wired.
PKToolService* pkGetToolService();
PKToolManager* pkGetToolManager();

}  // namespace PKTOOL

// Puts the program's tool service into the registry record (called by the
// start-up wiring once the registry is filled).
void pkWireTools(PKServices& services);
