// Previews of screen-tone files for the material palette's upload box and its
// extranet upload, drawn by the screen-tone library.
#pragma once

#include "PKServices.h"

class KxString;
class KxVOffscreen;

namespace PKTOOL {

// The tone read from the file drawn over a new 24-bit white image of width x
// height at resolution dpi (the caller's); null when the file holds no
// readable tone.
KxVOffscreen* pkMakeTonePreview(const char* toneFile, int width, int height, double resolution);
// The tone's preview of width x height written as a JPEG file; 1 written, 0 not.
int pkSaveTonePreviewJpeg(const char* toneFile, const char* jpegFile, int width, int height);
// The label of the tone read from the file (its name in lists); 0 when the
// file holds no readable tone.
int pkReadToneName(const char* toneFile, KxString* out);
// Enters the three in the registry as the material library's tone previews.
void pkWireTonePreviews(PKServices& services);

}  // namespace PKTOOL
