// The defaults new text starts from: the block flags of a new text layer, the
// face, size and gaps of new characters, the white edge, the current style and
// the switches of the text page. The application object owns one and keeps it
// in its main preference file with its general preferences (keys "PKApp" +
// "TextSetting..."). Sizes and gaps are points, the white edge millimetres.
#pragma once

#include <cstdint>

#include "KxString.h"

class KxPreferenceFile;

namespace PKTOOL {

struct PKTextSettings {
  PKTextSettings();
  void Reset();

  // Reads the ten keys, each the prefix followed by its name (the name alone
  // without a prefix). When any key is missing the whole record takes its
  // defaults.
  void Read(KxPreferenceFile& file, const char* prefix);
  // Writes the ten keys; the reals with the file's default format ("%4.1lf").
  // Throws the preference file's errors.
  void Write(KxPreferenceFile& file, const char* prefix) const;

  uint32_t blockFlags;      // "TextSettingStyle": 0x10 vertical
  KxString fontName;        // "TextSettingFontName"
  double fontSize;          // "TextSettingFontSize"
  double wordGap;           // "TextSettingWordGap"
  double lineGap;           // "TextSettingLineGap"
  double whiteEdgeWidth;    // "TextSettingWhiteEdgeWidth"
  int32_t styleIndex;       // "TextSettingStyleIndex": the current style in the style list
  int32_t useTextStyle;     // "TextSettingUseTextStyle"
  int32_t autoAssignFont;   // "TextSettingAutoAssignPKFont"
  int32_t whiteEdgePreview; // "TextSettingWhiteEdgePreview": the white edge shows while editing
};

}  // namespace PKTOOL
