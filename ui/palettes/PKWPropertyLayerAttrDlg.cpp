/*
 * Writes the record an attribute page shows into its layer and folds successive writes into one
 * undo step. ApplyToLayer opens the step by saving the last applied record as the original, then
 * writes the current one; Commit turns the original and applied records into an undo item, and
 * Revert writes the original back. A ruler layer added on the way travels in the same step through
 * m_rulerLayerItem. The layer is looked up by id in each of these calls, so a layer that has gone
 * meanwhile is met as null.
 */
#include "PKWPropertyLayerAttrDlg.h"

#include <memory>

#include "KxString.h"
#include "PKAppHost.h"
#include "PKCommandStrings.h"
#include "PKDoItemLayerProperty.h"
#include "PKDoItemMulti.h"
#include "PKDoItemRestoreLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKLayerUndoItems.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKPageWindow.h"
#include "PKPalettesTemplates.h"
#include "PKRasterV3Layer.h"
#include "PKViewHost.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// History names live with the palettes, a few with the commands.
void LoadHistoryName(KxString& out, uint32_t id) {
  if (!LoadPalettesString(out, id)) LoadCommandString(out, id);
}

}  // namespace

PKWPropertyLayerAttrDlg::PKWPropertyLayerAttrDlg(int32_t layerId, uint32_t flags)
    : m_layerId(layerId), m_flags(flags) {}

// The ruler layer's undo item belongs to this page until Commit moves it into the undo group, so
// one still held here is deleted.
PKWPropertyLayerAttrDlg::~PKWPropertyLayerAttrDlg() { delete m_rulerLayerItem; }

// Both records start out equal, so the first change is measured against what the layer held when
// the page was made.
void PKWPropertyLayerAttrDlg::SetKindAndRecord(int32_t uiKind, const PKLayerProperties& record) {
  m_uiKind = uiKind;
  m_current = record;
  m_applied = record;
}

PKPageDocument* PKWPropertyLayerAttrDlg::GetActivePageDocument() {
  return m_documentSource ? m_documentSource() : PKTOOL::GetActivePageDocument();
}

void PKWPropertyLayerAttrDlg::AddToUndoManager(PKPageDocument* document, PKDoItem* item) {
  document->AddUndoItem(item, PKPageDocument::FindPageEditView(document));
}

// The active layer array is searched first and the document's own layers only when the id is not
// found there.
PKLayer* PKWPropertyLayerAttrDlg::FindLayer(PKPageDocument* document) const {
  if (!document) return nullptr;
  PKLayer* layer = nullptr;
  if (PKLayerArray* active = document->GetActiveLayerArray()) layer = active->FindById(m_layerId);
  if (!layer) layer = document->GetLayers().FindById(m_layerId);
  return layer && layer->GetId() == m_layerId ? layer : nullptr;
}

// Bit 0x2 of the kind table is dropped and the name bit is set whatever the table says: 0x6
// becomes 0x5. A panel that has a frame window open also loses the lock bit, which leaves 0x1. An
// 8-bit raster layer gains the tone area bit.
uint32_t PKWPropertyLayerAttrDlg::ReadFlags(PKPageDocument* document, PKLayer* layer) {
  uint32_t flags = (GetLayerKindFlags(GetLayerUiKind(layer), layer->GetBitDepth()) & ~0x2u) | 0x1u;
  if (layer->GetTypeCode() == kLayerPanel && document && PKPageDocument::FindFrameWindow(document, layer, 0))
    flags &= ~kLock;
  if (layer->GetTypeCode() == kLayerRasterV3 && layer->GetBitDepth() == 8) flags |= kToneArea;
  return flags;
}

KxString PKWPropertyLayerAttrDlg::DefaultName(int32_t uiKind) {
  PKLayerProperties stored;
  if (PKAppHost* host = pkGetAppHost()) host->CopyLayerKindSettings(stored, uiKind);
  return stored.name;
}

// The ruler, guide, grid and similar kinds show dashes instead of values. A bit depth outside the
// list leaves its text empty, while the resolution is still shown.
void PKWPropertyLayerAttrDlg::ShowDepthAndResolution() {
  if (!m_hWnd) return;
  KxString depth, resolution;
  switch (m_uiKind) {
    case kUiKindRuler: case kUiKindFrameLine: case kUiKind3DRuler: case kUiKindGuide: case kUiKindGrid:
    case kUiKindTombow:
      depth = "----";
      resolution = "----";
      break;
    default: {
      uint32_t id = 0;
      switch (m_current.bitDepth) {
        case 1: id = 11507; break;
        case 2: id = 11508; break;
        case 8: id = 11509; break;
        case 16: id = 11510; break;
        case 24: id = 11511; break;
        case 32: id = 11512; break;
      }
      if (id) LoadPalettesString(depth, id);
      resolution.Format("%d dpi", m_current.resolution);
    }
  }
  ::SetDlgItemTextA(m_hWnd, kDepthControl, depth.GetStr());
  ::SetDlgItemTextA(m_hWnd, kResolutionControl, resolution.GetStr());
}

// The commit has to come before the id changes: Commit finds its layer through m_layerId and would
// otherwise write the old layer's records into an undo item for the new one.
void PKWPropertyLayerAttrDlg::TakeLayer(PKLayer* layer) {
  if (layer->GetId() != m_layerId) Commit();
  m_layerId = layer->GetId();
}

void PKWPropertyLayerAttrDlg::NotifyPending() {
  if (m_onPendingChanged) m_onPendingChanged();
}

// The return value also decides whether the layer is marked as modified. A name counts as written
// only when it differs, whereas the other masked properties count even when the value is the same.
int PKWPropertyLayerAttrDlg::WriteRecord(PKPageDocument* document, PKLayer* layer, const PKLayerProperties& p,
                                         uint32_t mask) {
  int written = 0;
  if ((mask & kName) && layer->GetName().Compare(p.name) != 0) {
    layer->SetName(p.name.GetStr());
    if (layer->GetTypeCode() == kLayerPanel && document) document->UpdateWindowTitles(layer);
    written = 1;
  }
  if (mask & kOpacity) {
    layer->SetOpacity(p.opacity, 1);
    written = 1;
  }
  if (mask & kToneArea) {
    layer->SetToneAreaColor(p.toneAreaColor);
    layer->SetToneAreaOpacity(p.toneAreaOpacity, 1);
    layer->SetToneType(p.toneType);
    written = 1;
  }
  if ((mask & kColorMode) && layer->KeepsImage()) {
    layer->SetColorMode(p.colorMode);
    written = 1;
  }
  if (mask & kMainColor) {
    layer->SetMainColor(p.mainColor);
    written = 1;
  }
  if (mask & kSubColor) {
    layer->SetSubColor(p.subColor);
    written = 1;
  }
  layer->SetPaletteColor(p.paletteColor);
  if (mask & kLock) {
    layer->SetLocked(p.lock);
    written = 1;
  }
  if (mask & kOutput) {
    layer->SetOutputAttribute(p.outputAttribute);
    written = 1;
  }
  if (mask & kReduction) {
    if (auto* raster = dynamic_cast<PKRasterV3Layer*>(layer)) {
      // Only an 8-bit layer takes the method from the record. A layer of another depth gets its
      // own method back, so just the threshold changes.
      const int method = layer->GetBitDepth() == 8 ? p.subtractiveMethod : raster->GetSubtractiveMethod();
      raster->SetSubtractiveMethod(method, p.threshold);
      written = 1;
    }
  }
  if (mask & (kRulerAsLayer | kRulerHidden)) {
    if (mask & kRulerAsLayer) layer->SetRulerAsLayer(p.rulerAsLayer);
    if (mask & kRulerHidden) layer->SetRulerHidden(p.rulerHidden);
    if (PKViewHost* host = pkGetViewHost()) host->RefreshLayerPalette();
    written = 1;
  }
  if (written) layer->PushModify();
  // Strokes in progress look like the layer: the work layer of its array
  // takes its drawing properties.
  PKLayerArray* array = document ? document->GetActiveLayerArray() : nullptr;
  // A layer outside the active array is looked for among the document's layers, so that the work
  // layer updated below is the one of the array the layer is in.
  if (array && array->IndexOf(layer) < 0) array = &document->GetLayers();
  // The work layer sits at index 0. It is left alone when it is itself the layer being edited,
  // which already has the values.
  if (array && LayerTypeHas(layer->GetBaseKind(), kColWorkLayerMirrors) && array->HasWorkLayer() &&
      array->GetCount() > 0 && array->GetLayer(0) && array->GetLayer(0) != layer) {
    PKLayer* work = array->GetLayer(0);
    work->SetOpacity(p.opacity, 1);
    work->SetToneAreaOpacity(p.toneAreaOpacity, 1);
    if (work->KeepsImage()) work->SetColorMode(p.colorMode);
    work->SetMainColor(p.mainColor);
    work->SetSubColor(p.subColor);
    work->SetToneAreaColor(p.toneAreaColor);
  }
  return written;
}

// The order matters: the original is saved before m_applied is overwritten, and only when the step
// opens, so Revert goes back past every change of the step.
void PKWPropertyLayerAttrDlg::ApplyToLayer(int32_t historyId) {
  PKPageDocument* document = GetActivePageDocument();
  PKLayer* layer = FindLayer(document);
  if (!layer) return;
  const uint32_t name = historyId < 0 ? static_cast<uint32_t>(kHistoryDefault) : static_cast<uint32_t>(historyId);
  const bool opening = !m_pending;
  if (opening) {
    m_original = m_applied;
    m_pendingHistoryId = name;
  } else if (m_pendingHistoryId != name) {
    // A step made of different kinds of change gets the general name: opacity (17057) followed by
    // lock (7507) ends as 17056. Two opacity changes in a row keep 17057.
    m_pendingHistoryId = kHistoryDefault;
  }
  m_pending = 1;
  WriteRecord(document, layer, m_current, m_flags & WrittenProperties());
  // A copy is taken because m_applied is replaced on the next line, and RecordActionStep needs the
  // values from before this change.
  const PKLayerProperties before = m_applied;
  m_applied = m_current;
  if (name == kHistoryRulerAsLayer && m_current.rulerAsLayer && layer->CanHoldRulers() &&
      document->GetLayers().CountFolderMembers(layer, 0) == 0)
    AddRulerLayer(document, layer);
  if (PKPageServices* services = pkGetPageServices())
    services->UpdatePageViews(document,
                              PageViewUpdate::Invalidate | PageViewUpdate::Relayout | PageViewUpdate::Palettes);
  RecordActionStep(before);
  // Later changes join a step that is already open, so the listener hears only of the first.
  if (opening) NotifyPending();
}

// Inserts the attached ruler at the index of the layer, makes the layer current again and keeps
// the undo item for Commit. Until the insertion has returned the ruler is held by the unique_ptr;
// from then on the document has it.
void PKWPropertyLayerAttrDlg::AddRulerLayer(PKPageDocument* document, PKLayer* layer) {
  std::unique_ptr<PKLayer> ruler(layer->CreateAttachedRuler(kLayerRuler));
  if (!ruler) return;
  PKLayerArray& layers = document->GetLayers();
  const int index = layers.IndexOf(layer);
  if (index < 0) return;
  document->InsertLayer(ruler.get(), index, 0);
  PKLayer* made = ruler.release();
  layers.SetCurrentLayerByPointer(layer, 1, 0);
  if (PKPageEditViewBase* view = PKPageDocument::FindPageEditView(document)) view->SyncLayerArray();
  if (PKPageServices* services = pkGetPageServices()) services->NotifyLayerListChanged(document, 1);
  PKDoItem* item = CreateLayerAddedItem(document, made, "");
  if (!item) {
    // A ruler layer without its undo does not stay.
    document->RemoveLayer(made, 1);
    return;
  }
  delete m_rulerLayerItem;
  m_rulerLayerItem = item;
}

int PKWPropertyLayerAttrDlg::Commit() {
  if (!m_pending) return 1;
  // The flag is cleared first, so a nested Commit returns at once and the listener already sees
  // the step as finished.
  m_pending = 0;
  PKDoItem* rulerItem = m_rulerLayerItem;
  m_rulerLayerItem = nullptr;
  PKPageDocument* document = GetActivePageDocument();
  PKLayer* layer = FindLayer(document);
  if (!layer) {
    // The layer went with its page: nothing is left to undo.
    delete rulerItem;
    NotifyPending();
    return 1;
  }
  try {
    auto group = std::make_unique<PKDoItemMulti>();
    KxString name;
    LoadHistoryName(name, m_pendingHistoryId);
    group->SetName(name.GetStr());
    auto item = std::make_unique<PKDoItemLayerProperty>();
    item->SetName(name.GetStr());
    item->SetBefore(m_layerId, m_original);
    item->SetAfter(m_applied);
    group->AddChild(item.release());
    if (rulerItem) {
      // The pointer is cleared before the group takes the item, so the handler below cannot delete
      // an item that was already handed over.
      PKDoItem* added = rulerItem;
      rulerItem = nullptr;
      group->AddChild(added);
    }
    AddToUndoManager(document, group.release());
  } catch (...) {
    // Without its undo step the change does not stay.
    delete rulerItem;
    // Revert does nothing without a pending step, so the flag cleared at the start is set again.
    // Revert then tells the listener itself.
    m_pending = 1;
    Revert();
    return 0;
  }
  NotifyPending();
  return 1;
}

void PKWPropertyLayerAttrDlg::Revert() {
  if (!m_pending) return;
  m_pending = 0;
  PKPageDocument* document = GetActivePageDocument();
  PKLayer* layer = FindLayer(document);
  if (m_rulerLayerItem) {
    // The ruler layer the step added goes again.
    PKLayer* ruler = nullptr;
    if (layer) {
      PKLayerArray& layers = document->GetLayers();
      const int index = layers.IndexOf(layer);
      // The ruler was inserted at the layer's own index and pushed the layer one further: with the
      // layer at 4 the ruler took 4 and the layer moved to 5, so it is looked for at 5 - 1. The
      // type check keeps another layer in that place from being removed.
      PKLayer* below = index > 0 ? layers.GetLayer(index - 1) : nullptr;
      if (below && below->GetTypeCode() == kLayerRuler) ruler = below;
    }
    delete m_rulerLayerItem;
    m_rulerLayerItem = nullptr;
    if (ruler) {
      document->RemoveLayer(ruler, 1);
      if (PKPageEditViewBase* view = PKPageDocument::FindPageEditView(document)) view->SyncLayerArray();
      if (PKPageServices* services = pkGetPageServices()) services->NotifyLayerListChanged(document, 1);
    }
  }
  if (layer) {
    WriteRecord(document, layer, m_original, m_flags & WrittenProperties());
    if (PKPageServices* services = pkGetPageServices())
      services->UpdatePageViews(document,
                                PageViewUpdate::Invalidate | PageViewUpdate::Relayout | PageViewUpdate::Palettes);
  }
  // Both records go back before SetLayer reloads the page, and they do so even when the layer is
  // gone.
  m_applied = m_original;
  m_current = m_original;
  if (layer) SetLayer(layer);
  NotifyPending();
}

// The result is ignored, so a cancelled close keeps the changes too. The page closes even when
// Commit could not record the step and reverted it.
int PKWPropertyLayerAttrDlg::OnClose(int) {
  ++m_nCloseCount;
  Commit();
  return 1;
}

}  // namespace PKTOOL
