// The selection layer: its seed list saved, read back, moved, copied and
// pruned with the layer, and its drawing left out of output previews.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "KxArchiveMem.h"
#include "PKDrawRequest.h"
#include "PKLayerFile.h"
#include "PKPageViewBase.h"
#include "PKSelectAreaLayer.h"
#include "SelectionFixture.h"
#include "qzw/qzMemory.h"

namespace seltest {
namespace {

// Builds selection layers through the layer factory and compares their seed lists as copied
// values, so a list read back, duplicated or edited can be checked against another record by
// record.
class SelectLayer : public SelectionTest {
 protected:
  std::unique_ptr<PKSelectAreaLayer> Make() {
    std::unique_ptr<PKLayer> layer(CreateLayer(kLayerSelectArea, -1, doc->GetPageInfo()));
    auto* typed = dynamic_cast<PKSelectAreaLayer*>(layer.release());
    EXPECT_NE(typed, nullptr);
    typed->CreateImage(64, 64, 1, 600.0, "sel");
    return std::unique_ptr<PKSelectAreaLayer>(typed);
  }
  static std::vector<_SEEDPOSINFO> Seeds(const PKSelectAreaLayer& l) {
    std::vector<_SEEDPOSINFO> out;
    for (int i = 0; i < l.GetSeedCount(); ++i) {
      _SEEDPOSINFO s;
      l.GetSeed(&s, i);
      out.push_back(s);
    }
    return out;
  }
  static bool Same(const std::vector<_SEEDPOSINFO>& a, const std::vector<_SEEDPOSINFO>& b) {
    // Records are compared as raw bytes, so every field counts and so does their order. The empty
    // test comes first because data() of an empty vector may be null, which memcmp must not be
    // given.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
  }
  // Saves the layer to a memory archive, copies the bytes into a fresh handle and loads from that,
  // so nothing is shared with the original. One WriteRecord is matched by two reads from the same
  // archive: the factory creates the layer, then ReadRecord continues where it stopped.
  std::unique_ptr<PKLayer> RoundTrip(PKLayer* layer) {
    KxArchiveMem out(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
    layer->WriteRecord(out);
    const uint32_t n = out.GetImageEnd();
    const uint8_t* p = static_cast<const uint8_t*>(out.Lock());
    // The copy is taken while the archive is still locked, since p points into its memory.
    std::vector<uint8_t> bytes(p, p + n);
    out.Unlock();
    KxArchiveMem in;
    // The extra byte is only allocated; Attach is told the true length.
    QZHANDLE h = qzAlloc(uint32_t(bytes.size() + 1), 0, nullptr);
    std::memcpy(qzLock(h), bytes.data(), bytes.size());
    qzUnlock(h);
    in.Attach(h, uint32_t(bytes.size()));
    in.SetMode(KxArchive::kLoading | KxArchive::kLittleEndian);
    std::unique_ptr<PKLayer> back(CreateLayerFromArchive(in, doc->GetPageInfo()));
    if (back) back->ReadRecord(in);
    return back;
  }
};

TEST_F(SelectLayer, SeedsAreSavedAndReadBackInOrder) {
  {
    // Made plainly (the factory then applies the kind's settings): half opaque.
    PKSelectAreaLayer plain;
    EXPECT_EQ(plain.GetOpacity(), 128);
    EXPECT_EQ(plain.GetOutputAttribute(), 3u);
    EXPECT_EQ(plain.GetColorMode(), 1);
  }
  auto layer = Make();
  layer->AddSeed(10, 20, 1, 7);
  layer->AddSeed(-3, 4, 0, 8);
  layer->AddSeed(99, 100, 1, -1);
  auto back = RoundTrip(layer.get());
  auto* read = dynamic_cast<PKSelectAreaLayer*>(back.get());
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(Same(Seeds(*read), Seeds(*layer)));

  layer->ClearSeeds();
  back = RoundTrip(layer.get());
  read = dynamic_cast<PKSelectAreaLayer*>(back.get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetSeedCount(), 0);
}

TEST_F(SelectLayer, SeedsMoveAndCopyWithTheLayer) {
  auto layer = Make();
  layer->AddSeed(1, 1, 1, 0);
  layer->AddSeed(2, 2, 0, 0);
  layer->AddSeed(3, 3, 1, 0);
  layer->AddSeed(4, 4, 0, 0);
  // The third AddSeed argument is the mark, so the first and third seeds count.
  EXPECT_EQ(layer->CountMarkedSeeds(), 2);
  // (10, 0) at the high resolution is (5, 0) page pixels.
  layer->MoveBy(KxPoint(10, 0));
  // MoveBy shifts marked and unmarked seeds alike: 1 + 5 = 6 and 2 + 5 = 7.
  EXPECT_EQ(Seeds(*layer)[0].x, 6);
  EXPECT_EQ(Seeds(*layer)[1].x, 7);
  layer->MoveMarkedSeedsBy(KxPoint(0, 4));
  // Only the marked seed moves: 4 high-resolution units are 2 page pixels, so y goes from 1 to 3
  // while the unmarked neighbour stays at 2.
  EXPECT_EQ(Seeds(*layer)[0].y, 3);
  EXPECT_EQ(Seeds(*layer)[1].y, 2);

  std::unique_ptr<PKLayer> copy(layer->Duplicate(1, 600.0, nullptr, ""));
  auto* dup = dynamic_cast<PKSelectAreaLayer*>(copy.get());
  ASSERT_NE(dup, nullptr);
  EXPECT_TRUE(Same(Seeds(*dup), Seeds(*layer)));
  layer->TouchSeeds(0, 0);  // the records stay as they are
  EXPECT_TRUE(Same(Seeds(*dup), Seeds(*layer)));

  layer->RemoveMarkedSeeds();
  const auto left = Seeds(*layer);
  ASSERT_EQ(left.size(), 2u);
  // The unmarked second and fourth seeds remain in their old order, with y never shifted.
  EXPECT_EQ(left[0].y, 2);
  EXPECT_EQ(left[1].y, 4);
  EXPECT_EQ(layer->CountMarkedSeeds(), 0);
}

TEST_F(SelectLayer, NotDrawnInAnOutputPreview) {
  auto layer = Make();
  layer->GetImage()->RectFill(KxRect(0, 0, 8, 8), 0, 0xFF000000u);
  KxVOffscreen* page = KxVOffscreen::CreateOffscreen(32);
  page->Create(kxGetVirtualMemory(), 64, 64, 600.0);
  page->RectFill(page->GetRect(), 0, 0x00FFFFFFu);  // white paper, nothing drawn
  PKDrawRequest rq;
  rq.right = 64, rq.bottom = 64;
  PKPageViewBase view;
  view.outputPreviewMode = 1;
  // The preview draw must come first: the page is not cleared between the two draws, so ink from a
  // normal draw would hide the difference.
  layer->DrawInto(page, &view, rq);
  {
    KxVOffscreenAutoLock lock(page, 0);
    page->MoveCursor(2, 2);
    EXPECT_EQ(page->Get32BitColor() >> 24, 0u);
  }
  view.outputPreviewMode = 0;
  layer->DrawInto(page, &view, rq);
  {
    KxVOffscreenAutoLock lock(page, 0);
    page->MoveCursor(2, 2);
    EXPECT_NE(page->Get32BitColor() >> 24, 0u);  // drawn, half covered
  }
  KxVOffscreen::DeleteOffscreen(page);
}

}  // namespace
}  // namespace seltest
