// A scanned image onto a page: a new grey raster layer holding the image at
// the resolution it was scanned at, placed at the page's top left, so that it
// covers the page at the size of the sheet that was scanned.
#pragma once

class KxFilePath;
class KxVOffscreen;

namespace PKTOOL {

class PKLayer;
class PKPageDocument;

class PKScanImport {
public:
  // The new layer, inserted above the current one and made current (the
  // page's). Throws when the image or the layer cannot be made.
  static PKLayer* ImportAsLayer(PKPageDocument& page, KxVOffscreen& image, const char* name);
  // Opens the page file, adds the image as a layer and saves the page in
  // place (a new page file replaces the old one in one step, so a failure
  // leaves the old page). Throws on failure.
  static void ImportIntoPageFile(const KxFilePath& pageFile, KxVOffscreen& image, const char* name);
};

}  // namespace PKTOOL
