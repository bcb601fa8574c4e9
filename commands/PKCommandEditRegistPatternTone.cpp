/*
 * Copies the drawing of one selected raster layer into a colour image and a mask, wraps both in a
 * tone and saves that as a new file. Execute finds the layer, takes the name and folder from the
 * dialog or the recorded step, and feeds the result of BuildFigure straight into SaveTone.
 * HasFigure and BuildFigure both ask UsedSelection whether a selection counts, so they agree on
 * when the whole figure is meant. While an action is being recorded, the name and folder actually
 * used go into a fresh step, which a later run can play without the dialog.
 */
#include "PKCommandEditRegistPatternTone.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "KxWaitCursor.h"
#include "PKActionPalette.h"
#include "PKBrushRegistrationHost.h"
#include "PKCommandFactory.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataEditRegistTone.h"
#include "PKCommandStrings.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandSupport.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageInfo.h"
#include "PKSelectArea.h"
#include "PKTonePalette.h"
#include "PKTone.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kWhite = 0xFFFFFFu, kBlack = 0x000000u;

// The selection counts when it is neither empty nor the whole page.
PKSelectArea* UsedSelection(const PKPageDocument& page) {
  PKSelectArea* area = page.GetSelectArea();
  // An area without an image is turned down as well, so callers may use GetImage() of the result
  // unchecked.
  if (!area || area->IsEmpty() || area->IsAllSelected() || !area->GetImage()) return nullptr;
  return area;
}

// Points outside the selection image count as unselected, so callers need not clip. The call moves
// the image's cursor, and both users lock the image before they call it.
int Selected(KxVOffscreen* selection, int x, int y) {
  if (x < 0 || y < 0 || x >= selection->GetWidth() || y >= selection->GetHeight()) return 0;
  selection->MoveCursor(x, y);
  return selection->Get1BitColor() == KxVOffscreen::cbNotTransmit1Bit ? 1 : 0;
}

// The area narrowed on each side by up to two columns or rows without a
// selected pixel, each side from the outside in, while more than two pixels
// stay on that axis.
KxRect NarrowToSelected(KxVOffscreen* selection, KxRect r) {
  KxVOffscreenAutoLock lock(selection, 0);
  auto columnEmpty = [&](int x) {
    for (int y = r.top; y < r.bottom; ++y)
      if (Selected(selection, x, y)) return false;
    return true;
  };
  auto rowEmpty = [&](int y) {
    for (int x = r.left; x < r.right; ++x)
      if (Selected(selection, x, y)) return false;
    return true;
  };
  // The size test runs before each cut: an area 3 wide with an empty left column shrinks to 2, and
  // the right side is then left alone even if it is empty. The rows are tested over the columns
  // that remain, so the order of the four loops matters.
  for (int i = 0; i < 2 && r.Width() > 2 && columnEmpty(r.left); ++i) ++r.left;
  for (int i = 0; i < 2 && r.Width() > 2 && columnEmpty(r.right - 1); ++i) --r.right;
  for (int i = 0; i < 2 && r.Height() > 2 && rowEmpty(r.top); ++i) ++r.top;
  for (int i = 0; i < 2 && r.Height() > 2 && rowEmpty(r.bottom - 1); ++i) --r.bottom;
  return r;
}

// A layer position (page units at the page's high resolution) in pixels of resolution R.
int ToPixels(int position, double R, double r) { return r > 0 ? static_cast<int>(position * R / r) : position; }

// The image belongs to the smart pointer before Create runs, so a throw there still frees it.
// Negative sizes become 0.
PKCommandEditRegistPatternTone::ImagePtr NewImage(int depth, int width, int height, double resolution) {
  PKCommandEditRegistPatternTone::ImagePtr image(KxVOffscreen::CreateOffscreen(depth));
  if (!image) kxThrowError(KXERR_OUT_OF_MEMORY);
  image->Create(kxGetVirtualMemory(), std::max(width, 0), std::max(height, 0), resolution);
  return image;
}

}  // namespace

void PKCommandEditRegistPatternTone::ImageDeleter::operator()(KxVOffscreen* image) const {
  KxVOffscreen::DeleteOffscreen(image);
}

PKCommandEditRegistPatternTone::PKCommandEditRegistPatternTone() { SetupFromTable(kNumber); }

void PKCommandEditRegistPatternTone::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataEditRegistTone()); }

PKLayer* PKCommandEditRegistPatternTone::FindSourceLayer(const PKLayerArray& layers) {
  const int count = layers.CountByBaseKind(kLayerRaster);
  for (int n = 0; n < count; ++n) {
    PKLayer* layer = layers.GetByBaseKind(kLayerRaster, n);
    if (!layer || !layer->IsSelected()) continue;
    const uint32_t type = layer->GetTypeCode();
    // The output attribute matters for plain raster layers only; a raster V3 layer qualifies
    // whatever its attribute is.
    if ((type == kLayerRaster && layer->GetOutputAttribute() == 1) || type == kLayerRasterV3) return layer;
  }
  return nullptr;
}

// Compares rectangles and reads no pixels: 1 means that the bounds overlap, not that an inked
// pixel lies under the selection.
int PKCommandEditRegistPatternTone::HasFigure(const PKPageDocument& page, const PKLayer& source) {
  const KxRect content = source.GetContentRect();
  if (content.IsRectEmpty()) return 0;
  PKSelectArea* area = UsedSelection(page);
  if (!area) return 1;
  KxRect selected;
  if (!area->GetAreaRect(0, &selected)) return 0;
  // The area rectangle is relative to the selection's own layer, so it is brought to page
  // coordinates before it is compared with the content rectangle.
  const KxRect onPage = page.LayerRectToPage(selected, area->GetLayer());
  KxRect common;
  return common.IntersectRect(content, onPage) ? 1 : 0;
}

PKCommandEditRegistPatternTone::Figure PKCommandEditRegistPatternTone::BuildFigure(const PKPageDocument& page,
                                                                                  PKLayer& source) {
  KxVOffscreen* picture = source.GetImage();
  if (!picture) kxThrowError(KXERR_INVALID_PARAMETER);
  const double R = source.GetResolution();
  const double r = page.GetPageInfo()->GetHighResolution();
  PKSelectArea* area = UsedSelection(page);
  KxVOffscreen* selection = area ? area->GetImage() : nullptr;

  KxRect rect;
  KxPoint offset;
  int q = 1;
  double resolution = picture->GetResolution();
  if (selection) {
    area->GetAreaRect(0, &rect);
    rect = NarrowToSelected(selection, rect);
    const KxPoint s = source.GetPosition(), a = area->GetLayer()->GetPosition();
    // Distance from the selection layer's origin to the source layer's origin, in source pixels.
    // With R 300, r 600, the source at 200 and the selection at 80, it is 100 - 40 = 60.
    offset = KxPoint(ToPixels(s.x, R, r) - ToPixels(a.x, R, r), ToPixels(s.y, R, r) - ToPixels(a.y, R, r));
    // Selection pixels per picture pixel, rounded and at least 1 because it is used as a divisor:
    // 600 over 300 gives 2.
    q = std::max(1, static_cast<int>(std::lround(selection->GetResolution() / picture->GetResolution())));
    // The area is counted in selection pixels: at the selection's resolution
    // the figure keeps its size on paper (the same as the layer's when they
    // share one, which is the usual case).
    resolution = selection->GetResolution();
  } else {
    // The drawn extent in the layer's own pixels.
    RECT extent{0, 0, 0, 0};
    if (picture->GetExtentRect(extent)) rect = KxRect(extent);
  }

  Figure figure;
  figure.image = NewImage(24, rect.Width(), rect.Height(), resolution);
  figure.mask = NewImage(1, rect.Width(), rect.Height(), resolution);
  // Both images exist by now, so even an empty figure comes back without null pointers.
  if (rect.IsRectEmpty()) return figure;

  KxVOffscreenAutoLock readLock(picture, 0);
  KxVOffscreenAutoLock imageLock(figure.image.get(), 1);
  KxVOffscreenAutoLock maskLock(figure.mask.get(), 1);
  // Stays unlocked when there is no selection, as there is then no image to lock.
  KxVOffscreenAutoLock selectionLock;
  if (selection) selectionLock.Lock(selection, 0);
  const int depth = picture->GetBitCount();
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x) {
      // Each pixel starts as white and transparent. Unselected pixels, pixels off the layer and
      // pixels without ink fall through with these values.
      uint32_t colour = kWhite;
      uint8_t opaque = KxVOffscreen::cbTransmit1Bit;
      if (!selection || Selected(selection, x, y)) {
        // Selected has already refused negative coordinates, so the division rounds down. With q 2
        // and offset 60, selection column 130 reads picture column 65 - 60 = 5.
        const int sx = selection ? x / q - offset.x : x, sy = selection ? y / q - offset.y : y;
        // The selection may reach past the layer's image, and reading there would put the cursor
        // out of range.
        if (sx >= 0 && sy >= 0 && sx < picture->GetWidth() && sy < picture->GetHeight()) {
          picture->MoveCursor(sx, sy);
          if (depth == 8) {
            // An 8-bit layer holds the ink's coverage.
            const uint8_t ink = picture->Get8BitColor();
            if (ink) {
              // Coverage turns into grey: ink 255 gives black, ink 55 gives 200 in all three
              // channels. Any ink above 0 makes the mask fully opaque, so faint ink survives as
              // light grey and not as transparency.
              colour = (255u - ink) * 0x010101u;
              opaque = KxVOffscreen::cbNotTransmit1Bit;
            }
          } else {
            const uint8_t v = picture->Get2BitColor();
            // Drawn white is kept opaque and differs from a transparent pixel only in the mask,
            // since both are white in the picture.
            if (v == KxVOffscreen::cbBlack2Bit || v == KxVOffscreen::cbWhite2Bit) {
              colour = v == KxVOffscreen::cbBlack2Bit ? kBlack : kWhite;
              opaque = KxVOffscreen::cbNotTransmit1Bit;
            }
          }
        }
      }
      figure.image->MoveCursor(x - rect.left, y - rect.top);
      figure.image->Set24BitColor(colour);
      figure.mask->MoveCursor(x - rect.left, y - rect.top);
      figure.mask->Set1BitColor(opaque);
    }
  return figure;
}

void PKCommandEditRegistPatternTone::SaveTone(Figure figure, const KxString& name, const KxFilePath& folder,
                                              KxFilePath& written) {
  KxFilePath path;
  if (!path.GetSequencialFilePath(folder.GetPathString().GetStr(), 4, "tne", "jmw"))
    kxThrowError(KXERR_INVALID_PARAMETER);
  auto tone = std::make_unique<PKTone>();
  tone->description = name;
  tone->SetDocumentFilePath(path);
  // Ownership of both images leaves the figure here; from now on the tone answers for them.
  tone->SetImageTemplate(figure.image.release(), figure.mask.release());
  if (!tone->OnSaveDocument(&path)) kxThrowError(KXERR_INVALID_PARAMETER);
  // Set only after a successful save, so the caller's path stays untouched when something throws.
  written = path;
}

int PKCommandEditRegistPatternTone::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  auto* record = dynamic_cast<PKCommandSettingsDataEditRegistTone*>(GetSettings());
  auto sourceLayer = [&]() -> PKLayer* {
    PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
    PKLayerArray* layers = view ? view->GetLayerArray() : nullptr;
    if (!layers) layers = page->GetActiveLayerArray();
    return layers ? FindSourceLayer(*layers) : nullptr;
  };
  auto refreshPalette = [] {
    if (PKTonePalette* palette = pkGetTonePalette()) palette->Refresh();
  };

  KxString name;
  KxFilePath folder;
  // Without a record there is no name or folder to use, so the dialog runs even if it was not
  // asked for.
  if (ShouldShowDialog() || !record) {
    PKLayer* source = sourceLayer();
    if (!source || !HasFigure(*page, *source)) {
      pkCommandAlert(kNoFigureAlert);
      return Cancelled();
    }
    if (PKActionPalette::IsPlaying() && record && record->NeedsDialog() == 0) {
      name = record->name;
      folder = record->folder;
    } else {
      LoadCommandString(name, 6030);
      PKCommandSettingsDataEditRegistTone::GetDataFolder(folder);
    }
    if (pkGetBrushRegistrationHost()->RunToneNameDialog(name, folder) != IDOK) {
      refreshPalette();
      return Cancelled();
    }
  } else {
    name = record->name;
    folder = record->folder;
  }

  {
    KxWaitCursor wait;
    // Looked up afresh and not kept from the check above: the dialog has run in between, and the
    // path without a dialog has not looked for a layer yet.
    PKLayer* source = sourceLayer();
    if (!source) return 0;
    KxFilePath written;
    SaveTone(BuildFigure(*page, *source), name, folder, written);
  }

  if (PKActionPalette::IsRecording()) {
    if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette()) {
      std::unique_ptr<PKCommandBase> step(CreateCommand(GetNumber()));
      step->CreateSettingsRecord();
      auto* stepRecord = static_cast<PKCommandSettingsDataEditRegistTone*>(step->GetSettings());
      stepRecord->name = name;
      stepRecord->folder = folder;
      // The step is let go only when the palette accepts it; otherwise the smart pointer deletes
      // it.
      if (palette->RecordCommand(step.get())) step.release();
    }
  }
  refreshPalette();
  return 1;
}

int PKCommandEditRegistPatternTone::EditSettings() {
  auto* record = dynamic_cast<PKCommandSettingsDataEditRegistTone*>(GetSettings());
  if (!record) return 2;
  KxString name = record->name;
  KxFilePath folder = record->folder;
  // A recorded folder that is empty or gone is replaced by the default one, and the name goes back
  // to its default with it. Only the local copies change, so cancelling leaves the record as it
  // was.
  if (record->NeedsDialog() && (folder.IsEmpty() || !folder.IsExistence())) {
    LoadCommandString(name, 6030);
    PKCommandSettingsDataEditRegistTone::GetDataFolder(folder);
  }
  const int answer = pkGetBrushRegistrationHost()->RunToneNameDialog(name, folder);
  if (answer != IDOK) return answer;
  record->name = name;
  record->folder = folder;
  SetRecordedFlag(1);
  return answer;
}

}  // namespace PKTOOL
