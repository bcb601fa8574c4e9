// Folder layers and the raster kinds that hold rulers.
#include <memory>

#include "LayerTestSupport.h"
#include "PKBitmapFolderLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerFile.h"
#include "PKPageInfo.h"
#include "PKToneLayer.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"

using namespace PKTOOL;
using namespace layertest;

namespace {

// The layers in these tests are made against the fixture's page, so the page must outlive them. It
// does: test body locals hold the layers and are destroyed before the fixture's members.
class FolderTest : public ::testing::Test {
protected:
  void SetUp() override { EnsurePool(); }
  // Writes the layer in the given format version and reads it back from the same bytes. The
  // factory call comes first because it makes the object that ReadRecord then fills, continuing on
  // the same archive. The version is cleared after writing, so one layer can be sent through
  // several versions in turn. The caller owns the result.
  std::unique_ptr<PKLayer> RoundTrip(PKLayer* l, uint16_t version) {
    l->SetSerializeVersion(version);
    MemOut out;
    l->WriteRecord(out.ar);
    l->ClearSerializeVersion();
    MemIn in(out.Bytes());
    std::unique_ptr<PKLayer> back(CreateLayerFromArchive(in.ar, &page));
    back->ReadRecord(in.ar);
    // The reader must stop exactly where the writer did; a record read short or long would
    // misplace whatever follows it in an archive.
    EXPECT_EQ(in.ar.GetPosition(), out.Bytes().size());
    return back;
  }
  PKPageInfo page{600, 512, 512};
};

}  // namespace

TEST_F(FolderTest, ConstructedState) {
  std::unique_ptr<PKLayer> f(CreateLayer(kLayerFolder, -1, &page));
  EXPECT_EQ(f->IsOpen(), 1);
  EXPECT_EQ(f->GetClassWord(), 1u);
  EXPECT_EQ(f->IsDrawable(), 0);
  EXPECT_EQ(f->IsThumbnailEnabled(), 0);
  EXPECT_EQ(f->GetRoleKind(), 1u);
  // Whether a folder draws its own image follows from its role, and changing the role switches it
  // at once: 1 as a ruler, 0 as a mask.
  f->SetRoleKind(kLayerRuler);
  EXPECT_EQ(f->GetDrawOwnImage(), 1);
  f->SetRoleKind(kLayerMask);
  EXPECT_EQ(f->GetDrawOwnImage(), 0);
  std::unique_ptr<PKLayer> tone(CreateLayer(kLayerTone, -1, &page));
  EXPECT_EQ(tone->IsDrawable(), 1);
  EXPECT_EQ(tone->IsThumbnailEnabled(), 1);
  EXPECT_EQ(tone->GetPartCode(), 2u);
}

// Both layers get the same single pixel of 255 at (5, 5) and the same one-point search, so the
// different answers come from the kind of layer and not from the image.
TEST_F(FolderTest, PlainFolderIsNeverHit) {
  std::unique_ptr<PKLayer> made(CreateLayer(kLayerFolder, -1, &page));
  auto* f = static_cast<PKFolderLayer*>(made.get());
  f->CreateImage(64, 64, 8, 600, "folder");
  {
    // The inner scope ends the write lock before the search runs.
    KxVOffscreenAutoLock lock(f->GetImage(), 1);
    f->GetImage()->MoveCursor(5, 5);
    f->GetImage()->Set8BitColor(255);
  }
  KxPoint p(5, 5);
  EXPECT_EQ(f->SearchPolygon(&p, 1), 0);
  std::unique_ptr<PKLayer> maskMade(CreateLayer(kLayerMask, -1, &page));
  auto* mask = static_cast<PKBitmapFolderLayer*>(maskMade.get());
  mask->CreateImage(64, 64, 8, 600, "mask");
  {
    KxVOffscreenAutoLock lock(mask->GetImage(), 1);
    mask->GetImage()->MoveCursor(5, 5);
    mask->GetImage()->Set8BitColor(255);
  }
  EXPECT_EQ(mask->SearchPolygon(&p, 1), 1);
  EXPECT_EQ(mask->GetStoredRect(), KxRect(0, 0, 64, 64));
  EXPECT_NE(mask->GetVectorData(), nullptr);
  EXPECT_EQ(f->GetVectorData(), nullptr);  // plain folders get no vector data
}

TEST_F(FolderTest, RulerSettingsTieTheOpenState) {
  std::unique_ptr<PKLayer> made(CreateLayer(kLayerTone, -1, &page));
  auto* tone = static_cast<PKBitmapFolderLayer*>(made.get());
  // Start from closed, so that the first SetRulerAsLayer(1) has a change to make. Repeating a
  // setting must leave the state alone, which a plain toggle inside the setter would not do.
  if (tone->IsOpen()) tone->ToggleOpen();
  ASSERT_EQ(tone->IsOpen(), 0);
  tone->SetRulerAsLayer(1);
  EXPECT_EQ(tone->IsOpen(), 1);
  tone->SetRulerAsLayer(1);
  EXPECT_EQ(tone->IsOpen(), 1);
  tone->SetRulerAsLayer(0);
  EXPECT_EQ(tone->IsOpen(), 0);
  tone->SetRulerAsLayer(0);
  EXPECT_EQ(tone->IsOpen(), 0);
}

TEST_F(FolderTest, ClassDataByVersion) {
  std::unique_ptr<PKLayer> made(CreateLayer(kLayerTone, -1, &page));
  auto* tone = static_cast<PKBitmapFolderLayer*>(made.get());
  tone->SetRulerAsLayer(1);
  tone->SetRulerHidden(1);
  // SetRulerAsLayer(1) has just opened the layer, so only a toggle after it gives this
  // combination. A reader that restored the open flag first and then ran that setter would bring
  // the layer back open.
  tone->ToggleOpen();  // closed, rulers as layers
  ASSERT_EQ(tone->IsOpen(), 0);
  std::unique_ptr<PKLayer> now = RoundTrip(tone, 1024);
  EXPECT_EQ(now->IsOpen(), 0);
  EXPECT_EQ(now->GetRulerAsLayer(), 1);
  EXPECT_EQ(now->GetRulerHidden(), 1);
  std::unique_ptr<PKLayer> fresh(CreateLayer(kLayerTone, -1, &page));
  // Makes the stored open flag the opposite of a new layer's; otherwise the comparison below would
  // pass even if version 512 did restore the flag.
  if (tone->IsOpen() == fresh->IsOpen()) tone->ToggleOpen();
  std::unique_ptr<PKLayer> old = RoundTrip(tone, 512);
  EXPECT_EQ(old->IsOpen(), fresh->IsOpen());  // as made, not as stored
  EXPECT_EQ(old->GetRulerAsLayer(), 0);
  EXPECT_EQ(old->GetRulerHidden(), 0);
  std::unique_ptr<PKLayer> folderMade(CreateLayer(kLayerFolder, -1, &page));
  static_cast<PKFolderLayer*>(folderMade.get())->ToggleOpen();
  std::unique_ptr<PKLayer> folder = RoundTrip(folderMade.get(), 512);
  EXPECT_EQ(folder->IsOpen(), 0);  // a plain folder always keeps its open flag
}

TEST_F(FolderTest, FindActiveRuler) {
  PKLayerArray array;
  auto* v3 = static_cast<PKBitmapFolderLayer*>(CreateLayer(kLayerRasterV3, 1, &page));
  PKLayer* ruler = v3->CreateAttachedRuler(kLayerRuler);
  PKLayer* frame = v3->CreateAttachedRuler(kLayerFrameLine);
  PKLayer* hiddenRuler = v3->CreateAttachedRuler(kLayerRuler);
  // This ruler stays in the array but is invisible, so a search that ignored visibility could
  // return it instead of the first one.
  hiddenRuler->SetVisible(0);
  array.InsertLayer(ruler, 1, -1);
  array.InsertLayer(frame, 1, -1);
  array.InsertLayer(hiddenRuler, 1, -1);
  array.InsertLayer(v3, 1, -1);
  // With 1 as the second argument a frame line may be the answer; with 0 only the ordinary ruler
  // is left.
  EXPECT_EQ(v3->FindActiveRuler(&array, 1), frame);
  EXPECT_EQ(v3->FindActiveRuler(&array, 0), ruler);  // hidden member skipped, frame line not taken
  EXPECT_EQ(v3->FindFrameLineRuler(&array), frame);
  v3->SetRulerHidden(1);
  EXPECT_EQ(v3->FindActiveRuler(&array, 1), nullptr);
  // Showing rulers as layers outweighs the hidden setting, which is still 1 here, so the frame
  // line is found again.
  v3->SetRulerAsLayer(1);
  EXPECT_EQ(v3->FindActiveRuler(&array, 1), frame);
}

TEST_F(FolderTest, DuplicateKeepsFolderSettings) {
  std::unique_ptr<PKLayer> made(CreateLayer(kLayerMask, -1, &page));
  auto* mask = static_cast<PKBitmapFolderLayer*>(made.get());
  mask->SetRulerAsLayer(1);
  mask->SetRulerHidden(1);
  // Toggled after the ruler setting, which opens the layer, so that the copy has a closed state to
  // carry over.
  mask->ToggleOpen();
  std::unique_ptr<PKLayer> dup(mask->Duplicate(0, 0, nullptr, nullptr));
  EXPECT_EQ(dup->GetTypeCode(), 0x100001u);
  EXPECT_EQ(dup->IsOpen(), 0);
  EXPECT_EQ(dup->GetRulerAsLayer(), 1);
  EXPECT_EQ(dup->GetRulerHidden(), 1);
  EXPECT_EQ(dup->GetClassWord(), 1u);
}

TEST_F(FolderTest, ExtentWithoutImageIsEmptyAtTheNegatedPosition) {
  std::unique_ptr<PKLayer> f(CreateLayer(kLayerFolder, -1, &page));
  f->SetResolution(600);
  f->SetPosition(100, 40);
  f->UpdateExtent();
  // Positions count 1200 to the inch and the extent uses the layer's 600, so 100 becomes 50 and 40
  // becomes 20, both negated. Without an image, right equals left and bottom equals top.
  EXPECT_EQ(f->GetExtentRect(), KxRect(-50, -20, -50, -20));
  EXPECT_TRUE(f->GetExtentRect().IsRectEmpty());
}
