/*
 * Answers the tool host interface by forwarding to the tool manager it owns, to the tool-kind
 * functions and to the application's tool host, and steers the manager's transform tool for the
 * transform commands. pkWireTools sets up the one static service with its dialogs, transform host
 * and tools and enters it in the registry last; pkGetToolService reads it back from there. Views
 * arrive as base pointers and are cast by EditView, so a view of another type ends in 0 or in no
 * action.
 */
#include "PKToolService.h"

#include "KxString.h"
#include "PKAccelDefaults.h"
#include "PKAccelerator.h"
#include "PKSelectAreaTransformHost.h"
#include "PKServices.h"
#include "PKTool.h"
#include "PKToolKeyItem.h"
#include "PKToolAppHost.h"
#include "PKToolKinds.h"
#include "PKWModelessHost.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPageWindow.h"
#include "PKRulerCutParam.h"
#include "PKSelectArea.h"
#include "PKSelectMagicWandTool.h"
#include "PKToolParam.h"
#include "PKToolTransform.h"
#include "PKToolVariantDialogs.h"

namespace PKTOOL {

// m_kinds is built from the manager's pointer, so m_manager has to stay declared before it in the
// class; the argument itself has been moved from by then.
PKToolService::PKToolService(std::unique_ptr<PKToolManager> manager)
    : m_manager(manager ? std::move(manager) : std::make_unique<PKToolManager>()), m_kinds(m_manager.get()) {}

PKToolService::~PKToolService() = default;

const PKPageViewBase* PKToolService::GetActivePageView() { return GetActivePageEditView(); }

// A tool is made on the first request for its kind and found again afterwards; 0 when the kind can
// be neither found nor made.
int PKToolService::SelectToolKind(int32_t kind) {
  PKTool* tool = m_manager->FindTool(kind);
  if (!tool) tool = m_manager->CreateTool(kind);
  return tool ? m_manager->SelectTool(tool) : 0;
}

// Several keys may name the same kind, so each entry is looked up first and a kind gets one tool.
void PKToolService::MakeKeyedTools() {
  for (const PKDefaultToolKey& key : kDefaultToolKeys)
    if (!m_manager->FindTool(key.toolKind)) m_manager->CreateTool(key.toolKind);
}

int PKToolService::SetRulerCutGaps(double horizontalMm, double verticalMm) {
  PKTool* tool = m_manager->FindTool(kToolKindRulerCut);
  auto* param = tool ? dynamic_cast<PKRulerCutParam*>(tool->GetParam()) : nullptr;
  if (!param) return 0;
  // At the record's own resolution; 600 dpi for a record that has none.
  auto put = [](KxLength& gap, double millimetres) {
    const double resolution = gap.GetResolution() != 0.0 ? gap.GetResolution() : 600.0;
    gap.Set(millimetres, KxLength::kUnitMillimeter, resolution);
  };
  put(param->horizontalInterval, horizontalMm);
  put(param->verticalInterval, verticalMm);
  // The gaps are stored whether or not the ruler cut tool is in use; 1 tells the caller that the
  // active tool is the one changed.
  return m_manager->GetActiveTool() == tool ? 1 : 0;
}

int PKToolService::GetToolKindDisplayName(int32_t kind, KxString& out) {
  return PKTOOL::GetToolKindDisplayName(out, kind, kToolKindWantName);
}

int PKToolService::GetToolKindIconId(int32_t kind, int flags) { return PKTOOL::GetToolKindIconId(kind, flags); }

int PKToolService::GetToolOptionKind(int32_t kind) { return PKTOOL::GetToolOptionKind(kind); }

// A record without a variant has no setting name to give: the answer is 0 and out keeps its text.
int PKToolService::GetToolSettingName(PKTool* tool, KxString& out) {
  PKToolParam* record = tool ? tool->GetParam() : nullptr;
  if (!record || !record->GetVariant()) return 0;
  out = record->GetSettingName();
  return 1;
}

int PKToolService::GetCursorType(int32_t kind) { return pkGetToolAppHost()->GetCursorType(kind); }

int PKToolService::IsPageAutoScroll() { return pkGetToolAppHost()->IsPageAutoScroll(); }

int PKToolService::IsHandToolWholeSizeView() { return pkGetToolAppHost()->IsHandToolWholeSizeView(); }

double PKToolService::GetUndoTime() { return pkGetToolAppHost()->GetUndoTime(); }

int PKToolService::IsToneColorInUse(PKTool* tool) {
  return tool && pkGetToolAppHost()->CanDrawWithTone(tool->kind) ? 1 : 0;
}

uint32_t PKToolService::GetToolShortcut(int32_t kind) {
  PKAccelerator* keys = pkGetToolAppHost()->GetShortcutTable();
  PKToolKeyItem* item = keys ? keys->FindToolKey(kind) : nullptr;
  return item ? item->m_keyCode : 0;
}

// ---- The free transform, for the transform commands ----

namespace {
PKPageEditView* EditView(PKPageEditViewBase* view) { return dynamic_cast<PKPageEditView*>(view); }
}  // namespace

// Null both when the manager holds no tool of the kind and when the tool found is of another
// class, so callers test one result.
PKToolTransform* PKToolService::TransformTool() {
  return dynamic_cast<PKToolTransform*>(m_manager->FindTool(kToolKindTransform));
}

int PKToolService::GetTransformMode(PKPageEditViewBase* view) {
  PKPageEditView* v = EditView(view);
  return v ? v->transformMode : 0;
}

void PKToolService::SetTransformMode(PKPageEditViewBase* view, int mode) {
  if (PKPageEditView* v = EditView(view)) v->transformMode = mode;
}

void PKToolService::SetTransformOverlay(PKPageEditViewBase* view, int on) {
  if (PKPageEditView* v = EditView(view)) v->SetOverlayPainter(on);
}

// There is no pointer event here, so the tool starts with the centre as its handle and the centre
// as its start point.
int PKToolService::BeginToolTransform() {
  PKToolTransform* tool = TransformTool();
  return tool ? tool->BeginTransform(nullptr, 1) : 0;
}

// The first 1 asks for the owner's view to be told, the other five name the groups it refreshes.
void PKToolService::UpdateToolTransform() {
  if (PKToolTransform* tool = TransformTool()) tool->UpdatePreview(1, 1, 1, 1, 1, 1);
}

int PKToolService::ApplyToolTransform(int commit) {
  PKToolTransform* tool = TransformTool();
  return tool ? tool->ApplyTransform(commit) : 0;
}

// This adds the flip to the tool's step list and leaves the frame's corners alone.
void PKToolService::AddToolTransformFlip(int vertical) {
  PKToolTransform* tool = TransformTool();
  if (!tool) return;
  if (vertical) tool->Steps().AddFlipVerticalStep();
  else tool->Steps().AddFlipHorizontalStep();
}

int PKToolService::StartPanelFrameEdit(PKPageEditViewBase* view, PKLayer* panel) {
  PKToolTransform* tool = TransformTool();
  PKPageEditView* v = EditView(view);
  if (!tool || !v || !panel) return 0;
  // Only the page window the panel is resized in stays usable until the tool
  // ends the edit.
  if (PKWModelessHost* app = pkGetModelessHost()) app->SetModal(0, 1, 0, nullptr);
  v->SetCursorKind(1);
  v->Update(1, 1);
  // StartFrameEdit works on the tool's view, so the view is set before the call. The panel's
  // present rectangle goes along as the one a cancel restores.
  tool->view = v;
  return tool->StartFrameEdit(panel->GetLayerRect());
}

int PKToolService::SearchWithMagicWand(PKPageDocument* page, int seedX, int seedY, int allLayers, int mode, int gap,
                                       int expand, int tolerance, int (*accepts)(uint32_t)) {
  PKPageEditView* v = page ? EditView(PKPageDocument::FindPageEditView(page)) : nullptr;
  PKSelectArea* area = page ? page->GetSelectArea() : nullptr;
  if (!v || !area || !area->GetLayer()) return 0;
  // The seed arrives in page coordinates and is converted to those of the selection's layer, which
  // is why a selection without a layer is refused above.
  const KxPoint seed = v->PageToLayerPoint(seedX, seedY, area->GetLayer());
  return PKSelectMagicWandTool::Search(v, page, v->GetCurrentLayer(), allLayers, seed, mode, gap, expand, tolerance,
                                       accepts);
}

int PKToolService::ShrinkSelectionToLayer(PKPageDocument* page, int shrinkType, int expand) {
  PKPageEditView* v = page ? EditView(PKPageDocument::FindPageEditView(page)) : nullptr;
  PKSelectArea* area = page ? page->GetSelectArea() : nullptr;
  if (!v || !area || area->IsEmpty()) return 0;
  const int kept = PKSelectTool::ShrinkSelection(v, v->GetCurrentLayer(), shrinkType);
  // Shrinking can leave nothing selected, so emptiness is tested again before the area is
  // expanded.
  if (kept && expand != 0 && !area->IsEmpty()) area->ExpandArea(expand, PKSelectArea::kPenSquare, 1);
  // The bounds are brought up to date even when the shrink answered 0.
  area->UpdateBounds(nullptr);
  return kept;
}

PKToolService* pkGetToolService() { return dynamic_cast<PKToolService*>(pkServices().toolHost); }

PKToolManager* pkGetToolManager() {
  PKToolService* service = pkGetToolService();
  return service ? &service->GetManager() : nullptr;
}

}  // namespace PKTOOL

void pkWireTools(PKServices& services) {
  // The registry and the service keep plain pointers to these objects, so they are statics that
  // outlive this call; a second call reuses them.
  static PKTOOL::PKToolService service;
  static PKTOOL::PKToolVariantDialogs dialogs;
  static PKTOOL::PKSelectAreaTransformHost transformHost;
  service.SetSettingDialog(&dialogs);
  // The tool palette, when one is wired, makes the program's tools from its
  // layout and the settings folders and selects its start tool; without one,
  // one tool of each kind the tool keys name, the hand first. Then the free
  // transform and 3D layer tools the manager always holds; the transform tool
  // works on the pages' selection transforms.
  PKTOOL::PKToolManager& manager = service.GetManager();
  // The transform host is set before any tool is made below.
  manager.SetTransformHost(&transformHost);
  if (!services.toolPalettes) service.MakeKeyedTools();
  for (int kind : {PKTOOL::kToolKindTransform, PKTOOL::kToolKind3DRX})
    if (!manager.FindTool(kind)) manager.CreateTool(kind);
  services.toolHost = &service;
}
