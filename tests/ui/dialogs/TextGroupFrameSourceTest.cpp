// A balloon as the balloon frame preview reads it: the frame kind, whether the
// frame takes tails (a ruler frame with a closed ruler), the text area and the
// resolution.
#include <gtest/gtest.h>

#include <memory>

#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKTextGroupFrameSource.h"
#include "PKTextGroupLayer.h"

using namespace PKTOOL;

namespace {

TEST(TextGroupFrameSource, ReportsKindTailsTextAreaAndResolution) {
  PKPageInfo page(600.0, 100, 100);
  for (bool closed : {true, false}) {
    SCOPED_TRACE(closed);
    std::unique_ptr<PKTextGroupLayer> b(dynamic_cast<PKTextGroupLayer*>(CreateLayer(kLayerTextGroup, -1, &page)));
    ASSERT_NE(b, nullptr);
    auto* ruler = dynamic_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, &page));
    ASSERT_NE(ruler, nullptr);
    ruler->Initialize("frame");
    const KxPointD points[3] = {{0, 0}, {9600, 0}, {9600, 9600}};
    ruler->AddRulerFromPoints(points, 3, closed ? 1 : 0, KxLength(), kRulerStraight);
    b->AddChildOnTop(ruler);
    b->SetResolution(600.0);
    b->SetFrameRect(KxRect(5, 6, 70, 80));
    PKTextGroupFrameSource source(b.get());
    EXPECT_EQ(source.GetFrameKind(), 0x2000001);
    EXPECT_EQ(source.IsFrameWithoutTails(), closed ? 0 : 1);
    RECT r{};
    source.GetFrameRect(&r);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.bottom, 80);
    EXPECT_EQ(source.GetResolution(), 600);
  }
  PKTextGroupFrameSource none(nullptr);
  EXPECT_EQ(none.GetFrameKind(), 0);
  EXPECT_EQ(none.IsFrameWithoutTails(), 0);
}

}  // namespace
