/*
 * Turns picture bytes held in memory into a packed DIB by way of a temporary file, since the
 * importers take a path. The function picks an extension from the leading bytes, writes the data
 * out, asks the manager for an importing module and copies the 24-bit result into the caller's
 * struct. The temporary names are removed after the try block, whether or not it threw.
 */
#include "PKPictureBytes.h"

#include <cstdio>
#include <memory>

#include "KxFilePath.h"
#include "KxHandle.h"
#include "KxVOffscreen.h"
#include "PKFPIManager.h"
#include "PKFPIResult.h"
#include "PKJpegImage.h"
#include "win32/shell.h"
#include "win32/windows.h"

bool pkReadPictureBytes(const std::string& bytes, PKFPIManager& formats, PKPictureBytes& out) {
  // Cleared first, so that the early returns leave an empty picture even when the caller passes a
  // used one.
  out = PKPictureBytes{};
  const auto starts = [&](const char* magic, size_t n) { return bytes.size() >= n && bytes.compare(0, n, magic, n) == 0; };
  const char* extension = starts("\xFF\xD8\xFF", 3) ? "jpg" : starts("\x89PNG\r\n\x1A\n", 8) ? "png"
                          : starts("BM", 2)                ? "bmp"
                                                           : nullptr;
  if (!extension) return false;
  char folder[MAX_PATH] = {}, file[MAX_PATH] = {};
  // With 0 as its number GetTempFileNameA also creates the file it names, so there are two files
  // to remove at the end.
  if (!::GetTempPathA(sizeof folder, folder) || !::GetTempFileNameA(folder, "pic", 0, file)) return false;
  // The plug-ins read files: the picture goes beside the reserved name, under its kind.
  const std::string made = pkPathToKernel(file), named = made + "." + extension;
  const KxFilePath path((std::string(file) + "." + extension).c_str());
  bool read = false;
  try {
    FILE* f = std::fopen(named.c_str(), "wb");
    bool written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered data may reach the disk only at the close, so a full disk can show up here first.
    if (f && std::fclose(f) != 0) written = false;
    PKFPIModule* module = written ? formats.FindModuleForFile(path, kPKFPICanImport) : nullptr;
    std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> image(module ? module->Import(path, 24, kPKPictureMaxPixels) : nullptr,
                                                                 &KxVOffscreen::DeleteOffscreen);
    KxHandle dib;
    if (image && image->GetWidth() > 0 && image->GetHeight() > 0 && PKTOOL::OffscreenToPackedDib(dib, image.get())) {
      out.width = image->GetWidth();
      out.height = image->GetHeight();
      const auto* data = static_cast<const uint8_t*>(dib.Lock());
      out.dib.assign(data, data + dib.GetSize());
      dib.Unlock();
      read = true;
    }
  } catch (...) {
    out = PKPictureBytes{};  // a picture that cannot be read is left out
    read = false;
  }
  std::remove(named.c_str());
  std::remove(made.c_str());
  return read;
}
