// The free transform in the started program: while a page's selected content
// is transformed, the tool manager hands the pointer and keys to the free
// transform tool, whose frame is the selection's pending transform; Enter
// keeps the moved content as one undo entry and Escape takes it back.
#include <memory>
#include <string>
#include <vector>

#include "InkPageApp.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKActionPalette.h"
#include "PKActionSet.h"
#include "PKBitmap.h"
#include "PKAppPreferences.h"
#include "PKCommandBase.h"
#include "PKCommandContext.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsData2DRX.h"
#include "PKCommandSettingsDataImport.h"
#include "PKCommandSettingsDataTransform.h"
#include "PKImageImportHost.h"
#include "PKPageServices.h"
#include "PKPixelFilter.h"
#include "PKGroupLayer.h"
#include "PKImageTransformer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageEditView.h"
#include "PKPageWindow.h"
#include "PKSelectArea.h"
#include "PKServices.h"
#include "PKToolEvent.h"
#include "PKToolManager.h"
#include "PKToolService.h"
#include "PKToolTransform.h"
#include "PKTransformFrame.h"
#include "PKTransformHost.h"
#include "PKTransform.h"
#include "PKUndoManager.h"
#include "PkModalDriver.h"
#include "SavedDocuments.h"

namespace {

using PKTOOL::PKDocWindow;
using PKTOOL::PKPageWindow;
using PKTOOL::PKTool;
using PKTOOL::PKToolManager;
using PKTOOL::PKWindow;

class FreeTransform : public apptest::InkPageApp {
protected:
  void SetUp() override {
    apptest::StartedApp::SetUp();
    OpenInkPage("moved");
    if (HasFatalFailure()) return;
    area = doc->GetSelectArea();
    ASSERT_NE(area, nullptr);
    app->GetPreferences().PageHorzLayerMove = 1.0;  // 23.6 pixels at 600 dpi
  }
  // The selection is the ink's rectangle; its transform begins.
  void Begin() {
    area->GetImage()->RectFill(KxRect(100, 100, 140, 120), 0, 0xFF000000u);
    area->UpdateBounds(nullptr);
    ASSERT_EQ(area->BeginTransform(1, 0, 0, nullptr), 1);
  }
  int Key(PKTool* tool, int vk) {
    PKTOOL::PKToolKeyEvent event{};
    event.virtualKey = vk;
    event.down = 1;
    return tool->OnKeyDown(&event);
  }
  KxRect Selection() const {
    KxRect bounds;
    area->GetAreaRect(0, &bounds);
    return bounds;
  }

  PKTOOL::PKSelectArea* area = nullptr;
};

TEST_F(FreeTransform, TheToolTakesThePageWhileItsSelectionIsTransformed) {
  // The manager starts with its free transform tool.
  auto* tool = dynamic_cast<PKTOOL::PKToolTransform*>(manager->FindTool(PKTOOL::PKToolTransform::kKind));
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(manager->GetActiveTool(), hand);
  EXPECT_EQ(tool->GetHost()->GetPendingTransform(doc), nullptr);
  const uint8_t inside = InkAt(105, 110), outside = InkAt(150, 110);
  ASSERT_NE(inside, outside);

  Begin();
  EXPECT_EQ(manager->GetActiveTool(), tool);
  PKTOOL::PKTransformFrame* frame = tool->GetHost()->GetPendingTransform(doc);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetCorner(0), KxPoint(100, 100));
  EXPECT_EQ(frame->GetCorner(2), KxPoint(140, 120));
  EXPECT_EQ(frame->HasSteps(), 0);

  // An arrow key moves the frame by the keyboard step; Enter keeps the move.
  EXPECT_EQ(Key(tool, VK_RIGHT), 1);
  frame = tool->GetHost()->GetPendingTransform(doc);
  ASSERT_NE(frame, nullptr);
  const int moved = frame->GetCorner(0).x - 100;
  EXPECT_GE(moved, 22);
  EXPECT_LE(moved, 24);
  EXPECT_EQ(frame->GetCorner(0).y, 100);
  // At preview quality (the preference's factory value) a floating picture
  // of the page, at a quarter of its resolution, follows the frame; the ink
  // itself is drawn through the frame when the transform is kept.
  ASSERT_EQ(area->GetTransformQuality(), 1);
  ASSERT_EQ(tool->UpdatePreview(0, 1, 1, 1, 1, 1), 1);
  ASSERT_NE(area->GetTransform()->workLayer, nullptr);
  {
    KxVOffscreen* picture = area->GetTransform()->workLayer->GetImage();
    KxVOffscreenAutoLock lock(picture, 0);
    picture->MoveCursor(150 / 4, 110 / 4);
    EXPECT_EQ(picture->Get32BitColor() >> 24, 255u);
  }
  EXPECT_EQ(InkAt(150, 110), outside);
  Key(tool, VK_RETURN);
  EXPECT_EQ(area->transformState, 0);
  EXPECT_EQ(tool->GetHost()->GetPendingTransform(doc), nullptr);
  EXPECT_EQ(manager->GetActiveTool(), hand);
  EXPECT_EQ(Selection().left, 100 + moved);
  EXPECT_EQ(Selection().top, 100);
  // The ink went with the frame.
  EXPECT_EQ(InkAt(105, 110), outside);
  EXPECT_EQ(InkAt(150, 110), inside);

  // One undo entry puts the selection and the ink back; redo moves both again.
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(Selection().left, 100);
  EXPECT_EQ(InkAt(105, 110), inside);
  EXPECT_EQ(InkAt(150, 110), outside);
  ASSERT_EQ(doc->Redo(), 1);
  EXPECT_EQ(Selection().left, 100 + moved);
  EXPECT_EQ(InkAt(105, 110), outside);
  EXPECT_EQ(InkAt(150, 110), inside);
}

TEST_F(FreeTransform, EscapeTakesTheRenderedContentBack) {
  auto* tool = dynamic_cast<PKTOOL::PKToolTransform*>(manager->FindTool(PKTOOL::PKToolTransform::kKind));
  ASSERT_NE(tool, nullptr);
  const uint8_t inside = InkAt(120, 110), outside = InkAt(150, 110);
  ASSERT_NE(inside, outside);
  // Without the preview preference the layers themselves are drawn through
  // the frame while it moves.
  app->GetPreferences().PageUseTransformPreview = 0;
  Begin();
  Key(tool, VK_RIGHT);
  // The content is drawn through the moved frame, as at the end of a drag.
  ASSERT_EQ(tool->UpdatePreview(0, 1, 1, 1, 1, 1), 1);
  ASSERT_EQ(InkAt(150, 110), inside);
  const int steps = doc->GetUndoManager()->GetUndoCount();
  Key(tool, VK_ESCAPE);
  EXPECT_EQ(area->transformState, 0);
  EXPECT_EQ(InkAt(120, 110), inside);
  EXPECT_EQ(InkAt(150, 110), outside);
  EXPECT_EQ(Selection(), KxRect(100, 100, 140, 120));
  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), steps);
}

// An image placed on the page floats under the free transform: Return keeps
// it as a new layer (even with the frame untouched), Escape takes it away;
// either way the page's placement job ends.
TEST_F(FreeTransform, ReturnCommitsAnImagePlacementAndEscapeTakesItAway) {
  auto* tool = dynamic_cast<PKTOOL::PKToolTransform*>(manager->FindTool(PKTOOL::PKToolTransform::kKind));
  ASSERT_NE(tool, nullptr);
  for (int commit : {1, 0}) {
    SCOPED_TRACE(commit);
    const int before = doc->GetLayers().GetCount();
    KxVOffscreen* source = KxVOffscreen::CreateOffscreen(8);
    source->Create(kxGetVirtualMemory(), 100, 80, 600.0);
    source->RectFill(KxRect(10, 10, 30, 30), 0, 0xFF000000u);
    doc->SetTransformer(std::make_unique<PKTOOL::PKImageTransformer>());
    PKTOOL::_IMPORTSETTINGS words{PKTOOL::kUiKindRasterV3, 600, 8, 0, 100, 127, 1};
    ASSERT_EQ(doc->GetTransformer()->BeginImport(&words, doc, source, "placed", nullptr, 0, 1, 0), 1);
    EXPECT_EQ(doc->GetLayers().GetCount(), before + 1);  // the floating preview
    ASSERT_EQ(manager->GetActiveTool(), tool);
    Key(tool, commit ? VK_RETURN : VK_ESCAPE);
    EXPECT_EQ(doc->GetTransformer(), nullptr);
    EXPECT_EQ(area->transformState, 0);
    EXPECT_EQ(manager->GetActiveTool(), hand);
    ASSERT_EQ(doc->GetLayers().GetCount(), before + 2 * commit);  // the new layer and its ruler layer
    if (commit) {
      PKTOOL::PKLayer* placed = doc->GetActiveLayerArray()->GetCurrentLayer();
      ASSERT_NE(placed, nullptr);
      EXPECT_STREQ(placed->GetName().GetStr(), "placed");
      const KxRect ink = placed->GetContentRect();
      EXPECT_NEAR(ink.Width(), 20, 1);
      EXPECT_NEAR(ink.Height(), 20, 1);
    }
  }
}

// A placed image floats inside the free transform's frame: the view draws the
// frame with its handles over the page (drawn again, the box goes), and a drag
// on a corner handle scales the picture, which Return keeps at that size.
TEST_F(FreeTransform, APlacedImageShowsItsFrameAndACornerDragScalesIt) {
  auto* tool = dynamic_cast<PKTOOL::PKToolTransform*>(manager->FindTool(PKTOOL::PKToolTransform::kKind));
  ASSERT_NE(tool, nullptr);
  PKTOOL::PKPageEditView& view = window->view;
  HWND h = view.GetHandle();
  ASSERT_TRUE(h);
  KxVOffscreen* source = KxVOffscreen::CreateOffscreen(8);
  source->Create(kxGetVirtualMemory(), 100, 80, 600.0);
  source->RectFill(KxRect(10, 10, 30, 30), 0, 0xFF000000u);
  doc->SetTransformer(std::make_unique<PKTOOL::PKImageTransformer>());
  PKTOOL::_IMPORTSETTINGS words{PKTOOL::kUiKindRasterV3, 600, 8, 0, 100, 127, 1};
  ASSERT_EQ(doc->GetTransformer()->BeginImport(&words, doc, source, "placed", nullptr, 0, 1, 0), 1);
  ASSERT_EQ(manager->GetActiveTool(), tool);
  PKTOOL::PKTransformFrame* frame = tool->GetHost()->GetPendingTransform(doc);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(view.ShowsTransformBox(), 1);
  EXPECT_EQ(view.transformMode, PKTOOL::PKToolTransform::kModeScale) << "the handles scale";
  for (int i = 0; i < 4; ++i) EXPECT_EQ(area->transform.corners[i], frame->GetCorner(i)) << i;

  // The repainted view shows the frame: a point on its top edge between the
  // handles is the page's pixel inverted, as a repaint without the transform
  // shown draws it.
  auto settle = [] { PumpUntilIdle(); };
  view.Update(1, 1);
  settle();
  const KxPoint a = view.PageToWindowPoint(frame->GetCorner(0).x, frame->GetCorner(0).y);
  const KxPoint b = view.PageToWindowPoint(frame->GetCorner(3).x, frame->GetCorner(3).y);
  const POINT edge{(a.x + b.x) / 2 - 10, a.y};
  ASSERT_GT(b.x - a.x, 30) << "the frame is wide enough to probe between its handles";
  auto pixel = [&] {
    HDC dc = GetDC(h);
    const COLORREF c = GetPixel(dc, edge.x, edge.y) & 0xFFFFFF;
    ReleaseDC(h, dc);
    return c;
  };
  const COLORREF shown = pixel();
  view.selectionTransform = 0;
  view.Update(1, 1);
  settle();
  const COLORREF page = pixel();
  view.selectionTransform = 1;
  view.Update(1, 1);
  settle();
  EXPECT_EQ(shown, page ^ 0xFFFFFFu) << "the frame is not on the screen";
  EXPECT_EQ(pixel(), shown);

  // The bottom-right handle dragged 100 x 80 page pixels outward doubles the frame.
  const KxPoint corner0 = frame->GetCorner(0), from = frame->GetCorner(2), to(from.x + 100, from.y + 80);
  auto event = [&](KxPoint page) {
    PKTOOL::PKToolEvent e{};
    const KxPoint w = view.PageToWindowPoint(page.x, page.y);
    e.windowX = w.x, e.windowY = w.y;
    const KxPoint back = view.WindowToPagePoint(w.x, w.y);
    e.pageX = back.x, e.pageY = back.y;
    return e;
  };
  PKTOOL::PKToolEvent down = event(from), drag = event(to);
  tool->OnButtonDown(&down);
  EXPECT_EQ(tool->GetHandle(), 5) << "corner 2's handle";
  tool->OnDrag(&drag);
  tool->OnButtonUp(&drag);
  frame = tool->GetHost()->GetPendingTransform(doc);
  ASSERT_NE(frame, nullptr);
  EXPECT_NEAR(frame->GetCorner(2).x, to.x, 4);
  EXPECT_NEAR(frame->GetCorner(2).y, to.y, 4);
  EXPECT_EQ(frame->GetCorner(0), corner0) << "the opposite corner stays";
  EXPECT_EQ(area->transform.corners[2], frame->GetCorner(2)) << "the view's box follows the frame";
  Key(tool, VK_RETURN);
  EXPECT_EQ(doc->GetTransformer(), nullptr);
  EXPECT_EQ(view.transformMode, 0);
  EXPECT_EQ(area->transform.active, 0);
  PKTOOL::PKLayer* placed = doc->GetActiveLayerArray()->GetCurrentLayer();
  ASSERT_NE(placed, nullptr);
  const KxRect ink = placed->GetContentRect();
  EXPECT_NEAR(ink.Width(), 40, 3);
  EXPECT_NEAR(ink.Height(), 40, 3);
}

// The marching ants of a floating picture run round its frame wherever the
// frame goes: placed and fitted into the view, then moved by the keys, the
// outline comes from the mask where the frame is now, at its full size. (An
// outline kept from before the frame was fitted left a dashed line across
// the frame, reaching a few pixels out of it; the mask's blocks on the right
// and lower edges of this 400 x 300 page, cut to the page, were squeezed, and
// the ants stopped short of the frame's right and lower sides.)
TEST_F(FreeTransform, TheOutlineOfAPlacedImageFollowsItsFrame) {
  auto* tool = dynamic_cast<PKTOOL::PKToolTransform*>(manager->FindTool(PKTOOL::PKToolTransform::kKind));
  ASSERT_NE(tool, nullptr);
  PKTOOL::PKPageEditView& view = window->view;
  KxVOffscreen* source = KxVOffscreen::CreateOffscreen(8);
  source->Create(kxGetVirtualMemory(), 300, 240, 600.0);
  source->RectFill(KxRect(10, 10, 200, 200), 0, 0xFF000000u);
  doc->SetTransformer(std::make_unique<PKTOOL::PKImageTransformer>());
  PKTOOL::_IMPORTSETTINGS words{PKTOOL::kUiKindRasterV3, 600, 8, 0, 100, 127, 1};
  ASSERT_EQ(doc->GetTransformer()->BeginImport(&words, doc, source, "placed", nullptr, 0, 1, 0), 1);
  // The ants are the overlay's opaque black and white pixels: on the frame's
  // edges (within the outline's few pixels of margin), or astray.
  struct Ants {
    int onEdges = 0, astray = 0;
  };
  auto ants = [&] {
    PumpUntilIdle();
    Ants out;
    const PKTOOL::PKTransformFrame* frame = tool->GetHost()->GetPendingTransform(doc);
    const PKTOOL::PKBitmap* overlay = view.overlayBitmap;
    if (!frame || !overlay || !overlay->GetPixels()) return out;
    const KxRect v = view.GetViewRect(1);
    const KxPoint a = view.PageToWindowPoint(frame->GetCorner(0).x, frame->GetCorner(0).y);
    const KxPoint c = view.PageToWindowPoint(frame->GetCorner(2).x, frame->GetCorner(2).y);
    KxRect outer(a.x - v.left - 4, a.y - v.top - 4, c.x - v.left + 5, c.y - v.top + 5), inner = outer;
    inner.DeflateRect(8, 8);
    for (int y = 0; y < overlay->GetHeight(); ++y)
      for (int x = 0; x < overlay->GetWidth(); ++x) {
        const uint32_t p = overlay->GetPixel(x, y);
        if (p != 0xFF000000u && p != 0xFFFFFFFFu) continue;
        const KxPoint at(x, y);
        if (outer.PtInRect(at) && !inner.PtInRect(at)) ++out.onEdges;
        else ++out.astray;
      }
    return out;
  };
  Ants shown = ants();
  EXPECT_GT(shown.onEdges, 40) << "no outline round the placed picture";
  EXPECT_EQ(shown.astray, 0) << "dashes away from the frame after placing";
  const KxPoint placed = tool->GetHost()->GetPendingTransform(doc)->GetCorner(0);
  Key(tool, VK_RIGHT);
  ASSERT_EQ(tool->UpdatePreview(0, 1, 1, 1, 1, 1), 1);
  ASSERT_GT(tool->GetHost()->GetPendingTransform(doc)->GetCorner(0).x, placed.x + 20) << "the frame did not move";
  shown = ants();
  EXPECT_GT(shown.onEdges, 40) << "no outline round the moved picture";
  EXPECT_EQ(shown.astray, 0) << "dashes away from the frame after moving it";
  Key(tool, VK_ESCAPE);
}

// Space held while the selected tool's button is down: the transform gives the
// view tools only when the selection's transform lets it; otherwise the
// selected tool keeps the input.
TEST_F(FreeTransform, SpaceGivesTheViewToolsOnlyWhenTheTransformLetsIt) {
  PKTool* made = manager->FindTool(3) ? nullptr : manager->CreateTool(3);
  ASSERT_NE(manager->FindTool(3), nullptr);
  Begin();
  PKTOOL::PKTransform* transform = area->GetTransform();
  ASSERT_NE(transform, nullptr);
  PKTOOL::PKToolEvent press{};
  hand->OnButtonDown(&press);
  ASSERT_EQ(hand->IsButtonDown(), 1);
  BYTE saved[256], keys[256] = {};
  GetKeyboardState(saved);
  keys[VK_SPACE] = keys[VK_SHIFT] = 0x80;
  SetKeyboardState(keys);
  // first word of the transform: the kind that takes the input (the selected
  // hand tool keeps it when no tool overrides; Space with Shift is rotate).
  struct Case {
    int32_t firstWord;
    int kind;
  } cases[] = {{1, 1}, {0, 3}};
  for (const Case& c : cases) {
    transform->firstWord = c.firstWord;
    PKTool* active = manager->GetActiveTool();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->kind, c.kind) << c.firstWord;
  }
  SetKeyboardState(saved);
  hand->OnButtonUp(&press);
  transform->firstWord = 1;
  Key(manager->FindTool(PKTOOL::PKToolTransform::kKind), VK_ESCAPE);
  if (made) manager->DeleteTool(made);
}

TEST_F(FreeTransform, APanelMadeFromTheSelectionIsResizedByTheToolAsOneUndoStep) {
  auto* tool = dynamic_cast<PKTOOL::PKToolTransform*>(manager->FindTool(PKTOOL::PKToolTransform::kKind));
  ASSERT_NE(tool, nullptr);
  PKTOOL::PKLayerArray* layers = doc->GetActiveLayerArray();
  layers->SetCurrentLayerByPointer(ink, 0, 0);
  area->GetImage()->RectFill(KxRect(100, 100, 140, 120), 0, 0xFF000000u);
  area->UpdateBounds(nullptr);
  ASSERT_NE(InkAt(110, 110), 0);

  // Select > selection to panel layer: the panel lies above the ink, its
  // frame 10 mm (236 pixels) each way around the 40 x 20 selection.
  EXPECT_EQ(window->OnCommand(810), 1);
  const int at = layers->IndexOf(ink) + 1;
  ASSERT_LT(at, layers->GetCount());
  auto* panel = dynamic_cast<PKTOOL::PKGroupLayer*>(layers->GetLayer(at));
  ASSERT_NE(panel, nullptr);
  const KxRect made(100 - 98, 100 - 108, 140 + 98, 120 + 108);
  EXPECT_EQ(panel->GetPanelRect(), made);
  EXPECT_EQ(InkAt(110, 110), 0);  // the selected ink went into the panel

  // Layer > panel resize: the free transform takes the panel's frame.
  layers->SetCurrentLayerByPointer(panel, 0, 0);
  window->view.SyncLayerArray();
  const int steps = doc->GetUndoManager()->GetUndoCount();
  EXPECT_EQ(window->OnCommand(34009), 1);
  EXPECT_EQ(window->view.frameEdit, 1);
  EXPECT_EQ(app->IsEnabled(), 0);
  EXPECT_EQ(manager->GetActiveTool(), tool);
  const KxPoint from = window->view.PageToWindowPoint(made.right, made.bottom);
  PKTOOL::PKToolHoverEvent hover{};
  hover.windowX = from.x, hover.windowY = from.y, hover.pageX = made.right, hover.pageY = made.bottom;
  tool->OnMove(&hover);
  PKTOOL::PKToolEvent press{};
  press.windowX = from.x, press.windowY = from.y, press.pageX = made.right, press.pageY = made.bottom;
  tool->OnButtonDown(&press);
  PKTOOL::PKToolEvent drag = press;
  drag.pageX = 350, drag.pageY = 280;
  const KxPoint to = window->view.PageToWindowPoint(350, 280);
  drag.windowX = to.x, drag.windowY = to.y;
  tool->OnDrag(&drag);
  tool->OnButtonUp(&drag);
  EXPECT_EQ(Key(tool, VK_RETURN), 0);
  EXPECT_EQ(window->view.frameEdit, 0);
  EXPECT_EQ(app->IsEnabled(), 1);
  EXPECT_EQ(manager->GetActiveTool(), hand);
  EXPECT_EQ(panel->GetPanelRect(), KxRect(made.left, made.top, 350, 280));
  ASSERT_EQ(doc->GetUndoManager()->GetUndoCount(), steps + 1);
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(panel->GetPanelRect(), made);
}

}  // namespace

// The edit menu's free transform starts the transform with its handles and
// the free transform tool takes it. Its steps, recorded as the tool records
// them at a commit while an action is recorded (the tool does so for a
// transform its palette owns), become one transform step, which played back
// on the page moves the content the same way without the tool.
TEST_F(FreeTransform, TheEditMenuStartsTheTransformAndItsRecordedStepsReplay) {
  auto* tool = dynamic_cast<PKTOOL::PKToolTransform*>(manager->FindTool(PKTOOL::PKToolTransform::kKind));
  ASSERT_NE(tool, nullptr);
  PKTOOL::PKActionPalette* palette = PKTOOL::pkGetCommandHost()->GetActionPalette();
  ASSERT_NE(palette, nullptr);
  ASSERT_NE(palette->GetCurrentSet(), nullptr);
  auto* action = new PKTOOL::PKAction();
  action->name = "moved";
  palette->GetCurrentSet()->AddAction(action);
  palette->Select(palette->GetCurrentSet()->GetCount() - 1, -1);
  const uint8_t inside = InkAt(105, 110), outside = InkAt(150, 110);
  area->GetImage()->RectFill(KxRect(100, 100, 140, 120), 0, 0xFF000000u);
  area->UpdateBounds(nullptr);

  // The tool keeps its steps while an action is recorded.
  palette->SetRecording(1);
  EXPECT_EQ(window->OnCommand(31052), 1);
  EXPECT_EQ(area->transformState, 1);
  EXPECT_EQ(window->view.transformMode, PKTOOL::PKToolTransform::kModeFreeDistort);
  EXPECT_NE(window->view.selectionTransform, 0);
  EXPECT_EQ(manager->GetActiveTool(), tool);
  EXPECT_EQ(Key(tool, VK_RIGHT), 1);
  const std::vector<PKTOOL::_TRANSFORM_ITEM> steps = tool->Steps().FromLastStart();
  ASSERT_FALSE(steps.empty());
  Key(tool, VK_RETURN);
  EXPECT_EQ(area->transformState, 0);
  // The view shows the selection again and takes page commands again.
  EXPECT_EQ(window->view.selectionTransform, 0);
  const int moved = Selection().left - 100;
  ASSERT_GE(moved, 22);
  EXPECT_EQ(InkAt(105, 110), outside);

  tool->GetHost()->RecordTransformCommand(steps);
  palette->SetRecording(0);
  ASSERT_EQ(action->GetCount(), 1);
  PKTOOL::PKCommandBase* step = action->GetItem(0)->command;
  EXPECT_EQ(step->GetNumber(), 308);
  auto* record = dynamic_cast<PKTOOL::PKCommandSettingsDataTransform*>(step->GetSettings());
  ASSERT_NE(record, nullptr);
  EXPECT_NEAR(record->move.x, 1.0, 0.05);

  // Undone, then played back: the same move, as one more undo entry.
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(InkAt(105, 110), inside);
  PKTOOL::PKCommandContext context;
  PKTOOL::pkGetCommandHost()->GetTopDocWindow(context);
  ASSERT_EQ(step->Execute(&context), 1);
  EXPECT_EQ(area->transformState, 0);
  EXPECT_EQ(Selection().left, 100 + moved);
  EXPECT_EQ(InkAt(105, 110), outside);
  EXPECT_EQ(InkAt(100 + moved + 5, 110), inside);
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(InkAt(105, 110), inside);
}

namespace {

// A placement of a picture of the import kind, begun as the import begins it.
void BeginPlacement(PKTOOL::PKPageDocument* doc, int kind, const PKTOOL::_IMPORTSETTINGS& words) {
  KxVOffscreen* source = KxVOffscreen::CreateOffscreen(8);
  source->Create(kxGetVirtualMemory(), 100, 80, 600.0);
  source->RectFill(KxRect(10, 10, 30, 30), 0, 0xFF000000u);
  // The page's own placement job, with the program's pixel filters.
  doc->ResetImageTransformer();
  PKTOOL::PKImageTransformer* job = doc->GetTransformer();
  ASSERT_NE(job, nullptr);
  job->kind = kind;
  ASSERT_EQ(job->BeginImport(&words, doc, source, "placed", nullptr, 0, 1, 0), 1);
  // A step of the import dialog's values, left switched off (the test
  // program has no pixel filters to apply one).
  PKTOOL::_ADJUSTPARAM brighter;
  PKTOOL::PKPixelFilter::MakeIdentityTable(brighter.curve);
  brighter.brightness = 20;
  brighter.levelOutput[1] = 180;
  job->SetStepParams(2, 0, brighter);
}

}  // namespace

// A committed placement records the import that began it: an image file or a
// Photoshop file step with the placement's move, its import words, its
// slots and the page's base resolution; a cancelled one records nothing.
TEST_F(FreeTransform, CommittedPlacementRecordsItsImportWithPlacementAndConversion) {
  auto* tool = dynamic_cast<PKTOOL::PKToolTransform*>(manager->FindTool(PKTOOL::PKToolTransform::kKind));
  ASSERT_NE(tool, nullptr);
  PKTOOL::PKActionPalette* palette = PKTOOL::pkGetCommandHost()->GetActionPalette();
  ASSERT_NE(palette, nullptr);
  auto* action = new PKTOOL::PKAction();
  action->name = "imports";
  palette->GetCurrentSet()->AddAction(action);
  palette->Select(palette->GetCurrentSet()->GetCount() - 1, -1);
  const PKTOOL::_IMPORTSETTINGS words{PKTOOL::kUiKindRasterV3, 300, 8, 0, 101, 90, 0};
  palette->SetRecording(1);
  struct Case {
    int kind, commit, number;
  };
  for (const Case& c : {Case{0, 1, 914}, Case{3, 1, 915}, Case{0, 0, 0}}) {
    SCOPED_TRACE(c.kind * 10 + c.commit);
    const int before = action->GetCount();
    ASSERT_NO_FATAL_FAILURE(BeginPlacement(doc, c.kind, words));
    ASSERT_EQ(manager->GetActiveTool(), tool);
    EXPECT_EQ(Key(tool, VK_RIGHT), 1);
    Key(tool, c.commit ? VK_RETURN : VK_ESCAPE);
    EXPECT_EQ(doc->GetTransformer(), nullptr);
    if (!c.commit) {
      EXPECT_EQ(action->GetCount(), before);
      continue;
    }
    ASSERT_EQ(action->GetCount(), before + 1);
    PKTOOL::PKCommandBase* step = action->GetItem(before)->command;
    EXPECT_EQ(step->GetNumber(), c.number);
    auto* record = dynamic_cast<PKTOOL::PKCommandSettingsDataImportImageFile*>(step->GetSettings());
    ASSERT_NE(record, nullptr);
    EXPECT_NEAR(record->move.x, 1.0, 0.05);
    EXPECT_EQ(record->resolution, 300);
    EXPECT_EQ(record->monoTraceType, 101u);
    EXPECT_EQ(record->threshold, 90);
    EXPECT_EQ(record->baseResolution, 600);
    EXPECT_EQ(record->modes[2], 0);
    EXPECT_EQ(record->slots[2].brightness, 20);
    EXPECT_EQ(record->slots[2].levelOutput[1], 180);
    auto* psd = dynamic_cast<PKTOOL::PKCommandSettingsDataImportPSD*>(record);
    EXPECT_EQ(psd != nullptr, c.kind == 3);
    if (psd) { EXPECT_EQ(psd->recorded, 1); }
  }
  palette->SetRecording(0);

  // The step being played hands its dialog switch, words and slots to the
  // placement it begins, and nothing once it is over.
  PKTOOL::PKCommandBase* played = action->GetItem(0)->command;
  played->SetDialogFlag(0);
  static_cast<PKTOOL::PKCommandSettingsDataImport*>(played->GetSettings())->modes[2] =
      PKTOOL::PKImageTransformer::kSlotInvert;
  PKTOOL::PKImageImportHost& imports = PKTOOL::pkGetPageServices()->GetImageImportHost();
  PKTOOL::pkGetCommandHost()->SetPlayedCommand(played);
  int shows = -1, wants = -1, mode = 0;
  imports.GetPlaybackStep(shows, wants);
  EXPECT_EQ(shows, 0);
  EXPECT_EQ(wants, 1);
  PKTOOL::_IMPORTSETTINGS recorded;
  imports.GetRecordedImportSettings(recorded);
  EXPECT_EQ(recorded.resolution, 300);
  EXPECT_EQ(recorded.binarisation, 101);
  PKTOOL::_ADJUSTPARAM slot;
  imports.GetRecordedTransformStep(2, mode, slot);
  EXPECT_EQ(mode, PKTOOL::PKImageTransformer::kSlotInvert);
  EXPECT_EQ(slot.levelOutput[1], 180);
  PKTOOL::pkGetCommandHost()->SetPlayedCommand(nullptr);
  imports.GetRecordedTransformStep(2, mode, slot);
  EXPECT_EQ(mode, 0);
}

// A committed line-and-tone placement records the step that began it: the
// import of a file (910) or the conversion of a layer (712), each with the
// placement's move, the job's conversion settings and its slots; the played
// step hands its settings back to the import.
TEST_F(FreeTransform, CommittedLineTonePlacementRecordsItsConversionWithItsSettings) {
  auto* tool = dynamic_cast<PKTOOL::PKToolTransform*>(manager->FindTool(PKTOOL::PKToolTransform::kKind));
  ASSERT_NE(tool, nullptr);
  PKTOOL::PKActionPalette* palette = PKTOOL::pkGetCommandHost()->GetActionPalette();
  ASSERT_NE(palette, nullptr);
  auto* action = new PKTOOL::PKAction();
  action->name = "conversions";
  palette->GetCurrentSet()->AddAction(action);
  palette->Select(palette->GetCurrentSet()->GetCount() - 1, -1);
  palette->SetRecording(1);
  for (const int kind : {1, 2}) {
    SCOPED_TRACE(kind);
    const int before = action->GetCount();
    KxVOffscreen* source = KxVOffscreen::CreateOffscreen(8);
    source->Create(kxGetVirtualMemory(), 100, 80, 600.0);
    source->RectFill(KxRect(10, 10, 30, 30), 0, 0xFF000000u);
    doc->ResetImageTransformer();
    PKTOOL::PKImageTransformer* job = doc->GetTransformer();
    ASSERT_NE(job, nullptr);
    job->kind = kind;
    job->mode = 2;
    PKTOOL::PK2DRXInfo settings;
    settings.LayersType = 3;
    settings.Resolution = 300.0;
    settings.ToneCount = 2;
    settings.Tone[0] = 77;
    settings.LineThreshold = 120 + kind;
    ASSERT_EQ(job->Apply(&settings, doc, source, "", nullptr, 1, 1, 0), 1);
    PKTOOL::_ADJUSTPARAM brighter;
    PKTOOL::PKPixelFilter::MakeIdentityTable(brighter.curve);
    brighter.brightness = 20 + kind;
    job->SetStepParams(5, 0, brighter);
    ASSERT_EQ(manager->GetActiveTool(), tool);
    EXPECT_EQ(Key(tool, VK_RIGHT), 1);
    {
      // The conversion asks for its group's settings; their proposal is taken.
      PkModalDriver modal;
      modal.Press(IDOK);
      Key(tool, VK_RETURN);
    }
    EXPECT_EQ(doc->GetTransformer(), nullptr);
    ASSERT_EQ(action->GetCount(), before + 1);
    PKTOOL::PKCommandBase* step = action->GetItem(before)->command;
    EXPECT_EQ(step->GetNumber(), kind == 1 ? 910 : 712);
    EXPECT_EQ(step->CanEditSettings(), 0);
    EXPECT_EQ(step->HasDialog(), 1);
    auto* record = dynamic_cast<PKTOOL::PKCommandSettingsData2DRX*>(step->GetSettings());
    ASSERT_NE(record, nullptr);
    EXPECT_NEAR(record->move.x, 1.0, 0.05);
    EXPECT_EQ(record->info.LayersType, 3u);
    EXPECT_EQ(record->info.Resolution, 300.0);
    EXPECT_EQ(record->info.ToneCount, 2);
    EXPECT_EQ(record->info.Tone[0], 77);
    EXPECT_EQ(record->info.LineThreshold, 120 + kind);
    EXPECT_EQ(record->info.sourceImage, nullptr);
    EXPECT_EQ(record->slots[5].brightness, 20 + kind);
  }
  palette->SetRecording(0);

  PKTOOL::PKImageImportHost& imports = PKTOOL::pkGetPageServices()->GetImageImportHost();
  PKTOOL::pkGetCommandHost()->SetPlayedCommand(action->GetItem(0)->command);
  PKTOOL::PK2DRXInfo recorded;
  imports.GetRecorded2DRXSettings(recorded);
  EXPECT_EQ(recorded.LineThreshold, 121);
  EXPECT_EQ(recorded.Tone[0], 77);
  PKTOOL::pkGetCommandHost()->SetPlayedCommand(nullptr);
}
