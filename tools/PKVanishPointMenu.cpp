/*
 * Finds the vanishing point under a right click, shows its context menu and carries out the chosen
 * item. Show converts the click into ruler units, FindHit fills a hit with layer, ruler and point
 * index, PrepareItems sets the menu's states from that ruler, and RunItem changes it. The hit
 * holds plain pointers and an index, so it is good only while the layer, the ruler and its points
 * stay in place.
 */
#include "PKVanishPointMenu.h"

#include <cmath>
#include <memory>

#include "KxString.h"
#include "PKCaughtException.h"
#include "PKCommandTable.h"
#include "PKDoItemRuler.h"
#include "PKGeometry.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPageServices.h"
#include "PKRuler.h"
#include "PKRulerLayer.h"
#include "PKRulerVanishV3.h"
#include "PKToolAppHost.h"
#include "PKToolResources.h"
#include "win32/user.h"

namespace PKTOOL {

// The menus name their items by the command table's ids.
static_assert(int(PKVanishPointMenu::kItemToggleInfinity) == int(kCmdVanishToggleInfinity) &&
              int(PKVanishPointMenu::kItemSnapOff) == int(kCmdVanishSnapOff) &&
              int(PKVanishPointMenu::kItemAssistLines) == int(kCmdVanishAssistLines) &&
              int(PKVanishPointMenu::kItemAddLine) == int(kCmdVanishAddLine) &&
              int(PKVanishPointMenu::kItemOnePoint) == int(kCmdVanishOnePoint) &&
              int(PKVanishPointMenu::kItemTwoPoint) == int(kCmdVanishTwoPoint) &&
              int(PKVanishPointMenu::kItemThreePoint) == int(kCmdVanishThreePoint));

namespace {

// Undo names.
constexpr uint32_t kNameMadeFinite = 17145, kNameMadeInfinite = 17146, kNameOnePoint = 17147, kNameAddLine = 17150;

bool IsRulerKind(const PKLayer* layer) {
  return LayerTypeHas(layer->GetTypeCode(), kColRulerObjects);
}

}  // namespace

int PKVanishPointMenu::FindHit(const KxTArray<PKLayer*>& layers, const KxPointD& at, double tolerance,
                               PKVanishPointHit& out) {
  for (PKLayer* layer : layers) {
    if (!layer || !IsRulerKind(layer) || !layer->IsVisible() || layer->IsLocked()) continue;
    auto* rulers = dynamic_cast<PKRulerLayer*>(layer);
    if (!rulers) continue;
    for (int o = 0; o < rulers->GetObjectCount(); ++o) {
      auto* ruler = dynamic_cast<PKRulerVanishV3*>(rulers->GetObjectAt(o));
      if (!ruler) continue;
      int best = -1;
      // Starting at the tolerance makes one comparison do both jobs: a point must be closer than
      // the tolerance and closer than the best so far. Of two equally near points the first keeps
      // the hit.
      double nearest = tolerance;
      for (int i = 0; i < ruler->GetVanishPointCount(); ++i) {
        const KxPointD p = ruler->GetEntry(i).position;
        const double d = std::hypot(p.x - at.x, p.y - at.y);
        if (d < nearest) nearest = d, best = i;
      }
      // Lines count only when no point of this ruler was hit, so a point wins over a line crossing
      // it. A line hit here still wins over a point of a later ruler, because the search returns
      // at the first ruler with a hit.
      if (best < 0) {
        KxTArray<KxPointD> a, b;
        ruler->GetDrawLines(a, b);
        for (int i = 0; i < ruler->GetVanishPointCount() && best < 0; ++i)
          for (int k = 0; k < ruler->GetEntry(i).lines.GetCount() && best < 0; ++k) {
            KxPointD from, to, foot;
            if (!ruler->FindDrawLine(i, k, from, to)) continue;
            double t = 0;
            const double d = NearestPointOnSegment(at.x, at.y, from.x, from.y, to.x, to.y, foot, &t);
            // A foot at t 0 or 1 is an end of the segment, which means the click may lie beyond
            // the line, so both ends are left out.
            if (t > 0 && t < 1 && d < tolerance) best = i;
          }
      }
      if (best >= 0) {
        out.layer = rulers;
        out.ruler = ruler;
        out.point = best;
        return 1;
      }
    }
  }
  return 0;
}

void PKVanishPointMenu::PrepareItems(HMENU popup, const PKRulerVanishV3& ruler, int point) {
  const PKRulerVanishV3::_VANISHPOINTINFO2& p = ruler.GetEntry(point);
  const UINT withLines = p.lines.GetCount() >= 1 ? MF_ENABLED : MF_GRAYED;
  // EnableMenuItem changes nothing for an id the popup does not hold, so the same calls serve both
  // menus.
  for (int id : {kItemToggleInfinity, kItemAddLine, kItemAssistLines})
    ::EnableMenuItem(popup, id, MF_BYCOMMAND | withLines);
  ::CheckMenuItem(popup, kItemSnapOff, MF_BYCOMMAND | (p.snap ? MF_UNCHECKED : MF_CHECKED));
  const int kind = ruler.CountPointsWithLines();
  const int kinds[3] = {kItemOnePoint, kItemTwoPoint, kItemThreePoint};
  // The perspective the ruler already has is greyed: with two points that have lines, kind is 2
  // and the two-point item (k = 1) is disabled.
  for (int k = 0; k < 3; ++k) ::EnableMenuItem(popup, kinds[k], MF_BYCOMMAND | (kind == k + 1 ? MF_GRAYED : MF_ENABLED));
}

int PKVanishPointMenu::RunItem(PKPageEditView* view, const PKVanishPointHit& hit, int item) {
  // The index is checked against the ruler's present count, since the later calls use it without a
  // check of their own.
  if (!view || !hit.layer || !hit.ruler || hit.point < 0 || hit.point >= hit.ruler->GetVanishPointCount()) return 0;
  PKPageDocument* page = view->GetDocument();
  if (!page) return 0;
  PKRulerVanishV3& ruler = *hit.ruler;
  const int point = hit.point;
  auto refresh = [&] { pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Relayout); };

  if (item == kItemSnapOff) {
    // Snapping is switched on a copy of the point that is then written back. This path returns
    // before the undo item is made, so the layer is marked modified but the page gets no undo
    // step.
    PKRulerVanishV3::_VANISHPOINTINFO2 p;
    ruler.GetVanishPoint(p, point);
    p.snap = p.snap ? 0 : 1;
    ruler.SetVanishPoint(p, point);
    hit.layer->PushModify();
    refresh();
    return 1;
  }
  if (item == kItemAssistLines) {
    // The answer is 0 whatever the dialog did, so the caller cannot tell from it whether the lines
    // changed.
    pkGetToolAppHost()->OpenAssistLineDialog(hit.layer, &ruler, point);
    refresh();
    return 0;
  }

  uint32_t name = 0;
  switch (item) {
    case kItemToggleInfinity: name = ruler.GetEntry(point).infinite ? kNameMadeFinite : kNameMadeInfinite; break;
    case kItemAddLine: name = kNameAddLine; break;
    // The three names follow each other in item order: the two-point item, 35014, gives 17147 + 1
    // = 17148.
    case kItemOnePoint: case kItemTwoPoint: case kItemThreePoint: name = kNameOnePoint + (item - kItemOnePoint); break;
    default: return 0;
  }
  auto undo = std::make_unique<PKDoItemRuler>();
  KxString text;
  LoadToolString(text, name);
  undo->SetName(text.GetStr());
  // The state before must be saved ahead of the switch below, which edits the ruler in place.
  undo->SaveBefore(hit.layer, nullptr);
  int changed = 0;
  switch (item) {
    case kItemToggleInfinity:
      ruler.ToggleInfinity(point);
      changed = 1;
      break;
    case kItemAddLine:
      changed = ruler.AddThroughLine(point);
      break;
    default: {
      PKRulerVanishV3::Canvas canvas;
      // Without a canvas for the view, changed stays 0 and the undo item is dropped unused.
      if (PKRulerVanishV3::Canvas::OfView(view, canvas))
        changed = ruler.SetPerspectiveKind(&canvas, item - kItemOnePoint + 1);
      break;
    }
  }
  if (changed) {
    // The ruler's bounds come first, then those of the layer that holds it, and both before
    // SaveAfter takes the new state.
    ruler.UpdateBounds();
    hit.layer->UpdateBounds();
    hit.layer->PushModify();
    // The page takes over the item only when SaveAfter succeeds; otherwise the unique_ptr deletes
    // it on return.
    if (undo->SaveAfter(hit.layer, nullptr)) page->AddUndoItem(undo.release(), view);
  }
  refresh();
  return changed;
}

int PKVanishPointMenu::Show(PKPageEditView* view, const KxPoint& client, const KxTArray<PKLayer*>* targets) {
  PKPageDocument* page = view ? view->GetDocument() : nullptr;
  PKLayerArray* array = view ? view->GetLayerArray() : nullptr;
  if (!page || !array) return 0;
  const double resolution = page->GetPageInfo()->GetBaseResolution();
  // Both values are divisors below; the negated tests also turn away NaN.
  if (!(resolution > 0) || !(view->GetZoomScale() > 0)) return 0;
  KxTArray<PKLayer*> layers;
  if (targets)
    layers = *targets;
  else
    array->CollectRulerLayersOf(layers, view->GetCurrentLayer());
  const KxPointD pagePoint = view->WindowToPageD2(client.x, client.y);
  const KxPoint origin = view->GetFrameOrigin(9600.0, 0);
  const double toRuler = 9600.0 / resolution;
  const KxPointD at(pagePoint.x * toRuler + origin.x, pagePoint.y * toRuler + origin.y);
  // The tolerance shrinks as the zoom grows: at resolution 600 toRuler is 16, so it is 320 ruler
  // units at zoom 1 and 160 at zoom 2.
  const double tolerance = 2 * 10 / view->GetZoomScale() * toRuler;
  PKVanishPointHit hit;
  if (!FindHit(layers, at, tolerance, hit)) return 0;

  const int menuId = hit.ruler->GetEntry(hit.point).infinite ? kMenuInfinite : kMenuFinite;
  HMENU menu = ::LoadMenuA(GetToolsModule(), MAKEINTRESOURCEA(menuId));
  if (!menu) return 0;
  HMENU popup = ::GetSubMenu(menu, 0);
  int chosen = 0;
  if (popup) {
    PrepareItems(popup, *hit.ruler, hit.point);
    POINT screen{client.x, client.y};
    ::ClientToScreen(view->GetHandle(), &screen);
    // TPM_RETURNCMD makes the call return the chosen id instead of sending a command message; 0
    // means the menu was dismissed.
    chosen = ::TrackPopupMenu(popup, TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x, screen.y, 0, view->GetHandle(),
                              nullptr);
  }
  ::DestroyMenu(menu);
  if (chosen > 0) {
    try {
      RunItem(view, hit, chosen);
    } catch (...) {
      // A failed item is reported here and does not leave Show, which still answers that a menu
      // was shown.
      pkAlertCaughtException(view->GetHandle());
    }
  }
  return popup ? 1 : 0;
}

}  // namespace PKTOOL
