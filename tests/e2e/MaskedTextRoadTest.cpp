// A page whose mask layer covers half of a text, exported by the running
// program (File > Export > by pixel count, as a BMP file): the exported page
// shows the text's uncovered half and nothing of the covered one, as it
// shows nothing of any other layer under the mask. The page is made in the
// test's process; the export is read back here. Pictures in
// build/e2e/<test>/.
#include <cstring>
#include <fstream>
#include <iterator>

#include "OutputRoadSteps.h"
#include "PKTextLayer.h"
#include "win32/codepage.h"

namespace {

using namespace pkroad;

// The page's side in pixels at 600 dpi.
constexpr int kSide = 1600;

class MaskedTextRoad : public WithOutputSteps<PkRoadTest> {
protected:
  // Saves the page: paper, an empty drawing layer, a vertical text at
  // (400, 200) page pixels (its letters' box in `letters`), and a mask layer
  // black over the upper half of the letters. False when it was not saved.
  bool SaveMaskedTextPage(const std::string& path, KxRect* letters) {
    using namespace PKTOOL;
    EnsureMemoryPool();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    PKServicesScope wiring{pkServicesChanged(pkWireTextLayers)};
    PKPageDocument doc;
    doc.SetNoThumbnail(1);
    *doc.GetPageInfo() = PKPageInfo(600, kSide, kSide);
    doc.GetLayers().InsertLayer(
        doc.AddLayer(0, 0, 2, doc.GetPageInfo()->GetReducedResolution(1), "DummyLayer", kLayerRaster, -1), 1, 0);
    PKLayer* ink = CreateLayer(kLayerRasterV3, 1, doc.GetPageInfo());
    dynamic_cast<PKBitmapLayer*>(ink)->CreateImage(kSide, kSide, 8, 600, "layer 1");
    doc.GetLayers().InsertLayer(ink, 1, -1);
    auto* text = dynamic_cast<PKTextLayer*>(CreateLayer(kLayerText, -1, doc.GetPageInfo()));
    if (!text) return false;
    text->SetResolution(600);
    text->SetTextWithFont("HMHM", pkUtf8ToAnsi("宋体").c_str(), 24);
    // A layer's position is in pixels of the page's high resolution.
    const double high = doc.GetPageInfo()->GetHighResolution() / 600;
    text->SetPosition(int(400 * high), int(200 * high));
    const KxRect b = text->GetLastTextBounds();
    *letters = KxRect(400, 200, 400 + b.Width(), 200 + b.Height());
    doc.GetLayers().InsertLayer(text, 1, -1);
    PKLayer* mask = doc.AddLayer(0, 0, 1, 600, nullptr, kLayerMask, -1);
    if (!mask || !mask->GetImage()) return false;
    mask->GetImage()->RectFill(KxRect(0, 0, kSide, letters->top + letters->Height() / 2), 0, 0xFF000000u);
    doc.GetLayers().InsertLayer(mask, 1, -1);
    doc.GetLayers().SetCurrentLayerByPointer(ink, 0, 1);
    KxFilePath file(path.c_str());
    return doc.OnSaveDocument(&file) == 1;
  }
};

// An uncompressed BMP file of 24 or 32 bits per pixel as a picture.
bool ReadBmp(const std::string& path, Picture* out) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0) return false;
  auto u32 = [&](size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  };
  const uint32_t offset = u32(10);
  const int32_t width = int32_t(u32(18)), height = int32_t(u32(22));
  const int bits = uint8_t(bytes[28]) | uint8_t(bytes[29]) << 8;
  if (width <= 0 || height == 0 || (bits != 24 && bits != 32) || u32(30) != 0) return false;
  const int rows = height < 0 ? -height : height;
  const size_t stride = (size_t(width) * bits / 8 + 3) / 4 * 4;
  if (offset + stride * rows > bytes.size()) return false;
  out->width = width;
  out->height = rows;
  out->pixels.assign(size_t(width) * rows, 0);
  for (int y = 0; y < rows; ++y) {
    const char* row = bytes.data() + offset + stride * (height < 0 ? y : rows - 1 - y);
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = reinterpret_cast<const uint8_t*>(row + size_t(x) * bits / 8);
      out->pixels[size_t(y) * width + x] = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
  }
  return true;
}

TEST_F(MaskedTextRoad, TheExportShowsOnlyTheUncoveredHalfOfAMaskedText) {
  const std::string file = docs + "/page/masked.qpg";
  KxRect letters;
  ASSERT_TRUE(SaveMaskedTextPage(file, &letters));
  ASSERT_GT(letters.Height(), 200);
  ASSERT_LT(letters.bottom, kSide);
  KxRect page;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(file, &page));
  Shot(1, "page");
  const std::string exported = docs + "/masked.bmp";
  ASSERT_NO_FATAL_FAILURE(ExportPage(2, 0, exported));
  Picture picture;
  ASSERT_TRUE(ReadBmp(exported, &picture)) << exported << " is no BMP file this test reads";
  {
    // For a person to look at.
    PkShot shot;
    shot.width = picture.width;
    shot.height = picture.height;
    shot.pixels = picture.pixels;
    shot.SavePng(shots + "/03-exported.png");
  }
  // The export may carry a bleed around the page: the page's pixels are
  // where the exported image is centred on it.
  ASSERT_GE(picture.width, kSide * 9 / 10);
  const int ox = (picture.width - kSide) / 2, oy = (picture.height - kSide) / 2;
  auto inked = [&](int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = letters.left; x < letters.right; ++x) n += picture.Dark(x + ox, y + oy);
    return n;
  };
  const int middle = letters.top + letters.Height() / 2;
  EXPECT_GT(inked(middle + 4, letters.bottom), 200) << "the uncovered half of the text is not exported";
  EXPECT_EQ(inked(letters.top, middle - 4), 0) << "the mask layer let the text it covers through";
  KillProgram();
}

}  // namespace
