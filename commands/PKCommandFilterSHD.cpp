/*
 * Execute settles the values from the dialog, the played step or the last run, and ConvertLayer
 * then builds 8-bit work images that ConvertPart scans, resamples and binarises. Layers under
 * construction are held by LayerPtr, so an abort or error thrown between stages frees them; the
 * page takes over the finished layer when it is inserted. One progress bar is passed down through
 * the stages. The last-used values change after a dialog confirmed outside playback, and the undo
 * group and the recorded step are made once the layer is in place.
 */
#include "PKCommandFilterSHD.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "PKLayerUndoItems.h"
#include "kxThrowError.h"
#include "KxProgressBar.h"
#include "KxRect.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxWaitCursor.h"
#include "PKActionPalette.h"
#include "PKCommandDialogHost.h"
#include "PKCommandFactory.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataFilterSHD.h"
#include "PKDoItemMulti.h"
#include "PKDoItemRestoreLayer.h"
#include "PKDocumentStrings.h"
#include "PKEditContext.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandSupport.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "PKPixelFilterEngine.h"
#include "PKRegionScanner.h"
#include "kxErrorCodes.h"
#include "qzw/qzAbort.h"
#include "qzw/qzLastError.h"
#include "qzw/qzNumber.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kFilterHistoryName = 17001;  // "滤镜"
constexpr uint32_t kSHDName = 15411;
constexpr uint32_t kProgressCaption = 20100;  // "处理中..."
constexpr int kProgressSteps = 18;

// A null progress is accepted, so the conversion can run without a bar.
void Step(KxProgressBar* progress, int count = 1) {
  if (progress)
    for (int i = 0; i < count; ++i) progress->Step();
}

// Called between the long stages. The throw unwinds through the LayerPtr owners, which delete the
// unfinished layers.
void AbortTest() {
  if (qzAbortEx()) kxThrowError(KXERR_USER_ABORT);
}

// A work or result layer of the page, or the system's last error.
PKLayer* MakeLayer(PKPageDocument* page, int width, int height, int bits, double resolution, uint32_t type) {
  // Sizes are raised to at least 1, so a strong reduction that rounds to 0 still gives a layer.
  // Callers should therefore read the real size from the image, not from what they asked for.
  PKLayer* layer = page->AddLayer(std::max(width, 1), std::max(height, 1), bits, resolution, "", type, 1);
  if (!layer || !layer->GetImage()) {
    delete layer;
    // Code 8 stands in when the system reports no error, so the failure is not thrown as 0.
    const int code = static_cast<int>(qzGetLastError());
    kxThrowError(code ? code : 8);
  }
  return layer;
}

using LayerPtr = std::unique_ptr<PKLayer>;

// Calls f(x, y) for every pixel of the image's blocks that exist inside rect.
template <class F>
void ForExistingPixels(KxVOffscreen* image, const KxRect& rect, F f) {
  KxTArray<RECT> pieces;
  image->GetBlockArea(rect, pieces, 1);
  for (int i = 0; i < pieces.GetCount(); ++i) {
    const KxRect piece(pieces[i]);
    // One existence test covers the whole piece, which relies on GetBlockArea cutting rect along
    // block borders. Skipping missing blocks saves visiting large empty areas.
    if (!image->GetBlockExist(piece.left, piece.top)) continue;
    for (int y = piece.top; y < piece.bottom; ++y)
      for (int x = piece.left; x < piece.right; ++x) f(x, y);
  }
}

// A null image and one without any extent both give an empty rectangle, so callers need a single
// test.
KxRect ExtentOf(KxVOffscreen* image) {
  RECT r{};
  if (!image || !image->GetExtentRect(r)) return KxRect();
  return KxRect(r);
}

// Joins the black part (first) and the white part (second): black where only
// the first is inked, white where the second is, the blend of both where both
// are, transparent where neither is.
void JoinParts(KxVOffscreen* result, KxVOffscreen* black, KxVOffscreen* white) {
  KxRect area = ExtentOf(black);
  const KxRect second = ExtentOf(white);
  // An empty rectangle is kept out of the union: with no black ink the white extent is taken
  // alone, and with no white ink the black one stays.
  if (area.IsRectEmpty()) area = second;
  else if (!second.IsRectEmpty()) area.UnionRect(area, second);
  area &= KxRect(0, 0, result->GetWidth(), result->GetHeight());
  if (area.IsRectEmpty()) return;
  KxVOffscreenAutoLock lockResult(result, 1);
  KxVOffscreenAutoLock lockBlack(black, 0);
  KxVOffscreenAutoLock lockWhite(white, 0);
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      // The area spans both parts, so a pixel may lie outside one of them or in a block it lacks.
      // Such a part counts as 0, and the cursor is not moved there.
      const bool inBlack = x < black->GetWidth() && y < black->GetHeight() && black->GetBlockExist(x, y);
      const bool inWhite = x < white->GetWidth() && y < white->GetHeight() && white->GetBlockExist(x, y);
      if (!inBlack && !inWhite) continue;
      int a = 0, b = 0;
      if (inBlack) {
        black->MoveCursor(x, y);
        a = black->Get8BitColor();
      }
      if (inWhite) {
        white->MoveCursor(x, y);
        b = white->Get8BitColor();
      }
      if (a == 0 && b == 0) continue;
      // With a = 255 and b = 0 the alpha is 255 and the grey 1, nearly black. With a = 0 and b =
      // 255 both are 255, which is opaque white. With both at 255 the result is white too, because
      // the factor 255 - b wipes out the black. Two halves, 128 and 128, give alpha 192 and grey
      // 193.
      const uint32_t alpha = uint32_t(255 - (((255 - a) * (255 - b)) >> 8));
      const int grey = std::max(0, 255 - (((((a + 1) * (255 - b)) >> 8) * 255) >> 8));
      result->MoveCursor(x, y);
      result->Set32BitColor((alpha << 24) | uint32_t(grey) * 0x010101u);
    }
}

// Only a white part: each inked pixel becomes white with its value as alpha.
void WhiteFromPart(KxVOffscreen* result, KxVOffscreen* white) {
  KxVOffscreenAutoLock lockResult(result, 1);
  KxVOffscreenAutoLock lockWhite(white, 0);
  const KxRect whole(0, 0, std::min(result->GetWidth(), white->GetWidth()),
                     std::min(result->GetHeight(), white->GetHeight()));
  // Pixels of value 0 are not written, so they stay as they were in the new layer. A value of 255
  // becomes 0xFFFFFFFF, opaque white.
  ForExistingPixels(white, whole, [&](int x, int y) {
    white->MoveCursor(x, y);
    if (const uint32_t c = white->Get8BitColor()) {
      result->MoveCursor(x, y);
      result->Set32BitColor((c << 24) | 0x00FFFFFFu);
    }
  });
}

}  // namespace

PKCommandFilterSHD::PKCommandFilterSHD() { SetupFromTable(kNumber); }

void PKCommandFilterSHD::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataFilterSHD()); }

// The source layer supplies just its resolution; the pixels come from work, whose image must have
// the source's resolution for the scaling to be right. The contents of work are used up by the
// scan, so pass a copy that may be changed.
PKLayer* PKCommandFilterSHD::ConvertPart(PKLayer* work, PKLayer* source, PKPageDocument* page, PKPixelFilter& filter,
                                         const uint8_t* thresholdTable, int kind, int outputResolution,
                                         KxProgressBar* progress) {
  KxVOffscreen* workImage = work->GetImage();
  const int w = workImage->GetWidth(), h = workImage->GetHeight();
  // 1. The scan rewrites the 8-bit image in place.
  PKRegionScanner scanner;
  scanner.Scan(work, 0, 0, w, h);
  Step(progress);
  // 2.
  const int sourceResolution = static_cast<int>(source->GetImage()->GetResolution());
  // The size scales with the resolution: 3000 pixels at 600 become 6000 at 1200.
  const int tw = qzMulDiv(w, outputResolution, sourceResolution);
  const int th = qzMulDiv(h, outputResolution, sourceResolution);
  LayerPtr resampled(MakeLayer(page, tw, th, 8, outputResolution, kLayerRaster));
  KxVOffscreen* resampledImage = resampled->GetImage();
  Step(progress);
  AbortTest();
  // 3.
  if (outputResolution == sourceResolution) {
    // Equal resolutions need no resampling, and the plain copy keeps the scanned values. The
    // source resolution was cut to a whole number, so 600.4 counts as 600 here.
    resampledImage->Copy(0, 0, w, h, workImage, 0, 0, 0);
  } else if (w >= 2 && h >= 2 && tw >= 2 && th >= 2) {
    // The cubic filter is used when both images are at least 2 pixels wide and high; thinner ones
    // go through the simple resolution change below. The target size is read from the image
    // because MakeLayer may have raised it to 1.
    PKPixelFilter::ResizeCubic(resampledImage, 0, 0, resampledImage->GetWidth(), resampledImage->GetHeight(),
                               workImage, 0, 0, w, h);
  } else {
    resampledImage->ChangeResolution(0, 0, resampledImage->GetWidth(), resampledImage->GetHeight(), workImage, 0, 0,
                                     w, h, KxVOffscreen::CHANGE_RESOLUTION_LOW, 0);
  }
  Step(progress);
  AbortTest();
  // 4.
  LayerPtr part(MakeLayer(page, resampledImage->GetWidth(), resampledImage->GetHeight(), 2, outputResolution,
                          kLayerRasterV3));
  Step(progress);
  AbortTest();
  // 5.
  KxVOffscreen* partImage = part->GetImage();
  const KxRect whole(0, 0, partImage->GetWidth(), partImage->GetHeight());
  if (kind == 0) {
    // Kind 0 is the one that reads thresholdTable. Dithering works without it, and diffusion uses
    // an identity table of its own.
    filter.ApplyTable(partImage, whole, resampledImage, thresholdTable);
  } else if (kind == 1) {
    filter.OrderedDither(partImage, whole, resampledImage);
  } else if (kind == 2) {
    // Diffused in the 8-bit image (0 or 255 each), then carried over as ink.
    filter.ErrorDiffuse(resampledImage, nullptr);
    uint8_t identity[256];
    // The diffused image is already binary, so an identity table carries its values over without
    // applying a threshold again.
    PKPixelFilter::MakeIdentityTable(identity);
    filter.ApplyTable(partImage, whole, resampledImage, identity);
  }
  Step(progress);
  // 6.
  return part.release();
}

// A 2-bit layer is split by ink colour, because an 8-bit work image holds one strength per pixel
// and cannot tell black from white. Other depths go through a single pass, whose part is returned
// as the new layer.
PKLayer* PKCommandFilterSHD::ConvertLayer(PKPageDocument* page, PKLayer* layer, int outputResolution, int kind,
                                          int threshold, KxProgressBar* progress) {
  KxVOffscreen* image = layer->GetImage();
  const int w = image->GetWidth(), h = image->GetHeight();
  const double resolution = image->GetResolution();
  _ADJUSTPARAM params;
  // Values outside the byte range are pulled to its ends: 300 becomes 255 and -5 becomes 0.
  params.threshold = std::clamp(threshold, 0, 255);
  PKPixelFilterEngine filter(params);
  filter.BindTarget(1);
  uint8_t table[256];
  PKPixelFilter::MakeIdentityTable(table);
  // The table starts as identity and becomes a threshold table for kind 0 alone.
  if (kind == 0) filter.MakeThresholdTable(table);

  if (image->GetBitCount() == 2) {
    LayerPtr blackWork(MakeLayer(page, w, h, 8, resolution, kLayerRaster));
    LayerPtr whiteWork(MakeLayer(page, w, h, 8, resolution, kLayerRaster));
    Step(progress);
    {
      // This inner block ends the locks before ConvertPart works on the same images.
      KxVOffscreen* black = blackWork->GetImage();
      KxVOffscreen* white = whiteWork->GetImage();
      KxVOffscreenAutoLock lockImage(image, 0);
      KxVOffscreenAutoLock lockBlack(black, 1);
      KxVOffscreenAutoLock lockWhite(white, 1);
      ForExistingPixels(image, ExtentOf(image), [&](int x, int y) {
        image->MoveCursor(x, y);
        const uint8_t c = image->Get2BitColor();
        // Black ink marks the black image and white ink the white one, both with 255. A pixel of
        // any other value marks neither.
        KxVOffscreen* target = c == KxVOffscreen::cbBlack2Bit ? black : c == KxVOffscreen::cbWhite2Bit ? white : nullptr;
        if (!target) return;
        target->MoveCursor(x, y);
        target->Set8BitColor(255);
      });
    }
    Step(progress);
    LayerPtr parts[2];
    PKLayer* works[2] = {blackWork.get(), whiteWork.get()};
    for (int i = 0; i < 2; ++i) {
      // A colour without ink leaves its part null, which the joining below relies on. The steps
      // keep the bar moving for the skipped work.
      if (ExtentOf(works[i]->GetImage()).IsRectEmpty()) {
        Step(progress, 6);
        continue;
      }
      parts[i].reset(ConvertPart(works[i], layer, page, filter, table, kind, outputResolution, progress));
    }
    int rw = 0, rh = 0;
    // Both work images have the same size, so either part gives the size of the result. With no
    // ink at all it is computed and cut down: 1001 pixels at 600 taken to 300 give 500.
    if (PKLayer* sized = parts[0] ? parts[0].get() : parts[1].get()) {
      rw = sized->GetImage()->GetWidth();
      rh = sized->GetImage()->GetHeight();
    } else {
      rw = static_cast<int>(w * outputResolution / resolution);
      rh = static_cast<int>(h * outputResolution / resolution);
    }
    LayerPtr result(MakeLayer(page, rw, rh, 2, outputResolution, kLayerRasterV3));
    // Both parts are blended, a lone black part is copied as it is, and a lone white part has to
    // be recoloured. With neither, the result stays an empty layer.
    if (parts[0] && parts[1]) {
      JoinParts(result->GetImage(), parts[0]->GetImage(), parts[1]->GetImage());
    } else if (parts[0]) {
      result->GetImage()->Copy(0, 0, rw, rh, parts[0]->GetImage(), 0, 0, 0);
    } else if (parts[1]) {
      WhiteFromPart(result->GetImage(), parts[1]->GetImage());
    }
    Step(progress);
    return result.release();
  }

  LayerPtr work(MakeLayer(page, w, h, 8, resolution, kLayerRaster));
  // The scan rewrites its image in place, so it gets this copy and the source layer keeps its
  // pixels.
  work->GetImage()->Copy(0, 0, w, h, image, 0, 0, 0);
  Step(progress);
  AbortTest();
  return ConvertPart(work.get(), layer, page, filter, table, kind, outputResolution, progress);
}

int PKCommandFilterSHD::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  const bool playing = PKActionPalette::IsPlaying() != 0;
  auto* record = dynamic_cast<PKCommandSettingsDataFilterSHD*>(GetSettings());
  const int base = static_cast<int>(page->GetPageInfo()->GetBaseResolution());
  PKSHDFilterDialogValues values;
  values.baseResolution = base;
  values.resolution = s_lastResolution;
  values.type = s_lastKind;
  values.threshold = s_lastThreshold;
  bool dialog = ShouldShowDialog() || !record;
  if (playing && record) {
    // The resolution is checked against the page when the step would run silently. If the dialog
    // is due anyway, it opens with the step's own values, whether or not the page offers that
    // resolution.
    if (!dialog && !FindLayerKindChoice(record->outputResolution, kUiKindRasterV3, base)) {
      // A resolution this page does not offer: the dialog, from the last-used values.
      dialog = true;
    } else {
      values.resolution = record->outputResolution;
      values.type = record->kind;
      values.threshold = record->threshold;
    }
  }
  if (dialog) {
    if (pkGetCommandDialogHost()->RunSHDFilterDialog(values) != IDOK) return Cancelled();
    // Values confirmed during playback serve this run and do not become the starting values of the
    // next dialog.
    if (!playing) {
      s_lastResolution = values.resolution;
      s_lastKind = values.type;
      s_lastThreshold = values.threshold;
    }
  }

  PKEditContext edit;
  page->BeginLayerEdit(edit);
  PKLayerArray* array = page->GetActiveLayerArray();
  PKLayer* current = array ? array->GetCurrentLayer() : nullptr;
  // Leaves before anything is created when there is no layer with an image to convert.
  if (!current || !current->GetImage()) return 0;

  KxString caption;
  LoadLayerString(caption, kProgressCaption);
  KxProgressBar progress(kProgressSteps, caption.GetStr());
  KxWaitCursor wait;
  LayerPtr result(ConvertLayer(page, current, values.resolution, values.type, values.threshold, &progress));

  // Placed over the current layer, at its place and folder depth.
  PKLayer* made = result.get();
  made->MoveBy(current->GetPosition());
  made->SetFolderDepth(current->GetFolderDepth());
  // One above the current index puts the new layer directly over its source. The returned index is
  // kept for the ruler.
  const int at = page->InsertLayer(made, array->GetCurrentIndex() + 1, 1);
  // Released after the insertion, because from here on the page owns the layer. An error thrown
  // earlier still deletes it through result.
  result.release();
  AbortTest();
  if (made->CanHoldRulers()) {
    if (PKLayer* ruler = made->CreateAttachedRuler(kLayerRuler)) page->InsertLayer(ruler, at, 0);
  }
  page->BackupLayer(made);
  AbortTest();
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout |
                                                 PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
  Step(&progress);

  KxTArray<PKLayer*> members;
  page->GetActiveLayerArray()->CollectFolderMembers(made, 1, members);
  // The new layer itself is added when the collection comes back empty, so the undo group covers
  // it in any case.
  if (members.GetCount() == 0) members.Add(made);
  KxString suffix;
  LoadDocumentString(suffix, kSHDName);
  auto* group = new PKDoItemMulti;
  NameDoItem(*group, kFilterHistoryName, suffix.GetStr());
  // Items are added from the last member to the first, and members for which no undo item is made
  // are left out. Keeping them in one group lets a single undo step take back the layer and
  // whatever was collected with it.
  for (int i = members.GetCount() - 1; i >= 0; --i)
    if (PKDoItem* item = CreateLayerAddedItem(page, members[i], nullptr)) group->AddChild(item);
  page->AddUndoItem(group, nullptr);
  Step(&progress);

  if (PKActionPalette::IsRecording()) {
    if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette()) {
      std::unique_ptr<PKCommandBase> step(CreateCommand(GetNumber()));
      step->CreateSettingsRecord();
      if (auto* r = dynamic_cast<PKCommandSettingsDataFilterSHD*>(step->GetSettings())) {
        // The page's base resolution is stored with the step because EditSettings has no page to
        // ask and passes this value to the dialog.
        r->baseResolution = base;
        r->outputResolution = values.resolution;
        r->kind = values.type;
        r->threshold = values.threshold;
      }
      if (palette->RecordCommand(step.get())) step.release();
    }
  }
  return 1;
}

// Works on the step's record alone: the last-used values and the recorded base resolution stay as
// they are. It returns 2 without a record, and any answer but OK changes nothing.
int PKCommandFilterSHD::EditSettings() {
  auto* record = dynamic_cast<PKCommandSettingsDataFilterSHD*>(GetSettings());
  if (!record) return 2;
  PKSHDFilterDialogValues values;
  values.baseResolution = record->baseResolution;
  values.resolution = record->outputResolution;
  values.type = record->kind;
  values.threshold = record->threshold;
  const int answer = pkGetCommandDialogHost()->RunSHDFilterDialog(values);
  if (answer != IDOK) return answer;
  record->outputResolution = values.resolution;
  record->kind = values.type;
  record->threshold = values.threshold;
  SetRecordedFlag(1);
  return answer;
}

}  // namespace PKTOOL
