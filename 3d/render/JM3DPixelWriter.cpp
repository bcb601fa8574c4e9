/*
 * Pairs each supported image depth with two small functions, one setting ink and one setting paper
 * at the cursor. A caller fetches the pointer once, checks it for null, then moves the cursor and
 * calls it for each pixel; 16, 24 and 32 bits share the full-colour pair.
 */
#include "JM3DPixelWriter.h"

#include "KxVOffscreen.h"

namespace {

void Ink1(KxVOffscreen* image) { image->Set1BitColor(1); }
void Paper1(KxVOffscreen* image) { image->Set1BitColor(0); }
void Ink2(KxVOffscreen* image) { image->Set2BitColor(KxVOffscreen::cbBlack2Bit); }
void Paper2(KxVOffscreen* image) { image->Set2BitColor(KxVOffscreen::cbWhite2Bit); }
void Ink8(KxVOffscreen* image) { image->Set8BitColor(255); }
void Paper8(KxVOffscreen* image) { image->Set8BitColor(0); }
void InkColour(KxVOffscreen* image) { image->SetColor(0xFF000000u); }
void PaperColour(KxVOffscreen* image) { image->SetColor(0xFFFFFFFFu); }

}  // namespace

JM3DPixelWriter GetPixelWriter(int depth, int ink) {
  switch (depth) {
    case 1: return ink ? Ink1 : Paper1;
    case 2: return ink ? Ink2 : Paper2;
    case 8: return ink ? Ink8 : Paper8;
    case 16:
    case 24:
    case 32: return ink ? InkColour : PaperColour;
    default: return nullptr;
  }
}
