// Materials in the started program: a layer of one page window registered as
// a material and put into another page window, a mask material refused
// outside a frame group, and a deleted story page kept as a material.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "InkPageApp.h"
#include "PKDialogBalloonHost.h"
#include "KxLength.h"
#include "win32/codepage.h"
#include "PkModalDriver.h"
#include "PKWRegistTextFrameDlg.h"
#include "PKTextGroupLayer.h"
#include "PKRulerObject.h"
#include "PKRulerLayer.h"
#include "KxPointD.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKMaterial.h"
#include "PKMaterialStoryHost.h"
#include "PKAppPaletteHost.h"
#include "PKPaletteHost.h"
#include "PKServices.h"
#include "PKWMaterialPalette.h"
#include "PKWMTFolderListView.h"
#include "PKAppStoryWindowHost.h"
#include "PKStoryHost.h"
#include "PKPageDocument.h"
#include "PKPageWindow.h"
#include "PKStoryDocument.h"
#include "PkImagePool.h"
#include "SavedDocuments.h"

namespace {

using namespace PKTOOL;

class MaterialPageTest : public apptest::InkPageApp {
protected:
  // Opens a blank saved page of the ink page's size; its window becomes the top one.
  PKPageWindow* OpenBlankPage(const char* name) {
    std::string path;
    if (!apptest::SavePage(runtime.Path() + "/docs", name, 400, 300, KxRect(), &path)) return nullptr;
    if (app->PKApp::OpenDocument(KxFilePath(path.c_str())) != 1) return nullptr;
    return static_cast<PKPageWindow*>(app->FindTopDocWindow(PKWindow::kPageWindow));
  }
  static PKLayer* FindLayer(PKPageDocument* page, const char* name, const PKLayer* not_this = nullptr) {
    PKLayerArray* layers = page->GetActiveLayerArray();
    for (int i = layers->First(); i < layers->GetCount(); ++i)
      if (layers->GetLayer(i)->GetName() == name && layers->GetLayer(i) != not_this) return layers->GetLayer(i);
    return nullptr;
  }
  // Pixels of the 400 x 300 page area where the two layers differ, and where the first is inked.
  static void ComparePixels(PKLayer* first, PKLayer* second, int* differing, int* inked) {
    KxVOffscreen* from = first->GetImage();
    KxVOffscreen* to = second->GetImage();
    ASSERT_TRUE(from && to);
    ASSERT_EQ(to->GetBitCount(), from->GetBitCount());
    *differing = *inked = 0;
    KxVOffscreenAutoLock a(from, 0), b(to, 0);
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x) {
        from->MoveCursor(x - from->GetRect().left, y - from->GetRect().top);
        to->MoveCursor(x - to->GetRect().left, y - to->GetRect().top);
        const uint8_t p = from->Get8BitColor(), q = to->Get8BitColor();
        *differing += p != q;
        *inked += p != 0;
      }
  }
  KxFilePath Library() {
    const std::string folder = runtime.Path() + "/library";
    std::filesystem::create_directories(folder);
    return KxFilePath(folder.c_str());
  }
};

TEST_F(MaterialPageTest, ALayerRegisteredFromOnePageGivesTheSamePixelsInAnother) {
  OpenInkPage("first");
  ASSERT_FALSE(HasFatalFailure());
  PKMaterial material;
  ASSERT_EQ(material.RegisterLayer(Library(), ink), 0);
  EXPECT_EQ(material.GetKind(), kMaterialLayer);
  EXPECT_TRUE(material.GetIconPath().IsExistence());

  PKPageWindow* second = OpenBlankPage("second");
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, window);
  PKPageDocument* page = second->GetPageDocument();
  PKLayer* blankInk = FindLayer(page, "ink");
  ASSERT_NE(blankInk, nullptr);
  const int before = page->GetActiveLayerArray()->GetCount();

  // Read back from the library as the palette does, and put into the second page.
  KxFilePath folder;
  material.GetFolderPath(folder);
  PKMaterial stored;
  ASSERT_TRUE(stored.Open(folder));
  ASSERT_TRUE(stored.LoadIntoPage(second->GetHandle(), 0));
  ASSERT_EQ(page->GetActiveLayerArray()->GetCount(), before + 1);
  PKLayer* placed = FindLayer(page, "ink", blankInk);
  ASSERT_NE(placed, nullptr);
  // The first page and its layer are as they were.
  EXPECT_EQ(FindLayer(doc, "ink"), ink);

  int differing = 0, inked = 0;
  ComparePixels(ink, placed, &differing, &inked);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(inked, 40 * 20);
  EXPECT_EQ(differing, 0);
  // A window that is no page window takes nothing.
  EXPECT_FALSE(stored.LoadIntoPage(frame, 0));
}

TEST_F(MaterialPageTest, LayersPutAtTheCursorAreCentredUnderIt) {
  OpenInkPage("source");
  ASSERT_FALSE(HasFatalFailure());
  // Two layers as one link material: the ink and a second inked layer.
  std::unique_ptr<PKLayer> second(CreateLayer(kLayerRasterV3, 1, doc->GetPageInfo()));
  dynamic_cast<PKBitmapLayer*>(second.get())->CreateImage(400, 300, 8, 600.0, "second");
  second->GetImage()->RectFill(KxRect(160, 100, 180, 120), 0, 0xFF000000u);
  second->UpdateExtent();
  PKMaterial material;
  ASSERT_EQ(material.RegisterLayers(Library(), {ink, second.get()}, doc->GetPageInfo()), 0);
  ASSERT_EQ(material.GetKind(), kMaterialLayerLink);

  PKPageWindow* target = OpenBlankPage("target");
  ASSERT_NE(target, nullptr);
  PKPageDocument* page = target->GetPageDocument();
  const int before = page->GetActiveLayerArray()->GetCount();
  PKLayer* blankInk = FindLayer(page, "ink");
  // The pointer over page point (250, 200); the two layers' joint ink is
  // (100, 100)-(180, 120), centred on (140, 110).
  KxPoint at = target->GetView().PageToWindowPoint(250, 200);
  POINT screen{at.x, at.y};
  ClientToScreen(target->GetView().GetHandle(), &screen);
  SetCursorPos(screen.x, screen.y);
  ASSERT_TRUE(material.LoadIntoPage(target->GetHandle(), 1));
  ASSERT_EQ(page->GetActiveLayerArray()->GetCount(), before + 2);

  PKLayer* placed = FindLayer(page, "ink", blankInk);
  PKLayer* placedSecond = FindLayer(page, "second");
  ASSERT_TRUE(placed && placedSecond);
  KxRect joint = placed->GetContentRect();
  joint.UnionRect(joint, placedSecond->GetContentRect());
  EXPECT_NEAR(joint.CenterPoint().x, 250, 2);
  EXPECT_NEAR(joint.CenterPoint().y, 200, 2);
  EXPECT_EQ(joint.Width(), 80);
  EXPECT_EQ(joint.Height(), 20);
}

TEST_F(MaterialPageTest, AMaskMaterialOutsideAFrameGroupIsRefusedWithItsAlert) {
  OpenInkPage("masked");
  ASSERT_FALSE(HasFatalFailure());
  std::unique_ptr<PKLayer> mask(CreateLayer(kLayerMask, -1, doc->GetPageInfo()));
  ASSERT_NE(mask, nullptr);
  dynamic_cast<PKBitmapLayer*>(mask.get())->CreateImage(400, 300, 8, 600.0, "mask");
  PKMaterial material;
  ASSERT_EQ(material.RegisterLayer(Library(), mask.get()), 0);
  ASSERT_EQ(material.GetLayerTypeCode(), static_cast<uint32_t>(kLayerMask));
  const int before = doc->GetActiveLayerArray()->GetCount();
  apptest::Alerts().clear();
  EXPECT_FALSE(material.LoadIntoPage(window->GetHandle(), 0));
  ASSERT_EQ(apptest::Alerts().size(), 1u);
  EXPECT_EQ(apptest::Alerts()[0], "遮罩图层只能在格群组图层内建立。");
  EXPECT_EQ(doc->GetActiveLayerArray()->GetCount(), before);
}

TEST_F(MaterialPageTest, APageMaterialPutIntoAStoryWindowBecomesItsNextPage) {
  std::string pagePath, storyPath;
  ASSERT_TRUE(apptest::SavePage(runtime.Path() + "/pages", "extra", 1000, 1414, KxRect(10, 10, 60, 60), &pagePath));
  PKMaterial material;
  ASSERT_EQ(material.CreateFromFile(Library(), KxFilePath(pagePath.c_str()), nullptr), 0);
  ASSERT_EQ(material.GetKind(), kMaterialPage);
  EXPECT_TRUE(material.GetIconPath().IsExistence());  // rendered from the page

  ASSERT_TRUE(apptest::SaveStory(runtime.Path() + "/story", "book", {"page0001"}, &storyPath));
  ASSERT_EQ(app->PKApp::OpenDocument(KxFilePath(storyPath.c_str())), 1);
  PKDocWindow* storyWindow = app->FindTopDocWindow(PKWindow::kStoryWindow);
  ASSERT_NE(storyWindow, nullptr);
  auto* story = dynamic_cast<PKStoryDocument*>(storyWindow->document);
  ASSERT_NE(story, nullptr);
  ASSERT_EQ(story->GetEntryCount(), 1);

  ASSERT_TRUE(material.LoadIntoPage(storyWindow->GetHandle(), 0));
  EXPECT_EQ(story->GetEntryCount(), 2);
  EXPECT_EQ(story->GetPageCount(), 2);
  // A page material has no page window to go into.
  EXPECT_FALSE(material.LoadIntoPage(nullptr, 0));
}

TEST_F(MaterialPageTest, ADeletedStoryPageIsKeptInThePageBackupFolder) {
  std::string path;
  ASSERT_TRUE(apptest::SavePage(runtime.Path() + "/story", "page0001", 400, 300, KxRect(10, 10, 60, 60), &path));
  PKMaterialStoryHost host(nullptr);
  ASSERT_EQ(host.KeepPageAsMaterial(KxFilePath(path.c_str())), 1);
  KxFilePath backup;
  PKMaterialStoryHost::GetPageBackupFolder(backup);
  ASSERT_FALSE(backup.IsEmpty());
  std::vector<PKMaterial*> kept;
  ASSERT_EQ(CollectMaterials(kept, backup, kMaterialPage, 0), 1);
  std::unique_ptr<PKMaterial> page(kept[0]);
  EXPECT_STREQ(page->GetName().GetStr(), "page0001");
  EXPECT_TRUE(page->GetMainFilePath().IsExistence());
  EXPECT_TRUE(page->GetIconPath().IsExistence());  // the page's preview
  // A page file that is gone is not kept (the story then trashes the folder).
  EXPECT_EQ(host.KeepPageAsMaterial(KxFilePath((runtime.Path() + "/none.qpg").c_str())), 0);
}

TEST_F(MaterialPageTest, TheMaterialPaletteTakesTheSelectedLayerIntoTheFolderItShows) {
  OpenInkPage("first");
  ASSERT_FALSE(HasFatalFailure());
  const auto registerCommand = [&] {
    apptest::Alerts().clear();
    SendMessageA(frame, WM_COMMAND, 30006, 0);
    Pump();
  };
  // The material side of the program's story host and the palette as the
  // program entry wires them, for this test only.
  PKMaterialStoryHost stories(nullptr);
  PKServicesScope materials(pkServicesChanged([&](PKServices& s) {
    s.storyHost = &stories;
    pkWireMaterialPalette(s);
  }));
  registerCommand();
  ASSERT_EQ(apptest::Alerts().size(), 1u);
  EXPECT_NE(apptest::Alerts()[0].find("显示素材调板"), std::string::npos) << "without the palette: " << apptest::Alerts()[0];

  // The palette the application's palette set makes for its material slot.
  PKAppPaletteHost palettes(*app);
  std::unique_ptr<PKPaletteWindow> made(palettes.CreatePalette(PKPaletteHost::kMaterial));
  ASSERT_NE(made, nullptr);
  auto* palette = dynamic_cast<PKWMaterialPalette*>(made.get());
  ASSERT_NE(palette, nullptr);
  palette->Create(nullptr);
  palette->Show(1, 1);
  // The root list shows no folder: the folder takes nothing.
  registerCommand();
  ASSERT_EQ(apptest::Alerts().size(), 1u);
  EXPECT_NE(apptest::Alerts()[0].find("不能追加素材"), std::string::npos) << apptest::Alerts()[0];

  PKWMaterialTreeView& tree = palette->GetTree();
  HTREEITEM local = tree.GetRootItem();
  tree.Expand(local, TVE_EXPAND);
  KxFilePath user;
  app->GetDataFolderPath(&user, 5);
  HTREEITEM userNode = nullptr;
  for (HTREEITEM c = tree.GetChildItem(local); c; c = tree.GetNextSiblingItem(c)) {
    auto* item = dynamic_cast<PKWMTFolderItem*>(tree.GetItemObject(c));
    if (item && item->GetPath() == user) userNode = c;
  }
  ASSERT_NE(userNode, nullptr);
  tree.SelectItem(userNode);
  registerCommand();
  EXPECT_TRUE(apptest::Alerts().empty()) << apptest::Alerts()[0];
  std::vector<PKMaterial*> found;
  ASSERT_EQ(CollectMaterials(found, user, 0, 0), 1);
  std::unique_ptr<PKMaterial> registered(found[0]);
  // The selected layers go as one link material.
  EXPECT_EQ(registered->GetKind(), kMaterialLayerLink);
  // And it goes into another page as the same layer.
  PKPageWindow* second = OpenBlankPage("second");
  ASSERT_NE(second, nullptr);
  const int before = second->GetPageDocument()->GetActiveLayerArray()->GetCount();
  ASSERT_TRUE(registered->LoadIntoPage(second->GetHandle(), 0));
  EXPECT_EQ(second->GetPageDocument()->GetActiveLayerArray()->GetCount(), before + 1);
}

TEST_F(MaterialPageTest, ALayerRegisteredThroughThePaletteAndDraggedOntoAnotherPageGivesTheSamePixels) {
  OpenInkPage("first");
  ASSERT_FALSE(HasFatalFailure());
  PKMaterialStoryHost stories(nullptr);
  PKServicesScope materials(pkServicesChanged([&](PKServices& s) {
    s.storyHost = &stories;
    pkWireMaterialPalette(s);
  }));
  PKAppPaletteHost palettes(*app);
  std::unique_ptr<PKPaletteWindow> made(palettes.CreatePalette(PKPaletteHost::kMaterial));
  auto* palette = dynamic_cast<PKWMaterialPalette*>(made.get());
  ASSERT_NE(palette, nullptr);
  palette->Create(nullptr);
  palette->Show(1, 1);
  PKWMaterialTreeView& tree = palette->GetTree();
  HTREEITEM local = tree.GetRootItem();
  tree.Expand(local, TVE_EXPAND);
  KxFilePath user;
  app->GetDataFolderPath(&user, 5);
  for (HTREEITEM c = tree.GetChildItem(local); c; c = tree.GetNextSiblingItem(c))
    if (auto* item = dynamic_cast<PKWMTFolderItem*>(tree.GetItemObject(c)); item && item->GetPath() == user)
      tree.SelectItem(c);
  auto* list = dynamic_cast<PKWMTFolderListView*>(palette->GetCurrentView());
  ASSERT_NE(list, nullptr) << "the user folder shows no folder list";
  const int before = list->GetItemCount();

  // Pages and layers dragged from elsewhere register over the palette's list only.
  RECT listBox{};
  GetWindowRect(list->GetHandle(), &listBox);
  const POINT overList{(listBox.left + listBox.right) / 2, (listBox.top + listBox.bottom) / 2};
  EXPECT_EQ(pkGetStoryHost()->MaterialDropHitTest(overList.x, overList.y), 0);
  EXPECT_NE(pkGetStoryHost()->MaterialDropHitTest(listBox.left - 400, overList.y), 0);
  PKAppStoryWindowHost storyWindows(*app);
  EXPECT_EQ(storyWindows.MaterialDropHitTest(overList), 0);

  // The page's selected layer registered into the folder the list shows.
  apptest::Alerts().clear();
  SendMessageA(frame, WM_COMMAND, 30006, 0);
  Pump();
  ASSERT_TRUE(apptest::Alerts().empty()) << apptest::Alerts()[0];
  ASSERT_EQ(list->GetItemCount(), before + 1) << "the palette's list did not take the new material";

  PKPageWindow* second = OpenBlankPage("second");
  ASSERT_NE(second, nullptr);
  PKPageDocument* page = second->GetPageDocument();
  PKLayer* blankInk = FindLayer(page, "ink");
  const int layers = page->GetActiveLayerArray()->GetCount();
  // The palette out of the way of the page's view.
  RECT view{};
  GetWindowRect(second->GetView().GetHandle(), &view);
  const POINT drop{(view.left + view.right) / 2, (view.top + view.bottom) / 2};
  RECT paletteBox{};
  GetWindowRect(palette->GetHandle(), &paletteBox);
  if (drop.x >= paletteBox.left && drop.x < paletteBox.right && drop.y >= paletteBox.top && drop.y < paletteBox.bottom)
    SetWindowPos(palette->GetHandle(), nullptr, view.right + 10, paletteBox.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ASSERT_TRUE(IsChild(second->GetHandle(), WindowFromPoint(drop)) || WindowFromPoint(drop) == second->GetHandle());

  const int row = list->GetItemCount() - 1;
  list->ClearSelection();
  list->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  list->OnBeginDrag(row, POINT{2, 2});
  ASSERT_TRUE(list->IsDragging());
  SetCursorPos(drop.x, drop.y);
  SendMessageA(list->GetHandle(), WM_MOUSEMOVE, 0, 0);
  EXPECT_EQ(list->GetDropTarget(nullptr, nullptr), 0) << "the page is taken for the palette";
  POINT at = drop;
  ScreenToClient(list->GetHandle(), &at);
  SendMessageA(list->GetHandle(), WM_LBUTTONUP, 0, MAKELONG(at.x, at.y));
  Pump();
  EXPECT_FALSE(list->IsDragging());

  ASSERT_EQ(page->GetActiveLayerArray()->GetCount(), layers + 1) << "the dragged material is not in the page";
  PKLayer* placed = FindLayer(page, "ink", blankInk);
  ASSERT_NE(placed, nullptr);
  int differing = 0, inked = 0;
  ComparePixels(ink, placed, &differing, &inked);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(inked, 40 * 20);
  EXPECT_EQ(differing, 0);
}

TEST_F(MaterialPageTest, ASelectedRulerOutlineIsRegisteredAsABalloonMaterialThatMakesBalloons) {
  OpenInkPage("outline");
  ASSERT_FALSE(HasFatalFailure());
  PKMaterialStoryHost stories(nullptr);
  // The register-balloon dialog as the program entry wires it.
  PKDialogBalloonHost dialogs;
  PKServicesScope materials(pkServicesChanged([&](PKServices& s) {
    s.storyHost = &stories;
    pkWireMaterialPalette(s);
    s.balloonHost = &dialogs;
  }));
  PKAppPaletteHost palettes(*app);
  std::unique_ptr<PKPaletteWindow> made(palettes.CreatePalette(PKPaletteHost::kMaterial));
  ASSERT_NE(dynamic_cast<PKWMaterialPalette*>(made.get()), nullptr);
  made->Create(nullptr);
  // A closed outline of 20 x 10 mm at (5, 5) mm, selected on a current ruler layer.
  auto* ruler = dynamic_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, doc->GetPageInfo()));
  ASSERT_NE(ruler, nullptr);
  ruler->Initialize("outline");
  const double mm = 9600 / 25.4, l = 5 * mm, t = 5 * mm, r = 25 * mm, b = 15 * mm;
  const KxPointD corners[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
  PKRulerObject* outline = ruler->AddRulerFromPoints(corners, 4, 1, KxLength(), kRulerStraight);
  ASSERT_NE(outline, nullptr);
  PKRulerLayer::SetObjectSelected(outline, 1);
  PKLayerArray* layers = doc->GetActiveLayerArray();
  layers->InsertLayer(ruler, 0, -1);
  layers->SetCurrentLayerByPointer(ruler, 0, 0);
  window->view.currentLayer = ruler;
  // The page's list does not own what the test puts into it: the ruler goes with the test.
  auto takeOut = [&] {
    layers->RemoveLayer(ruler, 1);
    window->view.currentLayer = layers->GetCurrentLayer();
  };
  struct Guard {
    decltype(takeOut)& run;
    ~Guard() { run(); }
  } guard{takeOut};
  const int count = layers->GetCount();

  // Edit > register as balloon: the dialog shows the outline's rectangle and
  // the new material's name; OK registers it and says so.
  std::string caption, name;
  PkModalDriver driver;
  driver
      .Then([&](HWND active) {
        char text[300] = "";
        if (!active || !::GetWindowTextA(active, text, sizeof text)) return false;
        caption = pkAnsiToUtf8(text);
        ::GetDlgItemTextA(active, PKWRegistTextFrameDlg::kNameEdit, text, sizeof text);
        name = pkAnsiToUtf8(text);
        ::SetDlgItemTextA(active, PKWRegistTextFrameDlg::kNameEdit, "cloud");
        return true;
      })
      .Press(IDOK);
  apptest::Alerts().clear();
  SendMessageA(frame, WM_COMMAND, 31009, 0);
  Pump();
  EXPECT_EQ(driver.Pending(), 0u);
  EXPECT_EQ(caption, "登记为对话框模板");
  EXPECT_EQ(name, "新建对话框素材");
  ASSERT_EQ(apptest::Alerts().size(), 1u);
  EXPECT_EQ(apptest::Alerts()[0], "把对话框登记到素材调板了。");
  EXPECT_EQ(layers->GetCount(), count) << "the page keeps its layers";
  EXPECT_EQ(ruler->GetObjectCount(), 1);

  // The material lies in the balloon folder of the user's materials and is
  // listed as a balloon material; read back it is a balloon framed by a copy
  // of the outline, its text area the whole outline.
  KxFilePath folder;
  PKMaterialStoryHost::GetBalloonMaterialFolder(folder);
  std::vector<PKMaterial*> kept;
  ASSERT_EQ(CollectMaterials(kept, folder, kMaterialLayer, kLayerTextGroup), 1);
  delete kept[0];
  // The program's factory balloons are listed first; those registered here
  // are the ones in the user's folder, listed after them.
  std::vector<PKStoryHost::BalloonMaterial> all, listed;
  auto userBalloons = [&] {
    all.clear();
    listed.clear();
    stories.CollectBalloonMaterials(all);
    const std::string mine = folder.GetPathString().GetStr();
    for (const PKStoryHost::BalloonMaterial& m : all)
      if (std::string(m.folder.GetPathString().GetStr()).rfind(mine, 0) == 0) listed.push_back(m);
  };
  userBalloons();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_STREQ(listed[0].name.GetStr(), "cloud");
  EXPECT_STREQ(all.back().name.GetStr(), "cloud");
  std::unique_ptr<PKLayer> read(stories.OpenBalloonMaterial(listed[0].folder, doc->GetPageInfo()));
  auto* balloon = dynamic_cast<PKTextGroupLayer*>(read.get());
  ASSERT_NE(balloon, nullptr);
  ASSERT_EQ(balloon->GetFrameKind(), PKTextGroupLayer::kRulerFrame);
  auto* copy = dynamic_cast<PKRulerLayer*>(balloon->GetFrameLayer(0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetObjectCount(), 1);
  // On the page it covers the outline (5 mm = 118 px at 600 dpi) and its
  // text area is the whole outline, as the dialog proposed.
  BalloonMaterialSettings back;
  balloon->FillMaterialSettings(back);
  EXPECT_EQ(back.tailsUnavailable, 0) << "a closed outline takes a fill";
  EXPECT_NEAR(back.frameRect.left + back.textArea.left, 118, 4);
  EXPECT_NEAR(back.frameRect.top + back.textArea.top, 118, 4);
  EXPECT_NEAR(back.textArea.Width(), 472, 8);
  EXPECT_NEAR(back.textArea.Height(), 236, 8);

  // Without a selected outline the selected ink of a current raster layer
  // is the figure: an image-framed balloon.
  PKRulerLayer::SetObjectSelected(outline, 0);
  layers->SetCurrentLayerByPointer(ink, 0, 0);
  window->view.currentLayer = ink;
  // OK is pressed once the dialog is up (the main window is active before
  // it); a dialog that keeps refusing its OK is cancelled after a while, so
  // the test fails instead of waiting.
  auto isDialog = [](HWND active) {
    char text[300] = "";
    return active && ::GetWindowTextA(active, text, sizeof text) && pkAnsiToUtf8(text) == "登记为对话框模板";
  };
  bool refused = false;
  int stillOpen = 0;
  PkModalDriver ok;
  ok.Then(isDialog).Press(IDOK).Then([&](HWND active) {
    if (!isDialog(active) || ++stillOpen < 200) return false;
    refused = true;
    return ::EndDialog(active, IDCANCEL) != 0;
  });
  apptest::Alerts().clear();
  SendMessageA(frame, WM_COMMAND, 31009, 0);
  Pump();
  EXPECT_FALSE(refused) << "the dialog stayed open after OK";
  ASSERT_EQ(apptest::Alerts().size(), 1u);
  EXPECT_EQ(apptest::Alerts()[0], "把对话框登记到素材调板了。");
  userBalloons();
  ASSERT_EQ(listed.size(), 2u);
  int imageFramed = 0;
  for (const auto& material : listed) {
    std::unique_ptr<PKLayer> layer(stories.OpenBalloonMaterial(material.folder, doc->GetPageInfo()));
    auto* b = dynamic_cast<PKTextGroupLayer*>(layer.get());
    ASSERT_NE(b, nullptr);
    imageFramed += b->GetFrameKind() == 1;
  }
  EXPECT_EQ(imageFramed, 1);

  // Nothing selected and no balloon design: the alert, no dialog.
  ink->SetSelected(0);
  apptest::Alerts().clear();
  SendMessageA(frame, WM_COMMAND, 31009, 0);
  Pump();
  ASSERT_EQ(apptest::Alerts().size(), 1u);
  EXPECT_NE(apptest::Alerts()[0].find("不能登记图形"), std::string::npos) << apptest::Alerts()[0];
}

}  // namespace
