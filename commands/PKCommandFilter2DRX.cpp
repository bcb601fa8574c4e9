/*
 * Cuts the drawn part out of the current layer, blanks what the selection leaves out, and gives
 * the copy to the page's image transformer job together with the conversion settings and a
 * four-cornered frame. Execute drives this in a fixed order: copy, settings, frame, job setup,
 * then Apply. With the dialog the job stays on the page after a successful Apply, for the
 * placement to finish; without it the result is checked and committed at once. A failed or refused
 * conversion takes the job off the page again.
 */
#include "PKCommandFilter2DRX.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "KxAlert.h"
#include "KxLength.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "KxWaitCursor.h"
#include "PK2DRXInfo.h"
#include "PKActionPalette.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsData2DRX.h"
#include "PKImageImportHost.h"
#include "PKImageTransformer.h"
#include "PKLayer.h"
#include "PKLayerCommandSupport.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "PKSelectArea.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

constexpr int kLayerOrderTop = 9999;

// Offscreens go back through DeleteOffscreen, so a unique_ptr needs this deleter in place of plain
// delete.
struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using ImagePtr = std::unique_ptr<KxVOffscreen, ImageDeleter>;

double Millimetres(int pixels, double resolution) {
  return KxLength(pixels, KxLength::kUnitPixel, resolution).GetAs(KxLength::kUnitMillimeter);
}

// The page's job is given up when the conversion stops before its placement.
int Release(PKPageDocument& page) {
  page.SetTransformer(nullptr);
  return 0;
}

}  // namespace

PKCommandFilter2DRX::PKCommandFilter2DRX() : PKCommandFile2DRX(kNumber) {}

KxVOffscreen* PKCommandFilter2DRX::CopyDrawnArea(PKPageDocument& page, PKLayer& layer, KxRect& area) {
  KxVOffscreen* image = layer.GetImage();
  PKPageInfo* info = page.GetPageInfo();
  if (layer.GetTypeCode() != kLayerRasterV3 || !image || image->GetBitCount() != 8 || !info) return nullptr;
  RECT drawn{};
  image->GetExtentRect(drawn);
  // The page in the image's pixels: its size at the image's resolution,
  // shifted back by the layer's position (page pixels at the high resolution).
  const double resolution = image->GetResolution();
  // For example, with the image at 300, the page at 600 and the layer at x 100, scale is 0.5 and
  // left is -50: the page begins 50 image pixels before the image does.
  const double scale = resolution / info->GetHighResolution();
  const KxPoint position = layer.GetPosition();
  const int left = -int(position.x * scale), top = -int(position.y * scale);
  const KxRect pageRect(left, top, left + info->GetPageWidth().GetAsPixel(resolution),
                        top + info->GetPageHeight().GetAsPixel(resolution));
  area = KxRect(drawn.left, drawn.top, drawn.right, drawn.bottom);
  area.IntersectRect(area, pageRect);
  // No overlap between the drawing and the page ends here with null, though area has already been
  // overwritten.
  if (area.Width() < 1 || area.Height() < 1) return nullptr;
  // ImagePtr holds the copy until the final release, so a throw from the steps between frees it;
  // after that the caller owns it.
  ImagePtr copy(KxVOffscreen::CreateOffscreen(8));
  KxVirtualMemory* pool = kxGetVirtualMemory();
  if (!copy || !pool) kxThrowError(KXERR_INVALID_PARAMETER);
  copy->Create(pool, area.Width(), area.Height(), resolution);
  copy->CommonCopy(0, 0, area.Width(), area.Height(), image, area.left, area.top, 0, 0);
  MaskToSelection(page, layer, area, *copy);
  return copy.release();
}

// Works backwards from each copy pixel to the mask pixel under it, since the two grids can differ
// in resolution and origin. A missing or empty selection leaves the copy whole.
void PKCommandFilter2DRX::MaskToSelection(PKPageDocument& page, PKLayer& layer, const KxRect& area,
                                          KxVOffscreen& copy) {
  PKSelectArea* selection = page.GetSelectArea();
  PKPageInfo* info = page.GetPageInfo();
  if (!selection || selection->IsEmpty() || !info) return;
  PKLayer* maskLayer = selection->GetLayer();
  KxVOffscreen* mask = selection->GetImage();
  if (!maskLayer || !mask) return;
  const double high = info->GetHighResolution(), base = info->GetBaseResolution();
  if (high <= 0 || base <= 0) return;
  // A copy pixel's place on the page (high-resolution units), then at the
  // base resolution, then in the mask's grid less the mask layer's position.
  const double toHigh = high / copy.GetResolution();
  const double toMask = mask->GetResolution() / base;
  const KxPoint position = layer.GetPosition();
  const KxPoint maskOrigin = maskLayer->GetPositionInLayerPixels();
  // With high 600, base 300, copy at 600, mask at 300, layer position 10 and origin 5, image pixel
  // 101 gives (101 + 10) * 300 / 600 = 55.5, floored to 55, less 5 is mask pixel 50. Floor matters
  // for negative places: -0.5 becomes -1 and stays off the mask, where a plain cast would give 0.
  auto maskCoordinate = [&](int imagePixel, int layerPosition, int origin) {
    const double pagePixel = std::floor((imagePixel * toHigh + layerPosition) * base / high);
    return int(std::floor(pagePixel * toMask)) - origin;
  };
  // The mask column depends on x alone, so it is worked out once and reused for every row.
  std::vector<int> columns(area.Width());
  for (int x = 0; x < area.Width(); ++x) columns[x] = maskCoordinate(area.left + x, position.x, maskOrigin.x);
  const int maskWidth = mask->GetWidth(), maskHeight = mask->GetHeight();
  KxVOffscreenAutoLock maskLock(mask, 0);
  KxVOffscreenAutoLock copyLock(&copy, 1);
  for (int y = 0; y < area.Height(); ++y) {
    const int my = maskCoordinate(area.top + y, position.y, maskOrigin.y);
    const bool rowInside = my >= 0 && my < maskHeight;
    for (int x = 0; x < area.Width(); ++x) {
      const int mx = columns[x];
      bool selected = false;
      // Pixels beyond the mask's edges count as unselected; the range test also keeps the cursor
      // from moving outside the mask.
      if (rowInside && mx >= 0 && mx < maskWidth) {
        mask->MoveCursor(mx, my);
        selected = mask->Get1BitColor() == KxVOffscreen::cbNotTransmit1Bit;
      }
      if (selected) continue;
      copy.MoveCursor(x, y);
      copy.Set8BitColor(KxVOffscreen::cbTransmit8Bit);
    }
  }
}

int PKCommandFilter2DRX::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  PKLayer* layer = page ? page->GetCurrentLayer() : nullptr;
  // CopyDrawnArea repeats this layer test, but a layer of the wrong kind must leave here, before
  // its null would raise the "nothing drawn" alert.
  if (!layer || layer->GetTypeCode() != kLayerRasterV3 || !layer->GetImage() ||
      layer->GetImage()->GetBitCount() != 8)
    return 0;
  KxRect area;
  ImagePtr copy;
  {
    KxWaitCursor wait;
    copy.reset(CopyDrawnArea(*page, *layer, area));
  }
  if (!copy) {
    pkCommandAlert(kNothingDrawn);
    return 0;
  }

  // The conversion starts from the program's settings, placed where the drawing lies.
  PKImageImportHost& imports = pkGetPageServices()->GetImageImportHost();
  PK2DRXInfo settings;
  imports.Get2DRXDefaults(settings);
  const double resolution = copy->GetResolution();
  settings.ImageLeft = Millimetres(area.left, resolution);
  settings.ImageTop = Millimetres(area.top, resolution);
  settings.ImageWidth = Millimetres(area.Width(), resolution);
  settings.ImageHeight = Millimetres(area.Height(), resolution);
  // The base drops as the page fills: a page with 12 layers gives 9999 - 12 = 9987.
  settings.layerOrderBase = kLayerOrderTop - page->CountAllLayers();
  settings.firstImage = settings.sourceImage = nullptr;

  const bool playing = PKActionPalette::IsPlaying() != 0;
  const auto* record = dynamic_cast<const PKCommandSettingsData2DRX*>(GetSettings());
  // A missing record forces the dialog, which is what lets the branch without it use record
  // unchecked.
  const bool dialog = ShouldShowDialog() || !record;
  // Assign replaces the settings wholesale, so the place, size and layer order worked out for this
  // page are saved first and put back. The recorded step may come from another drawing.
  auto takeRecorded = [&] {
    const double l = settings.ImageLeft, t = settings.ImageTop, w = settings.ImageWidth, h = settings.ImageHeight;
    const int32_t order = settings.layerOrderBase;
    settings.Assign(record->info);
    settings.firstImage = settings.sourceImage = nullptr;
    settings.ImageLeft = l, settings.ImageTop = t, settings.ImageWidth = w, settings.ImageHeight = h;
    settings.layerOrderBase = order;
  };

  // The frame: the drawn part where it lies on the page.
  const KxRect framed = page->LayerRectToPage(area, layer);
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
  const KxPoint origin = view ? view->GetFrameOrigin(page->GetPageInfo()->GetBaseResolution(), 0) : KxPoint();
  // The corners run top left, bottom left, bottom right, top right; keep this order, as Apply
  // receives them as a bare array.
  const KxPoint corners[4] = {{framed.left + origin.x, framed.top + origin.y},
                              {framed.left + origin.x, framed.bottom + origin.y},
                              {framed.right + origin.x, framed.bottom + origin.y},
                              {framed.right + origin.x, framed.top + origin.y}};

  page->ResetImageTransformer();
  PKImageTransformer* job = page->GetTransformer();
  // The copy still belongs to its ImagePtr here, so this throw frees it.
  if (!job) kxThrowError(KXERR_INVALID_PARAMETER);
  job->kind = 2;  // the conversion of a layer of the page
  job->mode = 2;  // line and tone
  job->SetSource(layer);
  if (playing && record)
    for (int i = 0; i < PKImageTransformer::kSlots; ++i) job->SetStepParams(i, record->modes[i], record->slots[i]);

  try {
    if (dialog) {
      if (playing && record) takeRecorded();
      // release() gives the copy up as Apply is called, so nothing in this function frees it
      // afterwards, whatever Apply returns or throws.
      const int result = job->Apply(&settings, page, copy.release(), "", corners, 1, 1, 0);
      if (!result) return Release(*page);
      // The playback waits until the free transform ends the placement.
      if (playing) pkGetCommandHost()->SetBusy(1);
      return result;
    }
    takeRecorded();
    const int result = job->Apply(&settings, page, copy.release(), "", corners, 1, 1, 1);
    if (!result) return Release(*page);
    // These checks must precede CommitPlacement, as a refusal returns 0 with the job dropped and
    // nothing committed. Type 3 with FakeCount 1 alerts and stops, type 4 with ToneCount 2 goes
    // on, and type 5 stops without an alert.
    const uint32_t type = settings.LayersType;
    if ((type == 1 || type == 3) && settings.FakeCount == 1) {
      pkCommandAlert(kToneNotSet);
      return Release(*page);
    }
    if (type == 4 && settings.ToneCount == 1) {
      pkCommandAlert(kScreenToneNotSet);
      return Release(*page);
    }
    if (type > 4) return Release(*page);
    // Converted and committed at once with the free transform.
    imports.CommitPlacement();
    return result;
  } catch (...) {
    // The job comes off the page before the exception travels on, so the page does not keep a job
    // whose conversion failed.
    Release(*page);
    throw;
  }
}

}  // namespace PKTOOL
