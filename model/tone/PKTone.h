// A screen tone: which kind of tone it is (dot screen, gradation, pattern from
// a JPEG file, vector or image template, mosaic, or the screening of a grey
// image), its parameters, the pattern and image data some kinds carry, a
// 30 x 30 icon and a label.
//
// A tone is a document of its own: a tone file (".tne") holds exactly one, and
// every tone layer embeds one in its layer file. Reading a tone keeps only the
// positions of its icon, pattern bytes, thumbnail and images; each is read from
// the document's file the first time it is needed, so that file must stay where
// it was while the tone is in use (an embedded tone points at its layer file).
//
// Two file forms are read: the document form that Write produces, and the older
// chunked form (recognised by its leading version word 0x4xxxx..0x8xxxx).
// Every count, size and position read from a file is checked against what the
// file holds; a damaged file throws KxException (0x2001000B) and never reads
// past its tables.
//
// Fields are public, under the names the tone designers and the rasteriser use.
// Levels of ink are 0 (none) to 4096 (full); colour words are 0x00BBGGRR.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "KxDocument.h"
#include "KxHandle.h"
#include "KxRect.h"
#include "KxString.h"
#include "win32/base.h"

class KxArchive;
class KxFilePath;
class KxVOffscreen;

namespace PKTOOL {

struct PKToneDrawArea;
class PKToneDrawRecord;
class PKToneWorkData;

// One control point of a gradation curve: position 0..255 along one run,
// value 0..255 (255 = no ink).
struct PKToneGradationPoint {
  int32_t position = 0;
  int32_t value = 0;
};

// Where an image of a tone is kept in the tone's file: its position, and in the
// chunked form the size of its raw rows, their size compressed (0: stored raw)
// and its bits per pixel.
struct PKToneStoredImage {
  uint32_t offset = 0;
  int32_t dataSize = 0;
  int32_t compressedSize = 0;
  int32_t depth = 0;

  // The bytes the image takes in the file (its sizes not negative).
  uint32_t StoredBytes() const { return static_cast<uint32_t>(compressedSize >= 1 ? compressedSize : dataSize); }
};

class PKTone : public KxDocument {
public:
  // Document identity.
  static constexpr uint32_t kCreator = 0x504B5444;  // 'PKTD'
  static constexpr uint32_t kKindCode = 0x504B544E;  // 'PKTN'
  static constexpr uint16_t kVersion = 512;

  // Kinds of tone.
  enum Kind : int {
    kDotScreen = 1,
    kGradation = 2,
    kImagePattern = 3,
    kVectorTemplate = 4,
    kImageTemplate = 5,
    kMosaic = 6,
    kGrey = 7,
  };
  enum DisplayMode : int { kDisplayAuto = 1, kDisplayGrey = 2, kDisplayDots = 3 };
  enum DotShape : int { kCircle = 1, kSquare = 2, kDiamond = 3, kLine = 4, kCross = 5, kEllipse = 6, kNoise = 7 };
  enum GradationShape : int { kGradationLinear = 1, kGradationCircular = 2 };
  enum GradationRepeat : int { kRepeat = 1, kBackAndForth = 2, kNoRepeat = 3 };

  static constexpr int kMaxGradationPoints = 32;
  static constexpr int kIconEdge = 30;
  static constexpr uint32_t kIconBytes = 2800;  // 40-byte header + 30 rows of 92 bytes
  static constexpr int kThumbnailWidth = 80;
  static constexpr int kThumbnailHeight = 60;
  static constexpr uint32_t kFileCache = 512000;

  PKTone();
  PKTone(const PKTone& other);
  PKTone& operator=(const PKTone& other);
  ~PKTone() override;

  // Every field to its default; image pointers become null without being
  // deleted (callers delete first). Clears isEmbedded.
  void SetDefaults();
  // Deletes the owned images, then SetDefaults.
  void Reset();
  // This tone becomes a copy of other: parameters, images and data blocks.
  // isEmbedded, resolutionMode and screenResolution stay; a grey tone's
  // sourceImage becomes null (its layer binds it again).
  void Assign(const PKTone& other);
  // The label of kinds 1, 2 and 7 into description ("60L 30%", "60L 5cm", ...).
  void BuildDescription();

  // 4 (little-endian), unless the tone is embedded in a layer file of another
  // order and is not of the chunked form: then the process-wide embedded order.
  uint32_t GetEndianMode(int reading) const override;
  // Sets the process-wide byte order of embedded tones for reading (reading
  // non-zero) or writing; answers the previous value. Both start at 4.
  static uint32_t SetEmbeddedToneEndianMode(uint32_t mode, int reading);

  void Serialize(KxArchive& ar) override;
  // Reads everything the file will hold from the old file first; a failed save
  // leaves the tone reading from its old file.
  int OnSaveDocument(KxFilePath* newPath) override;
  // Whether the archive at its position holds the chunked form (its first
  // little-endian word lies in 0x40000..0x8FFFF). The position and the byte
  // order are left as they were.
  static bool IsChunkedToneFile(KxArchive& ar);

  // Data on demand (from the document's file).
  void EnsureImages();
  KxVOffscreen* GetPatternImage();
  KxVOffscreen* GetThumbnailImage();
  bool LoadToneImage();
  bool LoadMaskImage();
  bool LoadPatternData();
  bool LoadThumbnailData();
  bool HasPatternData() const;

  // The tone becomes an image pattern of that JPEG file (nothing without one).
  void SetPatternFromFile(const KxFilePath& file);
  // Drops the pattern data and images; kind 3 becomes kind 1.
  void ClearPattern();
  // Copies of the two blocks become the pattern data; the tone becomes kind 3.
  void SetImageData(const KxHandle& pattern, const KxHandle& thumbnail);
  // Takes over an image and its mask; the tone becomes an image template (kind 5).
  void SetImageTemplate(KxVOffscreen* image, KxVOffscreen* mask);
  // The same images as a vector template (kind 4).
  void SetVectorTemplate(KxVOffscreen* image, KxVOffscreen* mask);
  // Binds a grey image (not owned) as the source of a grey tone (kind 7).
  void SetSourceImage(KxVOffscreen* image);
  // The point list of the gradation curve: count (x, y) pairs of `pairs`, at
  // most 32 (a longer list keeps its first 32), and the count of points kept.
  void SetPolygonPoints(const int32_t* pairs, int count);

  // The 2800-byte icon block (40-byte header, 30 rows of 92 bytes, bottom row
  // first), drawn fresh.
  void MakeIconData(KxHandle& out);
  // The icon block stored in the tone's file.
  void ReadIconData(KxHandle& out);
  // A new 30 x 30 24-bit bitmap of the stored icon with a black frame; the
  // caller's.
  HBITMAP CreateIconBitmap();

  // Drawing (the rasteriser's sources). Answers 1 when done, 0 when the flat
  // grey is left to the caller.
  virtual int Draw(const PKToneDrawRecord& record, PKToneWorkData* work, int greyToCaller);
  // Draw's work with a work data: a grey tone without a source takes the record's tone
  // area, the work data is set up for this tone and the record, and the screen type's
  // renderer draws the area.
  int DrawWithWorkData(const PKToneDrawArea& area, const PKToneDrawRecord& record, PKToneWorkData& work,
                       int greyToCaller);
  void DrawPreview(KxVOffscreen* image);
  int ExportJpeg(const KxFilePath& path, int width, int height);
  // The material palette's names for the same: the tone's pattern drawn over
  // the whole image, and the preview written as a JPEG file.
  void FillImage(KxVOffscreen* image) { DrawPreview(image); }
  int SavePreviewJpeg(const KxFilePath& path, int width, int height) { return ExportJpeg(path, width, height); }

  // Gradation lookup for callers that evaluate a gradation point by point:
  // bind the work data's gradation table (after SetupGradation), read levels
  // 0..4096, release. The destructor releases a binding still held.
  void LockGradationTable(PKToneWorkData& work);
  int GetGradationValue(int x, int y, int centreX, int centreY, int originX, int originY,
                        const PKToneWorkData& work) const;
  void UnlockGradationTable();
  void BeginGradation(PKToneWorkData& work) { LockGradationTable(work); }
  void EndGradation() { UnlockGradationTable(); }

  bool IsChunkedForm() const { return oldFormatVersion != 0; }
  uint32_t GetOldFormatMajor() const { return oldFormatVersion >> 16; }

  // ---- Fields ----
  KxString description;
  int32_t kind = kDotScreen;
  int32_t displayMode = kDisplayAuto;
  int32_t optimizeOnImport = 0;
  int32_t density = 30;
  double linesPerInch = 60.0;
  int32_t angle = 45;
  int32_t angleFollowsPage = 1;
  int32_t dotShape = kCircle;
  uint32_t color = 0;
  int32_t rotation = 0;
  int32_t noiseSize = 100;
  int32_t noiseStretch = 0;
  int32_t gradationShape = kGradationLinear;
  PKToneGradationPoint gradationPoints[kMaxGradationPoints];
  int32_t gradationPointCount = 2;
  double gradationLength = 5.0;
  double gradationAspect = 100.0;
  int32_t gradationRepeat = kRepeat;
  int32_t gradationReserved = 80;
  int32_t contrast = 0;
  int32_t brightness = 0;
  double scale = 100.0;
  KxString patternName;
  uint32_t patternDataSize = 0;
  uint32_t thumbnailDataSize = 0;
  int32_t patternWidth = 0;
  int32_t patternHeight = 0;
  uint32_t patternDataOffset = 0;
  uint32_t thumbnailDataOffset = 0;
  KxHandle patternData;
  KxHandle thumbnailData;
  uint32_t iconOffset = 0;
  uint32_t iconSize = 0;
  KxVOffscreen* toneImage = nullptr;       // owned
  KxVOffscreen* sourceImage = nullptr;     // not owned (the grey tone layer's image)
  KxVOffscreen* thumbnailImage = nullptr;  // owned
  KxRect tileRect;
  KxVOffscreen* maskImage = nullptr;  // owned
  KxRect imageRect;
  PKToneStoredImage storedImage;
  PKToneStoredImage storedMask;
  int32_t isEmbedded = 0;
  uint32_t oldFormatVersion = 0;
  int32_t resolutionMode = 1;
  double screenResolution = 600.0;

private:
  void Read(KxArchive& ar);
  void Write(KxArchive& ar);
  void ReadChunked(KxArchive& ar);
  void ReadDocumentForm(KxArchive& ar);
  // Every field of other but the images, the data blocks and the binding.
  void CopyFields(const PKTone& other);
  // The stored pattern's size, place in the tone's file and name are forgotten.
  void ForgetStoredPattern();
  // Reads size bytes at offset of the tone's file into out (false without a
  // file, a position or a size).
  bool ReadFileBlock(KxHandle& out, uint32_t offset, uint32_t size);
  // Builds an image of the chunked form's raw rows read from the tone's file.
  KxVOffscreen* ReadChunkedImage(const PKToneStoredImage& stored);
  // The tiled image stream at offset of the tone's file.
  KxVOffscreen* ReadStoredImage(uint32_t offset);
  // The image stored in the tone's file, in the file's form (null without the
  // file).
  KxVOffscreen* ReadImage(const PKToneStoredImage& stored);

  // Bound gradation table of LockGradationTable.
  double m_gradationAspectSquared = 1.0;
  const KxHandle* m_boundGradation = nullptr;
  const int32_t* m_gradationLock = nullptr;
};

// The values that set how a tone shows, which the records read from a tone
// (the layer model's values, the screen parameters) copy one by one: the one
// list of them, in either direction.
template <class To, class From>
void pkCopyToneDisplayFields(To& to, const From& from) {
  to.kind = from.kind;
  to.displayMode = from.displayMode;
  to.density = from.density;
  to.resolutionMode = from.resolutionMode;
  to.screenResolution = from.screenResolution;
}

}  // namespace PKTOOL
