// A rendered 3D layer made into a 3D group of line and tone layers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PK3DRXOutputSettings.h"
#include "PKDoItemRestoreLayer.h"
#include "PKGroupLayer.h"
#include "PKLayerArray.h"
#include "PKRasterV3Layer.h"
#include "PKToneLayer.h"
#include "PKUndoManager.h"
#include "PKVector.h"
#include "PKVectorData.h"
#include "PageTestSupport.h"
#include "PkImage.h"
#include "win32/codepage.h"

namespace {

using namespace pagetest;

// Every pixel of an image (1- and 2-bit pixels one value each), "-" for a
// missing block.
std::string ImageBytes(KxVOffscreen* image) {
  std::string out;
  if (!image) return "none";
  const int depth = image->GetBitCount();
  out += std::to_string(image->GetWidth()) + "x" + std::to_string(image->GetHeight()) + "x" +
         std::to_string(depth) + "@" + std::to_string(image->GetResolution()) + ":";
  for (int y = 0; y < image->GetHeight(); ++y)
    for (int x = 0; x < image->GetWidth(); ++x) {
      const uint8_t* p = PkPixelAddress(image, x, y);
      if (!p) {
        out += '-';
      } else if (depth == 1) {
        out += char('0' + ((*p >> (7 - (x & 7))) & 1));
      } else if (depth == 2) {
        out += char('0' + ((*p >> (6 - 2 * (x & 3))) & 3));
      } else {
        out.append(reinterpret_cast<const char*>(p), size_t(depth / 8));
      }
    }
  return out;
}

// What a layer holds: kind, name, place, opacity, pixels, 3D data, children.
std::string LayerBytes(PKLayer* layer) {
  std::string out = std::to_string(layer->GetTypeCode()) + "|" + layer->GetName().GetStr() + "|" +
                    std::to_string(layer->GetFolderDepth()) + "|" + std::to_string(layer->GetOpacity()) + "|" +
                    ImageBytes(layer->GetImage());
  if (auto* group = dynamic_cast<PKGroupLayer*>(layer)) {
    PK3DRXInfo& info = group->Get3DInfo();
    out += "|3d:" + std::to_string(group->GetInfoFlags()) + ":";
    if (info.GetData()) out.append(reinterpret_cast<const char*>(info.GetData()), info.GetDataSize());
    for (int i = 0; i < group->GetChildArray()->GetCount(); ++i)
      out += "\n  " + LayerBytes(group->GetChildArray()->GetLayer(i));
  }
  return out;
}

// Each layer of the page as its kind and name with a hash of all it holds.
std::vector<std::string> PageBytes(PKPageDocument& doc) {
  std::vector<std::string> out;
  for (int i = 1; i < doc.GetLayers().GetCount(); ++i) {
    PKLayer* layer = doc.GetLayers().GetLayer(i);
    const std::string bytes = LayerBytes(layer);
    out.push_back(std::to_string(layer->GetTypeCode()) + " " + layer->GetName().GetStr() + " #" +
                  std::to_string(std::hash<std::string>{}(bytes)) + " " + std::to_string(bytes.size()));
  }
  return out;
}

class ThreeDCommitTest : public PageTest {
protected:
  // A 3D group on top of the page with that 3D data (none: a new 3D layer).
  PKGroupLayer* AddThreeDGroup(const std::vector<uint8_t>& data, const char* name) {
    auto* group = dynamic_cast<PKGroupLayer*>(CreateLayer(kLayerGroup, -1, doc->GetPageInfo()));
    group->CreateImage(300, 400, 32, 150.0, name);
    group->SetName(name);
    group->SetInfoFlags(PKGroupLayer::kInfo3D);
    if (!data.empty()) group->Get3DInfo().SetData(uint32_t(data.size()), data.data());
    doc->GetLayers().InsertLayer(group, 1, -1);
    return group;
  }
  // The working layer the 3D page renders into, current, editing from base.
  PKGroupLayer* AddEdited(PKLayer* base) {
    PKGroupLayer* edited = AddThreeDGroup({7, 7, 3, 1}, "work");
    edited->Begin3DEdit(base, nullptr);
    doc->GetLayers().SetCurrentLayerByPointer(edited, 0, 0);
    return edited;
  }
  static KxVOffscreen* Image(int depth, int w, int h, double dpi, const std::vector<std::pair<KxRect, uint32_t>>& fills) {
    PkImagePtr image = PkNewImage(depth, w, h, dpi);
    for (const auto& [rect, colour] : fills) image->RectFill(rect, 0, colour);
    return image.release();
  }
  // An 8-bit tone image whose left third holds ink 40, middle third 130, right third 220.
  static KxVOffscreen* ToneImage() {
    // An 8-bit fill of grey c holds ink 255 - c.
    return Image(8, 60, 20, 300.0, {{KxRect(0, 0, 20, 20), 0xFFD7D7D7u},
                                     {KxRect(20, 0, 40, 20), 0xFF7D7D7Du},
                                     {KxRect(40, 0, 60, 20), 0xFF232323u}});
  }
  static uint8_t Pixel(KxVOffscreen* image, int x, int y) {
    image->MoveCursor(x, y);
    switch (image->GetBitCount()) {
      case 1: return image->Get1BitColor();
      case 2: return image->Get2BitColor();
      default: return image->Get8BitColor();
    }
  }
  PKGroupLayer* Current() { return dynamic_cast<PKGroupLayer*>(doc->GetLayers().GetCurrentLayer()); }
  std::vector<PKLayer*> Children(PKGroupLayer* group) {
    std::vector<PKLayer*> out;
    for (int i = 0; i < group->GetChildArray()->GetCount(); ++i) out.push_back(group->GetChildArray()->GetLayer(i));
    return out;
  }
};

// The refusals: no 3D group edit from a group is current. The images go and
// the levels are emptied all the same.
TEST_F(ThreeDCommitTest, RefusesWithoutAnEditFromABaseGroup) {
  PKGroupLayer* base = AddThreeDGroup({}, "base");
  for (int refusal = 0; refusal < 3; ++refusal) {
    SCOPED_TRACE(refusal);
    PKLayer* current = nullptr;
    if (refusal == 0) {
      current = AddRaster(kLayerRasterV3, 2);
    } else {
      PKGroupLayer* edited = AddEdited(refusal == 2 ? nullptr : base);
      if (refusal == 1) edited->End3DEdit();
      else edited->Get3DEditContext()->outImages[1] = ToneImage();
      current = edited;
    }
    doc->GetLayers().SetCurrentLayerByPointer(current, 0, 0);
    const int count = doc->GetLayers().GetCount();
    PK3DRXOutputSettings settings;
    settings.outputMode = 15;
    settings.levels = {{76, 30}};
    EXPECT_EQ(doc->Commit3DRXGroup(&settings, 0), 0);
    EXPECT_EQ(doc->GetLayers().GetCount(), count);
    EXPECT_TRUE(settings.levels.empty());
    if (auto* g = dynamic_cast<PKGroupLayer*>(current); g && g->Get3DEditContext()) {
      EXPECT_EQ(g->Get3DEditContext()->outImages[1], nullptr);
    }
  }
}

// Mode 15 with three levels: one 1-bit tone layer per level named by lines and
// density, each inked where the tone image reaches its threshold; no line
// layer; a colour image adds its raster layer. A base group without 3D data
// is replaced in place and the step is a layer-added one.
TEST_F(ThreeDCommitTest, ToneLevelsReplaceANewThreeDLayerInPlace) {
  AddRaster(kLayerRasterV3, 2);
  PKGroupLayer* base = AddThreeDGroup({}, "fresh");
  base->SetFolderDepth(1);
  AddRaster(kLayerRasterV3, 2);
  const int baseIndex = doc->GetLayers().IndexOf(base);
  PKGroupLayer* edited = AddEdited(base);
  PK3DRXEditContext* context = edited->Get3DEditContext();
  context->outImages[PK3DRXEditContext::kLineImage] = Image(2, 60, 20, 300.0, {{KxRect(0, 0, 5, 5), 0xFF000000u}});
  context->outImages[PK3DRXEditContext::kToneImage] = ToneImage();
  context->outImages[PK3DRXEditContext::kColourImage] = Image(8, 30, 10, 150.0, {{KxRect(0, 0, 30, 10), 0xFF7F7F7Fu}});
  Show();
  const int undos = doc->GetUndoManager()->GetUndoCount();
  const int count = doc->GetLayers().GetCount();

  PK3DRXOutputSettings settings;
  settings.outputMode = 15;
  settings.lines = 60.9;
  settings.levels = {{30 * 255 / 100, 30}, {50 * 255 / 100, 50}, {70 * 255 / 100, 70}};
  settings.resolution = 300;
  settings.bitDepth = 8;
  ASSERT_EQ(doc->Commit3DRXGroup(&settings, 0), 1);
  EXPECT_TRUE(settings.levels.empty());

  PKGroupLayer* group = Current();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(doc->GetLayers().GetCount(), count - 1);  // the edited layer and the base went
  EXPECT_EQ(doc->GetLayers().IndexOf(group), baseIndex);
  EXPECT_EQ(group->GetFolderDepth(), 1);
  EXPECT_EQ(doc->GetLayers().IndexOf(base), -1);
  EXPECT_EQ(std::string(group->GetName().GetStr()), pkUtf8ToAnsi("3D群组图层"));
  EXPECT_EQ(group->GetImage()->GetWidth(), 600);  // the page at 300 dpi
  EXPECT_EQ(group->GetImage()->GetBitCount(), 8);
  EXPECT_TRUE(group->GetInfoFlags() & PKGroupLayer::kInfo3D);
  ASSERT_EQ(group->Get3DInfo().GetDataSize(), 4u);
  EXPECT_EQ(group->Get3DInfo().GetData()[0], 7);

  // Colour layer, then three tone layers (no ruler follows raster kinds that hold none).
  std::vector<PKLayer*> tones;
  PKLayer* colour = nullptr;
  for (PKLayer* child : Children(group)) {
    if (child->GetTypeCode() == kLayerTone) tones.push_back(child);
    else if (child->GetTypeCode() == kLayerRasterV3) colour = child;
    else EXPECT_EQ(child->GetTypeCode(), uint32_t(kLayerRuler));
  }
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(colour->GetImage()->GetWidth(), 30);
  EXPECT_EQ(Pixel(colour->GetImage(), 3, 3), 0x80);
  ASSERT_EQ(tones.size(), 3u);
  const char* names[] = {"60L 30%", "60L 50%", "60L 70%"};
  const int densities[] = {30, 50, 70};
  // Ink 40 is below every threshold (76, 127, 178); 130 reaches the first two; 220 all three.
  const int inked[3][3] = {{0, 1, 1}, {0, 1, 1}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    auto* tone = dynamic_cast<PKToneLayer*>(tones[size_t(i)]);
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(std::string(tone->GetName().GetStr()), names[i]);
    EXPECT_EQ(tone->GetToneValues().density, densities[i]);
    EXPECT_DOUBLE_EQ(tone->GetToneValues().linesPerInch, 60.9);
    EXPECT_EQ(tone->GetImage()->GetBitCount(), 1);
    EXPECT_EQ(tone->GetOpacity(), 256);
    for (int third = 0; third < 3; ++third) EXPECT_EQ(Pixel(tone->GetImage(), 20 * third + 5, 5), inked[i][third]);
  }

  ASSERT_EQ(doc->GetUndoManager()->GetUndoCount(), undos + 1);
  PKDoItem* item = doc->GetUndoManager()->GetUndoItem(0);
  auto* restore = dynamic_cast<PKDoItemRestoreLayer*>(item);
  ASSERT_NE(restore, nullptr);
  EXPECT_TRUE(restore->GetBefore().file.IsEmpty());  // a layer added
  EXPECT_EQ(std::string(item->GetName().GetStr()), "3DRX");
}

// Mode 0 makes the line image a raster layer as it is and no tone layer; mode 4
// a 2-bit line layer and one grey tone layer screening the tone image; mode 8
// a vector layer at the page's resolution traced from the line image.
TEST_F(ThreeDCommitTest, LinePartByOutputMode) {
  for (int mode : {0, 4, 8}) {
    SCOPED_TRACE(mode);
    PageTest::TearDown();
    PageTest::SetUp();
    PKServicesScope engine{pkServicesChanged(PKTOOL::pkWireVectorEngine)};
    PKGroupLayer* base = AddThreeDGroup({}, "fresh");
    PKGroupLayer* edited = AddEdited(base);
    PK3DRXEditContext* context = edited->Get3DEditContext();
    const int lineDepth = mode == 0 ? 1 : mode == 4 ? 2 : 8;
    // A horizontal stroke 3 pixels thick across the 300 dpi line image (8 bits: a
    // half width of 2 pixels).
    const uint32_t ink = lineDepth == 8 ? 0xFFFDFDFDu : 0xFF000000u;
    context->outImages[PK3DRXEditContext::kLineImage] =
        Image(lineDepth, 80, 40, 300.0, {{KxRect(10, 19, 70, 22), ink}});
    context->outImages[PK3DRXEditContext::kToneImage] = ToneImage();
    PK3DRXOutputSettings settings;
    settings.outputMode = mode;
    settings.lines = 85;
    settings.levels = {{76, 30}, {178, 70}};
    ASSERT_EQ(doc->Commit3DRXGroup(&settings, 0), 1);
    std::vector<PKLayer*> kids;
    for (PKLayer* child : Children(Current()))
      if (child->GetTypeCode() != kLayerRuler) kids.push_back(child);
    if (mode == 0) {
      ASSERT_EQ(kids.size(), 1u);
      EXPECT_EQ(kids[0]->GetTypeCode(), uint32_t(kLayerRasterV3));
      EXPECT_EQ(kids[0]->GetOutputAttribute(), 2u);
      PkImagePtr expected(Image(1, 80, 40, 300.0, {{KxRect(10, 19, 70, 22), 0xFF000000u}}));
      EXPECT_EQ(ImageBytes(kids[0]->GetImage()), ImageBytes(expected.get()));
    } else if (mode == 4) {
      ASSERT_EQ(kids.size(), 2u);
      EXPECT_EQ(kids[0]->GetImage()->GetBitCount(), 2);
      EXPECT_EQ(kids[0]->GetOutputAttribute(), 1u);
      EXPECT_EQ(Pixel(kids[0]->GetImage(), 20, 20), 3);
      auto* grey = dynamic_cast<PKRasterV3Layer*>(kids[1]);
      ASSERT_NE(grey, nullptr);
      EXPECT_EQ(grey->GetSubtractiveMethod(), 3);
      EXPECT_EQ(grey->GetToneKind(), 7);
      EXPECT_EQ(grey->GetToneValues().density, 30);
      EXPECT_DOUBLE_EQ(grey->GetToneValues().linesPerInch, 85.0);
      EXPECT_EQ(Pixel(grey->GetImage(), 45, 5), 220);
      EXPECT_EQ(Pixel(grey->GetImage(), 5, 5), 40);
    } else {
      ASSERT_EQ(kids.size(), 2u);  // the vector lines and the grey tone
      EXPECT_EQ(kids[0]->GetTypeCode(), uint32_t(kLayerVector));
      // 300 dpi traced onto the 600 dpi page: twice the image's pixels.
      EXPECT_EQ(kids[0]->GetImage()->GetWidth(), 160);
      EXPECT_EQ(kids[0]->GetImage()->GetHeight(), 80);
      EXPECT_DOUBLE_EQ(kids[0]->GetImage()->GetResolution(), 600.0);
      ASSERT_NE(kids[0]->GetVectorData(), nullptr);
      // The traced stroke lies along the line, not beside it: in the layer's picture and
      // drawn afresh from the strokes.
      PkImagePtr drawn = PkNewImage(2, 160, 80, 600.0);
      kids[0]->GetVectorData()->DrawStrokesInto(drawn.get(), KxRect(0, 0, 160, 80));
      for (KxVOffscreen* picture : {kids[0]->GetImage(), drawn.get()}) {
        int inkOnLine = 0, inkAside = 0;
        for (int y = 0; y < 80; ++y) {
          const bool onLine = y >= 34 && y <= 48;
          (onLine ? inkOnLine : inkAside) += Pixel(picture, 80, y) == 3;
        }
        EXPECT_GT(inkOnLine, 0);
        EXPECT_EQ(inkAside, 0);
      }
      EXPECT_EQ(kids[1]->GetTypeCode(), uint32_t(kLayerRasterV3));
    }
  }
}

// Mode 6: the 2-bit line layer holds paper where the model is and the tone
// layers lie above it, so the group's picture shows their screens there.
TEST_F(ThreeDCommitTest, ToneLayersShowOverTheRasterLinePaper) {
  PKGroupLayer* base = AddThreeDGroup({}, "fresh");
  PKGroupLayer* edited = AddEdited(base);
  PK3DRXEditContext* context = edited->Get3DEditContext();
  // Paper over the whole model area, ink along its top edge.
  context->outImages[PK3DRXEditContext::kLineImage] =
      Image(2, 60, 20, 300.0, {{KxRect(0, 0, 60, 20), 0xFFFFFFFFu}, {KxRect(0, 0, 60, 2), 0xFF000000u}});
  context->outImages[PK3DRXEditContext::kToneImage] = ToneImage();
  PK3DRXOutputSettings settings;
  settings.outputMode = 6;
  settings.lines = 60;
  settings.levels = {{76, 30}, {178, 70}};
  settings.resolution = 300;
  settings.bitDepth = 8;
  ASSERT_EQ(doc->Commit3DRXGroup(&settings, 0), 1);
  PKGroupLayer* group = Current();
  ASSERT_NE(group, nullptr);
  // An 8-bit picture holds ink: the screened third has some, the paper third none.
  int screened = 0, bare = 0;
  for (int y = 4; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      screened += Pixel(group->GetImage(), 40 + x, y) > 0;
      bare += Pixel(group->GetImage(), x, y) > 0;
    }
  EXPECT_GT(screened, 20);
  EXPECT_EQ(bare, 0);
}

// A base group holding 3D data stays the step's before state: the new group
// takes its name, colour, depth and opacity; undo brings the base group back
// byte for byte and redo the new group.
TEST_F(ThreeDCommitTest, UndoAndRedoRestoreTheLayersExactly) {
  AddRaster(kLayerRasterV3, 2);
  PKGroupLayer* base = AddThreeDGroup({1, 2, 3}, "scene");
  base->SetPaletteColor(0x00112233u);
  base->SetOpacity(128);
  base->SetFolderDepth(0);
  base->GetImage()->RectFill(KxRect(10, 10, 40, 40), 0, 0xFF336699u);
  auto* oldChild = dynamic_cast<PKBitmapLayer*>(CreateLayer(kLayerRasterV3, 1, doc->GetPageInfo()));
  oldChild->CreateImage(50, 50, 2, 300.0, "old lines");
  oldChild->GetImage()->RectFill(KxRect(5, 5, 20, 20), 0, 0xFF000000u);
  base->AddChildOnTop(oldChild);
  base->SetVisible(0);  // hidden while the 3D page edits it
  Show();
  PKGroupLayer* edited = AddEdited(base);
  AddRaster(kLayerRasterV3, 2)->SetName("above");  // the new group goes between the base and this
  doc->GetLayers().SetCurrentLayerByPointer(edited, 0, 0);
  PK3DRXEditContext* context = edited->Get3DEditContext();
  context->outImages[PK3DRXEditContext::kLineImage] = Image(2, 60, 20, 300.0, {{KxRect(2, 2, 30, 6), 0xFF000000u}});
  context->outImages[PK3DRXEditContext::kToneImage] = ToneImage();
  base->SetVisible(1);
  // The page as it was before the edit: the base group shown, no working layer.
  std::vector<std::string> before = PageBytes(*doc);
  before.erase(before.begin() + (doc->GetLayers().IndexOf(edited) - 1));
  base->SetVisible(0);

  PK3DRXOutputSettings settings;
  settings.outputMode = 6;
  settings.levels = {{76, 30}, {178, 70}};
  ASSERT_EQ(doc->Commit3DRXGroup(&settings, 0), 1);
  PKGroupLayer* group = Current();
  EXPECT_EQ(std::string(group->GetName().GetStr()), "scene");
  EXPECT_EQ(group->GetPaletteColor(), 0x00112233u);
  EXPECT_EQ(group->GetOpacity(), 128);
  EXPECT_EQ(doc->GetLayers().IndexOf(base), -1);
  const std::vector<std::string> after = PageBytes(*doc);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(doc->GetLayers().GetLayer(doc->GetLayers().IndexOf(group) + 1)->GetName(), "above");

  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(PageBytes(*doc), before);
  ASSERT_EQ(doc->Redo(), 1);
  EXPECT_EQ(PageBytes(*doc), after);
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(PageBytes(*doc), before);
}

}  // namespace
