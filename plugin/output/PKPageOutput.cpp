/*
 * Draws a page's layers into one off-screen page image and copies the wanted parts of it into an
 * export target or onto print sheets. Both routes share RenderPass: it collects the draw list,
 * lets special layers prepare their pictures at the output size, then draws block by block through
 * an 8-bit reverse mask. Page pixels are then laid over white paper and converted to the
 * destination's depth without scaling. The work runs in a fixed order: apply the output settings,
 * build the list, create image and mask, prepare, draw, copy. A result of 1 means cancelled and 0
 * finished; bad parameters throw. BuildPrintCallerRects works out beforehand which page rectangle
 * lands where on each sheet.
 */
#include "PKPageOutput.h"

#include <algorithm>
#include <memory>

#include "KxAlert.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKDrawRequest.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKOutputLayers.h"
#include "PKOutputProgress.h"
#include "PKOutputSupport.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKSelectArea.h"
#include "PKStoryDocument.h"
#include "PKGridLayer.h"
#include "PKTextFolderLayer.h"
#include "PKTombowLayer.h"
#include "PKVectorLayer.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzAbort.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kAbortPrinting = 0xD00007DE;
constexpr uint32_t kAbortExport = 0xD00007DF;
constexpr int kRenderingForExport = 2028;
constexpr int kRenderingForPrint = 2020;
// 50 MiB free at the start turns the memory watch on; falling below kFreeLow, 10 MiB, makes it
// unload blocks (see DrawBlocks).
constexpr uint32_t kFreeAtStart = 0x3200000;
constexpr uint32_t kFreeLow = 0xA00000;
constexpr int kBlock = KxVOffscreen::kBlockEdge;

using ImageDeleter = OutputImageDeleter;
using ImagePtr = OutputImagePtr;
using LayerStateGuard = OutputLayerStateGuard;

KxVirtualMemory* RequirePool() { return RequireOutputPool(); }

ImagePtr NewImage(int depth, KxVirtualMemory* pool, int width, int height, double resolution) {
  return NewOutputImage(depth, pool, width, height, resolution);
}

// These texts decide where the crop marks come in the draw order, see cropIndex.
bool IsPageInfoText(const PKLayer* layer) { return layer->GetTypeCode() == kLayerText && layer->GetTextKind() != 0; }

// ---- Pixels --------------------------------------------------------------------------

inline int Luminance(uint32_t bgr) {
  // The weights 1, 4 and 2 sum to 7, so white gives exactly 255 and black 0. Pure red gives 36,
  // pure green 145 and pure blue 72, so in a 1-bit target, cut at 128, full green stays paper
  // while full red and blue become ink.
  const int r = int(bgr & 0xFF), g = int((bgr >> 8) & 0xFF), b = int((bgr >> 16) & 0xFF);
  return (r + 4 * g + 2 * b) / 7;
}

// One page-image pixel as a colour word (0x00BBGGRR) over white paper.
inline uint32_t PagePixel(int depth, const uint8_t* row, int x) {
  switch (depth) {
    case 32: {
      // Memory order is blue, green, red, alpha, hence p[2] goes into the low byte of the colour
      // word. Adding 127 rounds to nearest: black at alpha 128 gives (0 + 32385 + 127) / 255 =
      // 127.
      const uint8_t* p = row + x * 4;
      const int a = p[3];
      auto over = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
      return uint32_t(over(p[2])) | uint32_t(over(p[1])) << 8 | uint32_t(over(p[0])) << 16;
    }
    case 16: {
      // Alpha comes first here and the grey value second, the reverse of the 32-bit layout, where
      // alpha is last.
      const uint8_t* p = row + x * 2;
      const int a = p[0];
      const uint32_t v = uint32_t((p[1] * a + 255 * (255 - a) + 127) / 255);
      return v | v << 8 | v << 16;
    }
    case 2: {
      // Four pixels share a byte, the leftmost in the top two bits. For x = 5 this is byte 1
      // shifted right by 4. The lower bit of the pair alone decides between black and white.
      const int v = (row[x >> 2] >> (6 - 2 * (x & 3))) & 3;
      return (v & 1) ? 0u : 0x00FFFFFFu;
    }
    default:
      return 0x00FFFFFFu;
  }
}

// How a destination stores a pixel. 1-bit and 8-bit images hold ink (an 8-bit
// pixel is its ink density, 0 none to 255 full black, as every 8-bit image of the
// library), so a grey export or sheet keeps 255 minus the grey value.
inline void StorePixel(int depth, uint8_t* row, int x, uint32_t bgr) {
  switch (depth) {
    case 24: {
      uint8_t* p = row + x * 3;
      p[0] = uint8_t(bgr >> 16);
      p[1] = uint8_t(bgr >> 8);
      p[2] = uint8_t(bgr);
      break;
    }
    case 8: {
      const int l = Luminance(bgr);
      row[x] = uint8_t(255 - l);
      break;
    }
    case 1: {
      // The leftmost pixel is the top bit: x = 10 is bit 0x20 of byte 1. The bit is cleared as
      // well as set, so earlier ink under a light pixel is removed.
      const uint8_t bit = uint8_t(0x80 >> (x & 7));
      if (Luminance(bgr) < 128)
        row[x >> 3] |= bit;
      else
        row[x >> 3] &= uint8_t(~bit);
      break;
    }
    default:
      break;
  }
}

// A page pixel's channel over white: (c a + 255 (255 - a) + 127) / 255, the quotient of a sum
// at most 65,152 taken as (x + 1 + (x >> 8)) >> 8, exact below 65,535.
inline uint8_t OverWhite(int c, int a) {
  // Gives the same result as the division in PagePixel, so the row path and the pixel path agree.
  // Black at alpha 128: x = 32512, and (32512 + 1 + 127) >> 8 = 127.
  const unsigned x = unsigned(c * a + 255 * (255 - a) + 127);
  return uint8_t((x + 1 + (x >> 8)) >> 8);
}

}  // namespace

void PKPageRowOverWhite(const uint8_t* page, uint8_t* sheet, int count) {
  for (int i = 0; i < count; ++i, page += 4, sheet += 3) {
    const int a = page[3];
    // The formula also returns the channel unchanged at alpha 255, so this branch saves time and
    // does not alter the result. Both rows hold blue, green, red in that order, so no swap is
    // needed.
    if (a == 255) {  // opaque: the channels as they are
      sheet[0] = page[0];
      sheet[1] = page[1];
      sheet[2] = page[2];
    } else {
      sheet[0] = OverWhite(page[0], a);
      sheet[1] = OverWhite(page[1], a);
      sheet[2] = OverWhite(page[2], a);
    }
  }
}

namespace {

// Copies the part of src's rectangle r that lands inside dst at r + (ox, oy),
// converting each pixel. A source block that does not exist reads as white,
// written only where asked (writeBlank) and only into destination blocks that
// already exist, so that blank areas cost no memory.
void CopyPixels(KxVOffscreen* src, KxRect r, KxVOffscreen* dst, int ox, int oy, bool writeBlank) {
  r = r & src->GetRect();
  // The destination's bounds are moved back into source coordinates, so r stays a source
  // rectangle. With ox = -100 and a destination 500 wide, source columns 100 to 599 survive. The
  // raw writes below rely on this clip.
  r = r & KxRect(-ox, -oy, dst->GetWidth() - ox, dst->GetHeight() - oy);
  if (r.IsRectEmpty()) return;
  const int sd = src->GetBitCount(), dd = dst->GetBitCount();
  // These depths are written straight into the block's bytes by StorePixel. Other depths go
  // through the destination's cursor, one pixel at a time.
  const bool rawDst = dd == 24 || dd == 8 || dd == 1;
  KxVOffscreenAutoLock srcLock(src, 0);
  KxVOffscreenAutoLock dstLock(dst, 1);
  const int srcStride = src->GetBlockRowBytes(), dstStride = dst->GetBlockRowBytes();
  KxTArray<RECT> pieces;
  // Each piece lies in one source block, so the block is looked up once per piece and its base
  // pointer serves all rows of it.
  src->GetBlockArea(r, pieces, 1);
  for (int k = 0; k < pieces.GetCount(); ++k) {
    const KxRect piece(pieces[k]);
    const bool exists = src->CheckAreaType(piece.left, piece.top) == KxVOffscreen::AREA_EXIST;
    if (!exists && !writeBlank) continue;
    const uint8_t* srcBase = nullptr;
    KxRect srcBlock;
    if (exists) {
      src->MoveCursor(piece.left, piece.top);
      uint8_t* base = nullptr;
      // A block that exists but cannot be had is handled like a missing one: skipped, or read as
      // white when writeBlank is set, since srcBase then stays null.
      if (!src->GetCurrentBlock(srcBlock, base) || !base) {
        if (!writeBlank) continue;
      } else {
        srcBase = base;
      }
    }
    for (int y = piece.top; y < piece.bottom; ++y) {
      const uint8_t* srcRow = srcBase ? srcBase + size_t(y - srcBlock.top) * srcStride : nullptr;
      const int dy = y + oy;
      for (int x = piece.left; x < piece.right;) {
        const int dx = x + ox;
        // Source and destination blocks need not line up, so a run stops at the next destination
        // block edge. The mask works because the block edge is a power of two; with an edge of
        // 256, dx = 250 allows at most 6 pixels.
        const int run = std::min(piece.right - x, kBlock - (dx & (kBlock - 1)));
        // Tested before MoveCursor, so white is not written into a destination block that does not
        // exist yet.
        if (!srcRow && dst->CheckAreaType(dx, dy) != KxVOffscreen::AREA_EXIST) {
          x += run;
          continue;
        }
        dst->MoveCursor(dx, dy);
        if (rawDst) {
          KxRect dstBlock;
          uint8_t* dstBase = nullptr;
          if (dst->GetCurrentBlock(dstBlock, dstBase) && dstBase) {
            uint8_t* dstRow = dstBase + size_t(dy - dstBlock.top) * dstStride;
            // srcBlock is set only when there is a source row; without one sx0 is computed but not
            // used.
            const int sx0 = x - srcBlock.left, dx0 = dx - dstBlock.left;
            if (srcRow && sd == 32 && dd == 24)  // the colour page onto a colour sheet, a row at once
              PKPageRowOverWhite(srcRow + sx0 * 4, dstRow + dx0 * 3, run);
            else
              for (int i = 0; i < run; ++i)
                StorePixel(dd, dstRow, dx0 + i, srcRow ? PagePixel(sd, srcRow, sx0 + i) : 0x00FFFFFFu);
          }
        } else {
          for (int i = 0; i < run; ++i) {
            dst->MoveCursor(dx + i, dy);
            const uint32_t c = srcRow ? PagePixel(sd, srcRow, x - srcBlock.left + i) : 0x00FFFFFFu;
            // The top byte is set to make the pixel opaque, as PagePixel has already laid it over
            // white.
            dst->Set32BitColor(c | 0xFF000000u);
          }
        }
        x += run;
      }
    }
  }
}

// ---- The shared block pass -------------------------------------------------------------

struct RenderPass {
  PKPageDocument* page = nullptr;
  const PKOutputDetails* details = nullptr;
  int printing = 0;
  // Optional flag owned by the caller and polled while working: the value 1 stops the pass without
  // a question. Null means there is no such flag, as in printing.
  int* cancel = nullptr;
  PKOutputProgress* progress = nullptr;
  KxVirtualMemory* pool = nullptr;
  PKLayerArray list;  // the draw list, bottom first
  // Index of the list entry just before which the crop marks are drawn; DrawBlocks runs from the
  // highest index down to 0.
  int cropIndex = -1;
  PKLayer* cropLayer = nullptr;
  // The page picture, and the 8-bit mask that collects the reverse layers. Both have the page's
  // size, so one block rectangle addresses the same place in each.
  ImagePtr image, mask;

  // The entries belong to the page; the list merely borrows them and must not delete them.
  RenderPass() { list.SetOwnsLayers(0); }

  void BuildDrawList(PKLayer* openedFrame) {
    PKLayerArray* source = &page->GetLayers();
    // An opened frame with children replaces the page's layers as the source, so the output then
    // shows that frame's contents. Without a child array the whole page is used.
    if (openedFrame && openedFrame->GetChildArray()) source = openedFrame->GetChildArray();
    page->BuildOutputLayerList(list, *source, nullptr, 0);
    page->OrderLayersForOutput(list, 0);
    int lowestInfo = -1;
    for (int i = 0; i < list.GetCount(); ++i) {
      // The search ends at the first page-info text, so a crop-mark layer is picked up only if its
      // index is lower than that text's.
      if (IsPageInfoText(list.GetLayer(i))) {
        lowestInfo = i;
        break;
      }
      if (!cropLayer && list.GetLayer(i)->GetTypeCode() == kLayerTombow) cropLayer = list.GetLayer(i);
    }
    // With the first info text at index 5 the marks are drawn after entry 5 and before entry 4.
    // Without such a text they come before the last entry, that is first of all. The lower bound 0
    // covers an info text at index 0 and an empty list.
    cropIndex = std::max(0, lowestInfo >= 0 ? lowestInfo - 1 : list.GetCount() - 1);
  }

  bool Cancelled() const { return cancel && *cancel == 1; }

  bool AbortRequested() {
    // The caller's flag is tested first so that a cancel already given does not raise the
    // question. A user abort counts only after the answer is yes.
    if (Cancelled()) return true;
    return qzAbort() && AskOutputAbort(printing);
  }

  // Crop marks, grids and vector layers build their output images, at the page image's size
  // and resolution, before the blocks are drawn.
  bool Prepare(int frame, int variant, int side) {
    // Needs the page image to exist already, since the layers take their size from it. False means
    // the caller's flag was set; the user is not asked here.
    for (int i = list.GetCount() - 1; i >= 0; --i) {
      if (Cancelled()) return false;
      PKLayer* layer = list.GetLayer(i);
      if (!layer->IsVisible()) continue;
      if (layer->GetTypeCode() == kLayerTombow) {
        if (auto* marks = dynamic_cast<PKTombowLayer*>(layer))
          marks->RenderImage(image.get(), details->OutputTombow, details->OutputEdge, frame, variant, side);
      } else if (layer->GetTypeCode() == kLayerGrid) {
        if (auto* grid = dynamic_cast<PKGridLayer*>(layer)) grid->RenderGridImage(image.get());
      } else if (layer->GetTypeCode() == kLayerTextFolder && list.GetEntryData(i) == 1) {
        // The folder's non-text members become its picture; its texts draw as list entries.
        auto* folder = dynamic_cast<PKTextFolderLayer*>(layer);
        int32_t groupId = -1;
        PKLayerArray* holder = PKLayerArray::FindArrayHoldingId(&page->GetLayers(), layer->GetId(), groupId);
        if (folder && holder) {
          KxTArray<PKLayer*> members;
          holder->CollectFolderMembers(layer, 0, members);
          folder->PrepareOutputImage(image.get(), members);
        }
      } else if (layer->GetTypeCode() == kLayerVector && details->Color != 0) {
        // Strokes drawn again at the output resolution stay sharp when enlarged.
        if (auto* strokes = dynamic_cast<PKVectorLayer*>(layer)) strokes->PrepareOutputImage(image.get());
      }
    }
    return true;
  }

  // Draws every layer into each block of the area; false when cancelled.
  bool DrawBlocks(const KxTArray<RECT>& blocks) {
    // A pool already below the low limit at the start would trip the check after each layer and
    // unload blocks again and again, so the watch needs a roomy start. It covers the 16-bit and
    // 32-bit images.
    const bool watchMemory = pool && pool->GetFreePhysicalMemorySize() >= kFreeAtStart &&
                             (image->GetBitCount() == 16 || image->GetBitCount() == 32);
    for (int b = 0; b < blocks.GetCount(); ++b) {
      const RECT& block = blocks[b];
      PKDrawRequest q;
      q.left = block.left;
      q.top = block.top;
      q.right = block.right;
      q.bottom = block.bottom;
      // Starts afresh for each block: the mask changes how layers are drawn only in blocks where a
      // reverse layer has been met.
      bool reversed = false;
      for (int i = list.GetCount() - 1; i >= 0; --i) {
        if (i == cropIndex && cropLayer) cropLayer->DrawInto(image.get(), nullptr, q);
        PKLayer* layer = list.GetLayer(i);
        switch (layer->GetTypeCode()) {
          case kLayerReverse:
            // With a reverse mode the layer is painted white through the mask at once. Without one
            // its shape goes into the mask, the layers after it are drawn over that mask, and
            // ReverseImage applies the mask to the block once the list is through.
            if (list.GetReverseMode(i)) {
              layer->SetColorMode(1);
              layer->SetMainColor(0xFFFFFFFFu);
              layer->SetSubColor(0xFFFFFFFFu);
              layer->DrawIntoOverMask(image.get(), mask.get(), nullptr, q);
            } else {
              layer->DrawInto(mask.get(), nullptr, q);
              reversed = true;
            }
            break;
          case kLayerTombow:
            // The marks themselves were drawn at cropIndex; the layer's own turn in the list adds
            // just the basic frame, when edges are wanted.
            if (details->OutputEdge == 1)
              if (auto* marks = dynamic_cast<PKTombowLayer*>(layer)) marks->BlendBasicFrameInto(image.get(), nullptr, q);
            break;
          case kLayerGrid:
            layer->DrawInto(image.get(), nullptr, q);
            break;
          case kLayerTextFolder:
            if (list.GetEntryData(i) == 0) break;
            [[fallthrough]];
          default:
            if (reversed)
              layer->DrawIntoOverMask(image.get(), mask.get(), nullptr, q);
            else
              layer->DrawInto(image.get(), nullptr, q);
            break;
        }
        // One step per layer and block, counted for skipped entries too. The callers' totals for
        // Begin depend on this.
        progress->Step();
        page->PumpPaintMessages();
        if (watchMemory && pool->GetFreePhysicalMemorySize() < kFreeLow) {
          // Blocks are unloaded between two layers, when no block pointer is held here.
          image->UnloadAllBlock();
          mask->UnloadAllBlock();
        }
        if (AbortRequested()) return false;
      }
      if (reversed)
        image->ReverseImage(mask.get(), block.left, block.top, block.right - block.left, block.bottom - block.top);
    }
    image->Optimize();
    // Reversing is finished, so the mask's memory is given back before the copy phase needs blocks
    // of its own.
    mask.reset();
    return true;
  }
};

KxRect UnionOf(const KxRect& a, const KxRect& b) { return UnionOfRects(a, b); }

// The side of a single page as its story shows it (0 without a story).
int StorySideOf(PKStoryDocument* story, PKPageDocument* page) {
  int before = 0;
  // FindPageSideOf yields the number of sides before the page, so the page's own number is one
  // more: with 4 sides before it, side 5 is asked for.
  if (!story || !story->FindPageSideOf(&before, page, 1)) return 0;
  return story->GetPageSide(before + 1);
}

}  // namespace

int AskOutputAbort(int printing) {
  KxAlert alert;
  alert.SetAlertID(printing ? kAbortPrinting : kAbortExport, 0);
  return alert.doAlert(nullptr) == IDYES ? 1 : 0;
}

int RenderPageImage(PKPageOutputContext& context, int* cancel) {
  PKPageDocument* page = context.page;
  // The target must already exist with its final size; it is filled here, not created.
  if (!page || !context.settings || !context.target || !*context.target) kxThrowError(KXERR_INVALID_PARAMETER);
  KxVirtualMemory* pool = RequirePool();
  const PKOutputDetails& details = context.settings->Details;
  // The settings change the page's own layers. The guard is declared before the pass, so it
  // outlives it and is released on each way out from here, cancel and exception included.
  LayerStateGuard state(page, ApplyOutputSettingsToLayers(page, 0, 0, details));
  PKOutputProgress progress(context.pageProgress, context.storyProgress);

  RenderPass pass;
  pass.page = page;
  pass.details = &details;
  pass.printing = 0;
  pass.cancel = cancel;
  pass.progress = &progress;
  pass.pool = pool;
  pass.BuildDrawList(context.openedFrame);

  // Base resolution 600 at a zoom of 50 gives 300.
  const double resolution = page->GetPageInfo()->GetBaseResolution() * context.settings->Zoom / 100.0;
  const int depth = details.Color == 2 ? 32 : details.Color == 1 ? 16 : 2;
  pass.image = NewImage(depth, pool, context.pageWidth, context.pageHeight, resolution);
  // White with alpha 0: untouched areas count as transparent and become paper when laid over
  // white.
  if (depth != 2) pass.image->SetClearColor(0x00FFFFFFu);
  pass.mask = NewImage(8, pool, context.pageWidth, context.pageHeight, resolution);
  if (!pass.Prepare(0, 0, context.outputPage)) return 1;

  // Only blocks touched by a used side are rendered; an export of one side of a spread leaves most
  // of the other side undrawn.
  KxRect area;
  if (context.leftUsed) area = UnionOf(area, context.leftSource);
  if (context.rightUsed) area = UnionOf(area, context.rightSource);
  area = area & pass.image->GetRect();
  KxTArray<RECT> blocks;
  pass.image->GetBlockArea(area, blocks, 1);
  // The extra 1 stands for the copy of each block: 6 blocks and 9 layers make 54 drawing steps and
  // 6 copy steps.
  progress.Begin(kRenderingForExport, blocks.GetCount() * (pass.list.GetCount() + 1));
  if (!pass.DrawBlocks(blocks)) return 1;

  KxVOffscreen* target = *context.target;
  const int passes = context.leftUsed && context.rightUsed ? 2 : 1;
  for (int p = 0; p < passes; ++p) {
    // When the right side alone is used, the single pass must take the right rectangles, hence the
    // test of leftUsed as well as p.
    const bool left = p == 0 && context.leftUsed;
    const KxRect& source = left ? context.leftSource : context.rightSource;
    const KxRect& destination = left ? context.leftDestination : context.rightDestination;
    // Offset from target to page. A right side starting at page column 2000 and placed at 0 gives
    // dx = 2000, so page column 2100 lands in target column 100. CopyPixels adds its offset, hence
    // the minus signs there.
    const int dx = source.left - destination.left, dy = source.top - destination.top;
    KxTArray<RECT> pieces;
    pass.image->GetBlockArea(source & pass.image->GetRect(), pieces, 1);
    bool any = false;
    for (int k = 0; k < pieces.GetCount() && !any; ++k)
      any = pass.image->CheckAreaType(pieces[k].left, pieces[k].top) == KxVOffscreen::AREA_EXIST;
    // Nothing drawn on this side: the target keeps what it holds there, and the
    // other side is still copied (a blank left page must not blank the spread).
    if (!any) continue;
    for (int k = 0; k < pieces.GetCount(); ++k) {
      KxRect piece(pieces[k]);
      // Pieces are cut to the target's right and bottom edges in page coordinates; the destination
      // rectangle's own width and height are not consulted.
      piece.right = std::min<int>(piece.right, target->GetWidth() + dx);
      piece.bottom = std::min<int>(piece.bottom, target->GetHeight() + dy);
      if (piece.IsRectEmpty()) continue;
      const bool exists = pass.image->CheckAreaType(piece.left, piece.top) == KxVOffscreen::AREA_EXIST;
      if (exists) {
        CopyPixels(pass.image.get(), piece, target, -dx, -dy, false);
      } else if (target->GetBitCount() == 8) {
        // Blank paper in a grey target: no ink (an 8-bit fill stores 255 minus the
        // colour word's red byte).
        target->RectFill(KxRect(piece.left - dx, piece.top - dy, piece.right - dx, piece.bottom - dy), 0, 0xFFFFFFFFu);
      }
      // Blocks the right side still needs stay until the second pass.
      if (!(passes == 2 && p == 0 && piece.right >= pass.image->GetWidth() / 2 - kBlock))
        pass.image->DestroyBlock(piece.left, piece.top);
      progress.Step();
      page->PumpPaintMessages();
      // A cancel here leaves the target partly filled, so the caller has to discard it on 1.
      if (pass.AbortRequested()) return 1;
    }
  }
  pass.image.reset();
  progress.Finish();
  page->PumpPaintMessages();
  return 0;
}

int RenderPrintSheets(PKPrintRenderContext& context) {
  PKPageDocument* page = context.page;
  if (!page || !context.settings || !context.sheets) kxThrowError(KXERR_INVALID_PARAMETER);
  KxVirtualMemory* pool = RequirePool();
  const PKPrintSettings& settings = *context.settings;
  const PKOutputDetails& details = settings.Details;
  LayerStateGuard state(page, ApplyOutputSettingsToLayers(page, 1, 0, details));
  PKOutputProgress progress(context.pageProgress, context.storyProgress);

  RenderPass pass;
  pass.page = page;
  pass.details = &details;
  pass.printing = 1;
  pass.progress = &progress;
  pass.pool = pool;
  pass.BuildDrawList(context.openedFrame);

  // Color 2 renders in 32 bits and the other values in 2 bits; there is no 16-bit page here,
  // unlike the export.
  const int depth = details.Color == 2 ? 32 : 2;
  pass.image = NewImage(depth, pool, context.pageWidth, context.pageHeight, context.resolution);
  if (depth == 32) pass.image->SetClearColor(0x00FFFFFFu);
  pass.mask = NewImage(8, pool, context.pageWidth, context.pageHeight, context.resolution);
  const int area = details.OutputArea;
  // Output area 0 passes 1 and 1 to the crop marks, area 1 passes 1 and 0, the others 0 and 0.
  if (!pass.Prepare(area == 0 || area == 1 ? 1 : 0, area == 0 ? 1 : 0, context.side)) return 1;

  // The page is rendered once for all sheets, so the region joins the sources of all rectangles.
  // copyBlocks counts a block again for each sheet it is copied to, matching the steps
  // CopyRegionToSheet makes.
  KxRect region;
  int copyBlocks = 0;
  for (int j = 0; j < context.callerRects.GetCount(); ++j) {
    const _PRINT_CALLERRECT& c = context.callerRects[j];
    KxTArray<RECT> pieces;
    if (c.leftUsed) {
      region = UnionOf(region, c.leftSource);
      copyBlocks += pass.image->GetBlockArea(c.leftSource & pass.image->GetRect(), pieces, 1);
    }
    if (c.rightUsed) {
      region = UnionOf(region, c.rightSource);
      copyBlocks += pass.image->GetBlockArea(c.rightSource & pass.image->GetRect(), pieces, 1);
    }
  }
  region = region & pass.image->GetRect();
  KxTArray<RECT> blocks;
  pass.image->GetBlockArea(region, blocks, 1);
  progress.Begin(kRenderingForPrint, blocks.GetCount() * pass.list.GetCount() + copyBlocks);
  if (!pass.DrawBlocks(blocks)) return 1;

  KxVOffscreen* image = pass.image.release();
  ImagePtr owner;  // the copy phase may delete the image itself on cancel
  // Sheet j belongs to rectangle j; surplus entries on either side are ignored.
  const int sheets = std::min(context.sheets->GetCount(), context.callerRects.GetCount());
  for (int j = 0; j < sheets; ++j) {
    if (CopyCallerRectToSheet(image, (*context.sheets)[j], page, context.callerRects[j], context.pageProgress,
                              context.storyProgress))
      return 1;
  }
  // All sheets are done and the image still exists, so ownership is taken back and it is deleted
  // on return.
  owner.reset(image);
  return 0;
}

int CopyCallerRectToSheet(KxVOffscreen*& pageImage, KxVOffscreen* sheet, PKPageDocument* page,
                          const _PRINT_CALLERRECT& rect, PKWPageProgressDlg* pageProgress,
                          PKWStoryProgressDlg* storyProgress) {
  auto copy = [&](const KxRect& source, const KxRect& destination) {
    return CopyRegionToSheet(pageImage, sheet, page, source.left, source.top, source.Width(), source.Height(),
                             destination.left, destination.top, pageProgress, storyProgress);
  };
  // After a cancel in the left copy the page image is gone, so the right copy must not be started.
  if (rect.leftUsed && copy(rect.leftSource, rect.leftDestination)) return 1;
  if (rect.rightUsed && copy(rect.rightSource, rect.rightDestination)) return 1;
  return 0;
}

int CopyRegionToSheet(KxVOffscreen*& pageImage, KxVOffscreen* sheet, PKPageDocument* page, int left, int top,
                      int width, int height, int dx, int dy, PKWPageProgressDlg* pageProgress,
                      PKWStoryProgressDlg* storyProgress) {
  // Nothing to copy counts as success, so a missing sheet or an empty rectangle does not stop the
  // others.
  if (!pageImage || !sheet || width <= 0 || height <= 0) return 0;
  PKOutputProgress progress(pageProgress, storyProgress);
  const KxRect source = KxRect(left, top, left + width, top + height) & pageImage->GetRect();
  KxTArray<RECT> pieces;
  pageImage->GetBlockArea(source, pieces, 1);
  for (int k = 0; k < pieces.GetCount(); ++k) {
    // Page column left lands at sheet column dx: left = 300 and dx = 50 give an offset of -250.
    // Blank page areas are written as white where the sheet already has blocks. Page blocks are
    // kept, since a later sheet may need them.
    CopyPixels(pageImage, KxRect(pieces[k]), sheet, dx - left, dy - top, true);
    progress.Step();
    if (page) page->PumpPaintMessages();
    if (qzAbort() && AskOutputAbort(1)) {
      // The pointer is a reference to the caller's, so clearing it tells the caller the image is
      // gone and prevents a second delete.
      ImageDeleter()(pageImage);
      pageImage = nullptr;
      return 1;
    }
  }
  return 0;
}

void BuildPrintCallerRects(const PKPrintSettings& s, PKPageDocument* page, int a, int b, double scale,
                           PKPrintRenderContext& context) {
  if (!page) return;
  const PKPageInfo& info = *page->GetPageInfo();
  // The midpoint of the a by b sheet; most placements below are measured from it.
  const int c = a / 2, d = b / 2;
  // Number of sheets: SeparateCount for separate output, never below 0, otherwise 1.
  const int n = s.Separate == 1 ? std::max(0, s.SeparateCount) : 1;
  const int mode = s.OutputSize;
  const bool frameOnly = s.Kind == 2 && context.openedFrame != nullptr;
  const double res = info.GetBaseResolution() * scale / 100.0;
  const int pageW = info.GetPageWidth().GetAsPixel(res), pageH = info.GetPageHeight().GetAsPixel(res);
  // Millimetres to pixels, cut towards zero: 210 mm at 600 dpi is 4960.6 and gives 4960.
  auto px = [res](double mm) { return int(mm * res / 25.4); };
  auto rectOf = [&](const PKPrintPlacement& p) {
    return KxRect(px(p.CenterX - p.Width / 2), px(p.CenterY - p.Height / 2), px(p.CenterX + p.Width / 2),
                  px(p.CenterY + p.Height / 2));
  };

  // Stored placements apply in modes 0 and 3, and in mode 1 when just an opened frame is printed.
  // If the side has no enabled record, or n is 0, control falls through to the computed placement
  // below.
  if (mode != 2 && mode != 4 && (mode != 1 || frameOnly)) {
    const PKPrintPlacement* pageRecord = nullptr;
    const PKPrintPlacement* papers = nullptr;
    const int side = context.side;
    if (side == 1 && s.RightPage.Enable == 1) {
      pageRecord = &s.RightPage;
      papers = s.RightPaper;
    } else if (side == 0 && s.LeftPage.Enable == 1) {
      pageRecord = &s.LeftPage;
      papers = s.LeftPaper;
    }
    if (pageRecord && n > 0) {
      // At most four papers are read per side, whatever the count asks for.
      for (int k = 0; k < n && k < 4; ++k) {
        KxRect r = rectOf(*pageRecord) & KxRect(0, 0, pageW, pageH);
        if ((mode == 0 || mode == 3) && s.Details.OutputArea != 3) r = KxRect(0, 0, pageW, pageH);
        const KxRect paper = rectOf(papers[k]);
        // Page and paper share one coordinate system. For a paper from column 1000 and a page part
        // from 1200, the part lands at sheet column 200; a paper starting at -100 puts page column
        // 0 at 100.
        r = r & paper;
        _PRINT_CALLERRECT e;
        // The part of the page under the paper, at its place on the sheet.
        const KxRect destination(r.left - paper.left, r.top - paper.top, r.right - paper.left, r.bottom - paper.top);
        if (side == 1) {
          e.rightUsed = !r.IsRectEmpty();
          e.rightSource = r;
          e.rightDestination = destination;
        } else {
          e.leftUsed = !r.IsRectEmpty();
          e.leftSource = r;
          e.leftDestination = destination;
        }
        // A paper with no page under it is added too, with its side unused. Leaving it out would
        // shift the later rectangles onto the wrong sheets.
        context.callerRects.Add(e);
      }
      return;
    }
  }

  int hasLeft = 0, hasRight = 0;
  KxRect left, right;
  if (s.Details.OutputArea == 3 && page->GetSelectArea() && !page->GetSelectArea()->IsEmpty()) {
    KxRect bounds;
    page->GetSelectArea()->GetAreaRect(0, &bounds);
    // The selection's bounds are relative to its layer, so they are converted to the page before
    // scaling. The result takes the left slot whichever side it lies on.
    const KxRect onPage = page->LayerRectToPage(bounds, page->GetSelectArea()->GetLayer());
    hasLeft = 1;
    left = KxRect(int(onPage.left * scale / 100), int(onPage.top * scale / 100), int(onPage.right * scale / 100),
                  int(onPage.bottom * scale / 100));
  } else if (mode == 3) {
    info.GetPixelRects(scale, context.side, 0, 0, &hasLeft, &left, &hasRight, &right);
  } else {
    // Mode 0 gives crop 0 and bleed 1 for any output area. In other modes area 0 gives 1 and 0,
    // area 1 gives 1 and 1, area 2 gives 0 and 1.
    const int crop = s.Details.OutputArea != 2 && mode != 0;
    const int bleed = s.Details.OutputArea != 0 || mode == 0;
    info.GetPixelRects(scale, context.side, crop, bleed, &hasLeft, &left, &hasRight, &right);
  }

  _PRINT_CALLERRECT e;
  e.leftUsed = hasLeft;
  e.leftSource = left;
  e.rightUsed = hasRight;
  e.rightSource = right;
  if (hasLeft && hasRight) {
    // The two sides meet at the sheet's midline, both sized by the left one. On a sheet 5000 wide
    // with sides of 2000, the left covers 500 to 2500 and the right 2500 to 4500.
    const int w = left.Width(), h = left.Height(), t = (b - h) / 2;
    e.leftDestination = KxRect(c - w, t, c, t + h);
    e.rightDestination = KxRect(c, t, c + w, t + h);
  } else if (hasLeft || hasRight) {
    // References into e, because the centred case below cuts the source as well as setting the
    // destination.
    KxRect& src = hasLeft ? e.leftSource : e.rightSource;
    KxRect& dst = hasLeft ? e.leftDestination : e.rightDestination;
    const int w = src.Width(), h = src.Height();
    if (mode == 4) {
      // A single page takes its half of the sheet from its side in the story; without a story the
      // side is 0, left of the middle.
      const int side = info.IsSpread() ? context.side : StorySideOf(context.story, page);
      const int t = (b - h) / 2;
      dst = side == 1 ? KxRect(c, t, c + w, t + h) : KxRect(c - w, t, c, t + h);
    } else if (mode == 2) {
      dst = KxRect(0, 0, w, h);
    } else {
      // Centred, and cut evenly when larger than the sheet: a source of 0 to 5000 on a sheet 4000
      // wide gives hw = 2000, source 500 to 4500 and destination 0 to 4000. Halving drops the last
      // pixel of an odd size.
      const int hw = std::min(a, w) / 2, hh = std::min(b, h) / 2;
      const int cx = (src.left + src.right) / 2, cy = (src.top + src.bottom) / 2;
      src = KxRect(cx - hw, cy - hh, cx + hw, cy + hh);
      dst = KxRect(c - hw, d - hh, c + hw, d + hh);
    }
  }
  // Each sheet gets the same rectangle, and at least one is added even when the count is 0.
  for (int k = 0; k < std::max(n, 1); ++k) context.callerRects.Add(e);
}

}  // namespace PKTOOL
