// Converting the panel file of an older-version panel frame: every child entry
// becomes a layer of the frame's panel group (raster, tone and text layers and
// nested groups, which recurse). The file is untrusted: counts, sizes and
// nesting are checked before they are used, and names are single path
// components inside the panel file's folder.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "KxArchiveFile.h"
#include "KxException.h"
#include "KxHandle.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "KxString.h"
#include "KxZLib.h"
#include "PKBitmapLayer.h"
#include "PKGroupLayer.h"
#include "PKLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerKindTable.h"
#include "PKLayerTone.h"
#include "PKLayerTypes.h"
#include "PKOlderFormat.h"
#include "PKPageDocument.h"
#include "PKToneLayer.h"
#include "PKVectorFileConv.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {
namespace {

constexpr int kMaxSide = 1 << 16;
constexpr int kMaxNesting = 16;
constexpr int kTonePointSlots = 32;
// The smallest child entry: kind, an empty name, the child block with its kind,
// an empty name and fifteen words.
constexpr uint32_t kMinChildEntry = 4 + 1 + 4 + 4 + 1 + 15 * 4;

using older::BadFile;

using older::Remaining;

void SkipBytes(KxArchive& ar, int32_t size) {
  if (size < 0 || uint32_t(size) > Remaining(ar)) BadFile();
  ar.Seek(int(ar.GetPosition() + uint32_t(size)), 0);
}

struct ChildRecord {
  int kind = 0;
  KxString name;
  int width = 0, height = 0, resolution = 0, visible = 0, selected = 0, x = 0, y = 0;
};

// Bytes of rows of `width` pixels at `depth` bits packed to 32-bit boundaries.
uint64_t PackedBytes(int64_t width, int64_t height, int depth) {
  return uint64_t((width * depth + 31) / 32 * 32 / 8) * uint64_t(height);
}

// A tone image buffer: raw before 1.0.1.0, a zlib stream that inflates to `size`
// bytes from then on. It must hold every packed row of its image; the rows.
std::vector<uint8_t> ReadToneBuffer(KxArchive& ar, uint64_t version, int32_t size, uint64_t rowsBytes) {
  if (size < 0 || uint64_t(size) < rowsBytes) BadFile();
  std::vector<uint8_t> data;
  if (version < older::Version(1, 0, 1, 0)) {
    if (uint32_t(size) > Remaining(ar)) BadFile();
    data.resize(size_t(size));
    if (size > 0) ar.Read(data.data(), uint32_t(size));
    return data;
  }
  // A stream inflates at most ~1032:1; a larger claim is damage.
  if (uint64_t(size) > uint64_t(Remaining(ar)) * 1032 + 64) BadFile();
  data.resize(size_t(size) + 1);
  try {
    KxZLib().Decompress(ar, data.data(), uint32_t(size));
  } catch (const KxException&) {
    BadFile();
  }
  return data;
}

// An image of packed rows (top to bottom, each padded to 32 bits); null for
// an empty rectangle or a depth the tiled images do not have.
KxVOffscreen* ImageFromRows(const std::vector<uint8_t>& rows, int width, int height, int depth, double resolution) {
  if (width <= 0 || height <= 0) return nullptr;
  std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> image(KxVOffscreen::CreateOffscreen(depth),
                                                              [](KxVOffscreen* i) { KxVOffscreen::DeleteOffscreen(i); });
  if (!image) return nullptr;
  image->Create(kxGetVirtualMemory(), width, height, resolution);
  const size_t row = size_t((int64_t(width) * depth + 31) / 32 * 4);
  const int edge = KxVOffscreen::kBlockEdge;
  KxVOffscreenAutoLock lock(image.get(), 1);
  for (int by = 0; by < height; by += edge) {
    for (int bx = 0; bx < width; bx += edge) {
      const int bw = std::min(edge, width - bx), bh = std::min(edge, height - by);
      image->MoveCursor(bx, by);
      KxRect block;
      uint8_t* base = nullptr;
      if (!image->GetCurrentBlock(block, base) || !base) kxThrowError(KXERR_OUT_OF_MEMORY);
      const size_t from = size_t(int64_t(bx) * depth / 8);
      const size_t count = std::min<size_t>(size_t((int64_t(bw) * depth + 7) / 8), size_t(image->GetBlockRowBytes()));
      for (int y = 0; y < bh; ++y)
        std::memcpy(base + size_t(y) * image->GetBlockRowBytes(), rows.data() + size_t(by + y) * row + from, count);
    }
  }
  lock.Unlock();
  image->Optimize();
  return image.release();
}

KxHandle ReadBlockBytes(KxArchive& ar, int32_t size) {
  if (size < 0 || uint32_t(size) > Remaining(ar)) BadFile();
  KxHandle block;
  if (size == 0) return block;
  block.Alloc(uint32_t(size));
  ar.Read(block.Lock(), uint32_t(size));
  block.Unlock();
  return block;
}

// The two images of a stroke tone: its rectangle (hundredths of an inch) at
// its resolution r, the strokes converted once with white as transparent
// (flag 1) into the first and once without (flag 0) into the second, through
// a temporary raster layer at 600 dpi. Without the vector line engine's
// converter the tone keeps its kind and no images (it never draws anyway).
void ReadStrokeTone(PKLayerTone& tone, const std::vector<uint8_t>& strokes, double r, int32_t left, int32_t top,
                    int32_t right, int32_t bottom) {
  // A resolution out of range leaves no image, as an empty rectangle does.
  const bool sized = r > 0.0 && r <= 100000.0;
  const double w = sized ? (double(right) - left) * r * 0.01 : 0.0, h = sized ? (double(bottom) - top) * r * 0.01 : 0.0;
  if (!(w >= 0.0 && h >= 0.0 && w <= kMaxSide && h <= kMaxSide)) BadFile();
  const int width = int(w), height = int(h);
  std::unique_ptr<PKVectorFileConv> conv(PKVectorFileConv::Create());
  if (!conv || width == 0 || height == 0) {
    tone.SetVectorTemplate(nullptr, nullptr);
    return;
  }
  const auto deleter = [](KxVOffscreen* i) { KxVOffscreen::DeleteOffscreen(i); };
  using Image = std::unique_ptr<KxVOffscreen, decltype(deleter)>;
  Image images[2] = {Image(KxVOffscreen::CreateOffscreen(1), deleter), Image(KxVOffscreen::CreateOffscreen(1), deleter)};
  PKBitmapLayer layer;
  layer.SetResolution(600.0);
  struct Release {  // the layer never owns the images
    PKBitmapLayer& layer;
    ~Release() { layer.SetImage(nullptr); }
  } release{layer};
  conv->Initialize();
  for (int i = 0; i < 2; ++i) {
    if (!images[i]) kxThrowError(KXERR_OUT_OF_MEMORY);
    images[i]->Create(kxGetVirtualMemory(), width, height, r);
    layer.SetImage(images[i].get());
    conv->Convert(strokes.data(), uint32_t(strokes.size()), KxRect(0, 0, width, height), &layer, i == 0 ? 1 : 0);
    images[i]->Optimize();
  }
  layer.SetImage(nullptr);
  tone.SetVectorTemplate(images[0].release(), images[1].release());
}

// The tone block of a tone child: the screen values, the name and the kind's
// data go to the layer's tone; the tone origin is the frame's origin (X0, Y0)
// plus the two stored offsets less the child's position, and the rotation
// centre the frame's origin when the file sets it.
void ReadToneBlock(KxArchive& ar, uint64_t version, PKToneLayer& tone, KxPoint frame, KxPoint child) {
  const uint32_t end = older::BeginBlock(ar);
  int32_t v = 0, ax = 0, ay = 0, centreSet = 0, bx = 0, by = 0, mode = 0, colour = 0, kind = 0;
  int32_t textLength = 0, nameLength = 0;
  PKToneValues values = tone.GetToneValues();
  ar >> ax >> ay >> centreSet >> v >> v >> bx >> by >> values.angle >> values.angleFollowsPage;
  if (version >= older::Version(1, 0, 6, 0)) ar >> v >> v;
  if (version >= older::Version(1, 0, 7, 0)) ar >> values.noiseSize >> values.noiseStretch;
  ar >> values.density >> values.linesPerInch >> values.rotation >> values.dotShape >> mode >> colour >> kind >>
      textLength >> nameLength;
  if (textLength >= 1) SkipBytes(ar, textLength + 1);
  KxString name;
  if (nameLength >= 1) {
    if (uint32_t(nameLength) >= Remaining(ar)) BadFile();
    std::vector<char> text(size_t(nameLength) + 1);
    ar.Read(text.data(), uint32_t(text.size()));
    text.back() = '\0';
    name = text.data();
  }
  values.displayMode = mode == 4 || mode == 5 ? 1 : mode;
  values.color = colour == 1 ? 0x000000u : 0xFFFFFFu;
  values.kind = kind;
  tone.SetToneValues(values);
  tone.GetLayerTone().SetDescription(name.GetStr());
  tone.SetToneOffset(frame.x + ax + bx - child.x, frame.y + ay + by - child.y);
  if (centreSet) tone.SetRotationCentre(frame.x, frame.y);
  PKLayerTone& definition = tone.GetLayerTone();
  switch (kind) {
    case 2: {  // point pattern: 32 point slots whatever the count
      int32_t count = 0;
      PKToneGradationValues g;
      ar >> g.reserved >> values.angle >> count >> g.shape >> g.repeat >> g.lengthCm >> g.aspect >> v;
      if (count < 0 || count > kTonePointSlots) BadFile();
      int32_t points[2 * kTonePointSlots];
      for (int32_t& p : points) ar >> p;
      tone.SetToneValues(values);
      definition.SetGradationValues(g);
      definition.SetPolygonPoints(points, count);
      break;
    }
    case 3:
    case 6: {  // stored pattern: the JPEG file's bytes and the thumbnail
      int32_t s1 = 0, s2 = 0, contrast = 0, brightness = 0;
      double resolution = 0.0;
      ar >> resolution >> values.angle >> v >> v >> s1 >> s2 >> contrast >> brightness;
      const KxHandle pattern = ReadBlockBytes(ar, s1);
      const KxHandle thumbnail = ReadBlockBytes(ar, s2);
      definition.SetPatternData(pattern, thumbnail, kind);
      values.brightness = brightness;
      values.contrast = contrast;
      // A mosaic's density is its after-pass switch.
      if (kind == 6) values.density = 1;
      tone.SetToneValues(values);
      break;
    }
    case 5: {  // image tone: two images of the rectangle's size
      int32_t left = 0, top = 0, right = 0, bottom = 0, s1 = 0, s2 = 0, d1 = 0, d2 = 0;
      double resolution = 0.0;
      ar >> resolution >> left >> top >> right >> bottom >> s1 >> s2 >> d1 >> d2;
      const int64_t w = int64_t(right) - left, h = int64_t(bottom) - top;
      auto depthOk = [](int32_t d) { return d == 1 || d == 2 || d == 4 || d == 8 || d == 24 || d == 32; };
      if (w < 0 || h < 0 || w > kMaxSide || h > kMaxSide || !depthOk(d1) || !depthOk(d2)) BadFile();
      const std::vector<uint8_t> first = ReadToneBuffer(ar, version, s1, PackedBytes(w, h, d1));
      const std::vector<uint8_t> second = ReadToneBuffer(ar, version, s2, PackedBytes(w, h, d2));
      const double at = resolution > 0.0 && resolution <= 100000.0 ? resolution : 600.0;
      std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> image(
          ImageFromRows(first, int(w), int(h), d1, at), [](KxVOffscreen* i) { KxVOffscreen::DeleteOffscreen(i); });
      KxVOffscreen* mask = ImageFromRows(second, int(w), int(h), d2, at);
      definition.SetImageTemplate(image.release(), mask);
      break;
    }
    case 4: {  // stroke tone: its strokes drawn into two 1-bit images
      int32_t left = 0, top = 0, right = 0, bottom = 0, size = 0;
      double resolution = 0.0;
      ar >> resolution >> left >> top >> right >> bottom >> size;
      if (size < 0 || uint32_t(size) > Remaining(ar)) BadFile();
      std::vector<uint8_t> strokes(static_cast<size_t>(size));
      if (size > 0) ar.Read(strokes.data(), uint32_t(size));
      ReadStrokeTone(definition, strokes, resolution, left, top, right, bottom);
      break;
    }
    default:
      break;
  }
  tone.InvalidateToneCaches();
  older::EndBlock(ar, end);
}

}  // namespace

void PKPageDocument::ImportOlderPanelFile(const KxFilePath& file, PKGroupLayer* group, const KxLength& x,
                                          const KxLength& y, const KxLength& width, const KxLength& height) {
  KxArchiveFile ar(KxArchive::kLittleEndian, older::kCacheSize);
  older::OpenForReading(ar, file);
  KxFilePath folder;
  file.GetFolderPath(folder);
  const uint64_t version = older::ReadVersion(ar);
  const uint32_t end = older::BeginBlock(ar);
  int unused = 0;
  ar >> unused >> unused;
  older::ReadLength(ar);
  older::ReadLength(ar);
  unsigned int count = 0;
  ar >> count;
  if (version >= older::Version(1, 0, 2, 0)) ar >> unused >> unused;
  older::EndBlock(ar, end);
  older::SkipBlock(ar);
  if (count > Remaining(ar) / kMinChildEntry) BadFile();
  ImportOlderPanelChildren(ar, version, folder, count, group, x, y, width, height, 0);
  ar.FileClose();
}

void PKPageDocument::ImportOlderPanelChildren(KxArchive& ar, uint64_t version, const KxFilePath& folder,
                                              uint32_t count, PKGroupLayer* group, const KxLength& fx,
                                              const KxLength& fy, const KxLength& fw, const KxLength& fh,
                                              int nesting) {
  if (nesting > kMaxNesting) BadFile();
  for (uint32_t i = 0; i < count; ++i) {
    PumpPaintMessages();
    ChildRecord c;
    ar >> c.kind;
    const KxFilePath imagePath = older::ReadFileName(ar, folder);
    const uint32_t end = older::BeginBlock(ar);
    int unused = 0;
    ar >> c.kind;
    ar.ReadJMString(c.name);
    ar >> c.width >> c.height >> c.resolution >> c.visible >> c.selected >> c.x >> c.y;
    for (int k = 0; k < 8; ++k) ar >> unused;
    older::EndBlock(ar, end);
    if (c.width < 0 || c.height < 0 || c.width > kMaxSide || c.height > kMaxSide || c.resolution <= 0 ||
        c.resolution > 100000)
      BadFile();
    const double res = double(c.resolution);
    // The layer covers the paper, and the frame's content where it reaches past it.
    const int64_t x0 = fx.GetAsPixel(res), y0 = fy.GetAsPixel(res);
    const int64_t w = std::max<int64_t>(x0 + c.width, m_pageInfo.GetPageWidth().GetAsPixel(res));
    const int64_t h = std::max<int64_t>(y0 + c.height, m_pageInfo.GetPageHeight().GetAsPixel(res));
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) BadFile();
    const KxLength posX(double(c.x), KxLength::kUnitPixel, res), posY(double(c.y), KxLength::kUnitPixel, res);

    // A raster or tone layer with its attached ruler below it.
    auto addDrawing = [&](int depth, uint32_t type, int rasterKind) {
      PKLayer* layer = AddLayer(int(w), int(h), depth, res, c.name.GetStr(), type, rasterKind);
      if (!layer) BadFile();
      std::unique_ptr<PKLayer> owned(layer);
      if (PKLayer* ruler = layer->CreateAttachedRuler(kLayerRuler)) group->AddChildOnTop(ruler);
      group->AddChildOnTop(owned.release());
      return layer;
    };
    auto applyRecord = [&](PKLayer* layer, uint32_t mainColour, int32_t subColour) {
      layer->SetVisible(c.visible ? 1 : 0);
      layer->SetMainColor(mainColour);
      if (GetLayerColorFlags(layer) & 1u) layer->SetSubColor(uint32_t(subColour));
      layer->SetSelected(c.selected ? 1 : 0);
      layer->SetPositionLengths(posX, posY);
    };

    switch (c.kind) {
      case 1:
      case 2:
      case 5: {
        const uint32_t dataEnd = older::BeginBlock(ar);
        int32_t opacity = 100, sub = 0;
        uint32_t main = 0;
        ar >> opacity >> main >> sub;
        older::EndBlock(ar, dataEnd);
        PKLayer* layer = addDrawing(c.kind == 1 ? 8 : 2, kLayerRasterV3, c.kind == 1 ? 2 : 1);
        layer->SetOpacity(opacity, 1);
        applyRecord(layer, main, sub);
        older::SkipBlock(ar);
        if (auto* raster = dynamic_cast<PKBitmapLayer*>(layer))
          raster->ImportImageFile(imagePath, c.kind, fx, fy, fw, fh);
        break;
      }
      case 3: {
        const uint32_t dataEnd = older::BeginBlock(ar);
        int32_t sub = 0;
        uint32_t main = 0;
        ar >> unused >> main >> sub;
        older::EndBlock(ar, dataEnd);
        auto* tone = dynamic_cast<PKToneLayer*>(addDrawing(1, kLayerTone, -1));
        if (!tone) BadFile();
        applyRecord(tone, main, sub);
        ReadToneBlock(ar, version, *tone, KxPoint(int(x0), int(y0)), KxPoint(c.x, c.y));
        tone->ImportImageFile(imagePath, 3, fx, fy, fw, fh);
        break;
      }
      case 4: {
        std::unique_ptr<PKLayer> owned(CreateLayer(kLayerText, -1, &m_pageInfo));
        auto* text = dynamic_cast<PKBitmapLayer*>(owned.get());
        if (!text) BadFile();
        text->SetResolution(m_pageInfo.GetBaseResolution());
        group->AddChildOnTop(owned.release());
        text->SetName(c.name.GetStr());
        text->SetVisible(c.visible ? 1 : 0);
        text->SetSelected(c.selected ? 1 : 0);
        const double groupBase = group->GetBaseResolution();
        const double high = m_pageInfo.GetHighResolution();
        text->SetPosition(posX.GetAsPixel(groupBase) + fx.GetAsPixel(high), posY.GetAsPixel(groupBase) + fy.GetAsPixel(high));
        text->ImportImageFile(imagePath, 4, fx, fy, fw, fh);
        break;
      }
      case 6: {
        if (version >= older::Version(1, 0, 5, 0)) {
          older::SkipBlock(ar);
          older::SkipBlock(ar);
        }
        std::unique_ptr<PKLayer> owned(CreateLayer(kLayerGroup, -1, &m_pageInfo));
        auto* nested = dynamic_cast<PKGroupLayer*>(owned.get());
        if (!nested) BadFile();
        group->AddChildOnTop(owned.release());
        const double reduced = m_pageInfo.GetReducedResolution(3);
        nested->CreateGroupImage(m_pageInfo.GetPageWidth().GetAsPixel(reduced),
                                 m_pageInfo.GetPageHeight().GetAsPixel(reduced), 32, reduced, c.name.GetStr(), 0);
        nested->SetVisible(c.visible ? 1 : 0);
        nested->SetSelected(c.selected ? 1 : 0);
        nested->SetPositionLengths(posX, posY);
        const uint32_t countEnd = older::BeginBlock(ar);
        int32_t nestedCount = 0;
        ar >> nestedCount;
        older::EndBlock(ar, countEnd);
        if (nestedCount < 0 || uint32_t(nestedCount) > Remaining(ar) / kMinChildEntry) BadFile();
        ImportOlderPanelChildren(ar, version, folder, uint32_t(nestedCount), nested, fx, fy, fw, fh, nesting + 1);
        nested->RebuildImage();
        break;
      }
      default:
        break;  // no layer for an unknown kind; its entry has no kind data
    }
  }
}

}  // namespace PKTOOL
