// The program's own reader of layered Photoshop documents (version 1 files,
// bitmap, greyscale and RGB at 8 or 16 bits per channel) and their import
// into the layers of a page.
//
// The reader takes from a file its header, the resolution resource, the
// layer records with the additional keys that matter to the import (Unicode
// names, group dividers, adjustment and effect markers), each layer's
// channels (raw, PackBits or ZIP) and, for files without layer records, the
// merged image. Everything else is skipped. The file is untrusted: every
// count and length is checked against what the file still holds, and a bad
// file throws KXERR_FILE_FORMAT before anything is changed.
//
// One object serves one import on the user-interface thread: the command
// makes it on the stack, gives it the page and calls Import once.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "PKLayerTypes.h"

class KxArchive;
class KxVOffscreen;

namespace PKTOOL {

class PKDoItemMulti;
class PKLayer;
class PKPageDocument;

class PKPSDFile {
public:
  enum : int { kMaxLayers = 300, kMaxChannels = 24 };
  // Where a channel's bytes go in a working image.
  enum : int { kTargetAlpha = 0, kTargetGrey = 1, kTargetRed = 1, kTargetGreen = 2, kTargetBlue = 3, kTargetSkip = 5 };
  enum : int { kModeBitmap = 0, kModeGrey = 1, kModeRGB = 3 };
  // Layer kind codes of the import records.
  enum : int { kKindRaster = kUiKindRasterV3, kKindTemplate = kUiKindTemplate, kKindFolder = kUiKindFolder };
  enum : int { kMethodThreshold = 100, kMethodDither = 101 };
  static constexpr uint32_t kAlertUnsupported = 0x8000084Fu;  // "不支持PSD形式。"
  static constexpr uint32_t kAlertNothingChosen = 0x80000851u;

  struct ChannelInfo {
    int16_t id = 0;
    uint32_t length = 0;  // bytes of the channel's data, its compression code included
  };

  // One layer record as read.
  struct LayerRecord {
    int32_t top = 0, left = 0, bottom = 0, right = 0;
    int16_t channelCount = 0;  // the mask channels included
    ChannelInfo channels[kMaxChannels];
    uint32_t blendSignature = 0, blendKey = 0;
    uint8_t opacity = 255, clipping = 0, flags = 0, filler = 0;
    uint32_t extraLength = 0;
    uint32_t maskLength = 0;  // 0: no mask
    int32_t maskTop = 0, maskLeft = 0, maskBottom = 0, maskRight = 0;
    char name[256] = {};  // ANSI code page, NUL-terminated
    int adjustment = 0, effects = 0, objectEffects = 0;
    int sectionEnd = 0, folder = 0, folderOpen = 0;

    int IsHidden() const { return (flags & 2) ? 1 : 0; }
    int IsEmpty() const { return top == 0 && left == 0 && bottom == 0 && right == 0; }
    // The channels that carry pixels (not a mask).
    int ColourChannelCount() const;
  };

  // What the import makes of one layer record (file order, bottom first).
  struct tagPSDIMPORTLAYERINFO {
    char name[256] = {};
    char nameAsRead[256] = {};
    int32_t kind = kKindRaster;
    uint32_t typeCode = 5;
    int32_t draft = 0;
    uint32_t resolution = 0;
    int32_t depth = 8;  // 1, 2, 8, 24 or 32
    int32_t import = 1;
    int32_t threshold = 127;
    int32_t greyThreshold = 127;
    int32_t method = 3;
    int32_t adjustment = 0, effects = 0, objectEffects = 0, sectionEnd = 0, folder = 0, folderOpen = 0;
    int32_t folderDepth = 0;

    // Adjustment, effects and divider records are never imported.
    int IsSpecial() const { return adjustment || effects || objectEffects || sectionEnd; }
    // A record that becomes a layer with pixels.
    int IsPlainLayer() const { return !IsSpecial() && !folder; }
  };

  explicit PKPSDFile(PKPageDocument* page = nullptr);
  virtual ~PKPSDFile();
  PKPSDFile(const PKPSDFile&) = delete;
  PKPSDFile& operator=(const PKPSDFile&) = delete;

  // ---- Reading ----
  // The 26-byte header. A signature other than "8BPS" throws KXERR_FILE_FORMAT.
  void ReadHeader(KxArchive& ar);
  // 1 when the import can read what the header says: version 1, bitmap mode
  // at 1 bit, greyscale or RGB at 8 or 16 bits, a size within 1..30000.
  int IsSupported() const;
  // Colour mode data, image resources and layer records; leaves the channel
  // data position set.
  void ReadLayerAndMaskInfo(KxArchive& ar);
  // The channels of one layer (or the merged image of a merged-only file)
  // into image, created and locked for writing by the caller: 16-bit (grey
  // and transparency), 32-bit (colour and transparency) or 1-bit (bitmap),
  // spanning the union of the image rectangle and the layer rectangle.
  void ReadLayerImage(KxArchive& ar, int index, KxVOffscreen* image);
  // One channel whose data (compression code first) take length bytes at the
  // current position, over the rectangle; the rows go to image's target
  // component. Leaves the archive after the channel; returns the bytes of
  // pixel data (length less the compression code).
  uint32_t ReadChannel(KxArchive& ar, int left, int top, int right, int bottom, int target, KxVOffscreen* image,
                       uint32_t length);
  // One PackBits row of rowLength bytes from source (available bytes); the
  // source bytes consumed. Runs past the row and data past the source are
  // cut off; what the source does not give stays as it is in row.
  static uint32_t DecodePackBitsRow(const uint8_t* source, uint32_t available, uint8_t* row, uint32_t rowLength);

  // ---- Import ----
  // 1 when layers were made or the merged picture was handed to the page's
  // image import (its answer), 0 when nothing was done. Failures throw.
  int Import(const char* path);
  // The records the dialog lists (top of the file first), less adjustment,
  // effect and divider records; -1 when the row has none.
  int RecordIndexFromListIndex(int row) const;
  int GetListCount() const;

  // ---- Pixels ----
  // Fills layer's image from the working image scaled to the picture size
  // (KxLength values converted to pixels at the layer's resolution).
  void TransferImage(PKLayer* layer, KxVOffscreen* work, double pictureWidthInch, double pictureHeightInch,
                     const tagPSDIMPORTLAYERINFO& record);
  // One converted pixel of colour word (a, r, g, b) at (x, y) of image.
  static void ConvertPixel(KxVOffscreen* image, int x, int y, const tagPSDIMPORTLAYERINFO& record, int a, int r,
                           int g, int b, int whiteTransparent);
  // Lays work over merged with its top-left corner at (x, y).
  static void CompositeLayerImage(KxVOffscreen* merged, int x, int y, KxVOffscreen* work, int whiteTransparent);

  // The dialog's choices, kept while the program runs.
  static int s_merge, s_whiteTransparent, s_sharedParameters;

  // ---- Read state ----
  PKPageDocument* m_page = nullptr;
  std::vector<tagPSDIMPORTLAYERINFO> m_imports;
  uint32_t m_signature = 0;
  int16_t m_version = 0;
  uint8_t m_reserved[6] = {};
  int16_t m_channels = 0;
  int32_t m_rows = 0, m_columns = 0;
  int16_t m_depth = 0;
  int16_t m_colorMode = 0;
  int32_t m_hResolution = 0;  // 16.16 fixed point, dots per inch
  int16_t m_hResolutionUnit = 0, m_widthUnit = 0;
  int32_t m_vResolution = 0;
  int16_t m_vResolutionUnit = 0, m_heightUnit = 0;
  std::vector<LayerRecord> m_layers;  // at most kMaxLayers
  int m_hasLayerSection = 0;
  int m_firstAlphaIsTransparency = 0;
  uint32_t m_channelDataPosition = 0;
  uint32_t m_channelDataEnd = 0;  // the end of the layer information
  uint32_t m_imageDataPosition = 0;  // the merged image's compression code
  int m_mergedOnly = 0;
  PKDoItemMulti* m_pendingUndo = nullptr;  // owned until handed to the page's undo manager

  // The file's resolution in dots per inch (96 when the file gives none).
  double GetResolution() const;
  // The working depth over all records: 1 (bitmap), 16 or 32.
  int WorkingDepth() const;
  // A new working image of the layer, filled and read (caller owns it).
  KxVOffscreen* MakeWorkingImage(KxArchive& ar, int index, int depth);

private:
  void ReadResources(KxArchive& ar, uint32_t length);
  void ReadLayerRecord(KxArchive& ar, LayerRecord& record, uint32_t end);
  void ReadAdditionalInfo(KxArchive& ar, LayerRecord& record, uint32_t end);
  void ReadMergedImage(KxArchive& ar, KxVOffscreen* image);
  void BuildImportRecords();
  int ImportMerged(KxArchive& ar, const char* path);
  int ImportLayers(KxArchive& ar);
  void CreateLayerFromImage(KxVOffscreen* work, int index, int depth);
  void HandOverUndo();
  int BytesPerSample() const { return m_depth == 16 ? 2 : 1; }
};

}  // namespace PKTOOL
