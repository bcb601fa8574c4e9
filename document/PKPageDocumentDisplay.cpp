// The page window's display toggles (crop marks and basic frame, grid,
// guides) and the tone display commands of a page.
#include <memory>
#include <new>

#include "KxException.h"
#include "KxTArray.h"
#include "PKDocumentStrings.h"
#include "PKDoItemMulti.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "qzw/qzLastError.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kToneDisplayName = 17623;

// One visible layer of the kind is enough for 1; a list without such layers gives 0.
int AnyVisible(const PKLayerArray& list, uint32_t kind) {
  KxTArray<PKLayer*> layers;
  list.CollectByBaseKind(layers, kind);
  for (int i = 0; i < layers.GetCount(); ++i)
    if (layers[i]->IsVisible()) return 1;
  return 0;
}

// Brings all layers of the kind to one state, taken from AnyVisible before any of them changes. If
// one of two grid layers is visible, the first call hides both and the next shows both. No undo
// item is added here, unlike in the tone commands below.
void Toggle(PKPageDocument* doc, uint32_t kind) {
  try {
    const int show = !AnyVisible(doc->GetLayers(), kind);
    KxTArray<PKLayer*> layers;
    doc->GetLayers().CollectByBaseKind(layers, kind);
    for (int i = 0; i < layers.GetCount(); ++i) layers[i]->SetVisible(show);
    pkGetPageServices()->UpdatePageViews(doc, PageViewUpdate::Relayout | PageViewUpdate::Palettes);
  } catch (const KxException& error) {
    if (error.GetErrorCode() != 0) pkGetPageServices()->ShowError(error);
  } catch (const std::bad_alloc&) {
    pkGetPageServices()->ShowErrorCode(8);
  } catch (...) {
    if (const uint32_t code = qzGetLastError()) pkGetPageServices()->ShowErrorCode(code);
  }
}

}  // namespace

// Each query must pass the same kind as its toggle, or the reported state and the toggle's effect
// would disagree.
int PKPageDocument::IsCropMarkShown() const { return AnyVisible(m_layers, kLayerTombow); }
int PKPageDocument::IsGridShown() const { return AnyVisible(m_layers, kLayerGrid); }
int PKPageDocument::IsGuideShown() const { return AnyVisible(m_layers, kLayerGuide); }
void PKPageDocument::ToggleCropMarks() { Toggle(this, kLayerTombow); }
void PKPageDocument::ToggleGrid() { Toggle(this, kLayerGrid); }
void PKPageDocument::ToggleGuides() { Toggle(this, kLayerGuide); }

// Works on the frame's child layers if it has a child array, otherwise on the page's own list.
// ApplyToneDisplayMode gets the group to collect the undo steps, so one undo covers all the layers
// touched.
void PKPageDocument::SetToneDisplayMode(int mode, PKLayer* frame) {
  auto group = std::make_unique<PKDoItemMulti>();
  NameDoItem(*group, kToneDisplayName);
  PKLayerArray* list = frame && frame->GetChildArray() ? frame->GetChildArray() : &m_layers;
  ApplyToneDisplayMode(mode, list, group.get());
  // An empty group is freed by its unique_ptr, leaving no undo step and no redraw.
  if (!group->HasChildren()) return;
  // release gives up ownership here, so group must not be used afterwards.
  AddUndoItem(group.release(), FindPageEditView(this));
  pkGetPageServices()->UpdatePageViews(this, PageViewUpdate::Invalidate | PageViewUpdate::Palettes);
}

// Follows the same steps as SetToneDisplayMode and shares its undo name, but refreshes the
// property palette alone.
void PKPageDocument::SetToneMask(int on, PKLayer* frame) {
  auto group = std::make_unique<PKDoItemMulti>();
  NameDoItem(*group, kToneDisplayName);
  PKLayerArray* list = frame && frame->GetChildArray() ? frame->GetChildArray() : &m_layers;
  ApplyToneMask(on, list, group.get());
  if (!group->HasChildren()) return;
  AddUndoItem(group.release(), FindPageEditView(this));
  pkGetPageServices()->UpdatePageViews(this, PageViewUpdate::Invalidate | PageViewUpdate::PropertyPalette);
}

}  // namespace PKTOOL
