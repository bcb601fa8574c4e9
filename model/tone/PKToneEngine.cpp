/*
 * Adapts one PKTone to the interface a tone layer works with, and screens the layer's area with
 * it. Setters write into m_tone, and those that change the pattern, scale, template or gradation
 * also reset the cached work data, so that the next draw starts from the new settings. Draw guards
 * the settings, applies the output rules of a preview, places the layer in the target and lets a
 * mask layer save what it covers. Screen then fills a PKToneDrawRecord and hands it to
 * PKTone::Draw, block by block or once for the whole area. Gradation queries use work data of
 * their own, which BeginGradation must set up first.
 */
#include "PKToneEngine.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "KxArchive.h"
#include "KxString.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKBitmapLayer.h"
#include "PKDrawRequest.h"
#include "PKLayerOutputRules.h"
#include "PKLockLayerSettings.h"
#include "PKPageViewBase.h"
#include "PKServices.h"
#include "PKToneDrawRecord.h"
#include "PKToneLayer.h"
#include "PKToneLayerPlacement.h"
#include "qzw/qzNumber.h"

namespace PKTOOL {

namespace {

// The kind that screens the layer's own image; Draw and DrawThumbnail hand it that image as its
// source before drawing.
constexpr int kGreyKind = 7;

// These kinds take their dots from the brightness of an image, so ApplyOutputRules adjusts their
// brightness where it adjusts the density of the others.
bool ScreensAnImage(int kind) { return kind == 3 || kind == 6 || kind == 7; }

// A plain function whose type can serve as the deleter of ImageHolder, so that temporary images
// are also released when a draw throws.
void DeleteImage(KxVOffscreen* image) { KxVOffscreen::DeleteOffscreen(image); }
using ImageHolder = std::unique_ptr<KxVOffscreen, decltype(&DeleteImage)>;

// Rectangles that do not meet give an inverted result: 0..10 and 20..30 yield left 20, right 10.
// Callers therefore test IsRectEmpty before they draw.
KxRect Intersect(const KxRect& a, const KxRect& b) {
  return KxRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom));
}

}  // namespace

// The embedded flag makes PKTone::Read expect the document form without first testing for the
// older chunked one.
PKToneLayerTone::PKToneLayerTone() {
  m_tone.isEmbedded = 1;
  InvalidateCaches();
}

// Members are destroyed in reverse order of declaration, so the work data goes before m_tone;
// without the explicit call the tone would still refer to a table that is gone.
PKToneLayerTone::~PKToneLayerTone() {
  // The tone lets go of the gradation table before the work data goes.
  m_tone.EndGradation();
}

// The counterpart of SetValues: a field added to one list must be added to the other, or a round
// trip through PKToneValues loses it. Gradation, pattern and scale are not part of these values
// and have setters of their own.
PKToneValues PKToneLayerTone::GetValues() const {
  PKToneValues v;
  pkCopyToneDisplayFields(v, m_tone);
  v.brightness = m_tone.brightness;
  v.color = m_tone.color;
  v.optimizeOnImport = m_tone.optimizeOnImport;
  v.linesPerInch = m_tone.linesPerInch;
  v.angle = m_tone.angle;
  v.angleFollowsPage = m_tone.angleFollowsPage;
  v.dotShape = m_tone.dotShape;
  v.rotation = m_tone.rotation;
  v.noiseSize = m_tone.noiseSize;
  v.noiseStretch = m_tone.noiseStretch;
  v.contrast = m_tone.contrast;
  return v;
}

void PKToneLayerTone::SetValues(const PKToneValues& v) {
  pkCopyToneDisplayFields(m_tone, v);
  m_tone.brightness = v.brightness;
  m_tone.color = v.color;
  m_tone.optimizeOnImport = v.optimizeOnImport;
  m_tone.linesPerInch = v.linesPerInch;
  m_tone.angle = v.angle;
  m_tone.angleFollowsPage = v.angleFollowsPage;
  m_tone.dotShape = v.dotShape;
  m_tone.rotation = v.rotation;
  m_tone.noiseSize = v.noiseSize;
  m_tone.noiseStretch = v.noiseStretch;
  m_tone.contrast = v.contrast;
}

void PKToneLayerTone::GetDescription(KxString& out) const { out = m_tone.description; }

// Null is stored as an empty description, for which PKTone::Write builds a text when the tone is
// saved.
void PKToneLayerTone::SetDescription(const char* text) { m_tone.description = text ? text : ""; }

// Sets the form of the gradation but leaves its position and value points as they are.
void PKToneLayerTone::SetGradationValues(const PKToneGradationValues& v) {
  m_tone.gradationShape = v.shape;
  m_tone.gradationLength = v.lengthCm;
  m_tone.gradationRepeat = v.repeat;
  m_tone.gradationReserved = v.reserved;
  m_tone.gradationAspect = v.aspect;
  InvalidateCaches();
}

void PKToneLayerTone::SetPatternData(const KxHandle& pattern, const KxHandle& thumbnail, int kind) {
  m_tone.SetImageData(pattern, thumbnail);
  // The blocks replace the decoded images of another pattern.
  for (KxVOffscreen** image : {&m_tone.toneImage, &m_tone.thumbnailImage}) {
    // PKTone::GetPatternImage returns toneImage at once when it is set, so a decoded image left
    // here would hide the new data.
    if (*image) KxVOffscreen::DeleteOffscreen(*image);
    *image = nullptr;
  }
  // The kind is set last but before the caches are reset, since it decides how the new blocks are
  // used.
  m_tone.kind = kind;
  InvalidateCaches();
}

void PKToneLayerTone::SetPatternScale(double percent) {
  m_tone.scale = percent;
  InvalidateCaches();
}

void PKToneLayerTone::SetImageTemplate(KxVOffscreen* image, KxVOffscreen* mask) {
  m_tone.SetImageTemplate(image, mask);
  InvalidateCaches();
}

void PKToneLayerTone::SetVectorTemplate(KxVOffscreen* image, KxVOffscreen* mask) {
  m_tone.SetVectorTemplate(image, mask);
  InvalidateCaches();
}

// Another PKToneLayerTone is copied whole; any other implementation can give no more than its
// PKToneValues, so pattern, gradation and templates then stay those of this tone.
void PKToneLayerTone::Assign(const PKLayerTone& other) {
  if (const auto* tone = dynamic_cast<const PKToneLayerTone*>(&other)) {
    m_tone.Assign(tone->m_tone);
  } else {
    SetValues(other.GetValues());
  }
  // Set again after either branch, because the tone copied from may carry a different flag.
  m_tone.isEmbedded = 1;
  InvalidateCaches();
}

void PKToneLayerTone::Write(KxArchive& ar) { m_tone.Serialize(ar); }

void PKToneLayerTone::Read(KxArchive& ar, const char* layerFilePath, int loadImages) {
  m_tone.Serialize(ar);
  m_tone.isEmbedded = 1;
  // Serialize notes where the image data lies but does not decode it. The path must be known
  // before EnsureImages, which opens that file again and seeks to the noted offsets.
  if (layerFilePath && *layerFilePath) m_tone.SetDocumentFilePath(KxFilePath(layerFilePath));
  if (loadImages) {
    // The byte order for embedded tones is shared by all tones, not held by this one. It is
    // switched to the archive's order just for the loading and put back on both ways out.
    const uint32_t previous = PKTone::SetEmbeddedToneEndianMode(ar.GetEndianMode(), 1);
    try {
      m_tone.EnsureImages();
    } catch (...) {
      PKTone::SetEmbeddedToneEndianMode(previous, 1);
      throw;
    }
    PKTone::SetEmbeddedToneEndianMode(previous, 1);
  }
  InvalidateCaches();
}

void PKToneLayerTone::EnsureImages() { m_tone.EnsureImages(); }

void PKToneLayerTone::SetPolygonPoints(const int32_t* pairs, int count) {
  m_tone.SetPolygonPoints(pairs, count);
  InvalidateCaches();
}

// Opens the gradation for GetGradationValue. A table still open is let go first, because Release
// would otherwise free it while the tone refers to it. The scale of 100 percent makes the table
// count in page pixels.
int PKToneLayerTone::BeginGradation(double resolution) {
  m_tone.EndGradation();
  m_gradationWork.Release();
  m_gradationWork.SetupGradation(m_tone, 100.0, static_cast<int>(resolution));
  m_tone.BeginGradation(m_gradationWork);
  return 1;
}

// Valid only between BeginGradation and EndGradation, as it reads the table held in
// m_gradationWork.
int PKToneLayerTone::GetGradationValue(int x, int y, int centreX, int centreY, int originX, int originY) const {
  return m_tone.GetGradationValue(x, y, centreX, centreY, originX, originY, m_gradationWork);
}

void PKToneLayerTone::EndGradation() {
  // The tone must let go of the table before Release frees it.
  m_tone.EndGradation();
  m_gradationWork.Release();
}

void PKToneLayerTone::SetSourceImage(KxVOffscreen* image) {
  m_tone.SetSourceImage(image);
  InvalidateCaches();
}

void PKToneLayerTone::InvalidateCaches() {
  // Resets the cached screens of the view reductions; an open gradation table in m_gradationWork
  // is not touched.
  for (PKToneWorkData& w : m_work) w.Reset();
}

void PKToneLayerTone::UnloadImages() {
  if (m_tone.toneImage) m_tone.toneImage->UnloadAllBlock();
  if (m_tone.maskImage) m_tone.maskImage->UnloadAllBlock();
}

// ---- Drawing ----

bool PKToneLayerTone::ApplyOutputRules(PKToneLayer& layer, const PKLayerOutputRules& rules) {
  // False tells Draw to leave the tone out altogether; nothing has been changed at this point.
  if (!rules.outputTone) return false;
  const auto colours = [&](int colourMode, uint32_t main) {
    layer.SetColorMode(colourMode);
    layer.SetMainColor(main);
    layer.SetSubColor(kOutputWhite);
    layer.SetOpacity(256);
  };
  if (rules.finishedColour == 1) colours(1, kOutputLightCyan);
  // Colour mode 1 reaches the draw record as colorOverride, so the main colour replaces the
  // tone's. Mode 0, used for black and white below, lets the tone's own colour through.
  if (rules.finishedColour == 2) colours(1, kOutputBlack);
  // Black and white output overrides the colour choice.
  if (rules.colourDepth != 2) colours(0, kOutputBlack);

  const int displayMode = m_tone.displayMode, brightness = m_tone.brightness, density = m_tone.density;
  if (rules.toneDisplay == 1) m_tone.displayMode = PKTone::kDisplayGrey;
  if (rules.toneDisplay == 2) m_tone.displayMode = PKTone::kDisplayDots;
  // The top byte is masked off, so that a value such as 0xFF000000 plus white still counts as
  // white.
  const bool white = (m_tone.color & 0xFFFFFFu) == 0xFFFFFFu;
  if (white ? rules.whiteToneAdjust : rules.blackToneAdjust) {
    // A positive amount raises brightness or lowers density, within their ranges: density 30 with
    // amount 10 becomes 20, and with amount 40 it stops at 0.
    const int amount = static_cast<int>(white ? rules.whiteToneAmount : rules.blackToneAmount);
    if (ScreensAnImage(m_tone.kind))
      m_tone.brightness = std::clamp(brightness + amount, -100, 100);
    else
      m_tone.density = std::clamp(density - amount, 0, 100);
  }
  m_tone.resolutionMode = 1;
  // The cached screens were built for the old display values, so they are dropped only if one of
  // the three really changed.
  if (m_tone.displayMode != displayMode || m_tone.brightness != brightness || m_tone.density != density)
    InvalidateCaches();
  return true;
}

// Fills one record with what all calls share and changes only its clip from call to call. The
// placement decides between one call per block and one call for the union.
void PKToneLayerTone::Screen(PKToneLayer& layer, KxVOffscreen* destination, KxVOffscreen* reverseArea,
                             const PKToneLayerPlacement& p) {
  KxVOffscreen* area = layer.GetImage();
  KxTArray<RECT> pieces;
  // Lists the blocks of the tone area that touch the wanted part of the layer; with none there is
  // nothing to screen.
  const int n = area->GetBlockArea(p.layerArea, pieces, 1);
  if (n <= 0) return;

  PKToneDrawRecord record;
  record.target = destination;
  record.colorSwitch = reverseArea;
  record.toneArea = area;
  record.toneAreaOffsetX = p.offset.x;
  record.toneAreaOffsetY = p.offset.y;
  record.originX = p.origin.x;
  record.originY = p.origin.y;
  record.rotationCentreX = p.centre.x;
  record.rotationCentreY = p.centre.y;
  record.scalePercent = p.scalePercent;
  record.resolution = static_cast<int32_t>(layer.GetResolution());
  record.opacity = layer.GetOpacity();
  record.surround = 0;
  record.colorOverride = layer.GetColorMode();
  record.overrideColor = layer.GetMainColor();
  // A target of one or two bits per pixel cannot hold blended values, so the tone is put down
  // there as ink or no ink.
  record.outputKind = destination->GetBitCount() <= 2 ? PKToneDrawRecord::kOutputTwoLevel : PKToneDrawRecord::kOutputNormal;
  RECT extent{};
  area->GetExtentBlock(extent);
  record.toneAreaRect = KxRect(extent.left, extent.top, extent.right, extent.bottom);

  const KxRect targetRect = Intersect(p.area, destination->GetRect());
  // A block that does not exist holds no tone pixels, so it is neither locked nor counted into the
  // union.
  auto listed = [&](const RECT& piece) {
    return area->CheckAreaType(piece.left, piece.top) == KxVOffscreen::AREA_EXIST;
  };
  // Drawing block by block keeps one block of the area locked at a time and skips the gaps between
  // blocks. The calls share the work data of this reduction.
  if (p.mode == PKToneLayerPlacement::kReduced) {
    PKToneWorkData* work = &m_work[p.entry];
    for (int i = 0; i < n; ++i) {
      const RECT& piece = pieces[i];
      if (!listed(piece)) continue;
      KxVOffscreenAutoLock lock(area, piece.left, piece.top, 0);
      const KxRect clip = Intersect(p.ToTarget(KxRect(piece.left, piece.top, piece.right, piece.bottom)), targetRect);
      if (clip.IsRectEmpty()) continue;
      record.clip = clip;
      m_tone.Draw(record, work, 0);
    }
    return;
  }
  // Magnified and free-scale draws: one call over the union of the blocks.
  KxRect layerUnion;
  bool any = false;
  for (int i = 0; i < n; ++i) {
    const RECT& piece = pieces[i];
    if (!listed(piece)) continue;
    const KxRect r(piece.left, piece.top, piece.right, piece.bottom);
    layerUnion = any ? KxRect(std::min(layerUnion.left, r.left), std::min(layerUnion.top, r.top),
                              std::max(layerUnion.right, r.right), std::max(layerUnion.bottom, r.bottom))
                     : r;
    any = true;
  }
  if (!any) return;
  KxRect clip;
  if (p.mode == PKToneLayerPlacement::kMagnified) {
    clip = Intersect(p.ToTarget(layerUnion), targetRect);
  } else {
    const double inverse = 1.0 / p.scale;
    // Widens the area by about one target pixel plus two page pixels, so that truncation below
    // cannot cut its edge. At scale 0.25 the inverse is 4 and widen is 6: an area from 100 to 200
    // with no offset gives target pixels 23 to 51 instead of 25 to 50.
    const int widen = inverse > 0.0 ? static_cast<int>(inverse + 2.5) : 2;
    const KxRect grown(layerUnion.left + p.offset.x - widen, layerUnion.top + p.offset.y - widen,
                       layerUnion.right + p.offset.x + widen, layerUnion.bottom + p.offset.y + widen);
    clip = Intersect(KxRect(static_cast<int>(grown.left * p.scale), static_cast<int>(grown.top * p.scale),
                            static_cast<int>(grown.right * p.scale), static_cast<int>(grown.bottom * p.scale)),
                     targetRect);
  }
  if (clip.IsRectEmpty()) return;
  KxVOffscreenAutoLock lock(area, 0);
  record.clip = clip;
  if (p.mode == PKToneLayerPlacement::kMagnified) {
    m_tone.Draw(record, &m_work[p.entry], 0);
  } else {
    // A free scale belongs to none of the cached entries, so its work data lives for this one call
    // and the cache stays as it is.
    PKToneWorkData temporary;
    m_tone.Draw(record, &temporary, 0);
  }
}

// Answers 1 on each path, also when nothing is drawn; failures come out as exceptions.
int PKToneLayerTone::Draw(PKToneLayer& layer, KxVOffscreen* destination, KxVOffscreen* reverseArea,
                          PKPageViewBase* view, const PKDrawRequest& request) {
  if (!destination || !layer.GetImage()) return 1;
  if (!layer.IsVisible() || layer.GetOpacity() == 0) return 1;
  // The drawing changes no setting for good: the guard puts back the
  // layer's and the tone's display values.
  PKLockLayerSettings guard(&layer, 0, 0, 0);
  // Setting the source resets the caches, so it is done only when the image has changed.
  if (m_tone.kind == kGreyKind && m_tone.sourceImage != layer.GetImage()) SetSourceImage(layer.GetImage());
  PKLayerOutputRules rules;
  if (view && view->outputPreviewMode != 0 && view->GetLayerOutputRules(rules) != 0 && !ApplyOutputRules(layer, rules))
    return 1;
  const PKToneLayerPlacement p = PlaceToneLayer(layer, destination->GetResolution(), destination->GetWidth(),
                                                destination->GetHeight(), request);
  if (p.mode == PKToneLayerPlacement::kNothing) return 1;

  // The layer's mask layer hides what it covers: it saves the area first and
  // puts it back where it covers afterwards.
  PKLayer* owner = layer.GetMaskLayer();
  auto* mask = owner && owner->IsBitmapLayerClass() && owner->IsVisible() == 1 ? static_cast<PKBitmapLayer*>(owner)
                                                                               : nullptr;
  ImageHolder saved(nullptr, DeleteImage), coverage(nullptr, DeleteImage);
  if (mask) {
    KxVOffscreen* copy = nullptr;
    KxVOffscreen* drawing = nullptr;
    try {
      mask->PrepareMaskedDraw(destination, view, request, &copy, &drawing);
    } catch (...) {
      // The holders do not own the two images until the call has returned, so whatever it had made
      // before throwing is deleted here.
      if (copy) KxVOffscreen::DeleteOffscreen(copy);
      if (drawing) KxVOffscreen::DeleteOffscreen(drawing);
      throw;
    }
    saved.reset(copy);
    coverage.reset(drawing);
  }
  Screen(layer, destination, reverseArea, p);
  // Runs after Screen and needs both images: the saved pixels and the coverage that tells where
  // they go back.
  if (mask && saved && coverage) mask->ApplyMaskedDraw(destination, view, request, saved.get(), coverage.get());
  return 1;
}

// Mode 1 shows the layer's screened area; any other mode shows a preview of the tone itself.
int PKToneLayerTone::DrawThumbnail(PKToneLayer& layer, KxVOffscreen* destination, int mode) {
  if (!destination) return 1;
  if (mode != 1) {
    m_tone.DrawPreview(destination);
    return 1;
  }
  // The screened tone area, fitted into the destination and centred.
  KxVOffscreen* area = layer.GetImage();
  RECT extent{};
  if (!area || !area->GetExtentRect(extent) || extent.right <= extent.left || extent.bottom <= extent.top) return 1;
  const int width = extent.right - extent.left, height = extent.bottom - extent.top;
  int fitWidth = destination->GetWidth(), fitHeight = destination->GetHeight();
  qzCalcThumbSize(width, height, &fitWidth, &fitHeight);
  if (fitWidth < 1 || fitHeight < 1) return 1;
  ImageHolder image(KxVOffscreen::CreateOffscreen(32), DeleteImage);
  if (!image) return 1;
  image->Create(kxGetVirtualMemory(), fitWidth, fitHeight, 600.0);
  // The factor comes from the longer side, which is the one the fit is bound by. An area of 2000
  // by 1000 fitted to 100 by 50 gives 0.05, which goes into the record as 5 percent.
  const double b = width > height ? double(fitWidth) / width : double(fitHeight) / height;
  if (m_tone.kind == kGreyKind && m_tone.sourceImage != area) SetSourceImage(area);

  PKToneDrawRecord record;
  record.target = image.get();
  record.toneArea = area;
  record.toneAreaRect = KxRect(extent.left, extent.top, extent.right, extent.bottom);
  // Moves the corner of the extent to 0,0, so that the thumbnail begins at the first tone pixel.
  record.toneAreaOffsetX = -extent.left;
  record.toneAreaOffsetY = -extent.top;
  record.clip = image->GetRect();
  const KxPoint at = layer.GetPositionInLayerPixels();
  // Takes a page point to a thumbnail pixel: the layer's position and the extent's corner come off
  // first, then the factor applies. With factor 0.05, a point 500 pixels inside the extent lands
  // on pixel 25.
  const auto place = [&](KxPoint p, int& x, int& y) {
    x = qzDouble2Int((p.x - at.x - extent.left) * b);
    y = qzDouble2Int((p.y - at.y - extent.top) * b);
  };
  place(layer.GetToneOrigin(), record.originX, record.originY);
  place(layer.GetRotationCentre(), record.rotationCentreX, record.rotationCentreY);
  record.scalePercent = b * 100.0;
  record.resolution = static_cast<int32_t>(layer.GetResolution());
  record.opacity = layer.GetOpacity();
  record.colorOverride = layer.GetColorMode();
  record.overrideColor = layer.GetMainColor();
  // No cached work data is passed, as the thumbnail's scale matches no view reduction.
  m_tone.Draw(record, nullptr, 0);

  // Over white: the image's colour bytes are the tone over paper.
  destination->RectFill(destination->GetRect(), 0, kOutputWhite);
  const int left = (destination->GetWidth() - fitWidth) / 2, top = (destination->GetHeight() - fitHeight) / 2;
  KxVOffscreenAutoLock from(image.get(), 0);
  KxVOffscreenAutoLock to(destination, 1);
  for (int y = 0; y < fitHeight; ++y)
    for (int x = 0; x < fitWidth; ++x) {
      image->MoveCursor(x, y);
      const uint32_t word = image->Get32BitColor();
      destination->MoveCursor(left + x, top + y);
      // The alpha byte is forced to full, so that the thumbnail is opaque whatever the tone left
      // there.
      destination->Set32BitColor(0xFF000000u | (word & 0xFFFFFFu));
    }
  return 1;
}

// Must run before a tone layer asks the services for its tone. The maker returns a new object by
// plain pointer, so whoever calls it takes it over.
void pkWireToneEngine(PKServices& services) {
  services.makeLayerTone = []() -> PKLayerTone* { return new PKToneLayerTone(); };
}

}  // namespace PKTOOL
