// The tone a tone layer holds, as the layer model sees it: the values that the
// drawing guard, the display commands and the older file readers change, and
// the work that needs the screen-tone library (reading and writing the tone
// inside the layer file, its working images, screening the layer's area).
//
// The screen-tone library makes these objects (the registry's makeLayerTone,
// entered by the program's services wiring). Without it, a tone layer keeps
// these values in this base object, writes no tone after its class data and
// draws its area as a folder-based raster layer does.
#pragma once

#include <cstdint>

class KxArchive;
class KxHandle;
class KxString;
class KxVOffscreen;

namespace PKTOOL {

class PKPageViewBase;
class PKToneLayer;
struct PKDrawRequest;

// The tone's values that the layer model reads and changes.
struct PKToneValues {
  int32_t kind = 1;              // 7: the layer's own 8-bit image is screened
  int32_t displayMode = 1;       // 1 automatic, 2 grey, 3 dots
  int32_t density = 30;          // percent of ink, 0..100
  int32_t brightness = 0;        // -100..100
  int32_t contrast = 0;          // -100..100, of pattern and grey tones
  uint32_t color = 0;            // 0 black, 0xFFFFFF white
  int32_t resolutionMode = 1;    // 1: the screen follows the target's resolution
  double screenResolution = 600.0;
  int32_t optimizeOnImport = 0;  // 1: the tone area is trimmed once after reading
  // The screen: ruling, angle (which follows the page's or adds the
  // rotation), dot shape (7 noise, with its grain size and stretch) and the
  // rotation (degrees) of the pattern about the layer's rotation centre.
  double linesPerInch = 60.0;
  int32_t angle = 45;
  int32_t angleFollowsPage = 1;
  int32_t dotShape = 1;
  int32_t rotation = 0;
  int32_t noiseSize = 100;
  int32_t noiseStretch = 0;
  bool operator==(const PKToneValues&) const = default;
};

// The gradation of a gradation tone (kind 2) beside its point list: shape (1
// line, 2 circle), length of one run in centimetres, repeat (1 repeat, 2 back
// and forth, 3 none), the reserved word and the circle's aspect in percent.
struct PKToneGradationValues {
  int32_t shape = 1;
  double lengthCm = 5.0;
  int32_t repeat = 1;
  int32_t reserved = 80;
  double aspect = 100.0;
};

class PKLayerTone {
public:
  virtual ~PKLayerTone();

  virtual PKToneValues GetValues() const { return m_values; }
  virtual void SetValues(const PKToneValues& values) { m_values = values; }
  // The tone's label (empty when it has none).
  virtual void GetDescription(KxString&) const {}
  virtual void SetDescription(const char*) {}
  virtual void SetGradationValues(const PKToneGradationValues&) {}
  // The stored pattern of a pattern tone (kind 3, or 6 for a mosaic): the
  // JPEG file's bytes and the thumbnail's block, copied.
  virtual void SetPatternData(const KxHandle& /*pattern*/, const KxHandle& /*thumbnail*/, int kind) {
    m_values.kind = kind;
  }
  // The magnification of a pattern tone's image, in percent (100: one
  // pattern pixel per pixel of the page's base resolution).
  virtual void SetPatternScale(double /*percent*/) {}
  // An image template (kind 5): the tone takes both images over (deleting
  // them without the screen-tone library).
  virtual void SetImageTemplate(KxVOffscreen* image, KxVOffscreen* mask);
  // A vector template (kind 4): its strokes drawn into two images, which the
  // tone takes over the same way. It is kept and saved, never drawn.
  virtual void SetVectorTemplate(KxVOffscreen* image, KxVOffscreen* mask);
  // A copy of another layer's tone (its definition, not its caches).
  virtual void Assign(const PKLayerTone& other) { m_values = other.GetValues(); }
  // The tone behind the layer's class data section.
  virtual void Write(KxArchive&) {}
  // Reading also makes the layer file the tone's document (where its pattern
  // and image data are read on demand) and, with loadImages, loads its working
  // images in the archive's byte order.
  virtual void Read(KxArchive&, const char* /*layerFilePath*/, int /*loadImages*/) {}
  virtual void EnsureImages() {}
  // The tone's point list (x, y pairs, at most 32 kept); without the
  // screen-tone library a tone keeps no points.
  virtual void SetPolygonPoints(const int32_t* /*pairs*/, int /*count*/) {}
  // The gradation tool's lookup over a gradation tone: Begin builds the
  // table at 100 % for a layer of that resolution and opens it (0 without
  // the screen-tone library); GetGradationValue gives the ink level 0..4096
  // at a layer pixel with the rotation centre and origin given (0 when no
  // table is open); End closes it.
  virtual int BeginGradation(double /*resolution*/) { return 0; }
  virtual int GetGradationValue(int /*x*/, int /*y*/, int /*centreX*/, int /*centreY*/, int /*originX*/,
                                int /*originY*/) const {
    return 0;
  }
  virtual void EndGradation() {}
  // Kind 7 over the image (not owned; null clears the source).
  virtual void SetSourceImage(KxVOffscreen*) { m_values.kind = 7; }
  virtual void InvalidateCaches() {}
  virtual void UnloadImages() {}
  // Screens the layer's area into the destination; 0 when this tone cannot
  // (the layer is then drawn as a raster layer).
  virtual int Draw(PKToneLayer&, KxVOffscreen* /*destination*/, KxVOffscreen* /*reverseArea*/,
                   PKPageViewBase*, const PKDrawRequest&) {
    return 0;
  }
  // The layer's thumbnail; 0 when this tone cannot draw one.
  virtual int DrawThumbnail(PKToneLayer&, KxVOffscreen* /*destination*/, int /*mode*/) { return 0; }
  // The screen-tone library's object behind this one (its PKTone), or null.
  virtual void* GetToneObject() { return nullptr; }

protected:
  PKToneValues m_values;
};

// A new tone for a tone layer: the registry's maker's, else the base.
PKLayerTone* pkMakeLayerTone();

}  // namespace PKTOOL
