// The page's balloon-frame picture: its size over the area at the resolution,
// the empty paper, the frames the visible layers draw where the page puts
// them (members of groups too), what the layers are handed, and the
// parameters it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "KxPointD.h"
#include "KxVOffscreenAutoLock.h"
#include "PKFramePreviewPainter.h"
#include "PKGroupLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKTextGroupLayer.h"
#include "PkImage.h"
#include "PkThrownCode.h"
#include "kxErrorCodes.h"

namespace {

using namespace PKTOOL;

using Log = std::vector<std::string>;

// A layer with one balloon frame: fills the frame's rectangle (page pixels)
// with the line colour, logs its name and keeps what it was handed.
class Balloon : public PKLayer, public PKFramePreviewPainter {
public:
  Balloon(Log& log, const char* name, KxRect frame) : m_log(log), m_frame(frame) { SetName(name); }
  void DrawInto(KxVOffscreen*, PKPageViewBase*, const PKDrawRequest&) override {}
  void DrawOverlayOnView(PKPageViewBase*) override {}
  void DrawFramePreview(const PKFramePreviewTarget& target) override {
    m_log.push_back(static_cast<const char*>(GetName()));
    handed = target;
    if (fails) throw std::runtime_error("balloon");
    target.picture->RectFill(target.ToPicture(m_frame), 0, target.lineColour);
  }
  PKFramePreviewTarget handed;
  bool fails = false;

private:
  Log& m_log;
  KxRect m_frame;
};

class FramePreview : public ::testing::Test {
protected:
  void SetUp() override {
    pktest::EnsurePool();
    *doc.GetPageInfo() = PKPageInfo(600.0, 1200, 1600);
  }
  Balloon* Add(const char* name, KxRect frame, PKLayerArray* into = nullptr) {
    auto* b = new Balloon(log, name, frame);
    (into ? *into : doc.GetLayers()).InsertLayer(b, 0, -1);
    return b;
  }
  PkImagePtr Render(double resolution, KxRect area, uint32_t line = 0xff0000ffu) {
    log.clear();
    return PkImagePtr(doc.RenderFramePreview(resolution, area, 3, 2.5, line, 0x80ffffffu));
  }
  // The colour word of a pixel, as the fills write it.
  static uint32_t Word(KxVOffscreen* image, int x, int y) {
    KxVOffscreenAutoLock lock(image, 0);
    const uint8_t* p = PkPixelAddress(image, x, y);
    return p ? uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2] : 0xDEADu;
  }

  PKPageDocument doc;
  Log log;
};

constexpr uint32_t kPaper = 0x00ffffffu;  // white, nothing drawn
constexpr uint32_t kRed = 0xff0000ffu;

TEST_F(FramePreview, ThePictureCoversTheAreaAtTheResolutionWithTheFramesWhereThePagePutsThem) {
  // One frame at (600, 400)-(1000, 800) page pixels of the 600 dpi page.
  Add("balloon", KxRect(600, 400, 1000, 800));
  const struct {
    const char* name;
    double resolution;
    KxRect area;
    int width, height;
    KxRect frame;  // in the picture
  } cases[] = {
      {"the page at a quarter", 150, KxRect(0, 0, 1200, 1600), 300, 400, KxRect(150, 100, 250, 200)},
      {"an area at half", 300, KxRect(600, 400, 1800, 2000), 600, 800, KxRect(0, 0, 200, 200)},
      {"an area left of the frame", 600, KxRect(-100, 0, 700, 500), 800, 500, KxRect(700, 400, 800, 500)},
      {"a sliver keeps a pixel", 10, KxRect(0, 0, 12, 1600), 1, 27, KxRect()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PkImagePtr picture = Render(c.resolution, c.area);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetBitCount(), 32);
    EXPECT_EQ(picture->GetWidth(), c.width);
    EXPECT_EQ(picture->GetHeight(), c.height);
    EXPECT_DOUBLE_EQ(picture->GetResolution(), c.resolution);
    EXPECT_EQ(log, Log{"balloon"});
    if (c.frame.IsRectEmpty()) continue;
    EXPECT_EQ(Word(picture.get(), c.frame.left, c.frame.top), kRed);
    EXPECT_EQ(Word(picture.get(), c.frame.right - 1, c.frame.bottom - 1), kRed);
    // Just outside the frame, and the picture's corner, are empty paper.
    if (c.frame.right < c.width) { EXPECT_EQ(Word(picture.get(), c.frame.right, c.frame.top), kPaper); }
    if (c.frame.left > 0) { EXPECT_EQ(Word(picture.get(), c.frame.left - 1, c.frame.top), kPaper); }
    if (c.frame.left > 0) { EXPECT_EQ(Word(picture.get(), 0, 0), kPaper); }
  }
}

TEST_F(FramePreview, VisibleLayersAndGroupMembersDrawBottomFirstWithWhatThePreviewPassed) {
  Add("low", KxRect(0, 0, 100, 100));
  Add("hidden", KxRect(0, 0, 600, 600))->SetVisible(0);
  auto* group = new PKGroupLayer();
  doc.GetLayers().InsertLayer(group, 0, -1);
  Balloon* member = Add("member", KxRect(200, 200, 400, 400), group->GetChildArray());
  Add("top", KxRect(300, 300, 500, 500));

  PkImagePtr picture = Render(600, KxRect(0, 0, 1200, 1600), 0xff00ff00u);
  EXPECT_EQ(log, (Log{"low", "member", "top"}));
  EXPECT_EQ(Word(picture.get(), 50, 50), 0xff00ff00u);
  EXPECT_EQ(Word(picture.get(), 250, 250), 0xff00ff00u);
  EXPECT_EQ(Word(picture.get(), 150, 150), kPaper);  // the hidden frame is not drawn
  const PKFramePreviewTarget& t = member->handed;
  EXPECT_EQ(t.picture != nullptr, true);
  EXPECT_EQ(t.area, KxRect(0, 0, 1200, 1600));
  EXPECT_EQ(t.baseResolution, 600.0);
  EXPECT_EQ(t.resolution, 600.0);
  EXPECT_EQ(t.option, 3);
  EXPECT_EQ(t.value, 2.5);
  EXPECT_EQ(t.lineColour, 0xff00ff00u);
  EXPECT_EQ(t.fillColour, 0x80ffffffu);

  // A hidden group hides its members.
  group->SetVisible(0);
  picture = Render(600, KxRect(0, 0, 1200, 1600));
  EXPECT_EQ(log, (Log{"low", "top"}));
}

TEST_F(FramePreview, BadParametersAndAFailingLayerGiveNoPicture) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    double resolution;
    KxRect area;
  } cases[] = {
      {"no resolution", 0, KxRect(0, 0, 10, 10)},
      {"a negative resolution", -150, KxRect(0, 0, 10, 10)},
      {"no number", nan, KxRect(0, 0, 10, 10)},
      {"beyond any printer", 1.0e6, KxRect(0, 0, 10, 10)},
      {"an empty area", 150, KxRect(10, 10, 10, 50)},
      {"an inverted area", 150, KxRect(50, 50, 10, 10)},
      {"a picture too wide", 600, KxRect(-2000000000, 0, 2000000000, 10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pktest::CodeOf([&] { Render(c.resolution, c.area); }), (int)KXERR_INVALID_PARAMETER);
  }
  Add("broken", KxRect(0, 0, 10, 10))->fails = true;
  EXPECT_THROW(Render(150, KxRect(0, 0, 1200, 1600)), std::runtime_error);
}


// A closed outline of the page pixel rectangle (600 dpi: 16 ruler units a pixel).
PKRulerObject* AddOutline(PKRulerLayer& ruler, KxRect px) {
  const double l = px.left * 16.0, t = px.top * 16.0, r = px.right * 16.0, b = px.bottom * 16.0;
  const KxPointD points[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
  return ruler.AddRulerFromPoints(points, 4, 1, KxLength(), kRulerStraight);
}

TEST_F(FramePreview, OutlinesBeingRegisteredDrawWithThePreviewsLineWidthAndFill) {
  auto* ruler = dynamic_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, doc.GetPageInfo()));
  ASSERT_NE(ruler, nullptr);
  ruler->Initialize("outlines");
  PKRulerLayer::SetObjectSelected(AddOutline(*ruler, KxRect(100, 100, 500, 300)), 1);
  AddOutline(*ruler, KxRect(100, 800, 500, 1000));  // not selected: not being registered
  doc.GetLayers().InsertLayer(ruler, 0, -1);
  // A balloon design framed by an outline draws its whole frame.
  auto* design = dynamic_cast<PKTextGroupLayer*>(CreateLayer(kLayerTextGroup, -1, doc.GetPageInfo()));
  auto* frame = dynamic_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, doc.GetPageInfo()));
  ASSERT_TRUE(design && frame);
  frame->Initialize("frame");
  AddOutline(*frame, KxRect(700, 1200, 1100, 1400));
  design->AddChildOnTop(frame);
  doc.GetLayers().InsertLayer(design, 0, -1);

  const KxRect page(0, 0, 1200, 1600);
  auto inked = [](KxVOffscreen* image, KxRect r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += Word(image, x, y) != kPaper;
    return n;
  };
  // At 300 dpi the page pixels halve.
  const KxRect selected(40, 40, 260, 160), unselected(40, 390, 260, 510), designed(340, 590, 560, 710);
  const struct {
    double width;
    uint32_t fill;
  } cases[] = {{0.5, 0x00ffffffu}, {2.0, 0x00ffffffu}, {0.5, 0xff00ff00u}};
  int outline[3] = {};
  for (int i = 0; i < 3; ++i) {
    PkImagePtr picture(doc.RenderFramePreview(300.0, page, 0, cases[i].width, kRed, cases[i].fill));
    ASSERT_TRUE(picture);
    KxVOffscreen* image = picture.get();
    outline[i] = inked(image, selected);
    EXPECT_GT(outline[i], 0) << i;
    EXPECT_EQ(inked(image, unselected), 0) << i;
    EXPECT_GT(inked(image, designed), 0) << i;
    // The inside is the fill colour, or the paper without a fill.
    EXPECT_EQ(Word(image, 150, 100) != kPaper, (cases[i].fill >> 24) != 0) << i;
    EXPECT_EQ(Word(image, 450, 650) != kPaper, (cases[i].fill >> 24) != 0) << i;
  }
  EXPECT_GT(outline[1], outline[0] * 3) << "a line four times as wide";
}

}  // namespace
