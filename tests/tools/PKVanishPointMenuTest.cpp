// The context menu of a vanishing point: which point a right click finds,
// which items the menu offers, and each item's change of the ruler as one
// undo step of the page (none for switching snapping).
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "KxString.h"
#include "PKBitmap.h"
#include "PKDoItem.h"
#include "PKEditContext.h"
#include "PKRuler.h"
#include "PKRulerLayer.h"
#include "PKRulerVanishV3.h"
#include "PKSelectObjectParam.h"
#include "PKSelectObjectTool.h"
#include "PKToolAppHost.h"
#include "PKToolResources.h"
#include "PKUndoManager.h"
#include "PKVanishPointMenu.h"
#include "ToolTestSupport.h"
#include "win32/codepage.h"

namespace tooltest {
namespace {

using Info = PKRulerVanishV3::_VANISHPOINTINFO2;

// The application's side of the assist-line item: which point it was asked to open.
struct AssistLineHost : PKToolAppHost {
  int OpenAssistLineDialog(PKLayer* l, PKRulerVanishV3* r, int p) override {
    layer = l, ruler = r, point = p;
    return 1;
  }
  PKLayer* layer = nullptr;
  PKRulerVanishV3* ruler = nullptr;
  int point = -1;
};

class VanishMenuTest : public ToolViewTest {
protected:
  // A 600 dpi page whose ruler layer holds a three-point ruler: point 0 at
  // ruler (16000, 4800) with two lines, points 1 and 2 far below, each with two.
  pwtest::TestPageWindow& OpenWithRuler() {
    PKPageDocument* doc = new PKPageDocument;
    *doc->GetPageInfo() = PKPageInfo(600.0, 1200, 1600);
    PKLayer* paper = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
    doc->GetLayers().InsertLayer(paper, 1, 0);
    layer = static_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, doc->GetPageInfo()));
    layer->Initialize("rulers");
    vanish = new PKRulerVanishV3;
    const KxPointD at[3] = {{16000, 4800}, {0, 96000}, {19200, 96000}};
    for (int i = 0; i < 3; ++i) {
      Info p;
      p.position = at[i];
      for (double dx : {-4000.0, 4000.0}) {
        PKRulerSpecialObject::_THROUGHPOINTINFO2 l;
        l.through = KxPointD(at[i].x + dx, at[i].y + (i == 0 ? 9600 : -9600));
        p.lines.Add(l);
      }
      vanish->SetVanishPoint(p, i);
    }
    layer->AddObject(vanish);
    doc->GetLayers().InsertLayer(layer, 1, -1);
    doc->GetLayers().SetCurrentLayer(1, 0, 0);
    return Open(doc);
  }
  KxTArray<PKLayer*> Layers() {
    KxTArray<PKLayer*> out;
    out.Add(layer);
    return out;
  }
  PKVanishPointHit Hit(int point) {
    PKVanishPointHit hit;
    hit.layer = layer;
    hit.ruler = vanish;
    hit.point = point;
    return hit;
  }
  std::string LastUndoName(PKPageDocument* doc) {
    PKUndoManager* undo = doc->GetUndoManager();
    if (!undo || undo->GetUndoCount() == 0) return "";
    return pkAnsiToUtf8(undo->GetUndoItem(0)->GetName().GetStr());  // the latest first
  }

  PKRulerLayer* layer = nullptr;  // owned by the page
  PKRulerVanishV3* vanish = nullptr;
};

TEST_F(VanishMenuTest, ARightClickFindsThePointOrAGuideLineDrawnThroughIt) {
  OpenWithRuler();
  PKVanishPointHit hit;
  // Near point 0 (within 100 ruler units), and nowhere near anything.
  EXPECT_EQ(PKVanishPointMenu::FindHit(Layers(), KxPointD(16060, 4850), 100, hit), 1);
  EXPECT_EQ(hit.ruler, vanish);
  EXPECT_EQ(hit.point, 0);
  EXPECT_EQ(PKVanishPointMenu::FindHit(Layers(), KxPointD(8000, 50000), 100, hit), 0);
  // On point 1's first guide line, as last drawn: half way along it.
  struct PlainView : PKPageViewBase {
    KxRect GetViewRect(int) const override { return KxRect(0, 0, 1200, 1600); }
  } plain;
  PKBitmap bitmap;
  bitmap.Create(1200, 1600, 32);
  vanish->Draw(&plain, layer->GetRuler(), &bitmap, 0, 255, 0xFF, 0xFF00, 0xFF0000, 0xFF00FF);
  KxPointD a, b;
  ASSERT_EQ(vanish->FindDrawLine(1, 0, a, b), 1);
  hit = PKVanishPointHit();
  ASSERT_EQ(PKVanishPointMenu::FindHit(Layers(), KxPointD((a.x + b.x) / 2 + 30, (a.y + b.y) / 2), 100, hit), 1);
  EXPECT_EQ(hit.point, 1);
  // Hidden or locked layers are passed over.
  for (int hidden : {1, 0}) {
    layer->SetVisible(!hidden);
    layer->SetLocked(!hidden);
    EXPECT_EQ(PKVanishPointMenu::FindHit(Layers(), KxPointD(16000, 4800), 100, hit), 0) << hidden;
  }
}

TEST_F(VanishMenuTest, TheMenuOffersWhatThePointAndTheRulerAllow) {
  OpenWithRuler();
  auto state = [](HMENU m, int id) { return ::GetMenuState(m, id, MF_BYCOMMAND); };
  struct Case {
    const char* what;
    int lines, snap;
    bool lineItems, snapChecked;
    int kindGrayed;
  } cases[] = {
      {"three points with lines", 2, 1, true, false, PKVanishPointMenu::kItemThreePoint},
      {"point 0 without lines, snapping off", 0, 0, false, true, PKVanishPointMenu::kItemTwoPoint},
  };
  for (const Case& c : cases) {
    Info p = vanish->GetEntry(0);
    if (!c.lines) p.lines.RemoveAll();
    p.snap = c.snap;
    vanish->SetVanishPoint(p, 0);
    HMENU menu = ::LoadMenuA(GetToolsModule(), MAKEINTRESOURCEA(PKVanishPointMenu::kMenuFinite));
    ASSERT_NE(menu, nullptr);
    HMENU popup = ::GetSubMenu(menu, 0);
    PKVanishPointMenu::PrepareItems(popup, *vanish, 0);
    for (int id : {PKVanishPointMenu::kItemToggleInfinity, PKVanishPointMenu::kItemAddLine,
                   PKVanishPointMenu::kItemAssistLines})
      EXPECT_EQ((state(popup, id) & MF_GRAYED) == 0, c.lineItems) << c.what << " " << id;
    EXPECT_EQ((state(popup, PKVanishPointMenu::kItemSnapOff) & MF_CHECKED) != 0, c.snapChecked) << c.what;
    for (int id : {PKVanishPointMenu::kItemOnePoint, PKVanishPointMenu::kItemTwoPoint,
                   PKVanishPointMenu::kItemThreePoint})
      EXPECT_EQ((state(popup, id) & MF_GRAYED) != 0, id == c.kindGrayed) << c.what << " " << id;
    ::DestroyMenu(menu);
  }
}

TEST_F(VanishMenuTest, EachChangeIsOneUndoStepAndSnappingIsNone) {
  pwtest::TestPageWindow& w = OpenWithRuler();
  PKPageDocument* doc = w.view.GetDocument();
  PKUndoManager* undo = doc->GetUndoManager();
  ASSERT_NE(undo, nullptr);
  const int before = undo->GetUndoCount();

  // Snapping: flipped, the layer marked changed, no undo step.
  EXPECT_EQ(PKVanishPointMenu::RunItem(&w.view, Hit(2), PKVanishPointMenu::kItemSnapOff), 1);
  EXPECT_EQ(vanish->GetEntry(2).snap, 0);
  EXPECT_EQ(undo->GetUndoCount(), before);

  struct Case {
    int point, item;
    const char* name;
    std::function<bool()> done;
  } cases[] = {
      {0, PKVanishPointMenu::kItemToggleInfinity, "消失点更改为无限远", [&] { return vanish->GetEntry(0).infinite == 1; }},
      {0, PKVanishPointMenu::kItemToggleInfinity, "无限远更改为消失点", [&] { return vanish->GetEntry(0).infinite == 0; }},
      {1, PKVanishPointMenu::kItemAddLine, "添加透视线尺的参考线", [&] { return vanish->GetEntry(1).lines.GetCount() == 3; }},
      {1, PKVanishPointMenu::kItemTwoPoint, "更改为2点透视",
       [&] { return vanish->GetEntry(0).infinite == 1 && vanish->GetEntry(0).lines.GetCount() == 0; }},
  };
  int steps = before;
  for (const Case& c : cases) {
    EXPECT_EQ(PKVanishPointMenu::RunItem(&w.view, Hit(c.point), c.item), 1) << c.name;
    EXPECT_TRUE(c.done()) << c.name;
    ASSERT_EQ(undo->GetUndoCount(), ++steps) << c.name;
    EXPECT_EQ(LastUndoName(doc), c.name);
  }
  // Already two-point: nothing changes and no step is kept.
  EXPECT_EQ(PKVanishPointMenu::RunItem(&w.view, Hit(1), PKVanishPointMenu::kItemTwoPoint), 0);
  EXPECT_EQ(undo->GetUndoCount(), steps);

  // Undoing the last step brings point 0 back as it was before the change of
  // kind: real, with the third line its trip to infinity gave it.
  PKEditContext context;
  doc->BeginLayerEdit(context);
  ASSERT_EQ(undo->GetUndoItem(0)->Undo(&context), 1);
  auto* back = dynamic_cast<PKRulerVanishV3*>(layer->GetObjectAt(0));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetEntry(0).infinite, 0u);
  EXPECT_EQ(back->GetEntry(0).lines.GetCount(), 3);
}

TEST_F(VanishMenuTest, TheAssistLineItemOpensTheApplicationsDialogOnThePoint) {
  pwtest::TestPageWindow& w = OpenWithRuler();
  AssistLineHost app;
  PKServicesScope wiring(pkServicesChanged([&](PKServices& s) { s.toolApp = &app; }));
  const int before = w.view.GetDocument()->GetUndoManager()->GetUndoCount();
  PKVanishPointMenu::RunItem(&w.view, Hit(1), PKVanishPointMenu::kItemAssistLines);
  EXPECT_EQ(app.layer, layer);
  EXPECT_EQ(app.ruler, vanish);
  EXPECT_EQ(app.point, 1);
  EXPECT_EQ(w.view.GetDocument()->GetUndoManager()->GetUndoCount(), before);
}

// The object selection tool in the page window: a right click on a
// vanishing point opens its menu (the window then shows none of its own), a
// click elsewhere leaves the window its menu; with the ruler selected and
// the view snapping to it, the arrow keys switch snapping of its points.
class SelectToolVanishTest : public VanishMenuTest {
protected:
  pwtest::TestPageWindow& OpenWithTool() {
    pwtest::TestPageWindow& w = OpenWithRuler();
    w.view.SetZoom(1.0, nullptr, 1);
    tool.SetParam(&param);
    tool.kind = 31;
    host.tool = &tool;
    toolHost.selected = &tool;
    return w;
  }
  static void QueueKeys(std::initializer_list<BYTE> keys) {
    for (BYTE k : keys) {
      keybd_event(k, 0, 0, 0);
      keybd_event(k, 0, KEYEVENTF_KEYUP, 0);
    }
  }
  int RightClick(pwtest::TestPageWindow& w, KxPoint page) {
    const KxPoint p = w.view.PageToWindowPoint(page.x, page.y);
    w.view.OnRButtonDown(p.x, p.y, 0);
    return w.view.OnRButtonUp(p.x, p.y);
  }
  int Snaps(int point) { return vanish->GetEntry(point).snap; }

  PKSelectObjectTool tool;
  PKSelectObjectParam param;
};

TEST_F(SelectToolVanishTest, ARightClickOnAVanishingPointOpensItsMenu) {
  pwtest::TestPageWindow& w = OpenWithTool();
  ::SetFocus(w.GetHandle());
  // Point 0 is at ruler (16000, 4800): page pixel (1000, 300) at 600 dpi.
  // Down, Down, Enter choose the second item, switching its snapping off.
  ASSERT_EQ(Snaps(0), 1);
  QueueKeys({VK_DOWN, VK_DOWN, VK_RETURN});
  EXPECT_EQ(RightClick(w, KxPoint(1002, 301)), 0);
  EXPECT_EQ(Snaps(0), 0);
  // Escape closes the menu and changes nothing.
  QueueKeys({VK_ESCAPE});
  EXPECT_EQ(RightClick(w, KxPoint(1000, 300)), 0);
  EXPECT_EQ(Snaps(0), 0);
  // Away from every point and line: no menu of the tool's.
  EXPECT_EQ(RightClick(w, KxPoint(300, 1500)), 1);
  EXPECT_EQ(Snaps(0), 0);
  // A hidden ruler layer is not the tool's target.
  layer->SetVisible(0);
  EXPECT_EQ(RightClick(w, KxPoint(1000, 300)), 1);
}

TEST_F(SelectToolVanishTest, ArrowKeysSwitchSnappingOfTheSelectedRulersPoints) {
  pwtest::TestPageWindow& w = OpenWithTool();
  auto press = [&](int vk) {
    w.view.OnKeyDown(vk, 10, 10, 1);
    w.view.OnKeyDown(vk, 10, 10, 0);
  };
  // Without the ruler selected and active, nothing changes.
  press(VK_UP);
  EXPECT_EQ(Snaps(0), 1);
  for (int i = 0; i < vanish->GetVanishPointCount(); ++i) {
    Info p;
    vanish->GetVanishPoint(p, i);
    p.selected = 1;
    for (int k = 0; k < p.lines.GetCount(); ++k) p.lines[k].throughSelected = 1;
    vanish->SetVanishPoint(p, i);
  }
  ASSERT_EQ(vanish->IsSelected(), 1);
  w.view.vanishRulerActive = 1;
  ASSERT_EQ(w.view.GetVanishRuler(), 1);
  struct Case {
    int key;
    int snaps[3];
  } cases[] = {{VK_UP, {0, 1, 1}}, {VK_RIGHT, {0, 0, 1}}, {VK_LEFT, {0, 0, 0}}, {VK_UP, {1, 0, 0}},
               {VK_DOWN, {1, 0, 0}}};  // Down: the points after the third, none here
  for (const Case& c : cases) {
    press(c.key);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Snaps(i), c.snaps[i]) << c.key << " point " << i;
  }
}

}  // namespace
}  // namespace tooltest
