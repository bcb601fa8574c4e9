// Inserting copies of layers from elsewhere (another page, a material, a
// layer file) into a page: the resolution question, the placement on the
// canvas, the insertion above the current layer and the undo step.
#include <memory>
#include <vector>

#include "KxAlert.h"
#include "PKDocumentStrings.h"
#include "PKDoItemMulti.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKLayerUndoItems.h"
#include "PKTextFolderLayer.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "PKPixelConvert.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// Copies a list of layers into the page and makes the first copy current. InsertLayerCopies asks
// its one question before changing anything, then clears the view's selection, works out a common
// shift, duplicates the layers and inserts the copies one after another. Until a copy is inserted
// it is owned by the local list, which both catch blocks rely on. The undo record is made last,
// when all copies are in the page.
constexpr uint32_t kFinerThanPageQuestion = 0xC800081Fu;
constexpr uint32_t kImportLayersName = 17011;

bool AsksForResolution(const PKLayer* layer, double base) {
  // Equal or coarser resolution raises no question, nor does a layer kind outside the plain raster
  // ones.
  return LayerTypeHas(layer->GetTypeCode(), kColPlainRaster) && layer->GetOutputResolution(0) > base;
}

KxRect Union(const KxRect& a, const KxRect& b) {
  // An empty rectangle is left out whatever its position, so a layer without content does not
  // stretch the area used for placement.
  if (a.IsRectEmpty()) return b;
  if (b.IsRectEmpty()) return a;
  KxRect r;
  r.UnionRect(a, b);
  return r;
}

// Sets a layer's page for the time of a copy and puts its own page back after.
class BorrowedPage {
public:
  // The layer's own page is read before the body replaces it. The destructor restores it even when
  // the copying throws, so the source layer is not left pointing at the wrong page.
  BorrowedPage(PKLayer* layer, PKPageInfo* page) : m_layer(layer), m_own(layer->GetPageInfo()) {
    layer->SetPageInfo(page);
  }
  ~BorrowedPage() { m_layer->SetPageInfo(m_own); }
  BorrowedPage(const BorrowedPage&) = delete;
  BorrowedPage& operator=(const BorrowedPage&) = delete;

private:
  PKLayer* m_layer;
  PKPageInfo* m_own;
};

}  // namespace

// Returns false only when the user declines the resolution question. Null entries are skipped, and
// a list that yields no copies still returns true.
bool PKPageDocument::InsertLayerCopies(const std::vector<PKLayer*>& layers, const KxPoint* offset) {
  PKPageInfo* page = GetPageInfo();
  const double base = page->GetBaseResolution();
  int lowestDepth = 0;
  bool first = true, asked = false;
  for (PKLayer* layer : layers) {
    if (!layer) continue;
    // The first layer seeds the minimum, so depths of 2, 3 and 2 give 2 rather than the initial 0.
    if (first || layer->GetFolderDepth() < lowestDepth) lowestDepth = layer->GetFolderDepth();
    first = false;
    if (!asked && AsksForResolution(layer, base)) {
      asked = true;
      KxAlert alert;
      alert.SetAlertID(kFinerThanPageQuestion, 0);
      if (alert.doAlert(nullptr) != IDOK) return false;
    }
  }

  PKPageEditViewBase* view = FindPageEditView(this);
  if (view && view->GetLayerArray()) {
    PKLayerArray* shown = view->GetLayerArray();
    for (int i = 0; i < shown->GetCount(); ++i) shown->GetLayer(i)->SetSelected(0);
  }

  // Copies that would land off the canvas are brought to its centre, unless
  // Shift keeps them where they are.
  KxPoint move;
  const bool shift = (pkGetPageServices()->GetModifierKeys() & PKPageServices::kShift) != 0;
  if (offset) {
    move = *offset;
  } else if (!shift) {
    KxRect content;
    for (PKLayer* layer : layers)
      if (layer) content = Union(content, layer->GetContentRect());
    const KxRect frame = GetFrameRect();
    KxRect meet;
    // Any overlap with the canvas, however small, leaves the copies where they are. A caller's
    // offset takes precedence over both this test and Shift.
    if (!content.IsRectEmpty() && !meet.IntersectRect(content, frame)) {
      const double toPosition = page->GetHighResolution() / base;
      const KxPoint a = frame.CenterPoint(), b = content.CenterPoint();
      // Centre distances are scaled from base to high resolution. With a factor of 2, a canvas
      // centre at x = 1000 and a content centre at x = 4000 give a move of -6000.
      move = KxPoint(pkTruncToInt((a.x - b.x) * toPosition), pkTruncToInt((a.y - b.y) * toPosition));
    }
  }

  std::vector<PKLayer*> copies;  // owned until inserted
  try {
    for (PKLayer* layer : layers) {
      if (!layer) continue;
      PKLayer* copy = nullptr;
      {
        BorrowedPage borrowed(layer, page);
        copy = layer->Duplicate(1, base, nullptr, nullptr);
      }
      if (!copy) continue;
      copies.push_back(copy);
      if (move.x != 0 || move.y != 0) {
        copy->MoveBy(move);
        copy->MoveContentBy(move.x, move.y);
      }
      copy->SetPageInfo(page);
      PKLayer::CopyLayerNames(copy, layer);
      // Subtracting the shared minimum keeps the nesting between copies: depths 2, 3, 2 become 0,
      // 1, 0.
      copy->SetFolderDepth(copy->GetFolderDepth() - lowestDepth);
    }
  } catch (...) {
    for (PKLayer* copy : copies) delete copy;
    throw;
  }
  if (copies.empty()) return true;
  if (copies.size() == 1 && copies[0]->GetBaseKind() == kLayerRuler) copies[0]->SetRoleKind(kLayerRuler);

  int at = -1;
  for (size_t i = 0; i < copies.size(); ++i) {
    try {
      // The position returned for one copy is the starting point for the next; -1 is passed just
      // for the first.
      at = InsertLayer(copies[i], at, 0);
    } catch (...) {
      // Deletion starts at the copy whose insertion threw. If that is index 2 of 4, copies 2 and 3
      // are deleted, while 0 and 1 belong to the page by then.
      for (size_t j = i; j < copies.size(); ++j) delete copies[j];
      throw;
    }
  }
  // This waits for the whole insertion loop, because a text folder looks for its members in the
  // active layer array and some may be inserted after it.
  for (PKLayer* copy : copies)
    if (auto* texts = dynamic_cast<PKTextFolderLayer*>(copy)) texts->CollectTextMembers(GetActiveLayerArray());
  SetCurrentLayer(copies[0]);
  BackupLayer(copies[0]);

  auto* group = new PKDoItemMulti;
  NameDoItem(*group, kImportLayersName);
  RecordNewLayersUndo(this, copies, group);
  pkGetPageServices()->UpdatePageViews(this, PageViewUpdate::Invalidate | PageViewUpdate::Relayout |
                                                 PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
  return true;
}

}  // namespace PKTOOL
