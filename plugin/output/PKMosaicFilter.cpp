/*
 * Shrinks the visible page so that one pixel stands for one cell, and makes that small image the
 * pattern of a new tone layer scaled up by the same factor. ApplyMosaicFilter runs the steps: it
 * switches the layers to output state, draws them into a reduced image, restores them, adds noise,
 * encodes a JPEG and a preview, and only then builds and inserts the layer. The encoders come
 * first so that a failure there leaves the page without a new layer. Drawing uses the page's own
 * layers, so their state must be restored before the function goes on.
 */
#include "PKMosaicFilter.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "PKLayerUndoItems.h"
#include "kxThrowError.h"
#include "KxHandle.h"
#include "KxString.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKDoItemMulti.h"
#include "PKDocumentStrings.h"
#include "PKDrawRequest.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKOutputLayers.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKSelectArea.h"
#include "PKToneLayer.h"
#include "pkjpeg/pkJpeg.h"

namespace PKTOOL {

// Indexed with x first, so pixel (1, 0) takes the 6 that starts the second group, not the -4
// beside the first value.
const int8_t kMosaicNoise[8][8] = {
    {10, -4, 12, 4, 19, -2, 16, 7},      {6, -14, 19, -16, -8, -15, 8, 7},  {-3, 1, -10, -7, 7, 18, -8, -18},
    {-13, 2, -9, 15, -8, 6, 11, 13},     {-7, 6, 10, 14, -18, -1, -14, -8}, {1, -19, 4, 18, -7, -13, 7, 11},
    {-3, -8, -16, -5, -20, 2, -15, 9},   {-10, 16, -6, 11, -11, 16, -5, 13},
};

namespace {

constexpr uint32_t kFilterHistoryName = 17001;  // "滤镜"
constexpr uint32_t kMosaicLayerName = 11026;
constexpr uint32_t kMosaicHistoryName = 15407;
constexpr int kThumbnailEdge = 30;
constexpr int32_t kPixelsPerMetre = 23617;

// Images come from CreateOffscreen and must go back through DeleteOffscreen, not through plain
// delete.
struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using ImagePtr = std::unique_ptr<KxVOffscreen, ImageDeleter>;

// The depth is in bits per pixel. The pointer owns the object before its storage is created, so a
// throw from Create does not leak it.
ImagePtr NewImage(int depth, int width, int height, double resolution) {
  ImagePtr image(KxVOffscreen::CreateOffscreen(depth));
  if (!image) kxThrowError(8);
  image->Create(kxGetVirtualMemory(), width, height, resolution);
  return image;
}

// Rounds a row up to whole 32-bit units. A row of 30 pixels takes 92 bytes at 24 bits (90 used)
// and 32 at 8 bits.
int RowBytes(int width, int bits) { return (width * bits + 31) / 32 * 4; }

// Every layer class drawn, each in black, the whole page, in colour, so the
// page shows as it would be printed.
PKOutputDetails MosaicOutputDetails() {
  PKOutputDetails d;
  d.OutputDraft = 1;
  d.OutputTemplate = 0;
  d.OutputFinish = 1;
  d.OutputTone = 1;
  d.OutputText = 1;
  d.OutputTombow = 0;
  d.OutputEdge = 0;
  d.OutputGrid = 0;
  d.OutputPaperNumber = 0;
  d.OutputStoryName = 0;
  d.OutputNombre = 0;
  for (int32_t* c : {&d.ColorName, &d.ColorTemplate, &d.ColorText, &d.ColorOther, &d.ColorTombow, &d.ColorEdge,
                     &d.ColorGrid, &d.ColorPageNumber, &d.ColorStoryName, &d.ColorNombre})
    *c = 2;
  d.OutputArea = 0;
  d.Color = 2;
  d.HasSelection = 0;
  d.HasTombow = 0;
  d.MonoTraceType = 0;
  d.MonoTraceThreshold = 0;
  d.ToneLineType = 0;
  return d;
}

// The page's output state for the run; given back however the run ends.
class OutputStateScope {
public:
  // Applying the settings changes the page's own layers, so the scope has to be open before the
  // layer list is built and drawn.
  explicit OutputStateScope(PKPageDocument* page)
      : m_page(page), m_state(ApplyOutputSettingsToLayers(page, 0, 0, MosaicOutputDetails())) {}
  // Also runs while an exception unwinds, so a failed drawing does not leave the layers in output
  // state.
  ~OutputStateScope() { RestoreLayersAfterOutput(m_page, std::move(m_state)); }

private:
  PKPageDocument* m_page;
  std::unique_ptr<PKOutputLayerState> m_state;
};

// Draws the visible layers of the list into the reduced page, block by block,
// reverse layers through the mask as the output renderer does.
void DrawReducedPage(PKLayerArray& list, KxVOffscreen* colour, KxVOffscreen* mask) {
  KxTArray<RECT> blocks;
  colour->GetBlockArea(KxRect(0, 0, colour->GetWidth(), colour->GetHeight()), blocks, 1);
  for (int b = 0; b < blocks.GetCount(); ++b) {
    const RECT& block = blocks[b];
    PKDrawRequest q;
    q.left = block.left;
    q.top = block.top;
    q.right = block.right;
    q.bottom = block.bottom;
    // Starts anew for each block, because the mask of a block is resolved at that block's end.
    bool reversePending = false;
    // Index 0 is the top layer, so the walk goes backwards to paint from the bottom up.
    for (int i = list.GetCount() - 1; i >= 0; --i) {
      PKLayer* layer = list.GetLayer(i);
      if (!layer || !layer->IsVisible()) continue;
      if (layer->GetTypeCode() == kLayerReverse) {
        // Mode 0 draws the reverse layer into the mask and leaves it pending, so layers above it
        // are drawn with both images. In any other mode the layer is drawn over colour and mask at
        // once, and the pending state stays as it was.
        if (list.GetReverseMode(i) == 0) {
          layer->DrawInto(mask, nullptr, q);
          reversePending = true;
        } else {
          layer->DrawIntoOverMask(colour, mask, nullptr, q);
        }
      } else if (reversePending) {
        layer->DrawIntoOverMask(colour, mask, nullptr, q);
      } else {
        layer->DrawInto(colour, nullptr, q);
      }
    }
    // The pending reversal is carried out only after the top layer of the block has been drawn.
    if (reversePending)
      colour->ReverseImage(mask, block.left, block.top, block.right - block.left, block.bottom - block.top);
  }
}

// The 30 x 30 preview: the pattern shrunk into the middle of a white square.
ImagePtr MakeThumbnail(KxVOffscreen* pattern, double resolution) {
  ImagePtr thumbnail = NewImage(8, kThumbnailEdge, kThumbnailEdge, resolution);
  thumbnail->RectFill(KxRect(0, 0, kThumbnailEdge, kThumbnailEdge), 0, 0xFFFFFFFFu);
  const int w = pattern->GetWidth(), h = pattern->GetHeight();
  // The smaller ratio makes both sides fit. A 200 x 300 pattern gets 0.1 and becomes 20 x 30,
  // placed 5 pixels from the left. A 1 x 100 pattern would be 0 pixels wide, so the square stays
  // blank.
  const double s = std::min(double(kThumbnailEdge) / w, double(kThumbnailEdge) / h);
  const int tw = static_cast<int>(w * s), th = static_cast<int>(h * s);
  if (tw >= 1 && th >= 1)
    thumbnail->ChangeResolution((kThumbnailEdge - tw) / 2, (kThumbnailEdge - th) / 2, tw, th, pattern, 0, 0, w, h,
                                KxVOffscreen::CHANGE_RESOLUTION_LOW, 0);
  return thumbnail;
}

// The tone area: the selection's pixels, or the whole page without one.
void FillToneArea(PKPageDocument* page, KxVOffscreen* area, int width, int height) {
  PKSelectArea* selection = page->GetSelectArea();
  KxRect bounds;
  // The tests run in this order because each later one needs the earlier ones: layer and image
  // must exist before the bounds are asked for. An empty selection counts as none.
  const bool selected = selection && selection->GetLayer() && selection->GetImage() &&
                        selection->GetAreaRect(0, &bounds) && !bounds.IsRectEmpty();
  if (!selected) {
    area->RectFill(KxRect(0, 0, width, height), 0, 0xFF000000u);
    return;
  }
  KxVOffscreen* source = selection->GetImage();
  const KxPoint origin = selection->GetLayer()->GetPosition();
  const double high = page->GetPageInfo()->GetHighResolution();
  // Scales the layer's position to the selection image's pixels. The sign turns because this is
  // the source point lying at the page's corner: position 600 at high resolution 1200, with an
  // image of 600, gives -300, so image column 0 lands on page column 300.
  const int sx = -static_cast<int>(origin.x * source->GetResolution() / high);
  const int sy = -static_cast<int>(origin.y * source->GetResolution() / high);
  area->Copy(0, 0, width, height, source, sx, sy, 1);
}

}  // namespace

void AddMosaicNoise(KxVOffscreen* image) {
  // The second argument is 1 here, where pixels are written, and 0 in the two functions that only
  // read them.
  KxVOffscreenAutoLock lock(image, 1);
  for (int y = 0; y < image->GetHeight(); ++y)
    for (int x = 0; x < image->GetWidth(); ++x) {
      image->MoveCursor(x, y);
      const int v = image->Get8BitColor();
      // At pixel (0, 0) the noise is 10, so ink 100 becomes 10 - 100 + 255 = 165. Ink 0 would give
      // 265, which the cast to a byte would wrap to 9 without the clamp. The step also inverts the
      // value, so it must run exactly once per pattern.
      const int value = std::clamp(kMosaicNoise[x & 7][y & 7] - v + 255, 0, 255);
      image->Set8BitColor(static_cast<uint8_t>(value));
    }
}

// Height comes before width here. Both are int, so swapped arguments would compile without
// complaint.
int EncodeGreyJpeg(int height, int width, uint8_t* rows, int quality, uint32_t bufferSize, uint8_t* buffer,
                   uint32_t& size) {
  size = 0;
  PKJpegProperties props;
  if (pkJpegInit(&props) != PKJPEG_OK) return 0;
  props.dibBytes = rows;
  props.dibWidth = width;
  props.dibHeight = height;
  // The bytes to skip after each row: 2 for a width of 30, 0 for 32. It has to agree with RowBytes
  // at 8 bits, which lays out the rows in OffscreenToJpeg.
  props.dibPadBytes = (width + 3) / 4 * 4 - width;
  props.dibChannels = 1;
  props.dibColor = PKJPEG_COLOR_GRAY;
  props.jpegBytes = buffer;
  props.jpegSize = bufferSize;
  props.jpegWidth = width;
  props.jpegHeight = height;
  props.jpegChannels = 1;
  props.jpegColor = PKJPEG_COLOR_GRAY;
  props.jpegSampling = PKJPEG_SAMPLING_444;
  props.quality = quality;
  const int32_t result = pkJpegWrite(&props, PKJPEG_WRITE_IMAGE);
  if (result == PKJPEG_OK) size = props.jpegSizeOut;
  // Reached on success and failure alike once the properties are initialised. The output size is
  // read before this, while the structure is still in use.
  pkJpegFree(&props);
  return result == PKJPEG_OK ? 1 : 0;
}

int OffscreenToJpeg(KxVOffscreen* image, KxHandle& out, uint32_t& size, int quality) {
  out.Free();
  size = 0;
  const int width = image->GetWidth(), height = image->GetHeight();
  const size_t rowBytes = static_cast<size_t>(RowBytes(width, 8));
  // The pixels are copied out first so that the image is unlocked again before encoding starts.
  // The vector starts zeroed, which also settles the padding bytes.
  std::vector<uint8_t> rows(rowBytes * static_cast<size_t>(height));
  {
    KxVOffscreenAutoLock lock(image, 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        image->MoveCursor(x, y);
        rows[size_t(y) * rowBytes + size_t(x)] = image->Get8BitColor();
      }
  }
  // The extra 4096 bytes leave room for JPEG headers, which outweigh the pixels of a tiny image: 1
  // x 1 has only 4 bytes of rows. The block is cut to the written size afterwards.
  const uint32_t bufferSize = static_cast<uint32_t>(rows.size() + 4096);
  out.Alloc(bufferSize);
  uint32_t written = 0;
  int ok = 0;
  {
    auto* buffer = static_cast<uint8_t*>(out.Lock());
    ok = EncodeGreyJpeg(height, width, rows.data(), quality, bufferSize, buffer, written);
    out.Unlock();
  }
  if (!ok) {
    out.Free();
    return 0;
  }
  out.ReAlloc(written);
  size = written;
  return 1;
}

int OffscreenToDib(KxVOffscreen* image, KxHandle& out, uint32_t& size) {
  const int width = image->GetWidth(), height = image->GetHeight();
  const uint32_t rowBytes = static_cast<uint32_t>(RowBytes(width, 24));
  // The pixels start at byte 44, after the 40-byte header and 4 more bytes. A 30 x 30 preview
  // needs 44 + 92 * 30 = 2804 bytes.
  const uint32_t total = 44 + rowBytes * static_cast<uint32_t>(height);
  out.Free();
  out.Alloc(total);
  auto* bytes = static_cast<uint8_t*>(out.Lock());
  // Clears the header fields not set below, the 4 bytes after the header and the padding at the
  // end of each row.
  std::memset(bytes, 0, total);
  // Stores the low byte first whatever the machine's byte order, and needs no alignment.
  auto put32 = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, static_cast<uint32_t>(width));
  put32(8, static_cast<uint32_t>(height));
  bytes[12] = 1;
  bytes[14] = 24;
  put32(20, rowBytes * static_cast<uint32_t>(height));
  put32(24, kPixelsPerMetre);
  put32(28, kPixelsPerMetre);
  {
    KxVOffscreenAutoLock lock(image, 0);
    for (int y = 0; y < height; ++y) {
      // Image row 0 goes to the end of the block: with height 30 and 92 bytes per row it starts at
      // 44 + 29 * 92 = 2712.
      uint8_t* row = bytes + 44 + size_t(height - 1 - y) * rowBytes;
      for (int x = 0; x < width; ++x) {
        image->MoveCursor(x, y);
        const uint8_t v = image->Get8BitColor();
        row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = v;
      }
    }
  }
  out.Unlock();
  size = total;
  return 1;
}

int ApplyMosaicFilter(PKPageDocument* page, int cellPixels) {
  if (!page) return 0;
  const int a = std::max(cellPixels, 1);
  PKPageInfo* info = page->GetPageInfo();
  const double R = info->GetBaseResolution();
  const int pageWidth = info->GetPageWidth().GetAsPixel(R);
  const int pageHeight = info->GetPageHeight().GetAsPixel(R);
  // Whole cells only; a partial cell at the right or bottom edge gets no pixel. A page smaller
  // than one cell in either direction has nothing to show and ends with 0.
  const int W = pageWidth / a, H = pageHeight / a;
  if (W < 1 || H < 1) return 0;
  // Dividing the resolution by the cell size makes one pixel cover one cell. At 600 with cells of
  // 10, a page 4960 wide becomes 496 pixels at resolution 60.
  const double r = R / a;

  // Declared outside the block because it outlives the drawing. Everything else in there is
  // temporary, and the output state, created first, is given back last.
  ImagePtr pattern;
  {
    OutputStateScope outputState(page);
    ImagePtr colour = NewImage(32, W, H, r);
    ImagePtr mask = NewImage(8, W, H, r);
    PKLayerArray list;
    // The list only borrows the page's layers. If it owned them, its destruction at the end of the
    // block would delete them from under the page.
    list.SetOwnsLayers(0);
    page->BuildOutputLayerList(list, page->GetLayers(), nullptr, 0);
    DrawReducedPage(list, colour.get(), mask.get());
    pattern = NewImage(24, W, H, r);
    pattern->Copy(0, 0, W, H, colour.get(), 0, 0, 1);
  }
  AddMosaicNoise(pattern.get());

  // Both blocks first: a layer whose pattern could not be stored would show
  // the copied tone's dots instead of the page.
  KxHandle jpeg, preview;
  uint32_t jpegSize = 0, previewSize = 0;
  ImagePtr thumbnail = MakeThumbnail(pattern.get(), R);
  if (!OffscreenToJpeg(pattern.get(), jpeg, jpegSize, 95) || !OffscreenToDib(thumbnail.get(), preview, previewSize))
    return 0;

  KxString name;
  LoadDocumentString(name, kMosaicLayerName);
  // Owned here until it is inserted, so a throw while the tone is being set up deletes the
  // unfinished layer.
  std::unique_ptr<PKLayer> made(CreateLayer(kLayerTone, 0, info));
  auto* tone = dynamic_cast<PKToneLayer*>(made.get());
  if (!tone) kxThrowError(8);
  tone->CreateImage(pageWidth, pageHeight, 1, R, name.GetStr());
  tone->SetName(name.GetStr());

  PKToneValues values = tone->GetToneValues();
  values.linesPerInch = 60.0;
  values.kind = 6;
  // A mosaic's density is its after-pass switch.
  values.density = 1;
  PKLayerTone& definition = tone->GetLayerTone();
  definition.SetValues(values);
  definition.SetPatternData(jpeg, preview, 6);
  // The scale is a percentage and undoes the reduction: cells of 10 give 1000, which brings 496
  // pattern pixels back to 4960.
  definition.SetPatternScale(a * 100.0);
  definition.EnsureImages();
  FillToneArea(page, tone->GetImage(), pageWidth, pageHeight);
  // The area image has just been filled directly, so whatever the tone cached before that is
  // dropped.
  tone->InvalidateToneCaches();

  // The pointer gives up ownership before insertion; otherwise the layer now in the page would be
  // deleted when this function returns.
  PKLayer* layer = made.release();
  const int at = page->InsertLayer(layer, -1, 1);
  if (layer->CanHoldRulers()) {
    // Inserted at the index the layer itself was given, so the attached ruler ends up next to it.
    if (PKLayer* ruler = layer->CreateAttachedRuler(kLayerRuler)) page->InsertLayer(ruler, at, 0);
  }

  KxString historySuffix;
  LoadDocumentString(historySuffix, kMosaicHistoryName);
  auto* group = new PKDoItemMulti;
  NameDoItem(*group, kFilterHistoryName, historySuffix.GetStr());
  KxTArray<PKLayer*> members;
  // Collected after the last insertion so that a ruler can be recorded together with its layer. If
  // the call yields nothing, the new layer alone is recorded, so the undo group is never empty.
  page->GetActiveLayerArray()->CollectFolderMembers(layer, 1, members);
  std::vector<PKLayer*> added;
  for (int i = 0; i < members.GetCount(); ++i) added.push_back(members[i]);
  if (added.empty()) added.push_back(layer);
  RecordNewLayersUndo(page, added, group);
  return 1;
}

}  // namespace PKTOOL
