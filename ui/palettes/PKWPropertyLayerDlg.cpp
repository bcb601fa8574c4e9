/*
 * Builds the tabs of the layer page for a layer and drives the editors behind them. SetLayer makes
 * the attribute page at once and gives the further tabs empty slots; OnTabChanged closes the page
 * being left, fills the slot of the chosen tab through MakeKindPage and normally ends in
 * OnTabSelected, which shows it and sets the program's modal state. Finish handles OK and Cancel
 * and returns to the attribute tab. The page list, the kind list and the tab control share one
 * index, so a tab has to be added to or removed from all three together.
 */
#include "PKWPropertyLayerDlg.h"

#include <algorithm>
#include <new>

#include "FitWindowToMonitor.h"
#include "KxException.h"
#include "KxString.h"
#include "KxWWindowProcThunk.h"
#include "PKCommandHost.h"
#include "PKBitmapLayer.h"
#include "PKFilterConcentrateLine.h"
#include "PKFilterStreamLine.h"
#include "PKGridLayer.h"
#include "PKGroupLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKTextGroupLayer.h"
#include "PKStoryHost.h"
#include "PKWInsertTextFrameDlg.h"
#include "PKLPIModule.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"
#include "PKPageWindow.h"
#include "PKPalettesTemplates.h"
#include "PKPropertyPalette.h"
#include "PKTextLayer.h"
#include "PKToolAppHost.h"
#include "PKTombowLayer.h"
#include "PKBitmapLayer.h"
#include "PKFilterVanishingPoint.h"
#include "PKWVanishingPointDlg.h"
#include "PKToneLayer.h"
#include "PKWModelessHost.h"
#include "PKWConcentrateLineDlg.h"
#include "PKWStreamLineDlg.h"
#include "PKWProperty2DRXDlg.h"
#include "PKWPropertyGridDlg.h"
#include "PKWPropertyLayerPrDlg.h"
#include "PKWPropertyLayerPrSDlg.h"
#include "PKWPropertyTombowDlg.h"
#include "PKWPropertyView.h"
#include "PKWTextDlg.h"
#include "PKWToneDesigner.h"
#include "PKWToneDesigners.h"
#include "win32/commctrl.h"
#include "win32/user.h"
#include "win32/user_wnd.h"

namespace PKTOOL {

namespace {

// The palette's target kind while no editor tab shows.
constexpr int32_t kNoKind = PKPropertyPalette::kNoPageKind;

bool IsEightBitRaster(const PKLayer* layer) {
  return layer->GetTypeCode() == kLayerRasterV3 && layer->GetBitDepth() == 8;
}

// The balloon a layer is a member of (its text, when the balloon is opened on
// the page); null for a layer outside balloons.
PKTextGroupLayer* HoldingBalloon(const PKLayerArray* array, const PKLayer* layer) {
  // Searches depth first through the child arrays. Only the direct holder counts: a text inside a
  // folder that is itself inside a balloon gives null, because the folder is not a text group.
  if (!array || !layer) return nullptr;
  for (int i = 0; i < array->GetCount(); ++i) {
    PKLayer* group = array->GetLayer(i);
    const PKLayerArray* members = group ? group->GetChildArray() : nullptr;
    if (!members) continue;
    if (members->Contains(layer))
      return group->GetTypeCode() == kLayerTextGroup ? dynamic_cast<PKTextGroupLayer*>(group) : nullptr;
    if (PKTextGroupLayer* found = HoldingBalloon(members, layer)) return found;
  }
  return nullptr;
}

PKTextGroupLayer* HoldingBalloon(PKPageDocument* document, const PKLayer* layer) {
  return document ? HoldingBalloon(&document->GetLayers(), layer) : nullptr;
}

// The effect lines of the given filter class a layer previews while the page
// window edits them (the layer is the work layer they are drawn into); null
// otherwise.
template <typename Lines>
Lines* EditedEffectLines(PKLayer* layer, uint32_t kind) {
  if (!layer || !layer->IsBitmapLayerClass()) return nullptr;
  auto* bitmap = static_cast<PKBitmapLayer*>(layer);
  PKFilter* effect = bitmap->GetEffectLine();
  // While edited the lines are drawn into the work layer, for the layer they
  // came from; once applied they keep the layer they were drawn into last.
  if (!effect || effect->GetKind() != kind || effect->GetTargetLayer() != bitmap || !effect->GetSourceLayer())
    return nullptr;
  // The kind compared above is what makes this cast valid, so a caller must pass the filter kind
  // that belongs to the class it names.
  return static_cast<Lines*>(effect);
}

// The effect lines a raster-based layer carries (after they were applied, or
// as the work layer of an edit); null for a layer without them.
PKFilter* CarriedEffectLines(PKLayer* layer) {
  // The kinds are tested as a range, so this depends on the order of the filter kinds between the
  // concentrate and the stream lines. Unlike EditedEffectLines it does not ask whether an edit is
  // under way.
  if (!layer || !layer->IsBitmapLayerClass()) return nullptr;
  PKFilter* effect = static_cast<PKBitmapLayer*>(layer)->GetEffectLine();
  return effect && effect->GetKind() >= PKFilter::kConcentrateLine && effect->GetKind() <= PKFilter::kStreamLine
             ? effect
             : nullptr;
}

// The tab kind of an effect-line kind, and back.
uint32_t EffectLineTab(uint32_t filterKind) {
  switch (filterKind) {
    case PKFilter::kConcentrateLine: return PKWPropertyLayerDlg::kPageConcentration;
    case PKFilter::kVanishingPoint: return PKWPropertyLayerDlg::kPageVanishing;
    default: return PKWPropertyLayerDlg::kPageStream;
  }
}

// Zero means that the tab is not one for effect lines. ShowsCarriedTabs and OnTabChanged use that
// as their test.
uint32_t EffectLineKindOfTab(uint32_t tabKind) {
  switch (tabKind) {
    case PKWPropertyLayerDlg::kPageConcentration: return PKFilter::kConcentrateLine;
    case PKWPropertyLayerDlg::kPageVanishing: return PKFilter::kVanishingPoint;
    case PKWPropertyLayerDlg::kPageStream: return PKFilter::kStreamLine;
    default: return 0;
  }
}

PKFilterVanishingPoint* EditedVanishingPoints(PKLayer* layer) {
  return EditedEffectLines<PKFilterVanishingPoint>(layer, PKFilter::kVanishingPoint);
}

// The filter plug-in attached to a raster-based layer, or null.
PKLPIModule* AttachedPlugIn(PKLayer* layer) {
  if (!layer || !layer->IsBitmapLayerClass()) return nullptr;
  return static_cast<PKBitmapLayer*>(layer)->GetEffectPlugIn();
}

PKFilterConcentrateLine* EditedConcentrationLines(PKLayer* layer) {
  return EditedEffectLines<PKFilterConcentrateLine>(layer, PKFilter::kConcentrateLine);
}

PKFilterStreamLine* EditedStreamLines(PKLayer* layer) {
  return EditedEffectLines<PKFilterStreamLine>(layer, PKFilter::kStreamLine);
}

// Without a property palette the top-level window that holds the page stands in for it; null when
// there is neither.
HWND PaletteWindow(HWND page) {
  PKPropertyPalette* palette = pkGetPropertyPalette();
  return palette ? palette->GetHandle() : (page ? ::GetAncestor(page, GA_ROOT) : nullptr);
}

}  // namespace

PKWPropertyLayerDlg::PKWPropertyLayerDlg() { m_nKind = kKindLayer; }

// A page destroyed in the middle of an edit gives the modal state back; otherwise the host would
// stay modal with no page left to end it.
PKWPropertyLayerDlg::~PKWPropertyLayerDlg() {
  if (m_modal) SetProgramModal(0);
}

const PkDialogTemplate* PKWPropertyLayerDlg::GetTemplate() { return LoadPalettesTemplate(kTemplate); }

PKPageDocument* PKWPropertyLayerDlg::GetActivePageDocument() { return PKTOOL::GetActivePageDocument(); }

int PKWPropertyLayerDlg::IsTopPageInStory() {
  PKPageWindow* top = PKPageWindow::GetFirstPageWindow();
  return top && top->IsInStory() ? 1 : 0;
}

// The palette's mode goes before the stored setting, and SetDisplayMode writes to the same place
// this reads from. The value 1 selects the simple page and is also the answer when neither source
// exists.
int PKWPropertyLayerDlg::GetDisplayMode() {
  if (PKPropertyPalette* palette = pkGetPropertyPalette()) return palette->GetDisplayMode();
  PKToolAppHost* app = pkGetToolAppHost();
  return app ? app->GetLayerPropertySimple() : 1;
}

void PKWPropertyLayerDlg::SetDisplayMode(int mode) {
  if (PKPropertyPalette* palette = pkGetPropertyPalette()) {
    palette->SetDisplayMode(mode);
  } else if (PKToolAppHost* app = pkGetToolAppHost()) {
    app->SetLayerPropertySimple(mode);
  }
}

PKWPropertyLayerAttrDlg* PKWPropertyLayerDlg::MakeAttributePage(int simple, int32_t layerId, uint32_t flags) {
  if (simple == 1) return new PKWPropertyLayerPrSDlg(layerId, flags);
  return new PKWPropertyLayerPrDlg(layerId, flags);
}

int PKWPropertyLayerDlg::AskApplyChanges() {
  KxString text, title;
  LoadPalettesString(text, kStringAskApply);
  LoadPalettesString(title, PKWPropertyView::kStringTitle);
  return ::MessageBoxA(m_hWnd, text.GetStr(), title.GetStr(), MB_YESNOCANCEL | MB_ICONQUESTION);
}

UINT PKWPropertyLayerDlg::GetTabTitleId(uint32_t kind) {
  switch (kind) {
    case kPageTone: return 22002;
    case kPageText: return 22003;
    case kPageBalloon: return 22004;
    case kPage2DRX: return 22006;
    case kPage3DRX: return 22005;
    case kPageConcentration: return 22007;
    case kPageVanishing: return 22009;
    case kPageStream: return 22008;
    case kPageCropMark: return 22010;
    case kPageGrid: return 22011;
    case kPageTemplate: return 7613;
    default: return 22001;
  }
}

void PKWPropertyLayerDlg::BindControls() {
  m_tabs.Attach(::GetDlgItem(m_hWnd, kTabControl));
  m_controls.Add(&m_tabs);
}

// The button names the mode it switches to, not the one in use: in simple mode (1) it reads as the
// detailed one.
int PKWPropertyLayerDlg::OnInitDialog() {
  m_tabs.SetOwnerPage(this);
  KxString text;
  LoadPalettesString(text, GetDisplayMode() == 1 ? kStringDetailed : kStringSimple);
  ::SetDlgItemTextA(m_hWnd, kModeButton, text.GetStr());
  UpdateButtons();
  return 0;
}

// Null while no tabs are built, and also when the attribute page could not be created, since its
// slot then holds null. Callers have to test for it.
PKWPropertyLayerAttrDlg* PKWPropertyLayerDlg::GetAttributePage() const {
  if (m_tabKinds.GetCount() == 0 || m_tabKinds[0] != kPageAttribute) return nullptr;
  return dynamic_cast<PKWPropertyLayerAttrDlg*>(GetPageAt(0));
}

// Finds the layer again by id, so the result is null once the layer has been removed. Pointers
// from before a rebuild should be replaced by a new call.
PKLayer* PKWPropertyLayerDlg::GetTargetLayer() {
  PKPageDocument* document = GetActivePageDocument();
  if (!document || m_shownLayerId == -1) return nullptr;
  PKLayer* layer = nullptr;
  if (PKLayerArray* active = document->GetActiveLayerArray()) layer = active->FindById(m_shownLayerId);
  return layer ? layer : document->GetLayers().FindById(m_shownLayerId);
}

void PKWPropertyLayerDlg::InsertTab(int index, PKWPropertyChildDlg* page, uint32_t kind, const KxString* title) {
  KxString text;
  if (title) text = *title;
  else LoadPalettesString(text, GetTabTitleId(kind));
  m_tabs.AddPage(page ? page->GetHandle() : nullptr, text, index);
}

// The null page marks a tab whose editor has not been made yet. OnTabChanged looks for exactly
// that when the tab is chosen.
void PKWPropertyLayerDlg::AppendKindTab(uint32_t kind, const KxString* title) {
  m_pages.Add(nullptr);
  m_tabKinds.Add(kind);
  InsertTab(-1, nullptr, kind, title);
}

// The page leaves all the lists before it is closed, so nothing that runs during Close can reach
// it through its index. A Close result of 1 is taken to mean that the page has disposed of itself;
// with any other result it is deleted here.
void PKWPropertyLayerDlg::RemoveTabAt(int index) {
  if (index < 0 || index >= m_pages.GetCount()) return;
  PKWPropertyChildDlg* page = m_pages[index];
  m_pages.RemoveAt(index);
  if (index < m_tabKinds.GetCount()) m_tabKinds.RemoveAt(index);
  m_tabs.RemoveTab(index);
  // A page that refuses to close goes all the same: its tab is gone.
  if (page && page->Close(0, 1) != 1) delete page;
}

// Returns 1 only when the attribute page was made anew; a refresh or a kept attribute page gives
// 0. The three outcomes are: same layer, just refreshed; attribute page kept and further tabs
// rebuilt; everything rebuilt. Force rules out the first but not the second.
int PKWPropertyLayerDlg::SetLayer(PKLayer* layer, int force, int show) {
  if (!layer) return 0;
  // The mode is reduced to 0 or 1 so that it can be compared with m_simple, which is stored from
  // this value.
  const int mode = GetDisplayMode() == 1 ? 1 : 0;
  PKPageDocument* document = GetActivePageDocument();
  PKWPropertyLayerAttrDlg* attribute = GetAttributePage();
  // A layer that took or lost effect lines or a filter plug-in since its tabs
  // were built gets them built again, though it is the same layer.
  if (attribute && mode == m_simple && layer->GetId() == m_shownLayerId && !force && ShowsCarriedTabs(layer)) {
    // Only refreshed. The attribute page shows the layer again when it was
    // changed elsewhere (an undo) and holds no changes of its own.
    PKLayerProperties now;
    layer->GetProperties(now);
    if (IsEightBitRaster(layer) || AttachedPlugIn(layer) ||
        (layer->IsBitmapLayerClass() && static_cast<PKBitmapLayer*>(layer)->GetEffectLine()) ||
        (!attribute->HasPendingStep() && attribute->IsUnchanged(attribute->GetAppliedRecord(), now) != 1)) {
      attribute->SetLayer(layer);
      if (attribute->GetHandle()) ::InvalidateRect(attribute->GetHandle(), nullptr, TRUE);
    }
    return 0;
  }
  // The simple page can be kept for another layer of any type. The detailed page is kept only for
  // the same layer type and, with raster layers, the same bit depth: going from an 8-bit to a
  // 1-bit raster layer makes it anew. The previous layer must still be in the active array.
  bool keep = false;
  if (attribute && mode == m_simple && document) {
    PKLayerArray* active = document->GetActiveLayerArray();
    PKLayer* previous = active ? active->FindById(m_shownLayerId) : nullptr;
    if (previous)
      keep = mode == 1 || (previous->GetTypeCode() == layer->GetTypeCode() &&
                           (layer->GetTypeCode() != kLayerRasterV3 || previous->GetBitDepth() == layer->GetBitDepth()));
  }
  m_shownLayerId = layer->GetId();
  int result = 0;
  const int down = keep ? 1 : 0;
  // Runs from the last tab down so that a removal does not shift the tabs still to come. With a
  // kept attribute page it stops at 1, which leaves tab 0 in place.
  for (int i = m_pages.GetCount() - 1; i >= down; --i) RemoveTabAt(i);
  if (!keep) {
    ::SendMessageA(m_tabs.GetHandle(), TCM_DELETEALLITEMS, 0, 0);
    // The tab control has a page list of its own beside the tab items. It is emptied with them, or
    // its indices would no longer match the new tabs.
    m_tabs.m_pages.RemoveAll();
    m_pages.RemoveAll();
    m_tabKinds.RemoveAll();
    result = 1;
  }
  if (keep) {
    // The page moves to the new layer by itself and commits what was pending for the old one.
    attribute->SetLayer(layer);
  } else {
    PKLayerProperties record;
    layer->GetProperties(record);
    const int uiKind = GetLayerUiKind(layer);
    uint32_t flags = PKWPropertyLayerAttrDlg::ReadFlags(document, layer);
    // The quick mask layer may not change its name, lock, palette colour or ruler-as-layer
    // setting. Flags of 0x2105 become 0x2000, which leaves only the opacity.
    if (document && document->GetQuickMaskLayer(0) == layer) flags &= ~(0x1u | 0x4u | 0x100u | 0x400u);
    PKWPropertyLayerAttrDlg* page = MakeAttributePage(mode, layer->GetId(), flags);
    // The record and both callbacks are set before Create, so they are in place while the window
    // is being made. The callbacks capture this object, which owns the page.
    page->SetKindAndRecord(uiKind, record);
    page->SetPendingListener([this] { UpdateButtons(); });
    page->SetDocumentSource([this] { return GetActivePageDocument(); });
    if (!page->Create(m_hWnd, 0)) {
      delete page;
      page = nullptr;
    }
    m_simple = mode;
    // A null page is added as well when creation failed: index 0 has to stay the attribute tab,
    // since other methods treat every index above 0 as an editor.
    m_pages.Add(page);
    m_tabKinds.Add(kPageAttribute);
    InsertTab(-1, page, kPageAttribute, nullptr);
  }
  // The further tabs, each made when it is first chosen.
  const uint32_t type = layer->GetTypeCode();
  if (type == kLayerTone) {
    AppendKindTab(kPageTone);
  } else if (type == kLayerText) {
    AppendKindTab(kPageText);
    // The text of a balloon cannot be put into another balloon.
    if (!HoldingBalloon(GetActivePageDocument(), layer)) AppendKindTab(kPageBalloon);
  } else if (type == kLayerTextGroup) {
    AppendKindTab(kPageText);
    AppendKindTab(kPageBalloon);
  } else if (layer->IsGroupLayer()) {
    if (auto* group = dynamic_cast<PKGroupLayer*>(layer)) {
      const uint32_t info = group->GetInfoFlags();
      // A group with both kinds of data gets the 3D tab first, and the 2DRX tab only when it still
      // has a source image. A group with 2D data alone gets its tab without that condition.
      if (info & PKGroupLayer::kInfo3D) {
        AppendKindTab(kPage3DRX);
        if ((info & PKGroupLayer::kInfo2D) && group->GetSourceImage()) AppendKindTab(kPage2DRX);
      } else if (info & PKGroupLayer::kInfo2D) {
        AppendKindTab(kPage2DRX);
      }
    }
  } else if (IsEightBitRaster(layer) && layer->GetSubtractiveMethod() == 3) {
    AppendKindTab(kPageTone);
  } else if (type == kLayerTombow) {
    AppendKindTab(kPageCropMark);
  } else if (type == kLayerGrid) {
    AppendKindTab(kPageGrid);
  } else if (type == kLayerTemplate) {
    AppendKindTab(kPageTemplate);
  }
  // Effect lines the layer carries, or previews while they are edited.
  if (PKFilter* lines = CarriedEffectLines(layer)) AppendKindTab(EffectLineTab(lines->GetKind()));
  // A filter plug-in attached to the layer: its tab runs it again.
  if (PKLPIModule* module = AttachedPlugIn(layer)) {
    const KxString name = module->GetNameCopy();
    AppendKindTab(kPageFilterPlugIn, &name);
  }
  // With any other value of show the caller restores the selection itself, as OnTabChanged does
  // after closing an editor.
  if (show == 1) {
    SelectTab(0);
    if (PKWPropertyChildDlg* page0 = GetPageAt(0)) {
      ::ShowWindow(page0->GetHandle(), SW_SHOW);
      ::InvalidateRect(page0->GetHandle(), nullptr, TRUE);
    }
  }
  UpdateButtons();
  return result;
}

void PKWPropertyLayerDlg::SelectTab(int index) {
  for (int i = 0; i < m_pages.GetCount(); ++i)
    if (PKWPropertyChildDlg* page = m_pages[i])
      if (i != index && page->GetHandle()) ::ShowWindow(page->GetHandle(), SW_HIDE);
  m_tabs.SelectPage(index);
  // Recording the index as the previous one makes the next tab change start from here.
  // QueryLeaveTab would otherwise ask the wrong page whether it may be left.
  m_tabs.m_nPreviousSelection = index;
}

// Decides what happens to the page being left: IDYES applies it, IDNO drops it and IDCANCEL stays.
// OnTabChanged takes such an answer and closes the old page with 1 for IDYES and 0 for the others.
// Leaving the attribute tab needs no question, as its changes are already in the layer.
int PKWPropertyLayerDlg::QueryLeaveTab() {
  const int current = GetCurrentTab();
  const int old = m_tabs.GetPreviousSelection();
  if (old <= 0) return IDYES;
  const uint32_t oldKind = old < m_tabKinds.GetCount() ? m_tabKinds[old] : kPageAttribute;
  const uint32_t newKind = current >= 0 && current < m_tabKinds.GetCount() ? m_tabKinds[current] : kPageAttribute;
  // Three moves between related editors are settled without asking: text to balloon and 3D to 2DRX
  // apply the page, while 2DRX to 3D drops it.
  if (oldKind == kPageText && newKind == kPageBalloon) return IDYES;
  if (newKind == kPage2DRX && oldKind == kPage3DRX) return IDYES;
  if (newKind == kPage3DRX && oldKind == kPage2DRX) return IDNO;
  PKWPropertyChildDlg* page = GetPageAt(old);
  if (!page) return IDNO;
  const int answer = page->QueryLeaveTab();
  if (answer == IDCANCEL) {
    // The control has already moved to the new tab when this runs, so staying means selecting the
    // old one again.
    m_tabs.SelectPage(old);
    return IDCANCEL;
  }
  // The user is asked only when the page agrees to be applied and really holds changes. An
  // unmodified page ends in IDNO, as there is nothing to apply.
  if (answer == IDYES && page->IsModified() == 1) {
    const int asked = AskApplyChanges();
    if (asked == IDYES) return IDYES;
    if (asked == IDNO) return IDNO;
    m_tabs.SelectPage(old);
    return IDCANCEL;
  }
  return IDNO;
}

// Puts a page with the message into the tab in place of the editor. If even that window cannot be
// created, the slot stays as it was.
void PKWPropertyLayerDlg::ShowErrorPage(UINT messageId, uint32_t kind, int index) {
  auto* page = new PKWPropertyErrorDlg(messageId);
  if (!page->Create(m_hWnd, 0)) {
    delete page;
    return;
  }
  AttachPage(page, kind, index);
}

// Takes over the page in every case and deletes it when the index is out of range, so the caller
// must not use the pointer afterwards without checking the slot.
void PKWPropertyLayerDlg::AttachPage(PKWPropertyChildDlg* page, uint32_t kind, int index) {
  if (index < 0 || index >= m_pages.GetCount()) {
    delete page;
    return;
  }
  PKWPropertyChildDlg* old = m_pages[index];
  // The slot gets the new page before the old one is closed, so a lookup made during Close finds a
  // valid page.
  m_pages[index] = page;
  if (old && old != page && old->Close(0, 1) != 1) delete old;
  // The tab is removed and inserted again so that it carries the window of the new page. That
  // disturbs the selection, which is put back with TCM_SETCURSEL; this message sends no selection
  // notification, so OnTabChanged is not entered again.
  const int selected = GetCurrentTab();
  m_tabs.RemoveTab(index);
  InsertTab(index, page, kind, nullptr);
  if (selected >= 0) ::SendMessageA(m_tabs.GetHandle(), TCM_SETCURSEL, (WPARAM)selected, 0);
}

// Makes the editor for a tab kind, or returns null with the reason in errorId. A string id there
// makes OnTabChanged show an error page, while 0 leaves the tab without any page. The id starts as
// the general error, so a branch that merely returns null reports that one.
PKWPropertyChildDlg* PKWPropertyLayerDlg::MakeKindPage(uint32_t kind, PKLayer* layer, UINT* errorId) {
  *errorId = kStringError;
  PKWPropertyChildDlg* page = nullptr;
  switch (kind) {
    case kPageTone:
      page = MakeTonePage(layer, errorId);
      if (!page) return nullptr;
      break;
    case kPage2DRX: {
      auto* group = dynamic_cast<PKGroupLayer*>(layer);
      if (!group || layer->GetTypeCode() != kLayerGroup || !(group->GetInfoFlags() & PKGroupLayer::kInfo2D))
        return nullptr;
      page = new PKWProperty2DRXDlg;
      break;
    }
    case kPageCropMark: {
      auto* tombow = dynamic_cast<PKTombowLayer*>(layer);
      if (!tombow) return nullptr;
      auto* made = new PKWPropertyTombowDlg;
      // This editor, like the others below, gets its target before Create is called at the end,
      // because a page may already read it while its window is initialised, as the grid page does.
      made->SetLayer(tombow, IsTopPageInStory());
      page = made;
      break;
    }
    case kPageGrid: {
      auto* grid = layer->GetTypeCode() == kLayerGrid ? dynamic_cast<PKGridLayer*>(layer) : nullptr;
      if (!grid) return nullptr;
      auto* made = new PKWPropertyGridDlg;
      made->SetLayer(grid, GetActivePageDocument());
      page = made;
      break;
    }
    case kPageText:
      page = MakeTextPage(layer, errorId);
      if (!page) return nullptr;
      break;
    case kPageBalloon:
      page = MakeBalloonPage(layer, errorId);
      if (!page) return nullptr;
      break;
    case kPageTemplate:
      if (layer->GetTypeCode() != kLayerTemplate) return nullptr;
      page = new PKWPropertyTemplateDlg;
      break;
    case kPageVanishing: {
      // Effect-line editors are made only for the work layer of a running edit. For lines that
      // were applied earlier OnTabChanged starts such an edit first and does not come here.
      PKFilterVanishingPoint* points = EditedVanishingPoints(layer);
      if (!points) return nullptr;
      auto* made = new PKWVanishingPointDlg;
      made->SetTarget(GetActivePageDocument(), points);
      page = made;
      break;
    }
    case kPageConcentration: {
      PKFilterConcentrateLine* lines = EditedConcentrationLines(layer);
      if (!lines) return nullptr;
      auto* made = new PKWConcentrateLineDlg;
      made->SetTarget(GetActivePageDocument(), lines);
      page = made;
      break;
    }
    case kPageStream: {
      PKFilterStreamLine* lines = EditedStreamLines(layer);
      if (!lines) return nullptr;
      auto* made = new PKWStreamLineDlg;
      made->SetTarget(GetActivePageDocument(), lines);
      page = made;
      break;
    }
    case kPage3DRX:
      page = Make3DRXPage(layer, errorId);
      if (!page) return nullptr;
      break;
    default:
      // A filter plug-in's tab makes no page.
      return nullptr;
  }
  // A page whose window fails is deleted and the id cleared, so no error page follows.
  if (!page->Create(m_hWnd, 0)) {
    delete page;
    *errorId = 0;
    return nullptr;
  }
  return page;
}

// Makes the designer that fits the tone. A tone layer without a tone keeps the general error set
// by the caller, whereas a tone for which no designer exists clears the id.
PKWPropertyChildDlg* PKWPropertyLayerDlg::MakeTonePage(PKLayer* layer, UINT* errorId) {
  auto* toneLayer = layer->GetTypeCode() == kLayerTone ? dynamic_cast<PKToneLayer*>(layer) : nullptr;
  if (!toneLayer) {
    // A raster layer that is no longer 8-bit gets neither a page nor an
    // error page; an 8-bit raster layer keeps no tone of its own here.
    if (layer->GetTypeCode() == kLayerRasterV3 && !IsEightBitRaster(layer)) *errorId = 0;
    return nullptr;
  }
  PKTone* tone = pkToneOfLayer(toneLayer);
  if (!tone) return nullptr;
  PKWToneDesigner* designer = MakeToneDesigner(tone);
  if (!designer) {
    *errorId = 0;
    return nullptr;
  }
  designer->SetTone(tone);
  designer->SetToneLayer(toneLayer);
  return designer;
}

// Serves two cases: a text layer edited directly, and a balloon whose last text layer is edited.
// Any other layer returns null with the error id as the caller preset it.
PKWPropertyChildDlg* PKWPropertyLayerDlg::MakeTextPage(PKLayer* layer, UINT* errorId) {
  auto* made = new PKWTextDlg;
  // Starts without a balloon; the balloon branch below replaces these values once its text layer
  // is known.
  made->SetBalloon(nullptr, 1, 0, 0);
  made->SetPageDocument(GetActivePageDocument());
  if (auto* text = layer->GetTypeCode() == kLayerText ? dynamic_cast<PKTextLayer*>(layer) : nullptr) {
    made->SetTextLayer(text);
    // The text of a balloon opened on the page knows its balloon.
    if (PKTextGroupLayer* balloon = HoldingBalloon(GetActivePageDocument(), text)) made->SetBalloonLink(balloon);
    // A layer the text tool made just now joins the page's history only
    // when the page is applied.
    if (text->GetNewLayerMark()) made->SetPendingPage(GetActivePageDocument(), text->GetNewLayerParam());
  } else if (auto* balloon = layer->GetTypeCode() == kLayerTextGroup ? dynamic_cast<PKTextGroupLayer*>(layer)
                                                                     : nullptr) {
    // A balloon's page edits its last text layer, made now when it has
    // none; the balloon keeps its state for the page's undo step.
    balloon->BeginEditUndo(GetActivePageDocument());
    int created = 0, value = 0;
    PKTextLayer* text = balloon->FindLastTextLayer();
    if (!text) {
      try {
        value = balloon->AddTextLayer();
      } catch (const KxException&) {
        value = 0;
      } catch (const std::bad_alloc&) {
        value = 0;
      }
      // The exceptions above are swallowed on purpose: whether a text layer can be found now
      // decides between success and the error page.
      text = balloon->FindLastTextLayer();
      created = 1;
    }
    if (!text) {
      // Without a text layer there will be no edit, so the saved state is dropped before the page
      // is given up.
      balloon->DropEditUndo();
      delete made;
      *errorId = kStringNoBalloonText;
      return nullptr;
    }
    made->SetBalloon(balloon, balloon->GetFitMode(), created, value);
    made->SetTextLayer(text);
  } else {
    delete made;
    return nullptr;
  }
  return made;
}

// An existing balloon is edited as it is. For a text layer the page starts from a new balloon
// record, which needs at least one balloon material; with none it returns null and the message for
// that case.
PKWPropertyChildDlg* PKWPropertyLayerDlg::MakeBalloonPage(PKLayer* layer, UINT* errorId) {
  auto* made = new PKWInsertTextFrameDlg;
  if (auto* balloon = dynamic_cast<PKTextGroupLayer*>(layer)) {
    made->SetFromBalloon(GetActivePageDocument(), balloon);
  } else if (layer->GetTypeCode() == kLayerText) {
    // A text is put into a balloon made from a balloon material.
    std::vector<PKStoryHost::BalloonMaterial> materials;
    pkGetStoryHost()->CollectBalloonMaterials(materials);
    if (materials.empty()) {
      delete made;
      *errorId = kStringNoBalloonMaterial;
      return nullptr;
    }
    made->SetParameters(GetActivePageDocument(), PKWInsertTextFrameDlg::NewBalloonRecord(layer), nullptr);
  } else {
    delete made;
    return nullptr;
  }
  return made;
}

PKWToneDesigner* PKWPropertyLayerDlg::MakeToneDesigner(const PKTone* tone) { return pkMakeToneDesigner(tone); }

void PKWPropertyLayerDlg::SetProgramModal(int modal) {
  // Repeated calls with the same value stop here, so the host sees one release for each time it
  // was made modal. OnTabSelected and Finish may therefore call this without knowing the present
  // state.
  if (modal == m_modal) return;
  m_modal = modal;
  PKWModelessHost* host = pkGetModelessHost();
  if (!host) return;
  KxTArray<HWND> keep;
  // The palette holding this page is handed to the host in the list of windows to keep, as the
  // edit takes place in it.
  if (HWND palette = PaletteWindow(m_hWnd)) keep.Add(palette);
  if (modal) host->SetModal(0, 1, 1, &keep);
  else host->SetModal(1, 1, 0, &keep);
}

int PKWPropertyLayerDlg::PageImageState() const {
  PKToolAppHost* app = pkGetToolAppHost();
  return app ? app->GetPropertyViewImage() : m_pageImageState;
}

// The state is kept in the member as well as in the application, so PageImageState still has an
// answer when there is no application host.
void PKWPropertyLayerDlg::SetPageImageState(int state) {
  m_pageImageState = state ? 1 : 0;
  if (PKToolAppHost* app = pkGetToolAppHost()) app->SetPropertyViewImage(m_pageImageState);
}

uint32_t PKWPropertyLayerDlg::KindOfTab(int index) const {
  return index >= 0 && index < m_tabKinds.GetCount() ? m_tabKinds[index] : kPageAttribute;
}

// Stores the top left corner of the palette under the tab kind, in screen coordinates.
void PKWPropertyLayerDlg::StorePalettePosition(uint32_t kind) {
  PKToolAppHost* app = pkGetToolAppHost();
  HWND palette = PaletteWindow(m_hWnd);
  if (!app || !palette) return;
  RECT r{};
  ::GetWindowRect(palette, &r);
  app->SetStoredWindowPoint(static_cast<int>(kind), r.left, r.top);
}

// Moves the palette back to the point stored under 0, at the size its view asks for now. A home of
// 300, 200 and a size of 250 by 400 give the rectangle 300, 200, 550, 600, which is then fitted to
// the monitor. Without a stored point the palette stays where it is.
void PKWPropertyLayerDlg::MovePaletteHome() {
  PKToolAppHost* app = pkGetToolAppHost();
  PKPropertyPalette* palette = pkGetPropertyPalette();
  POINT home{};
  if (!app || !palette || !palette->GetHandle() || !app->GetStoredWindowPoint(0, &home)) return;
  // The size the palette takes from its view.
  SIZE size{};
  palette->GetIdealSize(&size);
  const RECT r{home.x, home.y, home.x + size.cx, home.y + size.cy};
  FitWindowToMonitor(palette->GetHandle(), &r);
}

// Carries out a tab change in a fixed order: close the old editor, rebuild the tabs for the
// current layer, then deal with the new tab as locked, plug-in, carried lines or ordinary editor.
// Indices and the layer pointer are taken afresh after the rebuild, since closing an editor can
// change both. It calls itself with 0 to return to the attribute tab.
void PKWPropertyLayerDlg::OnTabChanged(int newIndex, int oldIndex, int answer) {
  PKLayer* layer = GetTargetLayer();
  if (!layer) return;
  // Leaving the attribute tab: the palette's place there is remembered.
  if (oldIndex == 0 && newIndex != oldIndex) StorePalettePosition(kPageAttribute);
  PKPropertyPalette* palette = pkGetPropertyPalette();
  PKPageDocument* document = GetActivePageDocument();
  // The page image is captured on the way from the attribute tab, or from no tab, into an editor.
  // Going from one editor to another keeps the capture already made.
  if (newIndex > 0 && oldIndex < 1) {
    m_pageImage.Clear();
    m_pageImage.Capture(document);
  }
  if (newIndex != oldIndex && oldIndex != 0 && oldIndex != -1) {
    StorePalettePosition(KindOfTab(oldIndex));
    SetPageImageState(::IsDlgButtonChecked(m_hWnd, kPageImageCheck) == BST_CHECKED ? 1 : 0);
    if (PKWPropertyChildDlg* page = GetPageAt(oldIndex)) {
      // A result of 0 means the page refused to close: its tab is selected again and nothing
      // further changes.
      if (page->Close(answer == IDYES ? 1 : 0, 1) == 0) {
        SelectTab(oldIndex);
        return;
      }
      if (palette) palette->SetTarget(nullptr, kNoKind);
      // The closed page is no longer to be used, so both lists forget it before SetLayer runs.
      // RemoveTabAt would otherwise close it a second time.
      if (oldIndex < m_pages.GetCount()) m_pages[oldIndex] = nullptr;
      if (oldIndex < m_tabs.m_pages.GetCount()) m_tabs.m_pages[oldIndex] = nullptr;
      if (document) {
        const int selected = GetCurrentTab();
        // The rebuild is forced because the edit may have changed the layer or made another one
        // current. It does not touch the display, so the chosen tab is selected again here. If tab
        // 2 was chosen and only tabs 0 and 1 are left, the change goes to the attribute tab.
        SetLayer(document->GetCurrentLayer(), 1, 0);
        if (selected >= 0 && selected < m_pages.GetCount()) {
          ::SendMessageA(m_tabs.GetHandle(), TCM_SETCURSEL, (WPARAM)selected, 0);
        } else {
          newIndex = 0;
        }
      }
      // The rebuild may have moved to another layer, so the pointer from the start of the method
      // is not used any longer.
      layer = GetTargetLayer();
      if (palette) palette->ClearEditFlags();
      if (!layer) return;
    }
  }
  if (newIndex > 0 && layer->IsLocked()) {
    // A locked layer gets the message in place of an editor, and the method ends before any editor
    // could be made. A slot that is already filled is left as it is.
    if (!GetPageAt(newIndex)) {
      ShowErrorPage(kStringLocked, m_tabKinds[newIndex], newIndex);
      OnTabSelected(newIndex, oldIndex);
    }
    UpdateButtons();
    ::ShowWindow(::GetDlgItem(m_hWnd, kPageImageCheck), SW_HIDE);
    return;
  }
  if (newIndex > 0 && newIndex < m_pages.GetCount() && !GetPageAt(newIndex) &&
      m_tabKinds[newIndex] == kPageFilterPlugIn) {
    // The plug-in's tab has no page: choosing it goes back to the attribute
    // tab and runs the plug-in again as one undo step of the page.
    PKLPIModule* module = AttachedPlugIn(layer);
    if (!module) {
      ShowErrorPage(kStringError, kPageFilterPlugIn, newIndex);
      OnTabSelected(newIndex, oldIndex);
      return;
    }
    // The way back to the attribute tab comes first, so the plug-in runs with no editor open and
    // the program no longer modal.
    OnTabChanged(0, newIndex, answer);
    if (palette) palette->SetTarget(layer, kNoKind);
    if (document) {
      document->RerunEffectPlugIn(static_cast<PKBitmapLayer*>(layer));
      if (PKPageServices* services = pkGetPageServices())
        services->UpdatePageViews(document,
                                  PageViewUpdate::Invalidate | PageViewUpdate::Relayout | PageViewUpdate::Palettes);
    }
    return;
  }
  if (newIndex > 0 && newIndex < m_pages.GetCount() && !GetPageAt(newIndex)) {
    // Lines the layer carries, not yet being edited: their edit begins in a
    // work layer, whose own tab then shows the page. This tab goes back to
    // the attribute tab first, as the layer it belongs to is hidden.
    const uint32_t filterKind = EffectLineKindOfTab(m_tabKinds[newIndex]);
    PKFilter* carried = filterKind ? CarriedEffectLines(layer) : nullptr;
    // Lines whose target is this layer and which have a source layer are already being edited, so
    // they go on to the ordinary path below.
    if (carried && carried->GetKind() == filterKind &&
        !(carried->GetTargetLayer() == layer && carried->GetSourceLayer())) {
      OnTabChanged(0, newIndex, answer);
      // The tab count is tested again because the nested tab change may have rebuilt the tabs.
      if (!BeginEffectLineEdit(layer, filterKind) && newIndex < m_pages.GetCount()) {
        ShowErrorPage(kStringError, m_tabKinds[newIndex], newIndex);
        OnTabSelected(newIndex, 0);
      }
      return;
    }
  }
  // The ordinary case: the empty slot of the chosen tab is filled. A tab that already has its page
  // is skipped and merely shown by OnTabSelected.
  if (newIndex > 0 && newIndex < m_pages.GetCount() && !GetPageAt(newIndex) && m_tabKinds[newIndex] != kPageAttribute) {
    const uint32_t kind = m_tabKinds[newIndex];
    UINT errorId = 0;
    if (PKWPropertyChildDlg* page = MakeKindPage(kind, layer, &errorId)) {
      AttachPage(page, kind, newIndex);
      if (palette) palette->SetTarget(layer, static_cast<int32_t>(kind));
    } else if (errorId) {
      ShowErrorPage(errorId, kind, newIndex);
    }
    // The 3D page replaces the group's 2DRX tabs, whether it could be shown or not.
    if (kind == kPage3DRX && errorId != kStringError)
      for (int i = m_tabKinds.GetCount() - 1; i > 0; --i)
        if (m_tabKinds[i] == kPage2DRX) RemoveTabAt(i);
  }
  OnTabSelected(newIndex, oldIndex);
}

// Compares the tabs that exist with what the layer carries now; SetLayer rebuilds when they
// differ. The attribute kind stands for no effect-line tab on both sides, and the loop starts at 1
// because tab 0 is the attribute page itself.
bool PKWPropertyLayerDlg::ShowsCarriedTabs(PKLayer* layer) const {
  PKFilter* lines = CarriedEffectLines(layer);
  const uint32_t wanted = lines ? EffectLineTab(lines->GetKind()) : kPageAttribute;
  uint32_t shown = kPageAttribute;
  bool plugIn = false;
  for (int i = 1; i < m_tabKinds.GetCount(); ++i) {
    if (EffectLineKindOfTab(m_tabKinds[i])) shown = m_tabKinds[i];
    if (m_tabKinds[i] == kPageFilterPlugIn) plugIn = true;
  }
  return shown == wanted && plugIn == (AttachedPlugIn(layer) != nullptr);
}

// Begins the edit in the first window that shows the document. The result 0 asks the caller for an
// error page; 1 means that the edit runs or that the failure has already been reported.
int PKWPropertyLayerDlg::BeginEffectLineEdit(PKLayer* layer, uint32_t filterKind) {
  PKPageDocument* document = GetActivePageDocument();
  PKLayerArray* array = document ? document->GetActiveLayerArray() : nullptr;
  if (!array || !array->Contains(layer)) return 0;
  for (PKPageWindow* window = PKPageWindow::GetFirstPageWindow(); window;
       window = PKPageWindow::GetNextPageWindow(window)) {
    if (window->GetPageDocument() != document) continue;
    // BeginEffectLines is not told which layer is meant, so the layer has to be the current one.
    // If it cannot be made current, nothing is started.
    if (document->GetCurrentLayer() != layer) array->SetCurrentLayerByPointer(layer, 0, 0);
    if (document->GetCurrentLayer() != layer) return 0;
    const int before = array->GetCount();
    try {
      window->BeginEffectLines(static_cast<int>(filterKind), 0, 1);
    } catch (const KxException& error) {
      if (PKPageServices* services = pkGetPageServices()) services->ShowError(error);
      // The error was shown above, so 1 keeps the caller from adding an error page for the same
      // failure.
      return 1;
    }
    // Success is read from the layer count, as the edit adds a work layer: 5 layers before and 6
    // after give 1, while 5 and 5 give 0.
    return array->GetCount() > before ? 1 : 0;
  }
  return 0;
}

// Brings the display in line with the selected tab. When the index did not change, only the
// buttons and the palette size are refreshed.
void PKWPropertyLayerDlg::OnTabSelected(int newIndex, int oldIndex) {
  PKPropertyPalette* palette = pkGetPropertyPalette();
  if (newIndex != oldIndex) {
    SelectTab(newIndex);
    if (oldIndex != -1)
      if (PKWPropertyChildDlg* old = GetPageAt(oldIndex)) ::ShowWindow(old->GetHandle(), SW_HIDE);
    if (PKWPropertyChildDlg* page = GetPageAt(newIndex)) ::ShowWindow(page->GetHandle(), SW_SHOW);
    // Only a working editor page holds the program in its modal edit; a tab
    // that shows why it cannot work leaves the palettes and the tool bar as
    // they were.
    PKWPropertyChildDlg* shown = GetPageAt(newIndex);
    if (newIndex > 0 && shown && !shown->IsErrorPage()) {
      SetProgramModal(1);
      if (palette) {
        palette->SetEnable(0);
        palette->SetPageKind(static_cast<int32_t>(m_tabKinds[newIndex]));
      }
      ::CheckDlgButton(m_hWnd, kPageImageCheck, PageImageState() ? BST_CHECKED : BST_UNCHECKED);
      // While an editor shows, the check box decides about the page image; in the other branch it
      // is applied with 1 whatever the stored state.
      m_pageImage.Apply(PageImageState());
    } else {
      SetProgramModal(0);
      if (palette) {
        palette->SetEnable(1);
        palette->SetPageKind(kNoKind);
      }
      m_pageImage.Apply(1);
    }
  }
  UpdateButtons();
  if (palette) palette->FitToViews(0);
}

void PKWPropertyLayerDlg::UpdateButtons() {
  if (!m_hWnd) return;
  const int current = GetCurrentTab();
  PKWPropertyChildDlg* page = GetPageAt(current);
  const bool editor = current > 0;
  // On the attribute tab OK and Cancel finish the changes made so far.
  PKWPropertyLayerAttrDlg* attribute = current <= 0 ? GetAttributePage() : nullptr;
  const bool pending = attribute && attribute->HasPendingStep();
  for (int id : {kDecideButton, kCancelButton}) {
    HWND button = ::GetDlgItem(m_hWnd, id);
    ::ShowWindow(button, SW_SHOWNA);
    ::EnableWindow(button, editor || pending ? TRUE : FALSE);
  }
  // The page image check box needs a working editor, so it is hidden on the attribute tab and
  // beside an error page. A tab whose page is still missing counts as an editor.
  const bool check = editor && !(page && page->IsErrorPage());
  ::ShowWindow(::GetDlgItem(m_hWnd, kPageImageCheck), check ? SW_SHOWNA : SW_HIDE);
  ::EnableWindow(::GetDlgItem(m_hWnd, kPageImageCheck), check ? TRUE : FALSE);
  ::ShowWindow(::GetDlgItem(m_hWnd, kModeButton), editor ? SW_HIDE : SW_SHOWNA);
}

// Sizes from the inside out: first the page fits its own children, then the tab control is fitted
// round it, the buttons go below, and the base class finally fits this page to the result.
void PKWPropertyLayerDlg::FitToChildren(int* arg) {
  PKWPropertyChildDlg* page = GetPageAt(GetCurrentTab());
  if (page && page->GetHandle()) {
    page->FitToChildren(arg);
    RECT r{};
    ::GetWindowRect(page->GetHandle(), &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    ::SetWindowPos(m_tabs.GetHandle(), nullptr, 0, 0, w + 6, h + 24, SWP_NOZORDER | SWP_NOACTIVATE);
    // The page lies in the tab control's display area.
    RECT area{0, 0, w + 6, h + 24};
    ::SendMessageA(m_tabs.GetHandle(), TCM_ADJUSTRECT, FALSE, (LPARAM)&area);
    ::SetWindowPos(page->GetHandle(), HWND_TOP, area.left, area.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    auto place = [this](int id, int x, int y) {
      ::SetWindowPos(::GetDlgItem(m_hWnd, id), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    auto width = [this](int id) {
      RECT b{};
      ::GetWindowRect(::GetDlgItem(m_hWnd, id), &b);
      return static_cast<int>(b.right - b.left);
    };
    const int ok = width(kDecideButton), cancel = width(kCancelButton), mode = width(kModeButton);
    // For a page of 200 by 300 the tab control is 206 by 324. With buttons 60 wide OK lies at 206
    // - 120 - 10 = 76 and Cancel at 146, both at y 348, which leaves a gap of 10 between them. The
    // formula for OK counts its own width twice, so the gap is 10 only when both buttons are
    // equally wide.
    place(kDecideButton, w + 6 - 2 * ok - 10, h + 48);
    place(kCancelButton, w + 6 - cancel, h + 48);
    place(kPageImageCheck, 5, h + 29);
    place(kModeButton, (w + 6 - mode) / 2, h + 26);
    UpdateButtons();
  }
  PKWPropertyChildDlg::FitToChildren(arg);
}

int PKWPropertyLayerDlg::OnClose(int) {
  ++m_nCloseCount;
  // The changes made on the attribute tab stay, as their step.
  if (PKWPropertyLayerAttrDlg* attribute = GetAttributePage()) attribute->Commit();
  return 1;
}

// The command is posted rather than called, so Finish runs after the present message handler has
// returned. An editor can therefore ask for it from its own code without being closed in the
// middle of it.
void PKWPropertyLayerDlg::Decide() { ::PostMessageA(m_hWnd, WM_COMMAND, kDecideButton, 0); }

void PKWPropertyLayerDlg::Cancel() { ::PostMessageA(m_hWnd, WM_COMMAND, kCancelButton, 0); }

// Ends the work on the current tab. On the attribute tab this settles the pending step and the tab
// stays. On an editor tab the page is closed and the view returns to the attribute tab, unless the
// page refuses.
void PKWPropertyLayerDlg::Finish(int decide) {
  const int current = GetCurrentTab();
  if (current <= 0) {
    if (PKWPropertyLayerAttrDlg* attribute = GetAttributePage()) {
      if (decide) attribute->Commit();
      else attribute->Revert();
    }
    UpdateButtons();
    return;
  }
  PKPropertyPalette* palette = pkGetPropertyPalette();
  SetPageImageState(::IsDlgButtonChecked(m_hWnd, kPageImageCheck) == BST_CHECKED ? 1 : 0);
  m_pageImage.Apply(1);
  const uint32_t kind = current < m_tabKinds.GetCount() ? m_tabKinds[current] : kPageAttribute;
  PKWPropertyChildDlg* page = GetPageAt(current);
  bool closed = true;
  if (page) {
    // Deciding needs the consent of the page twice, from QueryLeaveTab and from Close; cancelling
    // asks only Close. If either refuses, the page stays in its slot and the return to the
    // attribute tab is skipped.
    if (decide) closed = page->QueryLeaveTab() == IDYES && page->Close(1, 1) != 0;
    else closed = page->Close(0, 1) != 0;
    if (closed) {
      // Cleared before SetLayer below, which would otherwise close the page again when it removes
      // the tabs.
      m_pages[current] = nullptr;
      if (current < m_tabs.m_pages.GetCount()) m_tabs.m_pages[current] = nullptr;
    }
  }
  if (palette && palette->IsOpenedForEdit()) {
    palette->Show(0, 1);
    palette->ClearEditFlags();
  }
  if (closed) {
    StorePalettePosition(kind);
    if (palette) palette->SetTarget(nullptr, kNoKind);
    if (PKPageDocument* document = GetActivePageDocument()) {
      // Cancelling, or finishing a text or 3D page, rebuilds the further tabs even when the layer
      // is the same. In the other cases SetLayer may just refresh; the emptied slot then makes its
      // page again when the tab is next chosen.
      const int force = !decide || kind == kPageText || kind == kPage3DRX ? 1 : 0;
      SetLayer(document->GetCurrentLayer(), force, 1);
    }
    SelectTab(0);
    if (PKWPropertyChildDlg* page0 = GetPageAt(0)) ::ShowWindow(page0->GetHandle(), SW_SHOW);
    if (palette) {
      palette->FitToViews(1);
      palette->SetEnable(1);
      palette->SetPageKind(kNoKind);
      // Back where it was on the attribute tab.
      MovePaletteHome();
    }
    if (PKPageDocument* document = GetActivePageDocument())
      if (PKPageServices* services = pkGetPageServices()) services->UpdatePageViews(document, PageViewUpdate::Palettes);
    m_pageImage.Clear();
    // The modal state ends last, after the tabs, the palette and the page views are back in order.
    SetProgramModal(0);
  }
  if (palette && palette->IsUnshadedForEdit()) {
    palette->ToggleShade();
    palette->ClearEditFlags();
  }
  UpdateButtons();
}

void PKWPropertyLayerDlg::OnClickedDecide() { Finish(1); }

void PKWPropertyLayerDlg::OnClickedCancel() { Finish(0); }

// Only the setting and the button text change directly here. Making the other page is the work of
// SetLayer, which notices that the mode no longer equals m_simple.
void PKWPropertyLayerDlg::OnClickedDisplayMode() {
  const int mode = GetDisplayMode() == 0 ? 1 : 0;
  // The changes made so far stay, as one step, before the page is made again.
  if (PKWPropertyLayerAttrDlg* attribute = GetAttributePage()) attribute->Commit();
  SetDisplayMode(mode);
  KxString text;
  LoadPalettesString(text, mode == 1 ? kStringDetailed : kStringSimple);
  ::SetDlgItemTextA(m_hWnd, kModeButton, text.GetStr());
  ::InvalidateRect(::GetDlgItem(m_hWnd, kModeButton), nullptr, TRUE);
}

void PKWPropertyLayerDlg::OnClickedShowPageImage() {
  m_pageImage.Apply(::IsDlgButtonChecked(m_hWnd, kPageImageCheck) == BST_CHECKED ? 1 : 0);
}

int PKWPropertyLayerDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                              LRESULT* result, DWORD mapId) {
  // Only the main message map is handled; messages for any other map id are reported as not
  // handled.
  if (mapId != 0) return 0;
  // Answered by the default window procedure directly, so neither the tab control nor the base
  // class gets to see this message.
  if (message == WM_SHOWWINDOW) {
    *result = ::DefWindowProcA(hwnd, message, wParam, lParam);
    return 1;
  }
  // A high word of 0 is a button click, and also what Decide and Cancel post, so both ways end in
  // the same handlers.
  if (message == WM_COMMAND && HIWORD(wParam) == 0) {
    switch (LOWORD(wParam)) {
      case kDecideButton: OnClickedDecide(); *result = 0; return 1;
      case kCancelButton: OnClickedCancel(); *result = 0; return 1;
      case kModeButton: OnClickedDisplayMode(); *result = 0; return 1;
      case kPageImageCheck: OnClickedShowPageImage(); *result = 0; return 1;
    }
  }
  // The tab control gets its chance before the base class, and a message it takes ends here with
  // its result.
  if (m_tabs.GetHandle() && ReflectToChildControl(hwnd, m_tabs.GetHandle(), message, wParam, lParam, result))
    return 1;
  return PKWPropertyContainerDlg::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
