#include "PKTextTool.h"

#include <algorithm>
#include <memory>

#include "KxCursor.h"
#include "PKDoItemMoveLayer.h"
#include "PKDoItemMulti.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPageServices.h"
#include "PKPageWindowHost.h"
#include "PKServices.h"
#include "PKTextFolderLayer.h"
#include "PKTextGroupLayer.h"
#include "PKTextLayer.h"
#include "PKTextParam.h"
#include "PKToolPaletteProvider.h"
#include "PKToolResources.h"
#include "win32/user_msg.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kMoveLayerName = 5041;

bool IsTextOrBalloon(const PKLayer* layer) {
  return layer && LayerTypeHas(layer->GetTypeCode(), kColTextArea);
}

int ShiftDown() { return pkGetPageWindowHost()->IsKeyDown(VK_SHIFT) ? 1 : 0; }

// Position units of a page step: trunc(step / base resolution x position resolution).
KxPoint PageStepToPosition(const PKPageDocument& page, KxPoint step) {
  const double base = page.GetPageInfo()->GetBaseResolution(), high = page.GetPageInfo()->GetHighResolution();
  if (base <= 0.0) return KxPoint(0, 0);
  return KxPoint(static_cast<int>(step.x / base * high), static_cast<int>(step.y / base * high));
}

// The frame of a text layer in page pixels of the view (moved by minus the
// opened panel's origin).
KxRect TextFrameInView(const PKLayer* layer, KxPoint origin) {
  const auto* text = dynamic_cast<const PKTextLayer*>(layer);
  if (!text) return KxRect();
  KxRect r;
  text->GetPageFrameRect(r);
  r.OffsetRect(-origin.x, -origin.y);
  return r;
}

// A text's frame or a balloon's rectangle (its members and its frame image)
// in page pixels of the view.
KxRect LayerRectInView(const PKLayer* layer, KxPoint origin) {
  if (layer->GetTypeCode() == kLayerText) return TextFrameInView(layer, origin);
  const auto* balloon = dynamic_cast<const PKTextGroupLayer*>(layer);
  KxRect r = balloon ? balloon->GetBalloonPageRect() : layer->GetContentRect();
  r.OffsetRect(-origin.x, -origin.y);
  return r;
}

}  // namespace

PKTextTool::PKTextTool() : PKTool(0) { cursorId = kTextCursorId; }

PKTextTool::~PKTextTool() { delete m_undoGroup; }

PKTextParam* PKTextTool::TextParam() { return dynamic_cast<PKTextParam*>(GetParam()); }

int PKTextTool::CanStart() {
  PKPageDocument* page = GetPage();
  return page && page->IsQuickMaskMode() ? 0 : 1;
}

KxRect PKTextTool::HitRect(int windowX, int windowY) {
  PKPageEditView* v = GetView();
  if (!v) return KxRect();
  const KxPoint a = v->WindowToPagePoint(windowX, windowY);
  const KxPoint b = v->WindowToPagePoint(windowX, windowY + kProbeHeight);
  return KxRect(std::min(a.x, b.x) - 1, std::min(a.y, b.y) - 1, std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1);
}

PKLayer* PKTextTool::FindTextLayerAt(int select, const KxRect& pageRect) {
  PKPageEditView* v = GetView();
  PKPageDocument* page = GetPage();
  PKLayerArray* list = v ? v->GetLayerArray() : nullptr;
  if (!v || !page || !list) return nullptr;
  const KxPoint origin = v->GetFrameOrigin(page->GetPageInfo()->GetBaseResolution(), 0);
  PKLayer* found = nullptr;
  for (int pass = 0; pass < 2 && !found; ++pass) {
    for (int i = list->GetCount() - 1; i >= list->First() && !found; --i) {
      PKLayer* layer = list->GetLayer(i);
      if (!layer || !layer->IsVisibleEffective()) continue;
      KxRect frame, meet;
      if (layer->GetTypeCode() == kLayerText) {
        frame = TextFrameInView(layer, origin);
      } else if (layer->GetTypeCode() == kLayerTextGroup) {
        if (pass == 0) {
          const PKLayer* last = static_cast<PKTextGroupLayer*>(layer)->FindLastTextLayer();
          if (!last) continue;
          frame = TextFrameInView(last, origin);
        } else {
          frame = LayerRectInView(layer, origin);
        }
      } else {
        continue;
      }
      if (!frame.IsRectEmpty() && meet.IntersectRect(frame, pageRect)) found = layer;
    }
  }
  if (found && select) {
    list->SetCurrentLayerByPointer(found, 0, 0);
    v->SyncLayerArray();
    pkGetPageServices()->NotifyLayerListChanged(page, 1);
    pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::PropertyPalette);
    page->BackupLayer(found);
  }
  return found;
}

void PKTextTool::SetCursor(KxCursor& cursor, int x, int y) {
  // A pick in progress keeps whatever shows.
  if (m_picked) return;
  int id = kTextCursorId;
  if (!ShiftDown() && FindTextLayerAt(0, HitRect(x, y))) id = kMoveCursorId;
  SetCursorId(id);
  PKTool::SetCursor(cursor, x, y);
}

void PKTextTool::OnButtonDown(PKToolEvent* event) {
  m_picked = nullptr;
  PKPageEditView* v = GetView();
  PKPageDocument* page = GetPage();
  if (v && page && !ShiftDown()) {
    if (PKLayer* layer = FindTextLayerAt(1, HitRect(event->windowX, event->windowY))) {
      m_picked = layer;
      PrepareDrawContext(page);
      delete m_undoGroup;
      m_undoGroup = nullptr;
      auto group = std::make_unique<PKDoItemMulti>();
      KxString name;
      LoadToolString(name, kMoveLayerName);
      group->SetName(name.GetStr());
      m_undoGroup = group.release();
      v->UpdateLayerExtents();
    }
  }
  PKTool::OnButtonDown(event);
}

void PKTextTool::OnDrag(PKToolEvent* event) {
  if (m_picked)
    if (PKPageEditView* v = GetView()) {
      const KxPoint from = v->WindowToPagePoint(lastPoint.x, lastPoint.y);
      const KxPoint to = v->WindowToPagePoint(event->windowX, event->windowY);
      if (from != to) MoveTextStep(from, to);
    }
  PKTool::OnDrag(event);
}

int PKTextTool::SetHoldingFoldersEditing(PKLayerArray* list, PKLayer* layer, int on) {
  int count = 0;
  for (PKLayer* f = list->GetParentFolder(layer); f; f = list->GetParentFolder(f))
    if (auto* folder = dynamic_cast<PKTextFolderLayer*>(f)) {
      folder->SetEditing(on, list);
      ++count;
    }
  return count;
}

void PKTextTool::MoveTextStep(KxPoint from, KxPoint to) {
  PKPageEditView* v = GetView();
  PKPageDocument* page = GetPage();
  PKLayerArray* list = v ? v->GetLayerArray() : nullptr;
  if (!v || !page || !list || !m_picked) return;
  // Progressive painting off and the move drawing on for this step only.
  struct FlagsGuard {
    PKPageEditView* view;
    int32_t progressive, incremental;
    explicit FlagsGuard(PKPageEditView* v) : view(v), progressive(v->progressive), incremental(v->incremental) {
      v->progressive = 0;
      v->incremental = 1;
    }
    ~FlagsGuard() {
      view->progressive = progressive;
      view->incremental = incremental;
    }
  } guard(v);
  PKLayer* layer = m_picked;
  if (layer->IsLockedEffective()) return;

  const KxPoint origin = v->GetFrameOrigin(page->GetPageInfo()->GetBaseResolution(), 0);
  KxRect changed = LayerRectInView(layer, origin);
  if (layer->GetTypeCode() == kLayerTextGroup) SetHoldingFoldersEditing(list, layer, 1);

  const KxPoint step = PageStepToPosition(*page, KxPoint(to.x - from.x, to.y - from.y));
  if (step.x == 0 && step.y == 0) return;
  auto item = std::make_unique<PKDoItemMoveLayer>();
  item->Begin(layer);
  layer->MoveBy(step);
  item->AddMove(step);
  if (item->Finish(layer, GetPendingContext()) && m_undoGroup) m_undoGroup->AddChild(item.release());

  layer->MarkModified();
  KxRect after = LayerRectInView(layer, origin);
  if (changed.IsRectEmpty())
    changed = after;
  else if (!after.IsRectEmpty())
    changed.UnionRect(changed, after);
  if (v->display.textArea && IsTextOrBalloon(layer)) m_relayout = 1;
  m_invalidateAll = 1;

  // Five window pixels around the change, as page pixels.
  const int margin = std::max(1, v->WindowToPageLength(5));
  changed.InflateRect(margin, margin);
  RedrawRect(changed);
}

void PKTextTool::OpenInPropertyPalette(PKLayer* layer) {
  if (PKToolPaletteProvider* palettes = pkServices().toolPalettes) palettes->OpenPropertyPaletteOnText(layer);
}

void PKTextTool::OnButtonUp(PKToolEvent* event) {
  PKPageEditView* v = GetView();
  PKPageDocument* page = GetPage();
  PKLayerArray* list = v ? v->GetLayerArray() : nullptr;
  if (m_picked && v && page && list) {
    // A mouse drag's steps come with the stroke's ticks and a waiting release
    // is taken before a tick that is due: the picked layer goes where the
    // button went up, as a last step would take it.
    if (event) OnDrag(event);
    int foldersLeft = 0;
    if (m_picked->GetTypeCode() == kLayerTextGroup) foldersLeft = SetHoldingFoldersEditing(list, m_picked, 0);
    if (m_invalidateAll || m_relayout || foldersLeft)
      pkGetPageServices()->UpdatePageViews(
          page, PageViewUpdateIf(m_invalidateAll || foldersLeft, PageViewUpdate::Invalidate) |
                    PageViewUpdateIf(m_relayout, PageViewUpdate::Relayout));
    m_invalidateAll = m_relayout = 0;
    std::unique_ptr<PKDoItemMulti> group(m_undoGroup);
    m_undoGroup = nullptr;
    if (group && group->HasChildren()) page->AddUndoItem(group.release(), v);
    FreePendingContext();
    // A layer moved inside a closed folder: the topmost folder holding it
    // becomes current again, as the layer palette shows it.
    bool closed = false;
    PKLayer* topmost = nullptr;
    for (PKLayer* f = list->GetParentFolder(m_picked); f; f = list->GetParentFolder(f)) {
      if (!f->IsOpen()) closed = true;
      topmost = f;
    }
    if (closed && topmost) {
      list->SetCurrentLayerByPointer(topmost, 0, 0);
      v->SyncLayerArray();
      pkGetPageServices()->NotifyLayerListChanged(page, 1);
      pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Relayout | PageViewUpdate::PropertyPalette);
    }
    m_picked = nullptr;
  } else if (!m_picked && v && page) {
    const KxPoint p = v->WindowToPagePoint(event->windowX, event->windowY);
    KxPoint at = PageStepToPosition(*page, p);
    const KxPoint o = v->GetFrameOriginPx(0);
    at.x += o.x;
    at.y += o.y;
    PKTextParam* record = TextParam();
    if (PKLayer* layer = page->AddTextLayerAt(at.x, at.y, record ? record->textFolder : 0)) OpenInPropertyPalette(layer);
  }
  m_picked = nullptr;
  PKTool::OnButtonUp(event);
}

int PKTextTool::OnDoubleClick(PKToolEvent* event) {
  PKPageEditView* v = GetView();
  PKPageDocument* page = GetPage();
  PKLayerArray* list = v ? v->GetLayerArray() : nullptr;
  if (!v || !page || !list) return 1;
  PKLayer* layer = FindTextLayerAt(1, HitRect(event->windowX, event->windowY));
  if (!layer || layer->IsLockedEffective()) return 1;
  if (IsTextOrBalloon(layer) && SetHoldingFoldersEditing(list, layer, 1) > 0)
    pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout);
  PKLayer* text = layer;
  if (layer->GetTypeCode() == kLayerTextGroup) text = static_cast<PKTextGroupLayer*>(layer)->FindLastTextLayer();
  if (auto* t = dynamic_cast<PKTextLayer*>(text)) t->SetNewLayerMark(0, t->GetNewLayerParam());
  OpenInPropertyPalette(layer);
  return 1;
}

}  // namespace PKTOOL
