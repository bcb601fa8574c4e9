// A brush pattern: a small raster image that pattern brushes stamp along a
// stroke, kept as a document of its own in a "brp" file with its name and a
// 64 x 64 thumbnail.
//
// Opening reads only the name and remembers where the thumbnail and the image
// lie in the file; both are read on demand (LoadImage, LoadThumbnail) and can be
// dropped again (UnloadImages), so that listing a folder of patterns stays cheap.
// File: version information (u32 kind 0, u16 version 0x0100), then three
// sections: the thumbnail (a tiled-image stream, 64 x 64, 24 bits), the name,
// the image (a tiled-image stream). User-interface thread only.
#pragma once

#include <cstdint>

#include "KxDocument.h"
#include "KxFilePath.h"
#include "KxRect.h"
#include "KxString.h"
#include "PKBrushPatternStamp.h"

class KxGdi;
class KxPreferenceFile;
class KxVOffscreen;

namespace PKTOOL {

class PKPageDocument;

class PKBrushPattern : public KxDocument {
public:
  // One entry of a pattern list: the pattern's name and its file.
  struct PATTERNFILEINFO {
    KxString name;
    KxFilePath path;
  };

  PKBrushPattern();
  PKBrushPattern(const PKBrushPattern& other);
  PKBrushPattern& operator=(const PKBrushPattern& other);
  ~PKBrushPattern() override;

  void Serialize(KxArchive& ar) override;

  // Empty name, no offsets, both images released.
  void Clear();
  // Releases both images; the offsets stay, so they can be read again.
  void UnloadImages();
  int IsImageLoaded() const { return m_image != nullptr; }
  // Reads the image from the document's file; any failure leaves it null, silently.
  void LoadImage();
  // Reads the thumbnail; a file that cannot be opened throws, a damaged section
  // leaves the thumbnail null.
  void LoadThumbnail();

  // 0 without an image. With resize set and a size other than the image's, a
  // resampled copy is handed out as owned; otherwise the held image, not owned.
  int GetImage(PKBrushPatternImageRef& ref, int width, int height, int resize) const;
  static void ReleaseImage(PKBrushPatternImageRef& ref);

  // A new 64 x 64 24-bit thumbnail of the image (the caller's), or null without one.
  KxVOffscreen* MakeThumbnail() const;
  // Stamps the pattern into a plain image (no view, no selection); a stamp
  // without an image takes the document's.
  int StampInto(KxRect& out, KxVOffscreen* target, int fitSize, const PKBrushPatternStamp& stamp,
                const KxRect& clip) const;

  // Screen drawing of a stamp: colour's low three bytes are the background
  // (red lowest), drawn where the pattern is blank when the top byte is set.
  // smooth averages each pixel with its four neighbours.
  int DrawPreview(KxRect& out, KxGdi& gdi, int fitSize, const PKBrushPatternStamp& stamp, const KxRect& clip,
                  uint32_t color, int smooth) const;
  // The thumbnail into a rectangle, stamped (smooth) or copied; loads and releases it.
  int DrawThumbnail(KxGdi& gdi, int left, int top, int width, int height, uint32_t color, int smooth);

  // A new image from the current layer of the page's first view: the selection's
  // pixels when there is one, else the layer's content; an area without ink
  // gives a 0 x 0 image. 0 without a current layer image.
  int CaptureFromLayer(PKPageDocument* doc);

  // The pattern reference of a settings file, stored under key relative to the
  // settings file's folder. Reading answers 0 (the caller leaves the entry out)
  // for anything but a "brp" file name directly in that folder that opens.
  int ReadSettingsPath(KxPreferenceFile& file, const char* key, const KxFilePath& settingsPath);
  // Copies the pattern file beside the settings file (never over a different
  // file of the same name: a free name is taken) and stores the copy's name;
  // an empty value when the pattern has no file. A failed copy throws.
  void WriteSettingsPath(KxPreferenceFile& file, const char* key, const KxFilePath& settingsPath) const;

  // Takes the image over (null releases it); the thumbnail is dropped.
  void SetImage(KxVOffscreen* image);
  KxVOffscreen* GetHeldImage() const { return m_image; }
  KxVOffscreen* GetThumbnail() const { return m_thumbnail; }
  const KxString& GetName() const { return m_name; }
  void SetName(const char* name) { m_name = name; }
  uint32_t GetImageOffset() const { return m_imageOffset; }
  uint32_t GetImageSize() const { return m_imageSize; }

protected:
  void CopyMembers(const KxDocument& other) override;

private:
  KxVOffscreen* ReadImageAt(uint32_t offset, uint32_t size, bool openFailureThrows) const;

  KxString m_name;
  uint32_t m_thumbnailOffset = 0;
  uint32_t m_thumbnailSize = 0;
  uint32_t m_imageOffset = 0;
  uint32_t m_imageSize = 0;
  KxVOffscreen* m_thumbnail = nullptr;  // owned
  KxVOffscreen* m_image = nullptr;      // owned
};

}  // namespace PKTOOL
