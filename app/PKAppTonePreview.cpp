/*
 * Turns a screen-tone file into an image in memory, a JPEG file or a name. Each request reads the
 * file anew through ReadTone and gives up with null or 0 when that yields no tone. Exceptions
 * thrown while drawing or saving end here as the same answers.
 */
#include "PKAppTonePreview.h"

#include <memory>

#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKMaterial.h"
#include "PKTone.h"

namespace PKTOOL {

namespace {

// The tone of the file, or null (a file that does not read as a tone).
std::unique_ptr<PKTone> ReadTone(const char* toneFile) {
  if (!toneFile || !*toneFile) return nullptr;
  auto tone = std::make_unique<PKTone>();
  try {
    KxFilePath path(toneFile);
    if (!tone->OnOpenDocument(path)) return nullptr;
  } catch (...) {
    return nullptr;
  }
  return tone;
}

}  // namespace

KxVOffscreen* pkMakeTonePreview(const char* toneFile, int width, int height, double resolution) {
  if (width <= 0 || height <= 0) return nullptr;
  std::unique_ptr<PKTone> tone = ReadTone(toneFile);
  if (!tone) return nullptr;
  // The deleter pairs CreateOffscreen with DeleteOffscreen, so a throw in the steps below still
  // frees the image. On success release() hands it to the caller, who must free it the same way.
  std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> image(KxVOffscreen::CreateOffscreen(24),
                                                              KxVOffscreen::DeleteOffscreen);
  try {
    // A resolution of zero or less becomes 600: 0 gives 600, while 350 stays 350.
    image->Create(kxGetVirtualMemory(), width, height, resolution > 0 ? resolution : 600.0);
    image->SetClearColor(uint32_t{0xFFFFFF});
    tone->EnsureImages();
    tone->FillImage(image.get());
  } catch (...) {
    return nullptr;
  }
  return image.release();
}

int pkSaveTonePreviewJpeg(const char* toneFile, const char* jpegFile, int width, int height) {
  if (!jpegFile || !*jpegFile || width <= 0 || height <= 0) return 0;
  std::unique_ptr<PKTone> tone = ReadTone(toneFile);
  if (!tone) return 0;
  try {
    return tone->SavePreviewJpeg(KxFilePath(jpegFile), width, height);
  } catch (...) {
    return 0;
  }
}

int pkReadToneName(const char* toneFile, KxString* out) {
  std::unique_ptr<PKTone> tone = ReadTone(toneFile);
  if (!tone || !out) return 0;
  // A description read with the tone wins; only an empty one is built. When the result is 0, out
  // is left untouched.
  if (tone->description.IsEmpty()) tone->BuildDescription();
  *out = tone->description;
  return 1;
}

void pkWireTonePreviews(PKServices& services) {
  // Static because the registry keeps the address of this table, not a copy.
  static const PKTonePreviews previews{&pkMakeTonePreview, &pkSaveTonePreviewJpeg, &pkReadToneName};
  services.tonePreviews = &previews;
}

}  // namespace PKTOOL
