// Print-order data: a story shown in submission display handed to a print shop as
// one enciphered ".vpt" file. Every page number is rendered black and white at the
// ordered size and resolution with a 5 mm margin around the finished page, packed
// as a 1-bit bitmap into a compressed temporary file; the data file carries a
// header with the order settings, one record per page number and the page files,
// enciphered in 8-byte blocks with the program's block cipher and delivered with
// the eight key characters set in between its first 80 bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "KxFilePath.h"
#include "KxString.h"
#include "PKOutputSettings.h"
#include "PKPrintOrderSettings.h"

class KxArchive;
class KxVOffscreen;

namespace PKTOOL {

class PKStoryDocument;

// The fixed key every delivered file is enciphered with (and carries).
extern const char kPrintOrderKeyText[9];

constexpr uint32_t kPrintOrderMagic = 0x56504654u;  // "VPFT", V in the top byte
constexpr int kPrintOrderMaxTextBytes = 256;         // comment and each page memo

// What the data file's header and settings section say of the order.
struct PKPrintOrderHeader {
  int32_t entryCount = 0;  // story entries, extra pages included
  int32_t binding = 0;     // the story's binding flag
  int32_t outputTone = 0, outputText = 0;
  double widthCm = 0.0, heightCm = 0.0;
  int32_t sample = 0;
  double resolution = 600.0;
  KxString comment;
};

// One page number: its image file's length and its memo for submission display.
struct PKPrintOrderPage {
  uint32_t length = 0;
  KxString memo;
};

// The image data offset the header carries: 56 + T + the sum of (24 + n_i).
uint32_t PrintOrderImageOffset(const PKPrintOrderHeader& header, const std::vector<PKPrintOrderPage>& pages);

// Writes the plain form: header, settings section, page records (W x H each) and
// then the page image files in order (images[i] for pages[i]; an empty path or a
// record of length 0 adds nothing). A short read throws.
void WritePrintOrderPlain(KxArchive& ar, const PKPrintOrderHeader& header, const std::vector<PKPrintOrderPage>& pages,
                          uint32_t width, uint32_t height, const std::vector<KxFilePath>& images);

// Enciphers a file in 8-byte blocks (the last one padded with zero bytes) with the
// print-order key; the output is created anew.
void EncipherPrintOrderFile(const KxFilePath& plain, const KxFilePath& enciphered);
// Writes the delivered form of an enciphered file: groups of 10 bytes each followed
// by one key character (eight groups), then the rest.
void WriteDeliveredPrintOrder(const KxFilePath& enciphered, const KxFilePath& target);
// The enciphered bytes of a delivered file (the key characters taken out); the
// key characters found go to key when given.
std::vector<uint8_t> ReadDeliveredPrintOrder(const KxFilePath& delivered, KxString* key = nullptr);

// The page bitmap of a 1-bit target (ink set): W x H, rows of ((W + 31) / 32) x 4
// bytes, leftmost pixel in the top bit; a set bit is paper. Row padding, a row's
// last partial byte and blocks that hold no pixels are paper.
std::vector<uint8_t> PackPrintOrderBitmap(KxVOffscreen& target, int width, int height);

// Builds the data file from the page image files and writes the delivered copy to
// the file the user chooses (PKExportHost::ChoosePrintOrderFile). 1 when written, 0
// when the choice was cancelled (the user-abort code is thrown instead during action
// playback). Both temporary forms are removed on every way out.
int WritePrintOrderFile(PKStoryDocument* story, PKOutputSettings& settings, const PKPrintOrderSettings& order,
                        int width, int height, std::vector<KxFilePath>& pageImages);

// Renders every page number of the story into a compressed temporary page file
// (pageImages[i] for number i + 1; the caller deletes them), writes the checking
// images when the order asks for them, then WritePrintOrderFile. 1 when the data file
// was written, 0 when the user cancelled. Throws KxException on failure.
int WritePrintOrderPackage(PKStoryDocument* story, PKOutputSettings& settings, const PKPrintOrderSettings& order,
                           std::vector<KxFilePath>& pageImages);

// The sizes of an order: the target image W x H (ordered size plus a 5 mm margin at
// the order resolution on every side), the scale in percent and the page size at it.
struct PKPrintOrderGeometry {
  double scale = 100.0;
  double resolution = 0.0;  // the story's base resolution x scale / 100
  int32_t width = 0, height = 0;
  int32_t margin = 0;  // 5 mm at the order resolution
  int32_t pageWidth = 0, pageHeight = 0;
};
PKPrintOrderGeometry ComputePrintOrderGeometry(const PKStoryDocument& story, const PKOutputSettings& settings);

}  // namespace PKTOOL
