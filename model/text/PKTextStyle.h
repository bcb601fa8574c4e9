// A text style: a named set of lettering choices the text dialogs apply to new
// or selected text. One font and size per character class, the word style bits
// given to the characters, line and character gaps, the ruby settings, the
// automatic upright and third-width setting of half-width characters and the
// punctuation classes set at half width.
//
// A style is a document of its own: one file each ("qxs", creator 'PKTD',
// kind 'PKTX') in the user's "TextStyle" data folder. The file holds the
// version information and one section; files of the earlier form, which have
// no version information and keep the sizes and gaps as whole points, are read
// too. Sizes and gaps are points.
//
// Fields are public, under the names the text dialogs use. User-interface
// thread only.
#pragma once

#include <cstdint>

#include "KxDocument.h"
#include "KxString.h"
#include "KxTArray.h"

class KxArchive;

namespace PKTOOL {

class PKTextStyle : public KxDocument {
public:
  static constexpr uint32_t kCreator = 0x504B5444;  // 'PKTD'
  static constexpr uint32_t kKindCode = 0x504B5458;  // 'PKTX'
  static constexpr uint16_t kVersion = 512;
  static constexpr const char* kExtension = "qxs";
  // Font slots, by the character class the text dialogs give a character.
  enum FontSlot : int {
    kSlotKana = 0,          // class 0x1: hiragana, katakana, full-width Latin letters
    kSlotKanji = 1,         // class 0x2
    kSlotExternal = 2,      // class 0x8: user-defined characters
    kSlotSymbol = 3,        // class 0x4: every other double-byte character
    kSlotDigit = 4,         // class 0x10: half-width digits
    kSlotThirdDigit = 5,    // runs of half-width digits set at one-third width
    kSlotLetter = 6,        // class 0x20: half-width letters
    kSlotCount = 7
  };

  PKTextStyle();
  PKTextStyle(const PKTextStyle& other);
  PKTextStyle& operator=(const PKTextStyle& other);
  ~PKTextStyle() override;

  // The document members and every field.
  void CopyFrom(const PKTextStyle& other);
  // Reads or writes the style record. A damaged record throws 0x2001000B and
  // leaves the style as it was.
  void Serialize(KxArchive& ar) override;

  KxString name;
  int32_t order = 0;
  KxString fontNames[kSlotCount];
  double fontSizes[kSlotCount];
  double lineGap = 0.0;
  double rubyLineGap = 0.0;
  double characterGap = 0.0;
  uint32_t wordFlags = 0;
  KxString rubyFontName;
  double rubySize = 5.0;
  uint32_t rubyFlags = 0x21;  // edge-to-edge spacing, centred
  double rubyShift = 0.0;
  double rubyDistance = 0.0;
  double rubySpacing = 0.0;
  int32_t autoUpright = 1;
  int32_t thirdWidthDigits = 1;
  int32_t autoQuotes = 1;
  int32_t autoDoubleQuotes = 1;
  uint32_t halfWidthMask = 0xFFFF;

private:
  void CopyFields(const PKTextStyle& other);
  void Read(KxArchive& ar);
  void Write(KxArchive& ar);
};

// A list of styles in list order; the list owns them.
using PKTextStyleList = KxTArray<PKTextStyle*>;

// Fills an empty list from the user's "TextStyle" data folder (the application's
// data folder of kind 13; none: no files). Files that cannot be read are
// skipped. The styles are sorted by order; when none was read, the list holds
// one style named "标准" (string 10101). Any other failure empties the list and
// is passed on.
void LoadTextStyles(PKTextStyleList& list);
void LoadTextStyles(PKTextStyleList& list, const KxFilePath& folder);
// Writes the list back as the folder's whole set of style files, numbered from
// "0001.qxs" in list order with each style's order set to its index, then
// deletes the styles and empties the list. The new files are written beside
// the old ones first and take their place only once all are written, so a
// failure (passed on, the list kept) leaves the folder's styles as they were;
// an interrupted replacement is finished by the next load or save.
void SaveTextStyles(PKTextStyleList& list);
void SaveTextStyles(PKTextStyleList& list, const KxFilePath& folder);
// Deletes every style of the list and empties it.
void FreeTextStyles(PKTextStyleList& list);

}  // namespace PKTOOL
