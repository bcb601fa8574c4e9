// Converting a page file of the older version: its geometry, the paper, grid
// and crop-mark layers, and every raster layer rebuilt from its image files.
// The file is untrusted: every count and size is checked before it is used,
// and names are single path components inside the page file's folder.
#include <memory>

#include "KxArchiveFile.h"
#include "KxString.h"
#include "PKGroupLayer.h"
#include "PKLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKOlderFormat.h"
#include "PKPageDocument.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {
namespace {

// The default bleed and the page rectangles are both measured in pixels at this resolution, so the
// finish size subtracts like from like.
constexpr double kOldResolution = 150.0;
constexpr int kMaxSide = 1 << 16;
// Smallest entries: a raster layer (word, name, block with word, name and a
// record of 17 words, trailing block) and a panel frame (two blocks more).
constexpr uint32_t kMinRasterEntry = 4 + 1 + 4 + 4 + 1 + 17 * 4 + 4;
constexpr uint32_t kMinPanelEntry = 4 + 1 + 4 + 4 + 1 + 17 * 4 + 4 + 8 + 1 + 16;

using older::BadFile;

// Initial values stand for whatever a file does not carry: locked stays 0 for versions before
// 1.0.7.0.
struct LayerRecord {
  int x = 0, y = 0, width = 0, height = 0, secondImage = 0, leftFirst = 0, resolution = 0, opacity = 100;
  unsigned int mainColor = 0;
  int subColor = 0, visible = 1, selected = 0, locked = 0;
};

LayerRecord ReadRecord(KxArchive& ar, uint64_t version) {
  LayerRecord r;
  int unused = 0;
  ar >> r.x >> r.y >> r.width >> r.height >> r.secondImage >> r.leftFirst >> r.resolution >> r.opacity >>
      r.mainColor >> r.subColor >> r.visible >> unused >> unused >> unused >> unused >> unused >> r.selected;
  if (version >= older::Version(1, 0, 7, 0)) ar >> r.locked;
  return r;
}

// Accepts sides of 1 to 65536 pixels and resolutions of 1 to 100000. Zero is refused too, since
// the resolution is later used to convert lengths to pixels.
void CheckSize(const LayerRecord& r) {
  if (r.width <= 0 || r.height <= 0 || r.width > kMaxSide || r.height > kMaxSide || r.resolution <= 0 ||
      r.resolution > 100000)
    BadFile();
}

}  // namespace

void PKPageDocument::ImportOlderPageFile(const KxFilePath& file, PKConvertProgress* progress) {
  KxArchiveFile ar(KxArchive::kLittleEndian, older::kCacheSize);
  older::OpenForReading(ar, file);
  KxFilePath folder;
  file.GetFolderPath(folder);

  const uint64_t version = older::ReadVersion(ar);
  // Each pair takes 8 bytes. The values are not kept; reading them only moves the archive on to
  // the page block.
  const uint32_t pairs = older::ReadCount(ar, 8);
  for (uint32_t i = 0; i < pairs; ++i) {
    int a = 0, b = 0;
    ar >> a >> b;
  }
  const uint32_t pageEnd = older::BeginBlock(ar);
  int unused = 0, pageKind = 0;
  for (int i = 0; i < 7; ++i) ar >> unused;
  ar >> pageKind >> unused;
  const KxLength paperWidth = older::ReadLength(ar);
  const KxLength paperHeight = older::ReadLength(ar);
  unsigned int rasterCount = 0, panelCount = 0;
  ar >> rasterCount >> panelCount;
  int rect[4][4] = {};
  for (auto& r : rect) ar >> r[0] >> r[1] >> r[2] >> r[3];
  KxLength bleed(3.0, KxLength::kUnitMillimeter, kOldResolution);
  if (version >= older::Version(1, 0, 2, 0)) {
    bleed = older::ReadLength(ar);
    unsigned int more = 0;
    ar >> unused >> more;
  }
  older::EndBlock(ar, pageEnd);
  older::SkipBlock(ar);
  // Measured after both blocks are behind, so it covers just the layer entries. A raster entry
  // takes at least 86 bytes and a panel frame 111: with 8600 bytes left, 100 raster layers or 77
  // frames pass. Dividing keeps a huge count from overflowing a product.
  const uint32_t left = ar.GetLength() - ar.GetPosition();
  if (rasterCount > left / kMinRasterEntry || panelCount > left / kMinPanelEntry) BadFile();
  // Also decides whether each raster entry holds a second file name, so it shapes how the rest of
  // the file is read.
  const int spread = pageKind == 1;

  // Geometry: the finish frame is the outer rectangle less the bleed on each side.
  PKPageInfo& info = m_pageInfo;
  info.SetPageWidth(paperWidth);
  info.SetPageHeight(paperHeight);
  info.SetSpread(spread ? 0 : 1, 0);
  const int64_t b = older::CheckedPixels(bleed.GetAsPixel(kOldResolution));
  auto px = [](int64_t v) { return KxLength(double(older::CheckedPixels(v)), KxLength::kUnitPixel, kOldResolution); };
  // Widened before subtracting, so corners at opposite ends of the int range cannot overflow.
  auto span = [](int from, int to) { return int64_t(to) - int64_t(from); };
  // With a bleed of 18 pixels and outer edges at 100 and 1300, the finish width is 1200 - 36 =
  // 1164.
  info.SetFinishSize(px(span(rect[0][0], rect[0][2]) - 2 * b), px(span(rect[0][1], rect[0][3]) - 2 * b));
  info.SetFrameSize(px(span(rect[2][0], rect[2][2])), px(span(rect[2][1], rect[2][3])));
  info.SetBleed(bleed);
  info.SnapStandardSizes();

  // Paper, grid and crop marks.
  auto base = [&](double resolution, const char* name, uint32_t type) {
    PKLayer* layer = AddLayer(0, 0, 2, resolution, name, type, -1);
    if (!layer) BadFile();
    InsertLayer(layer, -1, 0);
  };
  base(info.GetReducedResolution(1), "DummyLayer", kLayerRaster);
  base(info.GetBaseResolution(), nullptr, kLayerGrid);
  base(info.GetBaseResolution(), nullptr, kLayerTombow);

  if (progress) progress->Start(int(rasterCount + panelCount));
  for (uint32_t i = 0; i < rasterCount; ++i) {
    if (progress) progress->Step();
    ar >> unused;
    const KxFilePath first = older::ReadFileName(ar, folder);
    KxFilePath second;
    if (spread) second = older::ReadFileName(ar, folder);
    const uint32_t end = older::BeginBlock(ar);
    ar >> unused;
    KxString name;
    ar.ReadJMString(name);
    const LayerRecord r = ReadRecord(ar, version);
    older::EndBlock(ar, end);
    CheckSize(r);

    PKLayer* layer = AddLayer(r.width, r.height, 8, double(r.resolution), name.GetStr(), kLayerRasterV3, 2);
    if (!layer) BadFile();
    // The index is kept so that the attached ruler can be inserted relative to its own layer.
    const int index = InsertLayer(layer, -1, 1);
    if (PKLayer* ruler = layer->CreateAttachedRuler(kLayerRuler)) InsertLayer(ruler, index, 0);
    layer->SetOpacity(r.opacity, 1);
    layer->SetVisible(r.visible ? 1 : 0);
    layer->SetMainColor(r.mainColor);
    if (GetLayerColorFlags(layer) & 1u) layer->SetSubColor(uint32_t(r.subColor));
    layer->SetSelected(r.selected ? 1 : 0);
    layer->SetLocked(r.locked ? 1 : 0);
    older::SkipBlock(ar);
    older::ReadImageFile(*layer, first, r.leftFirst != 0);
    // The second file gets the opposite side flag from the first. It is optional: without the
    // mark, the name or the file itself, the layer keeps the first image alone.
    if (r.secondImage == 1 && !second.IsEmpty() && second.IsExistence())
      older::ReadImageFile(*layer, second, r.leftFirst == 0);
  }

  // Panel frames: a panel group each, filled from the frame's own panel file.
  for (uint32_t i = 0; i < panelCount; ++i) {
    if (progress) progress->Step();
    ar >> unused;
    KxString name;
    ar.ReadJMString(name);
    uint32_t end = older::BeginBlock(ar);
    ar >> unused;
    // Replaces the name read before the block; this later one becomes the group's name.
    ar.ReadJMString(name);
    const LayerRecord r = ReadRecord(ar, version);
    older::EndBlock(ar, end);
    end = older::BeginBlock(ar);
    ar >> unused >> unused;
    const KxFilePath panelFile = older::ReadFileName(ar, folder);
    older::EndBlock(ar, end);
    // Skipping is possible only here, once the whole entry has been read; the next pass then
    // starts at the next frame.
    if (panelFile.IsEmpty()) continue;
    CheckSize(r);
    const double res = double(r.resolution);
    const int paperW = older::CheckedPixels(paperWidth.GetAsPixel(res));
    const int paperH = older::CheckedPixels(paperHeight.GetAsPixel(res));
    // Once larger frames are left out, the clamping below cannot give a negative position.
    if (r.width > paperW || r.height > paperH) continue;
    // Slides the frame back onto the paper without resizing it: on paper 1000 wide, a frame 400
    // wide at 700 moves to 600, and one at -50 moves to 0.
    const int x = r.x < 0 ? 0 : (int64_t(r.x) + r.width > paperW ? paperW - r.width : r.x);
    const int y = r.y < 0 ? 0 : (int64_t(r.y) + r.height > paperH ? paperH - r.height : r.y);
    if (!panelFile.IsExistence()) continue;

    std::unique_ptr<PKLayer> made(CreateLayer(kLayerPanel, -1, &m_pageInfo));
    auto* group = dynamic_cast<PKGroupLayer*>(made.get());
    if (!group) BadFile();
    group->CreatePanelImage(r.width, r.height, 32, res, name.GetStr(), KxRect(x, y, x + r.width, y + r.height));
    group->SetVisible(r.visible ? 1 : 0);
    group->SetLocked(r.locked ? 1 : 0);
    // The unique pointer lets go here; `group` remains valid as a plain pointer for filling the
    // frame.
    InsertLayer(made.release(), -1, 0);
    // Lengths carry the frame's resolution, so each child can convert them to pixels at its own.
    auto len = [res](int v) { return KxLength(double(v), KxLength::kUnitPixel, res); };
    ImportOlderPanelFile(panelFile, group, len(x), len(y), len(r.width), len(r.height));
    // Comes last because the group's image depends on the children just imported.
    group->RebuildImage();
  }

  // Makes the raster layer with the highest index current. Index 0 is not considered, and without
  // a match the current layer is not set here.
  for (int i = m_layers.GetCount() - 1; i >= 1; --i) {
    PKLayer* layer = m_layers.GetLayer(i);
    if (layer && layer->GetRoleKind() == kLayerRaster) {
      m_layers.SetCurrentLayerByPointer(layer, 0, 0);
      break;
    }
  }
  ar.FileClose();
}

}  // namespace PKTOOL
