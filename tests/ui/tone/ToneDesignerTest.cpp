// The tone designers: each control writes its value into the tone and the
// preview follows; cancelling puts a library tone or a tone layer back as it
// was (tone origin included) with no undo step, applying a layer's edit is
// one undo step that swaps tone, name and origin; the temporary layer shown
// on the page never outlives a cancel; only the first close acts.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKJpegImage.h"
#include "PkScratchFolder.h"
#include <filesystem>
#include "PKDoMng.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKServices.h"
#include "PKTone.h"
#include "PKToneEngine.h"
#include "PKToneLayer.h"
#include "PKTonePaste.h"
#include "PKUndoManager.h"
#include "PKWModelessHost.h"
#include "PKWToneDesigners.h"
#include "PkGalleryShot.h"
#include "PkImagePool.h"
#include "win32/user.h"

namespace {

using namespace PKTOOL;

template <class Base>
struct OnPage : Base {
  PKPageDocument* page = nullptr;
  PKPageDocument* GetActivePageDocument() override { return page; }
};
using PointDesigner = OnPage<PKWPointToneDesigner>;
using PatternDesigner = OnPage<PKWPatternToneDesigner>;

// The owner window that hears the designer's result.
struct Owner {
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == PKWToneDesigner::kResultMessage) results().push_back(wParam);
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
  }
  static std::vector<WPARAM>& results() {
    static std::vector<WPARAM> r;
    return r;
  }
};

class ToneDesignerTest : public ::testing::Test {
protected:
  void SetUp() override {
    pktest::EnsurePool();
    PKServices s = pkServices();
    pkWireToneEngine(s);
    s.undoManagers = &undoManagers;
    wiring = std::make_unique<PKServicesScope>(s);
    doc = std::make_unique<PKPageDocument>();
    PKPageInfo info(600);
    info.SetFinishDimensions(1);
    doc->SetupNewPage(info);
    WNDCLASSA cls{};
    cls.lpfnWndProc = &Owner::Proc;
    cls.lpszClassName = "ToneDesignerOwner";
    ::RegisterClassA(&cls);
    owner = ::CreateWindowExA(0, "ToneDesignerOwner", "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 700, 0, 0, 0, 0);
    Owner::results().clear();
    PKWToneDesigner::LastDisplayScale() = 100;
    PKWToneDesigner::ChangeNameChoice() = 1;
  }
  void TearDown() override { ::DestroyWindow(owner); }

  template <class D>
  D* Open(PKTone* tone, PKToneLayer* layer = nullptr, int showOnPage = 0) {
    auto* d = new D;
    d->page = doc.get();
    d->SetTone(tone);
    if (layer) d->SetToneLayer(layer);
    d->SetOwner(owner);
    d->SetDisplaySettings(1, showOnPage, 0);
    EXPECT_EQ(d->Create(owner, 0), 1);
    return d;
  }
  // Types into an edit of the dialog as the user does.
  static void Type(HWND dialog, int id, const char* text) {
    HWND edit = ::GetDlgItem(dialog, id);
    ASSERT_NE(edit, nullptr) << id;
    ::SetWindowTextA(edit, text);
    ::SendMessageA(dialog, WM_COMMAND, MAKELONG(id, EN_CHANGE), (LPARAM)edit);
  }
  static void Choose(HWND dialog, int id, int index) {
    HWND combo = ::GetDlgItem(dialog, id);
    ::SendMessageA(combo, CB_SETCURSEL, index, 0);
    ::SendMessageA(dialog, WM_COMMAND, MAKELONG(id, CBN_SELCHANGE), (LPARAM)combo);
  }
  static std::vector<uint32_t> Pixels(KxVOffscreen* image) {
    std::vector<uint32_t> out;
    KxVOffscreenAutoLock lock(image, 0);
    for (int y = 0; y < image->GetHeight(); ++y)
      for (int x = 0; x < image->GetWidth(); ++x) {
        image->MoveCursor(x, y);
        out.push_back(image->Get24BitImage() & 0xFFFFFF);
      }
    return out;
  }
  static int Inked(const std::vector<uint32_t>& pixels) {
    int n = 0;
    for (uint32_t p : pixels) n += (p & 0xFF) < 0x80;
    return n;
  }
  PKToneLayer* AddToneLayer(int density) {
    PKTone tone;
    tone.density = density;
    tone.description = "Dots";
    PKToneLayer* layer = PasteToneAsLayer(doc.get(), tone, 1, 0);
    EXPECT_NE(layer, nullptr);
    return layer;
  }
  int Steps() { return doc->GetUndoManager()->GetUndoCount(); }
  int LayerCount() { return doc->GetLayers().GetCount(); }

  PKDoMngFactory undoManagers;
  std::unique_ptr<PKServicesScope> wiring;
  std::unique_ptr<PKPageDocument> doc;
  HWND owner = nullptr;
};

TEST_F(ToneDesignerTest, EachControlChangesTheLibraryToneAndThePreviewAndCancelPutsItBack) {
  PKTone tone;
  tone.linesPerInch = 60.0;
  tone.density = 30;
  tone.angle = 45;
  tone.description = "Mine";
  PointDesigner* d = Open<PointDesigner>(&tone);
  HWND w = d->GetHandle();
  char text[32] = "";
  ::GetWindowTextA(::GetDlgItem(w, PKWPointToneDesigner::kLinesEdit), text, sizeof text);
  EXPECT_STREQ(text, "60.0");
  ASSERT_NE(d->GetNormalPage(), nullptr);
  EXPECT_EQ(d->GetCurrentPage(), d->GetNormalPage());
  EXPECT_EQ(d->IsModified(), 0);
  ASSERT_NE(d->GetPreviewImage(), nullptr);
  const std::vector<uint32_t> before = Pixels(d->GetPreviewImage());
  EXPECT_GT(Inked(before), 0) << "the preview shows no tone";

  // Lines, angle and density, each through its edit.
  Type(w, PKWPointToneDesigner::kLinesEdit, "27.5");
  EXPECT_EQ(tone.linesPerInch, 27.5);
  EXPECT_EQ(d->IsModified(), 1);
  const std::vector<uint32_t> coarser = Pixels(d->GetPreviewImage());
  EXPECT_NE(coarser, before) << "the preview did not follow the lines";
  Type(w, PKWPointToneDesigner::kAngleEdit, "90");
  EXPECT_EQ(tone.angle, 90);
  Type(d->GetNormalPage()->GetHandle(), PKWToneNormalDlg::kDensityEdit, "60");
  EXPECT_EQ(tone.density, 60);
  EXPECT_GT(Inked(Pixels(d->GetPreviewImage())), Inked(coarser)) << "a denser tone inks less";
  // Text out of range or not a number changes nothing.
  Type(w, PKWPointToneDesigner::kLinesEdit, "99");
  Type(w, PKWPointToneDesigner::kAngleEdit, "x");
  EXPECT_EQ(tone.linesPerInch, 27.5);
  EXPECT_EQ(tone.angle, 90);
  // The update button is offered once modified.
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(w, PKWToneDesigner::kUpdateButton)));
  // A picture for people to look at.
  ::ShowWindow(owner, SW_SHOWNOACTIVATE);
  ::ShowWindow(w, SW_SHOWNOACTIVATE);
  PkGalleryShot shot;
  EXPECT_TRUE(shot.Add(owner));
  EXPECT_TRUE(shot.Save(std::string(PK_BINARY_DIR) + "/tone_designer.png"));

  // Dragging the preview moves the pattern, not the tone.
  d->DragPreview(3, 2);
  EXPECT_EQ(d->GetPreviewOrigin().x, 3);
  EXPECT_EQ(tone.linesPerInch, 27.5);

  // Noise: size and stretch instead of lines; another shape reverses that.
  Choose(w, PKWPointToneDesigner::kShapeCombo, 6);
  EXPECT_EQ(tone.dotShape, PKTone::kNoise);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(w, PKWPointToneDesigner::kLinesEdit)));
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(w, PKWPointToneDesigner::kNoiseSizeEdit)));
  Choose(w, PKWPointToneDesigner::kShapeCombo, 1);
  EXPECT_EQ(tone.dotShape, PKTone::kSquare);
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(w, PKWPointToneDesigner::kLinesEdit)));
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(w, PKWPointToneDesigner::kNoiseSizeEdit)));

  // Cancel: every parameter back, and the owner hears it; a second close does nothing.
  EXPECT_EQ(d->OnClose(2), 1);
  EXPECT_EQ(tone.linesPerInch, 60.0);
  EXPECT_EQ(tone.angle, 45);
  EXPECT_EQ(tone.density, 30);
  EXPECT_EQ(tone.dotShape, PKTone::kCircle);
  EXPECT_STREQ(tone.description.GetStr(), "Mine");
  tone.density = 77;
  EXPECT_EQ(d->OnClose(2), 1);
  EXPECT_EQ(tone.density, 77) << "the second close acted";
  EXPECT_EQ(Owner::results(), std::vector<WPARAM>{PKWToneDesigner::kCancelled});
  ::DestroyWindow(w);
  delete d;
}

TEST_F(ToneDesignerTest, UpdatingTheLibraryToneTellsTheOwnerAndALaterCancelReturnsThere) {
  PKTone tone;
  PointDesigner* d = Open<PointDesigner>(&tone);
  HWND w = d->GetHandle();
  Type(w, PKWPointToneDesigner::kAngleEdit, "30");
  ::SendMessageA(w, WM_COMMAND, MAKELONG(PKWToneDesigner::kUpdateButton, BN_CLICKED), 0);
  EXPECT_EQ(Owner::results(), std::vector<WPARAM>{PKWToneDesigner::kApplied});
  EXPECT_EQ(d->IsModified(), 0);
  Type(w, PKWPointToneDesigner::kAngleEdit, "60");
  EXPECT_EQ(d->OnClose(2), 1);
  EXPECT_EQ(tone.angle, 30) << "cancel did not return to the updated tone";
  ::DestroyWindow(w);
  delete d;
}

TEST_F(ToneDesignerTest, ALayersToneCancelsWithItsOriginAndAppliesAsOneUndoStep) {
  PKToneLayer* layer = AddToneLayer(30);
  ASSERT_NE(layer, nullptr);
  PKTone* inLayer = pkToneOfLayer(layer);
  ASSERT_NE(inLayer, nullptr);
  layer->SetName("Dots");
  const int steps = Steps();
  const int layers = LayerCount();

  // Cancel after changes and a moved tone origin: all back, no step, and
  // nothing for the page's next save (the layer as a save leaves it).
  layer->InitModify();
  PointDesigner* d = Open<PointDesigner>(inLayer, layer);
  HWND w = d->GetHandle();
  // A layer's edit is decided by the layer page: no buttons of its own.
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(w, PKWToneDesigner::kCloseButton)));
  Type(d->GetNormalPage()->GetHandle(), PKWToneNormalDlg::kDensityEdit, "70");
  EXPECT_EQ(inLayer->density, 70) << "the layer's tone is not edited in place";
  layer->SetToneOrigin(5, 7);
  EXPECT_EQ(d->IsModified(), 1);
  EXPECT_EQ(d->Close(2, 1), 1);
  EXPECT_EQ(inLayer->density, 30);
  EXPECT_EQ(layer->GetToneOrigin().x, 0);
  EXPECT_EQ(layer->GetToneOrigin().y, 0);
  EXPECT_EQ(Steps(), steps);
  EXPECT_EQ(LayerCount(), layers);
  EXPECT_FALSE(layer->IsModified());

  // Apply: one step; the Change-name box renames the layer after the tone;
  // the page's next save writes the layer with its new tone.
  d = Open<PointDesigner>(inLayer, layer);
  w = d->GetHandle();
  Type(w, PKWPointToneDesigner::kLinesEdit, "85.0");
  Type(d->GetNormalPage()->GetHandle(), PKWToneNormalDlg::kDensityEdit, "50");
  layer->SetToneOrigin(4, 4);
  EXPECT_EQ(d->Close(1, 1), 1);
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(inLayer->density, 50);
  const std::string renamed = layer->GetName().GetStr();
  EXPECT_NE(renamed, "Dots");
  EXPECT_EQ(renamed, std::string(inLayer->description.GetStr()));
  EXPECT_TRUE(layer->IsModified()) << "the applied tone is left out of the page's next save";
  // Undone after a save, the old tone is saved again.
  layer->InitModify();
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_TRUE(layer->IsModified()) << "the undone tone is left out of the page's next save";
  EXPECT_EQ(pkToneOfLayer(layer)->density, 30);
  EXPECT_EQ(pkToneOfLayer(layer)->linesPerInch, 60.0);
  EXPECT_STREQ(layer->GetName().GetStr(), "Dots");
  EXPECT_EQ(layer->GetToneOrigin().x, 0);
  ASSERT_EQ(doc->Redo(), 1);
  EXPECT_EQ(pkToneOfLayer(layer)->density, 50);
  EXPECT_EQ(layer->GetName().GetStr(), renamed);
  EXPECT_EQ(layer->GetToneOrigin().x, 4);
}

TEST_F(ToneDesignerTest, AnotherToneForTheCurrentToneLayerIsOneStepAndAnyOtherLayerGetsANewOne) {
  PKToneLayer* layer = AddToneLayer(30);
  ASSERT_EQ(doc->GetCurrentLayer(), layer);
  const int layers = LayerCount();
  const int steps = Steps();
  PKTone other;
  other.density = 70;
  other.description = "Lines";
  EXPECT_EQ(ReplaceToneOfCurrentLayer(doc.get(), other, 1), layer);
  EXPECT_EQ(LayerCount(), layers);
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(pkToneOfLayer(layer)->density, 70);
  EXPECT_STREQ(layer->GetName().GetStr(), "Lines");
  // Undo gives the layer its tone and name back.
  EXPECT_EQ(doc->Undo(), 1);
  auto* restored = dynamic_cast<PKToneLayer*>(doc->GetCurrentLayer());
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(pkToneOfLayer(restored)->density, 30);
  EXPECT_STREQ(restored->GetName().GetStr(), "Dots");
  EXPECT_EQ(LayerCount(), layers);

  // Over a layer that is no tone layer the tone comes as a new layer.
  doc->GetLayers().SetCurrentLayer(doc->GetLayers().First(), 0, 0);
  ASSERT_NE(doc->GetCurrentLayer()->GetTypeCode(), 257u);
  PKToneLayer* added = ReplaceToneOfCurrentLayer(doc.get(), other, 1);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(LayerCount(), layers + 1);
  EXPECT_EQ(pkToneOfLayer(added)->density, 70);
}

TEST_F(ToneDesignerTest, TheToneShownOnThePageGoesWithACancelAndStaysAsOneStepWhenPasted) {
  PKTone tone;
  const int layers = LayerCount();
  const int steps = Steps();
  PointDesigner* d = Open<PointDesigner>(&tone);
  HWND w = d->GetHandle();
  ::SendMessageA(::GetDlgItem(w, PKWToneDesigner::kShowOnPageBox), BM_SETCHECK, BST_CHECKED, 0);
  ::SendMessageA(w, WM_COMMAND, MAKELONG(PKWToneDesigner::kShowOnPageBox, BN_CLICKED), 0);
  ASSERT_NE(d->GetPagePreviewLayer(), nullptr);
  EXPECT_GT(LayerCount(), layers);
  // The shown layer follows the tone.
  Type(w, PKWPointToneDesigner::kAngleEdit, "15");
  EXPECT_EQ(pkToneOfLayer(d->GetPagePreviewLayer())->angle, 15);
  EXPECT_EQ(d->Close(2, 1), 1);
  EXPECT_EQ(LayerCount(), layers) << "the temporary layer stayed behind";
  EXPECT_EQ(Steps(), steps);

  // Closing the window without a close leaves nothing either.
  d = Open<PointDesigner>(&tone, nullptr, 1);
  w = d->GetHandle();
  ::SendMessageA(w, WM_COMMAND, MAKELONG(PKWToneDesigner::kShowOnPageBox, BN_CLICKED), 0);
  ::SendMessageA(w, WM_COMMAND, MAKELONG(PKWToneDesigner::kShowOnPageBox, BN_CLICKED), 0);
  ASSERT_NE(d->GetPagePreviewLayer(), nullptr);
  ::DestroyWindow(w);
  delete d;
  EXPECT_EQ(LayerCount(), layers);

  // Pasted: the shown layer stays, recorded as one step.
  d = Open<PointDesigner>(&tone);
  w = d->GetHandle();
  ::SendMessageA(w, WM_COMMAND, MAKELONG(PKWToneDesigner::kShowOnPageBox, BN_CLICKED), 0);
  const int shown = LayerCount();
  ::SendMessageA(w, WM_COMMAND, MAKELONG(PKWToneDesigner::kPasteButton, BN_CLICKED), 0);
  EXPECT_EQ(d->GetPagePreviewLayer(), nullptr);
  EXPECT_EQ(LayerCount(), shown);
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(doc->Undo(), 1);
  EXPECT_EQ(LayerCount(), layers);
  ::DestroyWindow(w);
  delete d;
}

// The application's modal bracket as the designer reaches it, and the
// palette page that holds the designer.
struct ModalHost : PKWModelessHost {
  std::vector<int> calls;  // enable of each SetModal
  std::vector<HWND> kept;  // the windows left enabled by the last disabling call
  int enabled = 1;
  KxWMessageLoop* GetMessageLoop() override { return nullptr; }
  void RegisterModelessDialog(HWND) override {}
  int UnregisterModelessDialog(HWND) override { return 0; }
  void SetModal(int enable, int, int, const KxTArray<HWND>* keep) override {
    calls.push_back(enable);
    enabled = enable;
    if (!enable) {
      kept.clear();
      for (int i = 0; keep && i < keep->GetCount(); ++i) kept.push_back((*keep)[i]);
    }
  }
  int IsProgramEnabled() override { return enabled; }
};
struct Site : PKToneDesignerSite {
  std::vector<std::string> log;
  void OnToneDesignerModal(PKWToneDesigner*, int modal) override { log.push_back("modal " + std::to_string(modal)); }
  void OnToneDesignerHidden(PKWToneDesigner*, int restore) override {
    log.push_back("hidden " + std::to_string(restore));
  }
  void OnToneDesignerResized(PKWToneDesigner*) override { log.push_back("resized"); }
};

TEST_F(ToneDesignerTest, TheToneShownOnThePageHoldsTheProgramModalUntilTheBoxCloseOrPasteLetsItGo) {
  ModalHost host;
  PKServicesScope scope(pkServicesChanged([&](PKServices& s) { s.modelessHost = &host; }));
  PKTone tone;
  Site site;
  // Opened with the box ticked (carried over), the designer enters the state;
  // the palette holding it stays enabled.
  auto* d = new PointDesigner;
  d->page = doc.get();
  d->SetTone(&tone);
  d->SetSite(&site);
  d->SetDisplaySettings(1, 1, 0);
  ASSERT_EQ(d->Create(owner, 0), 1);
  HWND w = d->GetHandle();
  EXPECT_EQ(host.calls, std::vector<int>({0}));
  EXPECT_EQ(host.kept, std::vector<HWND>({owner}));
  EXPECT_EQ(d->IsHoldingModal(), 1);
  // Unticked: the state ends and the palette is told; ticked again it starts.
  ::SendMessageA(w, WM_COMMAND, MAKELONG(PKWToneDesigner::kShowOnPageBox, BN_CLICKED), 0);
  EXPECT_EQ(host.calls, std::vector<int>({0, 1}));
  ::SendMessageA(w, WM_COMMAND, MAKELONG(PKWToneDesigner::kShowOnPageBox, BN_CLICKED), 0);
  EXPECT_EQ(host.calls, std::vector<int>({0, 1, 0}));
  // The Show-preview box asks the palette to fit.
  ::SendMessageA(w, WM_COMMAND, MAKELONG(PKWToneDesigner::kShowPreviewBox, BN_CLICKED), 0);
  // Close: the designer hides, the state ends, the palette restores its visibility.
  ::SendMessageA(w, WM_COMMAND, MAKELONG(PKWToneDesigner::kCloseButton, BN_CLICKED), 0);
  EXPECT_EQ(host.calls, std::vector<int>({0, 1, 0, 1}));
  EXPECT_FALSE(::IsWindowVisible(w));
  EXPECT_EQ(site.log, std::vector<std::string>({"modal 1", "modal 0", "modal 1", "resized", "modal 0", "hidden 1"}));
  ::DestroyWindow(w);
  delete d;
  EXPECT_EQ(host.calls.size(), 4u) << "the state was left twice";

  // Paste and Create hide the designer without restoring the palette's visibility.
  for (int button : {int(PKWToneDesigner::kPasteButton), int(PKWToneDesigner::kCreateButton)}) {
    host.calls.clear();
    site.log.clear();
    d = new PointDesigner;
    d->page = doc.get();
    if (button == PKWToneDesigner::kCreateButton) d->SetNewTone(1);
    else d->SetTone(&tone);
    d->SetSite(&site);
    d->SetDisplaySettings(1, 1, 0);
    ASSERT_EQ(d->Create(owner, 0), 1);
    ::SendMessageA(d->GetHandle(), WM_COMMAND, MAKELONG(button, BN_CLICKED), 0);
    EXPECT_EQ(host.calls, std::vector<int>({0, 1})) << button;
    EXPECT_EQ(site.log, std::vector<std::string>({"modal 1", "modal 0", "hidden 0"})) << button;
    ::DestroyWindow(d->GetHandle());
    delete d;
  }

  // A designer destroyed while it holds the program lets it go.
  host.calls.clear();
  d = Open<PointDesigner>(&tone, nullptr, 1);
  ::DestroyWindow(d->GetHandle());
  delete d;
  EXPECT_EQ(host.calls, std::vector<int>({0, 1}));

  // Another edit's modal state is left alone: the designer neither enters nor ends it.
  host.calls.clear();
  host.enabled = 0;
  d = Open<PointDesigner>(&tone, nullptr, 1);
  EXPECT_EQ(d->IsHoldingModal(), 0);
  ::SendMessageA(d->GetHandle(), WM_COMMAND, MAKELONG(PKWToneDesigner::kShowOnPageBox, BN_CLICKED), 0);
  ::DestroyWindow(d->GetHandle());
  delete d;
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(host.enabled, 0);
}

// The picture files named qst*.jpg in the program's temporary folder.
std::vector<std::string> TemporaryJpegs() {
  char folder[1024] = "";
  std::vector<std::string> names;
  if (::GetTempPathA(sizeof folder, folder) == 0) return names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("qst", 0) == 0 && entry.path().extension() == ".jpg") names.push_back(name);
  }
  return names;
}

// A 24-bit picture of vertical black and white bars.
KxVOffscreen* Bars(int width, int height) {
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(24);
  image->Create(kxGetVirtualMemory(), width, height, 72.0);
  image->RectFill(image->GetRect(), 0, 0xFFFFFFFFu);
  for (int x = 0; x < width; x += 8) image->RectFill(KxRect(x, 0, x + 4, height), 0, 0xFF000000u);
  return image;
}

TEST_F(ToneDesignerTest, TheImagePageLoadsAPictureThroughAPlugInOrAJpegAsItIsAndLeavesNoTemporaryFile) {
  pktest::ScratchFolder dir{"test_tone_image_"};
  auto* d = new PointDesigner;
  d->page = doc.get();
  d->SetNewTone(1);
  ASSERT_EQ(d->Create(owner, 0), 1);
  HWND w = d->GetHandle();
  Choose(w, PKWPointToneDesigner::kKindCombo, 2);
  PKWToneImageDlg* page = d->GetImagePage();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(d->GetCurrentPage(), page);
  // Without a picture the tone cannot be used.
  EXPECT_EQ(d->GetApplyState(), 7);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(w, PKWToneDesigner::kPasteButton)));
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(w, PKWToneDesigner::kShowOnPageBox)));
  EXPECT_FALSE(::IsWindowEnabled(page->ScaleEdit().GetHandle()));
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(page->GetHandle(), PKWToneImageDlg::kLoadButton)));

  // A picture of another format goes through the plug-in's reader and a
  // temporary JPEG that is deleted after.
  const std::vector<std::string> before = TemporaryJpegs();
  int reads = 0;
  page->LoadImageFile(KxFilePath((dir.Path() + "/bars.png").c_str()), [&](const KxFilePath&) {
    ++reads;
    return Bars(64, 48);
  });
  PKTone* tone = d->GetCurrentTone();
  EXPECT_EQ(reads, 1);
  ASSERT_TRUE(tone->HasPatternData());
  EXPECT_EQ(tone->kind, PKTone::kImagePattern);
  EXPECT_STREQ(tone->patternName.GetStr(), "bars");
  EXPECT_EQ(TemporaryJpegs(), before) << "the temporary JPEG stayed behind";
  EXPECT_EQ(d->GetApplyState(), 6);
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(w, PKWToneDesigner::kPasteButton)));
  EXPECT_TRUE(::IsWindowEnabled(page->ScaleEdit().GetHandle()));
  EXPECT_GT(Inked(Pixels(d->GetPreviewImage())), 100) << "the preview shows no pattern";
  // The pattern's values are the tone's.
  Type(page->GetHandle(), PKWToneImageDlg::kScaleEdit, "250.0");
  Type(page->GetHandle(), PKWToneImageDlg::kBrightnessEdit, "-20");
  Type(page->GetHandle(), PKWToneImageDlg::kContrastEdit, "300");
  EXPECT_DOUBLE_EQ(tone->scale, 250.0);
  EXPECT_EQ(tone->brightness, -20);
  EXPECT_EQ(tone->contrast, 0) << "a value out of range was stored";
  // A picture for people to look at: the thumbnail on the page, the pattern in the preview.
  ::ShowWindow(owner, SW_SHOWNOACTIVATE);
  ::ShowWindow(w, SW_SHOWNOACTIVATE);
  PkGalleryShot shot;
  EXPECT_TRUE(shot.Add(owner));
  EXPECT_TRUE(shot.Save(std::string(PK_BINARY_DIR) + "/tone_designer_image.png"));

  // A JPEG file is taken as it is; the reader is not asked.
  const std::string jpeg = dir.Path() + "/photo.jpeg";
  {
    std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> bars(Bars(32, 32), &KxVOffscreen::DeleteOffscreen);
    WriteOffscreenAsJpegFile(KxFilePath(jpeg.c_str()), 0, bars.get(), 90);
  }
  page->LoadImageFile(KxFilePath(jpeg.c_str()), [&](const KxFilePath&) {
    ++reads;
    return Bars(8, 8);
  });
  EXPECT_EQ(reads, 1);
  EXPECT_STREQ(tone->patternName.GetStr(), "photo");
  EXPECT_EQ(tone->patternWidth, 32);
  EXPECT_TRUE(std::filesystem::exists(jpeg)) << "the chosen JPEG was deleted";

  // A reader that fails leaves the tone as it was, without a word or a file.
  page->LoadImageFile(KxFilePath((dir.Path() + "/broken.bmp").c_str()), [&](const KxFilePath&) -> KxVOffscreen* {
    throw KxException(0x20010001, -1);
  });
  EXPECT_STREQ(tone->patternName.GetStr(), "photo");
  EXPECT_EQ(TemporaryJpegs(), before);
  PKTone pattern;
  pattern.Assign(*tone);
  ::DestroyWindow(w);
  delete d;

  // Read-only: nothing on the page can be used.
  d = new PointDesigner;
  d->page = doc.get();
  d->SetTone(&pattern);
  d->SetReadOnly(1);
  ASSERT_EQ(d->Create(owner, 0), 1);
  ASSERT_NE(d->GetImagePage(), nullptr);
  // Its page shows, with the pattern's thumbnail.
  EXPECT_TRUE(::GetWindowLongA(d->GetImagePage()->GetHandle(), GWL_STYLE) & WS_VISIBLE);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(d->GetImagePage()->GetHandle(), PKWToneImageDlg::kLoadButton)));
  EXPECT_FALSE(::IsWindowEnabled(d->GetImagePage()->ScaleEdit().GetHandle()));
  ::DestroyWindow(d->GetHandle());
  delete d;
}

TEST_F(ToneDesignerTest, KindsScalesSlidersAndTheLineCountMenu) {
  // A grey tone: no preview, no kind page, hand mode only.
  PKTone grey;
  grey.kind = PKTone::kGrey;
  PointDesigner* d = Open<PointDesigner>(&grey);
  HWND w = d->GetHandle();
  EXPECT_EQ(d->IsShowingPreview(), 0);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(w, PKWToneDesigner::kShowPreviewBox)));
  EXPECT_EQ(::SendMessageA(::GetDlgItem(w, PKWPointToneDesigner::kKindCombo), CB_GETCOUNT, 0, 0), 1);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(w, PKWPointToneDesigner::kKindCombo)));
  EXPECT_EQ(d->GetCurrentPage(), nullptr);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(w, PKWPointToneDesigner::kRotationEdit)));
  EXPECT_EQ(d->GetPointerMode(), PKWToneDesigner::kModeHand);
  ::DestroyWindow(w);
  delete d;

  // The last display scale is the next designer's.
  PKWToneDesigner::LastDisplayScale() = 37;
  PKTone tone;
  d = Open<PointDesigner>(&tone);
  w = d->GetHandle();
  EXPECT_EQ(d->GetDisplayScale(), 37);
  char text[16] = "";
  ::GetWindowTextA(::GetDlgItem(w, PKWToneDesigner::kScaleEdit), text, sizeof text);
  EXPECT_STREQ(text, "37 %");

  // The density slider: the tone's value in, a value out truncated.
  PKWToneNormalDlg* normal = d->GetNormalPage();
  normal->ExchangeSliderValue(&normal->DensitySlider(), 1);
  EXPECT_EQ(normal->DensitySlider().GetValue(), 30.0);
  normal->DensitySlider().m_nMaximum = 1000;
  normal->DensitySlider().SetValue(12.7);
  normal->ExchangeSliderValue(&normal->DensitySlider(), 2);
  EXPECT_EQ(tone.density, 12);

  // Switching the kind switches the page; the gradation's sliders are reals.
  Choose(w, PKWPointToneDesigner::kKindCombo, 1);
  EXPECT_EQ(tone.kind, PKTone::kGradation);
  ASSERT_EQ(d->GetCurrentPage(), d->GetGradationPage());
  PKWToneGradationDlg* gradation = d->GetGradationPage();
  gradation->ExchangeSliderValues(&gradation->LengthSlider(), 1);
  EXPECT_DOUBLE_EQ(gradation->LengthSlider().GetValue(), 5.0);
  ::DestroyWindow(w);
  delete d;

  // A gradation length that keeps its hundredths is no modification; 5.01 is.
  PKTone gradient;
  gradient.kind = PKTone::kGradation;
  d = Open<PointDesigner>(&gradient);
  w = d->GetHandle();
  HWND page = d->GetGradationPage()->GetHandle();
  Type(page, PKWToneGradationDlg::kLengthEdit, "5.004");
  EXPECT_DOUBLE_EQ(gradient.gradationLength, 5.004);
  EXPECT_EQ(d->IsModified(), 0);
  Type(page, PKWToneGradationDlg::kLengthEdit, "5.01");
  EXPECT_EQ(d->IsModified(), 1);
  // The aspect is for circular gradations only.
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page, PKWToneGradationDlg::kAspectEdit)));
  Choose(page, PKWToneGradationDlg::kShapeCombo, 1);
  EXPECT_EQ(gradient.gradationShape, PKTone::kGradationCircular);
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(page, PKWToneGradationDlg::kAspectEdit)));
  ::DestroyWindow(w);
  delete d;

  // The line-count menu marks the current value's item.
  EXPECT_EQ(PKWPointToneDesigner::LineCountItem(60.0), 7);
  EXPECT_EQ(PKWPointToneDesigner::LineCountItem(61.5), 0);
}

TEST_F(ToneDesignerTest, ThePatternDesignerChangesAngleAndScaleAndKeepsTheName) {
  PKTone tone;
  tone.kind = PKTone::kImageTemplate;
  tone.description = "Bricks";
  std::unique_ptr<PKWToneDesigner> made(pkMakeToneDesigner(&tone));
  EXPECT_NE(dynamic_cast<PKWPatternToneDesigner*>(made.get()), nullptr);
  PKTone dots;
  std::unique_ptr<PKWToneDesigner> point(pkMakeToneDesigner(&dots));
  EXPECT_NE(dynamic_cast<PKWPointToneDesigner*>(point.get()), nullptr);

  PatternDesigner* d = Open<PatternDesigner>(&tone);
  HWND w = d->GetHandle();
  Type(w, PKWPatternToneDesigner::kRotationEdit, "30");
  Type(w, PKWPatternToneDesigner::kScaleFieldEdit, "250.0");
  EXPECT_EQ(tone.rotation, 30);
  EXPECT_EQ(tone.scale, 250.0);
  EXPECT_EQ(d->OnClose(1), 1);
  EXPECT_STREQ(tone.description.GetStr(), "Bricks");
  EXPECT_EQ(Owner::results(), std::vector<WPARAM>{PKWToneDesigner::kApplied});
  ::DestroyWindow(w);
  delete d;
}

}  // namespace

namespace {

TEST_F(ToneDesignerTest, ATonesListDeletingItLeavesTheDesignerWithoutIt) {
  auto* tone = new PKTone;
  PointDesigner* d = Open<PointDesigner>(tone);
  pkReleaseToneFromDesigners(tone);
  delete tone;
  EXPECT_EQ(d->GetCurrentTone(), nullptr);
  // Typing and cancelling touch no tone now.
  Type(d->GetHandle(), PKWPointToneDesigner::kAngleEdit, "30");
  EXPECT_EQ(d->Close(2, 1), 1);
}

}  // namespace

namespace {

TEST_F(ToneDesignerTest, AMosaicShowsItsOwnPageAndKeepsItsTransparencyInTheDensity) {
  PKTone mosaic;
  mosaic.kind = PKTone::kMosaic;
  mosaic.density = 1;
  PointDesigner* d = Open<PointDesigner>(&mosaic);
  HWND w = d->GetHandle();
  ASSERT_NE(d->GetMosaicPage(), nullptr);
  EXPECT_EQ(d->GetCurrentPage(), d->GetMosaicPage());
  EXPECT_EQ(d->GetNormalPage(), nullptr);
  EXPECT_TRUE(::GetWindowLongA(d->GetMosaicPage()->GetHandle(), GWL_STYLE) & WS_VISIBLE);
  EXPECT_EQ(::SendMessageA(::GetDlgItem(w, PKWPointToneDesigner::kKindCombo), CB_GETCOUNT, 0, 0), 1);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(w, PKWPointToneDesigner::kChangeName)));
  EXPECT_EQ(::SendMessageA(::GetDlgItem(w, PKWPointToneDesigner::kChangeName), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  HWND page = d->GetMosaicPage()->GetHandle();
  HWND box = ::GetDlgItem(page, PKWToneMosaicDlg::kTransparent);
  EXPECT_EQ(::SendMessageA(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  ::SendMessageA(box, BM_SETCHECK, BST_CHECKED, 0);
  ::SendMessageA(page, WM_COMMAND, MAKELONG(PKWToneMosaicDlg::kTransparent, BN_CLICKED), (LPARAM)box);
  EXPECT_EQ(mosaic.density, 0);
  Type(page, PKWToneMosaicDlg::kBrightnessEdit, "-40");
  Type(page, PKWToneMosaicDlg::kContrastEdit, "250");
  EXPECT_EQ(mosaic.brightness, -40);
  EXPECT_EQ(mosaic.contrast, 0) << "a contrast out of range was taken";
  EXPECT_EQ(d->Close(2, 1), 1);
  EXPECT_EQ(mosaic.density, 1);
  EXPECT_EQ(mosaic.brightness, 0);
}

}  // namespace

namespace {

TEST_F(ToneDesignerTest, TheDensityGraphShowsThePointsUpsideDownAndStoresAFinishedEdit) {
  PKTone gradient;
  gradient.kind = PKTone::kGradation;
  gradient.gradationPointCount = 2;
  gradient.gradationPoints[0] = PKToneGradationPoint{0, 40};
  gradient.gradationPoints[1] = PKToneGradationPoint{255, 200};
  PointDesigner* d = Open<PointDesigner>(&gradient);
  PKWToneGradationDlg* page = d->GetGradationPage();
  ASSERT_NE(page, nullptr);
  PKWCurveGraph& graph = page->Graph();
  ASSERT_NE(graph.GetHandle(), nullptr);
  const int id = ::GetDlgCtrlID(graph.GetHandle());
  EXPECT_GE(id, 1000);
  int sameId = 0;
  for (HWND c = ::GetWindow(page->GetHandle(), GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
    sameId += ::GetDlgCtrlID(c) == id;
  EXPECT_EQ(sameId, 1);
  POINT shown[4] = {};
  ASSERT_EQ(graph.GetPoints(shown, 4), 2);
  EXPECT_EQ(shown[0].y, 215);
  EXPECT_EQ(shown[1].y, 55);

  // The user adds a point in the middle and lets go of the button.
  const POINT edited[3] = {{0, 215}, {128, 100}, {255, 55}};
  graph.SetPoints(edited, 3);
  ::SendMessageA(page->GetHandle(), WM_COMMAND, MAKELONG(id, PKWCurveGraph::kCodeReleased), (LPARAM)graph.GetHandle());
  EXPECT_EQ(gradient.gradationPointCount, 3);
  EXPECT_EQ(gradient.gradationPoints[1].position, 128);
  EXPECT_EQ(gradient.gradationPoints[1].value, 155);
  EXPECT_EQ(d->IsModified(), 1);
  EXPECT_EQ(d->Close(2, 1), 1);
  EXPECT_EQ(gradient.gradationPointCount, 2);
}

}  // namespace
