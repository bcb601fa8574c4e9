// The text layer: relayout into its 1-bit image, the editing anchors, its
// class data (with and without the information section, and the records older
// files of this program kept), copies, names, and drawing into page images by
// pixels at several resolutions, with white edge, colour and reversed text.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cstdio>
#include <string>

#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKDrawRequest.h"
#include "PKLayerFactory.h"
#include "PKLayerOutputRules.h"
#include "PKPageViewBase.h"
#include "PKLayerFile.h"
#include "PKPageInfo.h"
#include "PKRasterDrawEntry.h"
#include "PKServices.h"
#include "PKTextLayer.h"
#include "PkImagePool.h"
#include "PkMemArchive.h"
#include "PkScratchFolder.h"
#include "kxErrorCodes.h"
#include "qzw/qzNumber.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using pktest::Bytes;
using pktest::MemIn;
using pktest::MemOut;

namespace {

const std::string kFace = pkUtf8ToAnsi("宋体");

class TextLayerTest : public ::testing::Test {
protected:
  void SetUp() override { pktest::EnsurePool(); }
  std::unique_ptr<PKTextLayer> Make(const char* text, uint32_t flags, double resolution = 600.0, double size = 24.0) {
    std::unique_ptr<PKLayer> made(CreateLayer(kLayerText, -1, &page));
    auto* layer = dynamic_cast<PKTextLayer*>(made.get());
    EXPECT_NE(layer, nullptr);
    if (!layer) return nullptr;
    made.release();
    std::unique_ptr<PKTextLayer> out(layer);
    out->SetResolution(resolution);
    out->GetTextBlock().SetFlags(flags);
    out->SetTextWithFont(text, kFace.c_str(), size);
    return out;
  }
  std::vector<uint8_t> Write(PKLayer* layer) {
    MemOut out;
    layer->WriteRecord(out.ar);
    return out.Bytes();
  }
  std::unique_ptr<PKLayer> Read(const std::vector<uint8_t>& bytes) {
    MemIn in(bytes);
    std::unique_ptr<PKLayer> layer(CreateLayerFromArchive(in.ar, &page));
    if (layer) layer->ReadRecord(in.ar);
    return layer;
  }

  PKServicesScope wiring{pkServicesChanged(pkWireTextLayers)};
  PKPageInfo page{600, 2000, 2000};
};

// Ink pixels of the layer's image inside [x0, x1) x [y0, y1).
int InkIn(const PKTextLayer& layer, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += PKTextLayer::IsInk(layer.GetTextImage(), x, y);
  return n;
}

struct Image {
  std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> p{nullptr, [](KxVOffscreen* i) { KxVOffscreen::DeleteOffscreen(i); }};
  Image(int depth, int w, int h, double resolution, uint32_t fill) {
    p.reset(KxVOffscreen::CreateOffscreen(depth));
    p->Create(kxGetVirtualMemory(), w, h, resolution);
    p->Lock(0, 0, 1);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        p->MoveCursor(x, y);
        if (depth == 24) p->Set24BitColor(fill);
        else if (depth == 2) p->Set2BitColor(uint8_t(fill));
        else if (depth == 32) p->Set32BitColor(fill);
      }
    p->Unlock();
  }
  uint32_t At24(int x, int y) {
    p->Lock(0, 0, 0);
    p->MoveCursor(x, y);
    const uint32_t v = p->Get24BitColor() & 0xFFFFFF;
    p->Unlock();
    return v;
  }
  uint8_t At2(int x, int y) {
    p->Lock(0, 0, 0);
    p->MoveCursor(x, y);
    const uint8_t v = p->Get2BitColor();
    p->Unlock();
    return v;
  }
};

PKDrawRequest Whole(int w, int h) {
  PKDrawRequest r;
  r.right = w;
  r.bottom = h;
  return r;
}

}  // namespace

TEST_F(TextLayerTest, RelayoutSizesTheImageAndAnEmptyTextKeepsIt) {
  auto layer = Make("AB\r\nC", 0);
  ASSERT_TRUE(layer);
  const KxRect bounds = layer->GetLastTextBounds();
  ASSERT_GT(bounds.Width(), 0);
  EXPECT_EQ(layer->GetWidth(), bounds.Width());
  EXPECT_EQ(layer->GetHeight(), bounds.Height());
  EXPECT_EQ(layer->GetTextImage().GetWidth(), bounds.Width());
  EXPECT_GT(InkIn(*layer, 0, 0, bounds.Width(), bounds.Height()), 0);
  EXPECT_EQ(layer->GetText(), KxString("AB\r\nC"));
  KxString plain;
  layer->GetPlainText(plain);
  EXPECT_EQ(plain, KxString("ABC"));
  // Painting tools refuse the layer.
  EXPECT_EQ(layer->IsDrawable(), 0);

  layer->GetTextBlock().Clear();
  EXPECT_EQ(layer->Relayout(), 0);
  EXPECT_TRUE(layer->GetLastTextBounds().IsRectEmpty());
  EXPECT_EQ(layer->GetTextImage().GetWidth(), bounds.Width());
}

TEST_F(TextLayerTest, EditingKeepsTheRightEdgeOfVerticalTextAndTheCornerOfHorizontal) {
  auto vertical = Make("A", PKText::kVertical);
  vertical->SetPosition(2400, 400);
  const int w0 = vertical->GetLastTextBounds().Width();
  vertical->BeginEditing(0);
  vertical->GetTextBlock().SetTextWithFont("A\r\nB\r\nC", kFace.c_str(), 24.0);
  ASSERT_EQ(vertical->Relayout(), 1);
  const int w1 = vertical->GetLastTextBounds().Width();
  ASSERT_GT(w1, w0);
  // Position at 1200 dpi, layer at 600: the right edge stays at 1200 + w0 layer pixels.
  EXPECT_EQ(vertical->GetPosition().x / 2 + w1, 1200 + w0);
  EXPECT_EQ(vertical->GetPosition().y, 400);

  auto horizontal = Make("A", 0);
  horizontal->SetPosition(2400, 400);
  horizontal->BeginEditing(0);
  horizontal->GetTextBlock().SetTextWithFont("AAAA", kFace.c_str(), 24.0);
  ASSERT_EQ(horizontal->Relayout(), 1);
  EXPECT_EQ(horizontal->GetPosition(), KxPoint(2400, 400));
  // Turning it vertical: the new right edge is where the old left edge was.
  horizontal->GetTextBlock().SetFlags(PKText::kVertical);
  ASSERT_EQ(horizontal->Relayout(), 1);
  EXPECT_EQ(horizontal->GetPosition().x, 2400 - 2 * horizontal->GetLastTextBounds().Width());
  horizontal->EndEditing(1);
  EXPECT_EQ(horizontal->GetPosition(), KxPoint(2400, 400));
  EXPECT_EQ(horizontal->IsEditing(), 0);
}

TEST_F(TextLayerTest, ClassDataKeepsTheInformationKindFromVersion1024) {
  auto layer = Make("AB", PKText::kVertical);
  layer->SetTextKind(PKTextLayer::kInfoPageNumberRight);
  const std::vector<uint8_t> bytes = Write(layer.get());
  std::unique_ptr<PKLayer> back = Read(bytes);
  auto* text = dynamic_cast<PKTextLayer*>(back.get());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetText(), KxString("AB"));
  EXPECT_EQ(text->GetTextKind(), 6);
  EXPECT_EQ(text->GetLastTextBounds(), layer->GetLastTextBounds());
  EXPECT_EQ(Write(text), bytes);

  layer->SetSerializeVersion(512);
  const std::vector<uint8_t> older = Write(layer.get());
  std::unique_ptr<PKLayer> olderBack = Read(older);
  ASSERT_TRUE(olderBack);
  EXPECT_EQ(olderBack->GetTextKind(), 0);
  EXPECT_EQ(static_cast<PKTextLayer*>(olderBack.get())->GetText(), KxString("AB"));
}

TEST_F(TextLayerTest, RecordsOfEarlierFilesOfThisProgramStillOpen) {
  // The tagged record: the text as one string, the direction, the kind and
  // bounds, then the raster layer's effect data (none).
  Bytes tagged;
  tagged.u32(0x58544B50u).section(Bytes().str("AB").i32(1).i32(3).i32(0).i32(0).i32(9).i32(9)).u32(0);
  PKTextLayer fromTagged;
  fromTagged.SetPageInfo(&page);
  fromTagged.SetResolution(600);
  {
    MemIn in(Bytes().section(tagged).data);
    fromTagged.ReadClassData(in.ar);
  }
  EXPECT_EQ(fromTagged.GetText(), KxString("AB"));
  EXPECT_TRUE(fromTagged.GetTextBlock().IsVertical());
  EXPECT_EQ(fromTagged.GetTextKind(), 3);
  EXPECT_GT(fromTagged.GetLastTextBounds().Width(), 0);

  // Before that: the effect data alone.
  PKTextLayer bare;
  bare.SetPageInfo(&page);
  {
    MemIn in(Bytes().section(Bytes().u32(0)).data);
    bare.ReadClassData(in.ar);
  }
  EXPECT_EQ(bare.GetTextBlock().GetWordCount(), 0);
}

TEST_F(TextLayerTest, CopiesCarryTheTextAndNamesTellTheInformation) {
  auto layer = Make("AB", 0);
  layer->SetTextKind(PKTextLayer::kInfoPageNumberLeft);
  std::unique_ptr<PKLayer> copy(layer->CopySelectedArea(nullptr));
  auto* text = dynamic_cast<PKTextLayer*>(copy.get());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetText(), KxString("AB"));
  EXPECT_EQ(text->GetTextKind(), 2);
  EXPECT_EQ(text->GetLastTextBounds(), layer->GetLastTextBounds());

  struct Case {
    int structure, kind;
    const char* label;
  } cases[] = {{1, 2, "(页码)"}, {0, 2, "(左页/页码)"}, {0, 6, "(右页/页码)"}, {1, 8, "(作者名)"}, {0, 0, ""}};
  for (const Case& c : cases) {
    PKPageInfo info(600, 2000, 2000);
    info.SetSpread(c.structure, 0);
    layer->SetPageInfo(&info);
    layer->SetTextKind(c.kind);
    layer->SetNameWithInfoKind("N");
    EXPECT_EQ(std::string(layer->GetName().GetStr()), "N" + pkUtf8ToAnsi(c.label)) << c.kind;
  }
  layer->SetPageInfo(&page);
}

// Box averages of the layer image, blended in black over white: at 1:1 each
// pixel is its own bit, at 2:1 a 2 x 2 block (two ink bits of four give 127).
TEST_F(TextLayerTest, DrawsByBoxAveragesAtTwoResolutions) {
  auto layer = Make("AB", 0, 1200, 24);
  layer->SetPosition(0, 0);
  const KxRect b = layer->GetLastTextBounds();
  for (int c : {1, 2}) {
    const int w = b.Width() / c + 2, h = b.Height() / c + 2;
    Image image(24, w, h, 1200.0 / c, 0xFFFFFF);
    layer->DrawInto(image.p.get(), nullptr, Whole(w, h));
    int checked = 0, partial = 0;
    for (int y = 0; y < b.Height() / c; ++y)
      for (int x = 0; x < b.Width() / c; ++x) {
        const int a = InkIn(*layer, x * c, y * c, x * c + c, y * c + c) * 255 / (c * c);
        const int v = a ? 255 + ((a * (0 - 255)) >> 8) : 255;
        ASSERT_EQ(image.At24(x, y), uint32_t(v | v << 8 | v << 16)) << c << " " << x << "," << y;
        checked += a > 0;
        partial += a > 0 && a < 255;
      }
    EXPECT_GT(checked, 10);
    if (c == 2) { EXPECT_GT(partial, 0); }
  }
}

TEST_F(TextLayerTest, MagnifiedDrawingRepeatsEachLayerPixel) {
  auto layer = Make("A", 0, 300, 24);
  const KxRect b = layer->GetLastTextBounds();
  const int w = b.Width() * 2, h = b.Height() * 2;
  Image image(24, w, h, 600, 0xFFFFFF);
  layer->DrawInto(image.p.get(), nullptr, Whole(w, h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      ASSERT_EQ(image.At24(x, y) == 0, PKTextLayer::IsInk(layer->GetTextImage(), x / 2, y / 2) == 1) << x << "," << y;
}

TEST_F(TextLayerTest, WhiteEdgeRingsTheLettersInWhite) {
  auto layer = Make("A", PKText::kWhiteEdge, 600, 24);
  ASSERT_TRUE(layer->GetEdgeImage().IsValid());
  // Letters in the main colour (red) over a black page.
  layer->SetColorMode(1);
  layer->SetMainColor(0xFF0000FFu);
  const KxRect b = layer->GetLastTextBounds();
  Image image(24, b.Width(), b.Height(), 600, 0);
  layer->DrawInto(image.p.get(), nullptr, Whole(b.Width(), b.Height()));
  int ring = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const bool ink = PKTextLayer::IsInk(layer->GetTextImage(), x, y);
      const bool edge = PKTextLayer::IsInk(layer->GetEdgeImage(), x, y);
      // Full coverage moves a channel 255 x 255 / 256 = 254 of the way (read as 0xBBGGRR).
      const uint32_t want = ink ? 0x0000FEu : edge ? 0xFEFEFEu : 0u;
      ASSERT_EQ(image.At24(x, y), want) << x << "," << y;
      ring += edge && !ink;
    }
  EXPECT_GT(ring, 0);
  // Reversed text paints the rectangle and leaves the letters: no edge then.
  layer->GetTextBlock().SetFlags(PKText::kWhiteEdge | PKText::kReversed);
  ASSERT_EQ(layer->Relayout(), 1);
  EXPECT_FALSE(layer->GetEdgeImage().IsValid());
  Image reversed(24, b.Width(), b.Height(), 600, 0xFFFFFF);
  layer->SetMainColor(0xFF000000u);
  layer->DrawInto(reversed.p.get(), nullptr, Whole(b.Width(), b.Height()));
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      ASSERT_EQ(reversed.At24(x, y), PKTextLayer::IsInk(layer->GetTextImage(), x, y) ? 0xFFFFFFu : 0u);
}

TEST_F(TextLayerTest, TwoBitPagesChangeOnlyTransparentPixels) {
  auto layer = Make("A", 0, 600, 24);
  const KxRect b = layer->GetLastTextBounds();
  for (uint8_t before : {KxVOffscreen::cbTransmit2Bit, KxVOffscreen::cbWhite2Bit, KxVOffscreen::cbBlack2Bit}) {
    Image image(2, b.Width(), b.Height(), 600, before);
    layer->DrawInto(image.p.get(), nullptr, Whole(b.Width(), b.Height()));
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) {
        const bool ink = PKTextLayer::IsInk(layer->GetTextImage(), x, y);
        const uint8_t want = (ink && before == KxVOffscreen::cbTransmit2Bit) ? KxVOffscreen::cbBlack2Bit : before;
        ASSERT_EQ(image.At2(x, y), want) << int(before) << " " << x << "," << y;
      }
  }
}

TEST_F(TextLayerTest, PixelBlendFollowsTheDepthRules) {
  // 32 bits: B, G, R and the opacity so far; red letters at full coverage over nothing.
  Image image(32, 2, 1, 600, 0x00FFFFFFu);
  image.p->Lock(0, 0, 1);
  image.p->MoveCursor(0, 0);
  PKTextLayer::BlendTextPixel(image.p.get(), 255, 0, 0x0000FF, 256);
  const uint8_t* p = image.p->GetCurrentAddress();
  // h = 255, t = 254: each channel loses (255 - colour) x 254 / 256.
  EXPECT_EQ(p[0], 2);
  EXPECT_EQ(p[1], 2);
  EXPECT_EQ(p[2], 255);
  EXPECT_EQ(p[3], 255);
  // Odd mask values invert the colour: red becomes cyan.
  image.p->MoveCursor(1, 0);
  PKTextLayer::BlendTextPixel(image.p.get(), 255, 1, 0x0000FF, 256);
  p = image.p->GetCurrentAddress();
  EXPECT_EQ(p[0], 255);
  EXPECT_EQ(p[1], 255);
  EXPECT_EQ(p[2], 2);
  image.p->Unlock();
}

// A text file of the earlier program generation: four header values, two
// more for kind 4, then the older text record (here the tagged form with one
// text chunk of the words "A" and "B").
TEST_F(TextLayerTest, OlderTextFilesImportIntoTheBlock) {
  auto word = [](const char* text) {
    Bytes body;
    body.u32(0).i32(int32_t(kFace.size()));
    for (char c : kFace) body.u8(uint8_t(c));
    body.i32(24).i32(0).i32(1).u8(uint8_t(text[0]));
    return Bytes().section(body);
  };
  Bytes chunk;
  chunk.u32(0x10).u32(1).i32(0).i32(0).i32(2).raw(word("A").data).raw(word("B").data);
  Bytes file;
  file.i32(1).i32(2).i32(3).i32(4).i32(5).i32(6).u32(1003).u32(1).u32(1).section(chunk);
  pktest::ScratchFolder folder("test_text_layer_");
  const std::string path = folder.Path() + "/older.dat";
  {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(file.data.data(), 1, file.data.size(), f);
    std::fclose(f);
  }
  PKTextLayer layer;
  layer.SetPageInfo(&page);
  layer.SetResolution(600);
  const KxLength zero;
  layer.ImportImageFile(KxFilePath(path.c_str()), 4, zero, zero, zero, zero);
  EXPECT_EQ(layer.GetText(), KxString("AB"));
  EXPECT_TRUE(layer.GetTextBlock().IsVertical());
  EXPECT_GT(layer.GetLastTextBounds().Height(), 0);
  // Other kinds read only the header.
  PKTextLayer headerOnly;
  headerOnly.SetPageInfo(&page);
  headerOnly.ImportImageFile(KxFilePath(path.c_str()), 1, zero, zero, zero, zero);
  EXPECT_EQ(headerOnly.GetTextBlock().GetWordCount(), 0);
}

namespace {

// A page view in an output mode with the given output rules.
class OutputView : public PKPageViewBase {
public:
  explicit OutputView(const PKLayerOutputRules& rules) : m_rules(rules) { outputPreviewMode = 2; }
  int GetLayerOutputRules(PKLayerOutputRules& out) const override {
    out = m_rules;
    return outputPreviewMode;
  }

private:
  PKLayerOutputRules m_rules;
};

}  // namespace

TEST_F(TextLayerTest, OutputSettingsDecideWhichTextsPrintAndInWhatColour) {
  auto layer = Make("A", 0);
  const KxRect b = layer->GetLastTextBounds();
  auto inkDrawn = [&](PKPageViewBase* view) {
    Image image(24, b.Width(), b.Height(), 600, 0xFFFFFF);
    layer->DrawInto(image.p.get(), view, Whole(b.Width(), b.Height()));
    uint32_t seen = 0xFFFFFF;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x)
        if (PKTextLayer::IsInk(layer->GetTextImage(), x, y)) seen = std::min(seen, image.At24(x, y));
    return seen;
  };
  PKLayerOutputRules rules;
  rules.outputWorkInfo = 0;
  OutputView view(rules);
  EXPECT_EQ(inkDrawn(&view), 0u);  // a plain text prints
  layer->SetTextKind(PKTextLayer::kInfoAuthorLeft);
  EXPECT_EQ(inkDrawn(&view), 0xFFFFFFu);  // the author's name does not
  // Colour choice 1 in colour output: light cyan (0xFFFFFFC0; read as 0xBBGGRR).
  rules.outputWorkInfo = 1;
  rules.workInfoColour = 1;
  rules.colourDepth = 2;
  OutputView cyan(rules);
  EXPECT_EQ(inkDrawn(&cyan), 0xFFFFC0u);
  // The layer's own settings are back after drawing.
  EXPECT_EQ(layer->GetColorMode(), 0);
}

// A visible mask layer attached to the text (as the page's output attaches
// its mask layer to every layer) hides the text where it is inked: there the
// page image keeps what it had; a hidden mask layer hides nothing. An ink
// pixel under the mask is a non-white pixel there.
TEST_F(TextLayerTest, AVisibleMaskLayerHidesTheTextItCovers) {
  PKRasterDrawEntry renderer;
  PKServicesScope drawing{pkServicesChanged([&](PKServices& s) { s.layerRenderer = &renderer; })};
  auto layer = Make("AB", 0);
  layer->SetPosition(0, 0);
  const KxRect b = layer->GetLastTextBounds();
  const int half = b.Width() / 2;
  PKBitmapLayer mask;
  mask.CreateImage(b.Width(), b.Height(), 8, 600, "mask");
  mask.SetTypeCode(kLayerMask);
  mask.GetImage()->RectFill(KxRect(0, 0, half, b.Height()), 0, 0xFF000000u);
  layer->SetMaskLayer(&mask);
  // Ink of the text drawn over white in [x0, x1).
  auto inked = [&](int depth, int x0, int x1) {
    Image image(depth, b.Width(), b.Height(), 600, depth == 32 ? 0x00FFFFFFu : 0xFFFFFFu);
    layer->DrawInto(image.p.get(), nullptr, Whole(b.Width(), b.Height()));
    int n = 0;
    image.p->Lock(0, 0, 0);
    for (int y = 0; y < b.Height(); ++y)
      for (int x = x0; x < x1; ++x) {
        image.p->MoveCursor(x, y);
        n += (depth == 32 ? image.p->Get32BitColor() : image.p->Get24BitColor()) != (depth == 32 ? 0x00FFFFFFu : 0xFFFFFFu);
      }
    image.p->Unlock();
    return n;
  };
  ASSERT_GT(InkIn(*layer, 0, 0, half, b.Height()), 0) << "the left half needs letters to hide";
  for (int depth : {24, 32}) {
    SCOPED_TRACE(depth);
    EXPECT_EQ(inked(depth, 0, half), 0) << "the mask left text showing";
    EXPECT_GT(inked(depth, half, b.Width()), 0) << "the text beside the mask went too";
  }
  mask.SetVisible(0);
  EXPECT_GT(inked(32, 0, half), 0) << "a hidden mask layer hid the text";
  layer->SetMaskLayer(nullptr);
}

// The thumbnail averages floor(s) x floor(s) blocks of the text image into the
// fitted, centred rectangle; nothing lands outside it.
TEST_F(TextLayerTest, ThumbnailAveragesTheTextIntoTheCentredFit) {
  auto layer = Make("A", 0, 600, 24);
  const int iw = layer->GetTextImage().GetWidth(), ih = layer->GetTextImage().GetHeight();
  constexpr int kBox = 40;
  int fw = kBox, fh = kBox;
  qzCalcThumbSize(iw, ih, &fw, &fh);
  const double s = double(iw) / fw;
  const int n = int(s), ox = (kBox - fw) / 2, oy = (kBox - fh) / 2;
  ASSERT_GE(n, 2);
  Image thumb(24, kBox, kBox, 72, 0xFFFFFF);
  layer->DrawThumbnailInto(thumb.p.get());
  int inked = 0;
  for (int y = 0; y < kBox; ++y)
    for (int x = 0; x < kBox; ++x) {
      int want = 255;
      if (x >= ox && y >= oy && x < ox + fw && y < oy + fh) {
        const int sx = int((x - ox) * s), sy = int((y - oy) * s);
        const int a = InkIn(*layer, sx, sy, sx + n, sy + n) * 255 / (n * n);
        if (a >= 1) want = 255 + (((a - 1) * -255) >> 8);
      }
      ASSERT_EQ(thumb.At24(x, y), uint32_t(want | want << 8 | want << 16)) << x << "," << y;
      inked += want < 255;
    }
  EXPECT_GT(inked, 0);
}
