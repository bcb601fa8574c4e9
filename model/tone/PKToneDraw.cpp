// PKTone's drawing: the draw entry over the rasteriser, previews, the JPEG export and the
// gradation lookup of the gradation tool; and the work data's setup from a tone.
#include <cmath>
#include <cstdio>
#include <memory>

#include "KxException.h"
#include "KxFilePath.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKJpegImage.h"
#include "PKToneGradation.h"
#include "PKTone.h"
#include "PKToneRasteriser.h"
#include "PKToneWorkData.h"

namespace PKTOOL {

namespace {

// Setup passes this subset to SetupScreen and ParamsOf embeds the same one in the draw parameters,
// so a screen field added here reaches both the work data and the rasteriser.
PKToneScreenParams ScreenOf(const PKTone& tone) {
  PKToneScreenParams p;
  pkCopyToneDisplayFields(p, tone);
  p.dotShape = tone.dotShape;
  p.linesPerInch = tone.linesPerInch;
  p.angle = tone.angle;
  p.angleFollowsPage = tone.angleFollowsPage;
  p.rotation = tone.rotation;
  p.noiseSize = tone.noiseSize;
  return p;
}

PKToneDrawParams ParamsOf(const PKTone& tone) {
  PKToneDrawParams p;
  static_cast<PKToneScreenParams&>(p) = ScreenOf(tone);
  p.color = tone.color;
  p.noiseStretch = tone.noiseStretch;
  p.gradationShape = tone.gradationShape;
  p.gradationAspect = tone.gradationAspect;
  p.scale = tone.scale;
  p.toneImage = tone.toneImage;
  p.sourceImage = tone.sourceImage;
  p.maskImage = tone.maskImage;
  p.tileRect = tone.tileRect;
  return p;
}

}  // namespace

// Does nothing unless rebuild is set, so existing tables are reused as they stand, even if the
// tone has changed since.
void PKToneWorkData::Setup(const PKTone& tone, const PKToneDrawRecord& drawRecord) {
  if (!rebuild) return;
  SetupScreen(ScreenOf(tone), drawRecord);
  if (tone.kind == 3 || tone.kind == 6 || tone.kind == 7) {
    // The level map starts as identity because the contrast and then the brightness map are
    // composed into it. levelMapInUse is set here only when one of the two answers true.
    MakeIdentityLevelMap(levelMap);
    uint8_t lut[256];
    if (MakeContrastMap(tone.contrast, lut)) {
      ComposeLevelMap(lut, levelMap);
      levelMapInUse = 1;
    }
    if (MakeBrightnessMap(tone.brightness, lut)) {
      ComposeLevelMap(lut, levelMap);
      levelMapInUse = 1;
    }
  }
  if (tone.kind == 2) {
    // The length and its exact value must be in place before BuildTable, which hands both on by
    // reference to the table builder.
    gradationLength = GetGradationPixelLength(tone.gradationLength, drawRecord.scalePercent, drawRecord.resolution,
                                              &gradationExact);
    BuildTable(tone);
  }
}

void PKToneWorkData::BuildTable(const PKTone& tone) {
  BuildGradationTable(tone.gradationRepeat, tone.gradationPoints, tone.gradationPointCount, gradationLength,
                      gradationExact);
  // Repeat mode 3 makes GetGradationValue hold the end entries beyond the table; the other modes
  // wrap round.
  gradationWrap = tone.gradationRepeat != 3 ? 1 : 0;
}

void PKToneWorkData::BuildGradationTable(int repeat, const PKToneGradationPoint* points, int count, int& length,
                                         double& exact) {
  PKTOOL::BuildGradationTable(gradationTable, repeat, points, count, length, exact);
}

int PKToneWorkData::InterpolateCurve(const PKToneGradationPoint* points, int count, int* table, int length) {
  // The PKTOOL:: qualifier is needed: the member has the same name and parameters, so an
  // unqualified call would recurse without end.
  return PKTOOL::InterpolateCurve(points, count, table, length);
}

// Prepares the gradation without looking at rebuild, and adds the sine and cosine of the rotation
// in degrees that GetGradationValue needs; 30 degrees gives 0.5 and about 0.866.
void PKToneWorkData::SetupGradation(const PKTone& tone, double scalePercent, int resolution) {
  gradationLength = GetGradationPixelLength(tone.gradationLength, scalePercent, resolution, &gradationExact);
  BuildTable(tone);
  rotationSin = std::sin(tone.rotation * 0.017453292519943295);
  rotationCos = std::cos(tone.rotation * 0.017453292519943295);
}

int PKTone::Draw(const PKToneDrawRecord& record, PKToneWorkData* work, int greyToCaller) {
  PKToneDrawArea area;
  if (!PrepareToneDrawArea(record, area)) return 1;
  if ((kind == 3 || kind == 6) && !GetPatternImage()) return 1;
  if (kind == 5 && !(LoadToneImage() && LoadMaskImage())) return 1;
  if (kind == 4) {
    std::fprintf(stderr, "%s\n", "ベクターパターントーンはまだ未実装です！");
    return 1;
  }
  // Kind 5 is drawn straight from its images, so neither work nor greyToCaller plays a part.
  if (kind == 5) {
    DrawImageTone(ParamsOf(*this), area, record);
    return 1;
  }
  // work may be null, as it is from DrawPreview; it goes to DrawToneWith as it is, and the
  // callback draws with the work data it is handed.
  return DrawToneWith(record, work, [&](PKToneWorkData& w) { return DrawWithWorkData(area, record, w, greyToCaller); });
}

int PKTone::DrawWithWorkData(const PKToneDrawArea& area, const PKToneDrawRecord& record, PKToneWorkData& work,
                             int greyToCaller) {
  // Has to happen before ParamsOf copies sourceImage into the parameters. A source image already
  // set takes precedence over the record's toneArea.
  if (kind == 7 && !sourceImage) sourceImage = record.toneArea;
  work.Setup(*this, record);
  return PKTOOL::DrawWithWorkData(ParamsOf(*this), area, record, work, greyToCaller);
}

// Draw reads displayMode and scale from the tone itself, so the preview overrides them on the
// object and puts them back on both the normal and the throwing path.
void PKTone::DrawPreview(KxVOffscreen* image) {
  if (!image) return;
  const int savedMode = displayMode;
  const double savedScale = scale;
  PKToneDrawRecord record;
  record.target = image;
  record.opacity = 256;
  record.outputKind = PKToneDrawRecord::kOutputDirect;
  switch (kind) {
    case 1:
      if (displayMode != 2) displayMode = 3;
      record.resolution = 600;
      record.scalePercent = 50.0;
      break;
    case 2:
      displayMode = 1;
      record.resolution = 36;
      record.scalePercent = 12.5;
      break;
    default: {
      displayMode = 2;
      scale = 100.0;
      record.resolution = 600;
      // Scales the tile's shorter side to the image width: an image 100 wide and a 400 x 200 tile
      // give 100 / 200 * 100 = 50 percent. An empty tile falls back to 100.
      const int side = std::min(tileRect.right - tileRect.left, tileRect.bottom - tileRect.top);
      record.scalePercent = side > 0 ? double(image->GetWidth()) / side * 100.0 : 100.0;
      break;
    }
  }
  try {
    KxTArray<RECT> blocks;
    const int count = image->GetBlockArea(image->GetRect(), blocks, 1);
    for (int i = 0; i < count; ++i) {
      record.clip = KxRect(&blocks[i]);
      Draw(record, nullptr, 0);
    }
  } catch (...) {
    displayMode = savedMode;
    scale = savedScale;
    throw;
  }
  displayMode = savedMode;
  scale = savedScale;
}

int PKTone::ExportJpeg(const KxFilePath& path, int width, int height) {
  // The custom deleter hands the offscreen back through DeleteOffscreen, also when drawing or
  // writing throws.
  std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> image(KxVOffscreen::CreateOffscreen(24),
                                                              KxVOffscreen::DeleteOffscreen);
  image->Create(kxGetVirtualMemory(), width, height, 600.0);
  image->SetClearColor(uint32_t{0xFFFFFF});
  EnsureImages();
  DrawPreview(image.get());
  constexpr uint32_t kCreator = 0x504B5444;  // 'PKTD'
  WriteOffscreenAsJpegFile(path, kCreator, image.get(), 100);
  return 1;
}

}  // namespace PKTOOL

namespace PKTOOL {

void PKTone::LockGradationTable(PKToneWorkData& work) {
  // Any earlier lock is given up first, since m_boundGradation and m_gradationLock track one table
  // at a time.
  UnlockGradationTable();
  const double aspect = gradationAspect * 0.01;
  // Squared once here so that the circular shape need not do it per pixel; an aspect of 50 gives
  // 0.25.
  m_gradationAspectSquared = aspect * aspect;
  if (work.gradationTable.IsEmpty()) return;
  m_boundGradation = &work.gradationTable;
  m_gradationLock = static_cast<const int32_t*>(work.gradationTable.Lock());
}

int PKTone::GetGradationValue(int x, int y, int centreX, int centreY, int originX, int originY,
                              const PKToneWorkData& work) const {
  if (!m_gradationLock) return 0;
  int px = x - originX, py = y - originY;
  // Turns the point about the centre, then makes it relative to the origin again. At 90 degrees a
  // point 10 to the right of the centre lands at 10 less in y. The casts truncate toward zero.
  if (rotation != 0) {
    const int u = x - centreX, v = y - centreY;
    px = static_cast<int>(u * work.rotationCos + v * work.rotationSin) + centreX - originX;
    py = static_cast<int>(v * work.rotationCos - u * work.rotationSin) + centreY - originY;
  }
  int position;
  // Linear uses x alone. Circular takes the distance from the origin with x weighted by the
  // aspect: px 30, py 20 and aspect 50 give sqrt(900 * 0.25 + 400) = 25.
  if (gradationShape == kGradationLinear)
    position = px;
  else if (gradationShape == kGradationCircular)
    position = static_cast<int>(std::sqrt(double(px) * px * m_gradationAspectSquared + double(py) * py));
  else
    return 0;
  const int length = work.gradationLength;
  // Also keeps the modulo below from dividing by zero.
  if (length <= 0) return 0;
  if (work.gradationWrap) {
    position %= length;
    // The remainder keeps the sign of position: with length 100, -130 gives -30, which becomes
    // entry 70.
    if (position < 0) position += length;
    return m_gradationLock[std::min(position, length - 1)];
  }
  // Without wrapping the end entries continue outward: with length 100, position 120 reads entry
  // 99 and -5 reads entry 0.
  if (position <= 0) return m_gradationLock[0];
  if (position >= length - 1) return m_gradationLock[length - 1];
  return m_gradationLock[position];
}

}  // namespace PKTOOL
