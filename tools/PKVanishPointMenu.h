// The context menu of a vanishing point of a vanishing-point ruler, which the
// object selection tool opens on a right click: make the point infinite or
// finite, switch its snapping off or on, add a guide line, set its degree
// lines (the assist-line dialog), and change the ruler to one-, two- or
// three-point perspective. Each change of the ruler is one undo step of the
// page (a ruler undo item of its layer); switching snapping is not.
// User-interface thread only.
#pragma once

#include "KxPoint.h"
#include "KxPointD.h"
#include "KxTArray.h"
#include "win32/base.h"

namespace PKTOOL {

class PKLayer;
class PKPageEditView;
class PKRulerLayer;
class PKRulerVanishV3;

struct PKVanishPointHit {
  PKRulerLayer* layer = nullptr;  // not owned
  PKRulerVanishV3* ruler = nullptr;
  int point = -1;
};

class PKVanishPointMenu {
public:
  // Menu resources: the menu of a finite point and that of a point at infinity.
  enum : int { kMenuFinite = 706, kMenuInfinite = 707 };
  // Item ids (the first also in the menu of a point at infinity).
  enum : int {
    kItemToggleInfinity = 707,
    kItemSnapOff = 709,
    kItemAssistLines = 713,
    kItemAddLine = 714,
    kItemOnePoint = 35013,
    kItemTwoPoint = 35014,
    kItemThreePoint = 35015,
  };

  // The vanishing point at a point (ruler units) among the visible, unlocked
  // ruler layers: first the points themselves (the nearest one closer than
  // tolerance), then the guide lines last drawn through them (a line closer
  // than tolerance whose foot lies strictly between its ends). Ruler after
  // ruler, layer after layer; the first ruler with a hit wins.
  static int FindHit(const KxTArray<PKLayer*>& layers, const KxPointD& at, double tolerance, PKVanishPointHit& out);
  // Enables and checks the items of the popup for the point.
  static void PrepareItems(HMENU popup, const PKRulerVanishV3& ruler, int point);
  // Runs one item on the point of the page shown in view; 1 when the ruler changed.
  static int RunItem(PKPageEditView* view, const PKVanishPointHit& hit, int item);
  // The whole right click at a client point of view: the hit, the menu and
  // the chosen item. 1 when a menu was shown. The points are searched in the
  // given ruler layers, or with none given in those of the current layer.
  static int Show(PKPageEditView* view, const KxPoint& client, const KxTArray<PKLayer*>* layers = nullptr);
};

}  // namespace PKTOOL
