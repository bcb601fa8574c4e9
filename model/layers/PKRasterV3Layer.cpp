/*
 * Implements a raster layer of 1, 2 or 8 bits whose grey can be screened through a tone, reduced
 * to fewer levels or shown continuous. Drawing splits by depth: 8-bit images pass through
 * DrawEightBit, which applies the output preview's rules, and then DrawGrey, which picks tone or
 * plain drawing; other depths go straight to the bitmap folder layer. The reduction method and its
 * threshold steer drawing, conversion to older layer kinds and the class data, so copies must
 * carry both. The tone reads its pixels from the layer's own image and has to be pointed at it
 * again after the image changes hands.
 */
#include "PKRasterV3Layer.h"

#include "KxArchive.h"
#include "KxVOffscreen.h"
#include "PKDrawRequest.h"
#include "PKGreyReducer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKLayerOutputRules.h"
#include "PKLayerRenderer.h"
#include "PKLockLayerSettings.h"
#include "PKPageViewBase.h"
#include "PKServices.h"

#include <memory>

namespace PKTOOL {

namespace {

// The reduction method that draws through the tone. Of the others, 0 is continuous grey, 1 a
// threshold and 2 an ordered dither.
constexpr int kScreen = 3;
// Values of the output attribute; a layer can also hold 0, which is neither.
constexpr uint32_t kFinished = 1;
constexpr uint32_t kDraft = 2;

// A null view counts as ordinary display, so callers may use the view once this has returned true.
bool InOutputPreview(const PKPageViewBase* view) { return view && view->outputPreviewMode != 0; }

}  // namespace

PKRasterV3Layer::PKRasterV3Layer() {
  m_typeCode = kLayerRasterV3;
  m_classFlag = 0;
  m_partCode = 0;
  m_drawable = 1;
  // Neither sketch nor finished until the factory or the layer file says.
  m_outputAttribute = 0;
  m_bitDepth = 0;
}

PKRasterV3Layer::~PKRasterV3Layer() {
  // The tone lets go of the image before the image goes.
  m_tone->SetSourceImage(nullptr);
  ReleaseImage();
}

// Ignored unless the recorded depth or the image is 8-bit, since reduction applies to grey only.
// The tone caches are dropped just for screening, the one method that draws from them.
void PKRasterV3Layer::SetReductionMethod(int method, int threshold) {
  if (m_bitDepth != 8 && !(m_image && m_image->GetBitCount() == 8)) return;
  m_method = method;
  m_threshold = threshold;
  if (method == kScreen) InvalidateToneCaches();
}

// Makes this layer a screened copy of a tone layer. The image is created first so that the tone
// can be attached to it and the pixels copied in; without a source image only the name and
// properties come across.
void PKRasterV3Layer::ConvertFromToneLayer(const PKToneLayer& tone) {
  KxVOffscreen* source = tone.GetImage();
  if (source)
    CreateImage(source->GetWidth(), source->GetHeight(), source->GetBitCount(), source->GetResolution(),
                tone.GetName().GetStr());
  else
    SetName(tone.GetName().GetStr());
  SetMainColor(tone.GetMainColor());
  SetSubColor(tone.GetSubColor());
  SetOpacity(tone.GetOpacity());
  SetVisible(tone.IsVisible());
  SetBaseResolution(tone.GetStoredBaseResolution());
  const KxPoint at = tone.GetPosition();
  SetPosition(at.x, at.y);
  SetActive(tone.IsActive());
  SetColorMode(tone.GetColorMode());
  SetPaletteColor(tone.GetPaletteColor());
  SetFolderDepth(tone.GetFolderDepth());
  SetToneAreaColor(tone.GetToneAreaColor());
  SetToneAreaOpacity(tone.GetToneAreaOpacity());
  SetOutputAttribute(tone.GetOutputAttribute());
  ResetGrayImage();
  SetTone(tone.GetLayerTone());
  // Must follow SetTone, so that the tone taken over reads this layer's image and not another's.
  m_tone->SetSourceImage(m_image);
  if (source) m_image->CopyAll(source);
  // The tone layer screened its grey: so does the new layer.
  m_method = kScreen;
  // Comes last, after tone, pixels and method have all changed. The method is assigned directly
  // because SetReductionMethod would ignore it on a layer that has no 8-bit depth yet.
  InvalidateToneCaches();
}

// Leaves out name, output attribute and tone area, which the conversion sets itself where the new
// layer needs them.
void PKRasterV3Layer::CopyBasePropertiesTo(PKLayer& layer) const {
  layer.SetMainColor(GetMainColor());
  layer.SetSubColor(GetSubColor());
  layer.SetOpacity(GetOpacity());
  layer.SetVisible(IsVisible());
  layer.SetBaseResolution(GetStoredBaseResolution());
  const KxPoint at = GetPosition();
  layer.SetPosition(at.x, at.y);
  layer.SetActive(IsActive());
  layer.SetColorMode(GetColorMode());
  layer.SetPaletteColor(GetPaletteColor());
  layer.SetFolderDepth(GetFolderDepth());
}

// Builds a new tone or raster layer that the caller owns and leaves this one unchanged. Null means
// an unsupported depth, a needed grey reducer that is not there, or a factory result of the wrong
// class.
PKLayer* PKRasterV3Layer::ConvertToOldLayer() const {
  KxVOffscreen* source = m_image;
  const int depth = source ? source->GetBitCount() : m_bitDepth;
  if (depth != 1 && depth != 2 && depth != 8) return nullptr;
  const bool finished = m_outputAttribute == kFinished;
  const double resolution = source ? source->GetResolution() : m_resolution;
  const int width = source ? source->GetWidth() : m_width;
  const int height = source ? source->GetHeight() : m_height;

  // Only unfinished screened grey becomes a tone layer; a finished screened layer goes on below
  // and stays 8-bit raster.
  if (depth == 8 && m_method == kScreen && !finished) {
    std::unique_ptr<PKLayer> made(CreateLayer(kLayerTone, -1, m_pageInfo));
    auto* tone = dynamic_cast<PKToneLayer*>(made.get());
    if (!tone) return nullptr;
    tone->CreateImage(width, height, 8, resolution, GetName().GetStr());
    CopyBasePropertiesTo(*tone);
    tone->SetOutputAttribute(m_outputAttribute);
    tone->SetToneAreaColor(GetToneAreaColor());
    tone->SetToneAreaOpacity(GetToneAreaOpacity());
    // A default grey-image tone over the copied pixels; this layer's own
    // tone parameters are not carried over.
    tone->ResetGrayImage();
    if (source && tone->GetImage()) tone->GetImage()->CopyAll(source);
    return made.release();
  }

  // Output attribute and depth of the raster layer.
  uint32_t attribute = kDraft;
  // Two-bit draft is the default result. Finished 8-bit grey with method 1 becomes 1 bit and with
  // method 0 stays at 8, while unfinished grey with method 0 is reduced to 2 bits. A 2-bit layer
  // turns into draft even if it was finished.
  int newDepth = 2;
  if (depth == 8 && finished) {
    attribute = kFinished;
    newDepth = m_method == 1 || m_method == 2 ? 1 : 8;
  } else if (depth == 1 && finished) {
    attribute = kFinished;
    newDepth = 1;
  }
  PKGreyReducer* reducer = pkServices().greyReducer;
  const bool reduces = depth == 8 && newDepth != 8;
  // Checked before a layer is made, so a missing reducer gives null and not a layer without its
  // pixels.
  if (reduces && !reducer) return nullptr;

  std::unique_ptr<PKLayer> made(CreateLayer(kLayerRaster, -1, m_pageInfo));
  auto* raster = dynamic_cast<PKBitmapLayer*>(made.get());
  if (!raster) return nullptr;
  raster->CreateImage(width, height, newDepth, resolution, GetName().GetStr());
  CopyBasePropertiesTo(*made);
  made->SetOutputAttribute(attribute);
  KxVOffscreen* target = made->GetImage();
  // Without pixels to copy, the new layer still carries the size, name and properties.
  if (!source || !target) return made.release();
  if (!reduces) {
    // 1 and 2 bits copy as they are (1 bit into 2 bits converts the
    // depth); finished grey stays grey.
    target->Copy(0, 0, width, height, source, 0, 0, 0);
  } else if (m_method == 1) {
    reducer->Threshold(target, source, m_threshold);
  } else if (m_method == 2) {
    reducer->OrderedDither(target, source);
  } else {
    // Reached only by unfinished grey, since finished grey is reduced for methods 1 and 2 alone.
    reducer->ErrorDiffuse(target, source);
  }
  return made.release();
}

// The base is 29 for draft and 32 for everything else, attribute 0 included; the depth adds 0, 1
// or 2. A draft 2-bit layer gives 29 + 1 = 30, a finished 8-bit one 32 + 2 = 34.
int PKRasterV3Layer::GetKindIconIndex() const {
  if (m_typeCode != kLayerRasterV3) return PKLayer::GetKindIconIndex();
  const int depth = m_image ? m_image->GetBitCount() : m_bitDepth;
  // Sketch (draft) layers are those of output attribute 2, as the output
  // rules and the layer dialogs read it.
  return (m_outputAttribute == 2 ? 29 : 32) + (depth == 2 ? 1 : depth == 8 ? 2 : 0);
}

// A non-zero kind from the bitmap layer wins; otherwise 1 marks screened grey, the case in which
// the tone is in use.
int PKRasterV3Layer::GetLayerSettingsKind() const {
  if (const int kind = PKBitmapLayer::GetLayerSettingsKind()) return kind;
  const int depth = m_image ? m_image->GetBitCount() : m_bitDepth;
  return depth == 8 && m_method == kScreen ? 1 : 0;
}

// Without an effect line or effect module nothing is edited here and 2 is returned.
int PKRasterV3Layer::EditLayerSettings() {
  if (m_effectLine || m_effectModule) return PKBitmapLayer::EditLayerSettings();
  return 2;
}

// The cast also yields null for a null copy or one of another class, so the copying methods below
// can pass their result on unchecked. The fields are written directly, which keeps the method even
// when the copy has no 8-bit image.
void PKRasterV3Layer::CopyReductionTo(PKLayer* copy) const {
  if (auto* v3 = dynamic_cast<PKRasterV3Layer*>(copy)) {
    v3->m_method = m_method;
    v3->m_threshold = m_threshold;
  }
}

// The tone layer's copy knows nothing of the reduction, so it is added afterwards, here and in the
// three methods that follow.
PKLayer* PKRasterV3Layer::Duplicate(int withImage, double resolution, const KxRect* whiteRect,
                                    const char* nameSuffix) {
  PKLayer* copy = PKToneLayer::Duplicate(withImage, resolution, whiteRect, nameSuffix);
  CopyReductionTo(copy);
  return copy;
}

PKLayer* PKRasterV3Layer::CloneForDocument(int withImage, const PKCloneTarget& target, const KxRect* whiteArea,
                                           const char* nameSuffix) {
  PKLayer* copy = PKToneLayer::CloneForDocument(withImage, target, whiteArea, nameSuffix);
  CopyReductionTo(copy);
  return copy;
}

PKLayer* PKRasterV3Layer::CopySelectedArea(PKSelectAreaBase* selection) {
  PKLayer* copy = PKToneLayer::CopySelectedArea(selection);
  CopyReductionTo(copy);
  return copy;
}

PKLayer* PKRasterV3Layer::CopySelectedAreaAt(PKSelectAreaBase* selection, const KxPoint& position) {
  PKLayer* copy = PKToneLayer::CopySelectedAreaAt(selection, position);
  CopyReductionTo(copy);
  return copy;
}

void PKRasterV3Layer::CreateImage(int width, int height, int depth, double resolution, const char* name) {
  PKToneLayer::CreateImage(width, height, depth, resolution, name);
  if (depth == 8) ResetGrayImage();
}

// Tries the tone first when the layer is screened; if the tone draws nothing, the grey is drawn
// continuous instead.
void PKRasterV3Layer::DrawGrey(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                               const PKDrawRequest& request) {
  if (m_method == kScreen && m_tone->Draw(*this, destination, mask, view, request)) {
    // The area is drawn over the finished screen, and only for a view.
    if (!view || m_toneAreaDisplay != 1) return;
    // The tone area shows as continuous grey.
    PKLockLayerSettings guard(this, 0, 0, 0);
    m_method = 0;
    DrawToneArea(destination, mask, view, request);
    return;
  }
  // Without screening the grey goes through the reduction's kernels;
  // unscreened, a screened layer shows its grey continuous.
  PKLockLayerSettings guard(this, 0, 0, 0);
  // The guard is taken before the method is overwritten, because 0 is meant for this draw only.
  if (m_method == kScreen) m_method = 0;
  if (mask) PKBitmapFolderLayer::DrawIntoOverMask(destination, mask, view, request);
  else PKBitmapFolderLayer::DrawInto(destination, view, request);
}

// Outside an output preview the layer draws with its own settings. In a preview, the rules may
// hide it, replace its reduction or suppress its tone. Drawing over a mask skips the hiding but
// still takes the replaced reduction.
void PKRasterV3Layer::DrawEightBit(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                                   const PKDrawRequest& request, bool overMask) {
  PKLayerOutputRules rules;
  if (!InOutputPreview(view) || view->GetLayerOutputRules(rules) == 0) {
    DrawGrey(destination, mask, view, request);
    return;
  }
  PKLockLayerSettings guard(this, 0, 0, 0);
  // A layer of attribute 0 passes this test whatever the rules say.
  if (!overMask && ((m_outputAttribute == 1 && !rules.outputFinished) || (m_outputAttribute == 2 && !rules.outputDraft)))
    return;
  // -1 keeps the layer's own method. This has to precede the tone test below: with tone output
  // off, a screened layer is skipped, but one switched to method 1 here is no longer screened and
  // is drawn.
  if (rules.greyReduction != -1) SetReductionMethod(rules.greyReduction, rules.greyThreshold);
  if (overMask || rules.outputTone || m_method != kScreen) DrawGrey(destination, mask, view, request);
}

// The output rules above are applied to 8-bit images only; other depths, and a layer without an
// image, bypass the tone layer's drawing altogether.
void PKRasterV3Layer::DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) {
  if (!m_image || m_image->GetBitCount() != 8) {
    PKBitmapFolderLayer::DrawInto(destination, view, request);
    return;
  }
  if (!IsVisible() || m_opacity == 0) return;
  DrawEightBit(destination, nullptr, view, request, false);
}

void PKRasterV3Layer::DrawIntoOverMask(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                                       const PKDrawRequest& request) {
  if (!m_image || m_image->GetBitCount() != 8) {
    PKBitmapFolderLayer::DrawIntoOverMask(destination, mask, view, request);
    return;
  }
  if (!IsVisible() || m_opacity == 0) return;
  DrawEightBit(destination, mask, view, request, true);
}

// False also when no layer renderer is installed.
bool PKRasterV3Layer::CanComposeTwoTone(double resolution) {
  PKLayerRenderer* render = pkServices().layerRenderer;
  return m_image && m_image->GetBitCount() == 2 && render && render->CanComposeTwoTone(*this, resolution);
}

void PKRasterV3Layer::ComposeTwoToneUnder(KxVOffscreen* destination, const PKDrawRequest& request) {
  if (!m_image || m_image->GetBitCount() != 2 || !IsVisible() || m_opacity == 0) return;
  if (PKLayerRenderer* render = pkServices().layerRenderer) render->ComposeTwoToneUnder(*this, destination, request);
}

void PKRasterV3Layer::DrawThumbnailInto(KxVOffscreen* destination) {
  if (m_image) PKBitmapFolderLayer::DrawThumbnailInto(destination);
}

// The older layout has no place for tone or reduction, so both are lost there. In the newer one
// the section holds method, then threshold, the order ReadClassData expects.
void PKRasterV3Layer::WriteClassData(KxArchive& ar) {
  if (IsOldLayoutVersion()) {
    PKBitmapFolderLayer::WriteClassData(ar);
    return;
  }
  PKToneLayer::WriteClassData(ar);
  ar.BeginSection();
  ar << static_cast<uint32_t>(m_method) << m_threshold;
  ar.EndSection();
}

void PKRasterV3Layer::ReadClassData(KxArchive& ar) {
  // Layer files of the older layout, and plain raster records read into this
  // class, hold the raster class data only: continuous grey.
  if (IsOldLayoutVersion() || m_typeCode == kLayerRaster) {
    PKBitmapFolderLayer::ReadClassData(ar);
    m_method = 0;
    return;
  }
  PKToneLayer::ReadClassData(ar);
  uint32_t method = 0;
  int32_t threshold = 127;
  ar.BeginSection();
  ar >> method >> threshold;
  ar.EndSection();
  m_method = static_cast<int32_t>(method);
  m_threshold = threshold;
  // Done after the base class has read its data, when the image is in place; other depths have no
  // grey for the tone to read.
  if (m_image && m_image->GetBitCount() == 8) m_tone->SetSourceImage(m_image);
}

}  // namespace PKTOOL
