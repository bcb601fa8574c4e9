// The dust filter's dialog on a page with a drawing layer, driven by
// messages: the colour rows (one pressed button each, OK off while both are
// the same colour), the layers that hold no white or only lines, previews
// from the backup, Cancel giving the exact pixels back and OK after a preview
// as one undo step that does not filter twice.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "DialogsTestSupport.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageWindowBase.h"
#include "PKServices.h"
#include "PKUndoManager.h"
#include "PKWDustDlg.h"
#include "PKWDustEntDlg.h"
#include "PKWModelessHost.h"
#include "KxWFBResource.h"
#include "win32/codepage.h"
#include "win32/user.h"

using namespace PKTOOL;

namespace {

// These are the values Set2BitColor writes and Get2BitColor returns, and the dialogs keep their
// two colour settings in the same values, so one name serves for a pixel and for a setting. The
// tests on 8-bit layers compare with 0 and 255 instead.
constexpr uint8_t kBlack = 3, kWhite = 2, kClear = 0;

// Answers GetPage with the fixture's document, so the dialog needs no active page window. The
// pointer is null until Open sets it, which has to happen before Create.
struct OnPage : PKWDustEntDlg {
  PKPageDocument* page = nullptr;
  PKPageDocument* GetPage() override { return page; }
};

struct OlderOnPage : PKWDustDlg {
  PKPageDocument* page = nullptr;
  PKPageDocument* GetPage() override { return page; }
};

// Gives no message loop and takes no part in the modal bracket: Create returns while the dialog is
// still open, and the tests send it their messages directly.
struct Host : PKWModelessHost {
  KxWMessageLoop* GetMessageLoop() override { return nullptr; }
  void RegisterModelessDialog(HWND) override {}
  int UnregisterModelessDialog(HWND) override { return 0; }
  void SetModal(int, int, int, const KxTArray<HWND>*) override {}
};

class DustDialog : public pktest::DialogTest {
 protected:
  void SetUp() override {
    pktest::DialogTest::SetUp();
    pktest::EnsurePool();
    // The document is made after the changed services are installed and destroyed before they are
    // put back, so it lives wholly inside the scope. The host is a member and outlives the scope.
    scope = std::make_unique<PKServicesScope>(pkServicesChanged([this](PKServices& s) { s.modelessHost = &host; }));
    doc = std::make_unique<PKPageDocument>();
    *doc->GetPageInfo() = PKPageInfo(600.0, 1200, 1600);
    PKLayer* paper = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
    paper->SetName("DummyLayer");
    doc->GetLayers().InsertLayer(paper, 1, 0);
    window = std::make_unique<PKPageWindowBase>(doc.get(), &view);
    // The last size is static and would carry over from an earlier test; a fixed value lets a test
    // expect 0.2 whatever ran before it.
    PKWDustEntBaseDlg::s_lastSize = 0.2;
  }
  void TearDown() override {
    // The window was given raw pointers to the document and the view, so it goes first; the
    // document goes before the services it was made with.
    window.reset();
    doc.reset();
    scope.reset();
    pktest::DialogTest::TearDown();
  }
  // A layer of the type and depth with a speck at (10, 10) and one at (30, 30) when it keeps an image.
  PKLayer* AddLayer(uint32_t type, int depth) {
    PKLayer* layer = doc->AddLayer(0, 0, depth, 600.0, "drawing", type, 1);
    doc->InsertLayer(layer, -1, 1);
    view.SyncLayerArray();
    // A vector layer, or one without an image, is returned without specks and without a backup.
    if (KxVOffscreen* image = layer->GetImage(); image && type != kLayerVector) {
      KxVOffscreenAutoLock lock(image, 1);
      // Each speck is a single pixel, set in the form the depth needs: 1 at one bit, black (3) at
      // two bits, 255 otherwise.
      for (int at : {10, 30}) {
        image->MoveCursor(at, at);
        if (depth == 1) image->Set1BitColor(1);
        else if (depth == 2) image->Set2BitColor(kBlack);
        else image->Set8BitColor(255);
      }
      // Taken after the specks are drawn, so that the backup from which a preview filters holds
      // them too.
      doc->BackupLayer(layer);
    }
    return layer;
  }
  // Reads through Get8BitColor and so suits the 8-bit layers; the two-bit test has a reader of its
  // own.
  int At(PKLayer* layer, int x, int y) {
    KxVOffscreen* image = layer->GetImage();
    KxVOffscreenAutoLock lock(image, 0);
    image->MoveCursor(x, y);
    return image->Get8BitColor();
  }
  // The same dialog object is opened each time, so colours and flags set on it before the call, or
  // left by the last showing, are what it starts from. A failed Create is only an EXPECT, because
  // ASSERT cannot be used in a function that returns a value.
  HWND Open() {
    dialog.page = doc.get();
    EXPECT_EQ(dialog.Create(main.hwnd), 1);
    return dialog.GetHandle();
  }
  // Sends the command to the dialog without going through the button, so an automatic check box
  // does not toggle itself.
  static void Click(HWND dialog, int id) {
    ::SendMessageA(dialog, WM_COMMAND, MAKELONG(id, BN_CLICKED), (LPARAM)::GetDlgItem(dialog, id));
  }
  static void SetPreview(HWND dialog, bool on) {
    ::CheckDlgButton(dialog, PKWDustEntDlg::kPreviewId, on ? BST_CHECKED : BST_UNCHECKED);
    // The box is set first because this command does not change it; the handler then finds the new
    // state.
    Click(dialog, PKWDustEntDlg::kPreviewId);
  }
  static bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }
  int Steps() { return doc->GetUndoManager()->GetUndoCount(); }

  pktest::HostWindow main{300, 200};
  Host host;
  std::unique_ptr<PKServicesScope> scope;
  std::unique_ptr<PKPageDocument> doc;
  PKPageEditViewBase view;
  std::unique_ptr<PKPageWindowBase> window;
  OnPage dialog;
};

TEST_F(DustDialog, ColourRowsShowOnePressedButtonAndOkIsOffForTheSameColour) {
  AddLayer(kLayerRasterV3, 2);
  HWND h = Open();
  // Buttons 0 to 2 are the speck row in the order black, white, transparent; button 5 is
  // transparent in the row for the new colour.
  EXPECT_EQ(dialog.ColourButton(0).GetCheck(), 1);  // black specks
  EXPECT_EQ(dialog.ColourButton(5).GetCheck(), 1);  // made transparent
  EXPECT_TRUE(Enabled(h, IDOK));
  EXPECT_TRUE(Enabled(h, PKWDustEntDlg::kDustWhiteId));
  const KxWFlatButton::_RESOURCEINFO* clear = dialog.ColourButton(5).GetItem(0);
  ASSERT_TRUE(clear && clear->resource);
  EXPECT_EQ(pkAnsiToUtf8(clear->resource->m_strHint.GetStr()), "透明");
  // After this click the pair is white and transparent, which still differs. The next one makes it
  // white and white (2 and 2), and OK goes off until black (3) is chosen for the second.
  Click(h, PKWDustEntDlg::kDustWhiteId);
  Click(h, PKWDustEntDlg::kDrawWhiteId);
  EXPECT_EQ(dialog.m_dustColour, kWhite);
  EXPECT_EQ(dialog.m_drawColour, kWhite);
  EXPECT_EQ(dialog.ColourButton(1).GetCheck(), 1);
  EXPECT_EQ(dialog.ColourButton(0).GetCheck(), 0);
  EXPECT_EQ(dialog.ColourButton(5).GetCheck(), 0);
  EXPECT_FALSE(Enabled(h, IDOK));
  Click(h, PKWDustEntDlg::kDrawBlackId);
  EXPECT_TRUE(Enabled(h, IDOK));
  ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(DustDialog, LayersWithoutWhiteOrWithOnlyLinesNarrowTheChoice) {
  AddLayer(kLayerRasterV3, 8);
  dialog.m_dustColour = kWhite;  // remembered white becomes transparent
  dialog.m_drawColour = kBlack;
  HWND h = Open();
  // With 8 bits there is no white to offer, so the remembered 2 becomes 0 and button 2 is pressed
  // in place of button 1.
  EXPECT_FALSE(Enabled(h, PKWDustEntDlg::kDustWhiteId));
  EXPECT_FALSE(Enabled(h, PKWDustEntDlg::kDrawWhiteId));
  EXPECT_TRUE(Enabled(h, PKWDustEntDlg::kDustBlackId));
  EXPECT_EQ(dialog.m_dustColour, kClear);
  EXPECT_EQ(dialog.ColourButton(2).GetCheck(), 1);
  ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0);

  AddLayer(kLayerVector, 2);
  // On a layer of lines the remembered pair is replaced as a whole: white to black (2, 3) becomes
  // black to transparent (3, 0).
  dialog.m_dustColour = kWhite;
  dialog.m_drawColour = kBlack;
  h = Open();
  for (int id : {1323, 1324, 1325, 1210, 1211, 1212, int(PKWDustEntDlg::kPreviewId)}) EXPECT_FALSE(Enabled(h, id)) << id;
  EXPECT_EQ(dialog.m_dustColour, kBlack);
  EXPECT_EQ(dialog.m_drawColour, kClear);
  ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(DustDialog, CancelAfterAPreviewGivesThePixelsBackAndOkIsOneStep) {
  PKLayer* layer = AddLayer(kLayerRasterV3, 8);
  HWND h = Open();
  EXPECT_EQ(dialog.m_dSize, 0.2);  // the last size kept
  SetPreview(h, true);
  EXPECT_EQ(At(layer, 10, 10), 0);
  // The pixel has already changed, but a preview records nothing to undo.
  EXPECT_EQ(Steps(), 0);
  ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(At(layer, 10, 10), 255);
  EXPECT_EQ(At(layer, 30, 30), 255);

  h = Open();
  // The preview flag does not survive the Cancel, although the dialog object is the same.
  EXPECT_EQ(dialog.m_bPreview, 0);
  SetPreview(h, true);
  ::SendMessageA(h, WM_COMMAND, IDOK, 0);
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ(At(layer, 10, 10), 0);
  // The preview has already removed the specks; OK must still give one step, and undoing it must
  // lead back to 255, not to the previewed state.
  EXPECT_EQ(Steps(), 1);
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(At(layer, 10, 10), 255);
  EXPECT_EQ(At(layer, 30, 30), 255);

  // Settings only: the preview leaves nothing behind.
  dialog.m_bSettingsOnly = 1;
  h = Open();
  SetPreview(h, true);
  EXPECT_EQ(At(layer, 30, 30), 0);
  ::SendMessageA(h, WM_COMMAND, IDOK, 0);
  // The Undo above left the count at 0, so the 0 expected below means that this OK added no step.
  EXPECT_EQ(At(layer, 30, 30), 255);
  EXPECT_EQ(Steps(), 0);
}

TEST_F(DustDialog, TheOlderDialogTakesBlackSpecksAwayOrFillsWhiteOnes) {
  PKLayer* layer = AddLayer(kLayerRasterV3, 2);  // black specks at (10, 10) and (30, 30)
  {
    // A black block with a white speck in it.
    KxVOffscreen* image = layer->GetImage();
    KxVOffscreenAutoLock lock(image, 1);
    // The block covers 50 to 69 both ways, and its one white pixel at (60, 60) is enclosed by
    // black on all sides.
    for (int y = 50; y < 70; ++y)
      for (int x = 50; x < 70; ++x) {
        image->MoveCursor(x, y);
        image->Set2BitColor(x == 60 && y == 60 ? kWhite : kBlack);
      }
  }
  // AddLayer took its backup before the block was drawn, so it has to be taken again.
  doc->BackupLayer(layer);
  auto at = [&](int x, int y) {
    KxVOffscreenAutoLock lock(layer->GetImage(), 0);
    layer->GetImage()->MoveCursor(x, y);
    return int(layer->GetImage()->Get2BitColor());
  };
  OlderOnPage older;
  older.page = doc.get();
  ASSERT_EQ(older.Create(main.hwnd), 1);
  HWND h = older.GetHandle();
  char text[64] = {};
  ::GetDlgItemTextA(h, PKWDustDlg::kWhiteId, text, sizeof text);
  EXPECT_EQ(pkAnsiToUtf8(text), "除去白色的杂点(&W)");
  EXPECT_EQ(::IsDlgButtonChecked(h, PKWDustDlg::kWhiteId), UINT(BST_UNCHECKED));
  ::CheckDlgButton(h, PKWDustDlg::kWhiteId, BST_CHECKED);
  Click(h, PKWDustDlg::kWhiteId);
  EXPECT_EQ(older.m_dustColour, kWhite);
  EXPECT_EQ(older.m_drawColour, kBlack);
  ::SendMessageA(h, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(at(60, 60), kBlack);  // the white speck filled
  EXPECT_EQ(at(10, 10), kBlack);  // black specks left alone
  EXPECT_EQ(Steps(), 1);
  // Brings the white speck back, so that the second showing can prove it leaves white specks
  // alone.
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(at(60, 60), kWhite);

  // Opened again it keeps the choice; turned off, black specks go.
  ASSERT_EQ(older.Create(main.hwnd), 1);
  h = older.GetHandle();
  EXPECT_EQ(::IsDlgButtonChecked(h, PKWDustDlg::kWhiteId), UINT(BST_CHECKED));
  ::CheckDlgButton(h, PKWDustDlg::kWhiteId, BST_UNCHECKED);
  Click(h, PKWDustDlg::kWhiteId);
  EXPECT_EQ(older.m_dustColour, kBlack);
  EXPECT_EQ(older.m_drawColour, kClear);
  ::SendMessageA(h, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(at(10, 10), kClear);
  EXPECT_EQ(at(60, 60), kWhite);
  // A pixel inside the 20 x 20 block: the block is too large to count as a speck, while the single
  // pixel at (10, 10) went.
  EXPECT_EQ(at(55, 55), kBlack);
}

}  // namespace
