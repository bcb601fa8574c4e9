/*
 * Moves the text defaults between a settings object and ten preference entries, with loading all
 * or nothing. Read fills a scratch object and copies it over this one only when every lookup
 * succeeds; otherwise Reset puts the built-in values back. Write uses the same key names, so a key
 * renamed on one side must be renamed on the other.
 */
#include "PKTextSettings.h"

#include <string>

#include "KxPreferenceFile.h"

namespace PKTOOL {

namespace {

// A null prefix counts as empty, since std::string must not be built from a null pointer. "PKApp"
// with "TextSettingStyle" gives "PKAppTextSettingStyle".
std::string Key(const char* prefix, const char* name) { return std::string(prefix ? prefix : "") + name; }

}  // namespace

PKTextSettings::PKTextSettings() { Reset(); }

// The fields have no initialisers of their own and the constructor relies on this, so a new field
// must be set here too.
void PKTextSettings::Reset() {
  blockFlags = 0x10;
  fontName = "Quillpage-PGA";
  fontSize = 9.0;
  wordGap = 0.0;
  lineGap = 0.0;
  whiteEdgeWidth = 0.1;
  styleIndex = 0;
  useTextStyle = 1;
  autoAssignFont = 1;
  whiteEdgePreview = 0;
}

void PKTextSettings::Read(KxPreferenceFile& file, const char* prefix) {
  PKTextSettings read;
  unsigned int flags = 0;
  int index = 0, useStyle = 0, autoAssign = 0, preview = 0;
  // The && chain stops at the first failed lookup, leaving later targets at their starting values;
  // none of them is used unless the chain completes.
  const bool whole = file.GetPreferenceFile(Key(prefix, "TextSettingStyle").c_str(), flags) &&
                     file.GetPreferenceFile(Key(prefix, "TextSettingFontName").c_str(), read.fontName) &&
                     file.GetPreferenceFile(Key(prefix, "TextSettingFontSize").c_str(), read.fontSize) &&
                     file.GetPreferenceFile(Key(prefix, "TextSettingWordGap").c_str(), read.wordGap) &&
                     file.GetPreferenceFile(Key(prefix, "TextSettingLineGap").c_str(), read.lineGap) &&
                     file.GetPreferenceFile(Key(prefix, "TextSettingWhiteEdgeWidth").c_str(), read.whiteEdgeWidth) &&
                     file.GetPreferenceFile(Key(prefix, "TextSettingStyleIndex").c_str(), index) &&
                     file.GetPreferenceFile(Key(prefix, "TextSettingUseTextStyle").c_str(), useStyle) &&
                     file.GetPreferenceFile(Key(prefix, "TextSettingAutoAssignPKFont").c_str(), autoAssign) &&
                     file.GetPreferenceFile(Key(prefix, "TextSettingWhiteEdgePreview").c_str(), preview);
  // A failed load also discards what this object held before the call.
  if (!whole) {
    Reset();
    return;
  }
  read.blockFlags = flags;
  read.styleIndex = index;
  read.useTextStyle = useStyle;
  read.autoAssignFont = autoAssign;
  read.whiteEdgePreview = preview;
  *this = read;
}

void PKTextSettings::Write(KxPreferenceFile& file, const char* prefix) const {
  // The integer casts match the types of the variables Read passes for the same keys.
  file.SetPreferenceFile(Key(prefix, "TextSettingStyle").c_str(), static_cast<unsigned int>(blockFlags));
  file.SetPreferenceFile(Key(prefix, "TextSettingFontName").c_str(), fontName.GetStr());
  file.SetPreferenceFile(Key(prefix, "TextSettingFontSize").c_str(), fontSize);
  file.SetPreferenceFile(Key(prefix, "TextSettingWordGap").c_str(), wordGap);
  file.SetPreferenceFile(Key(prefix, "TextSettingLineGap").c_str(), lineGap);
  file.SetPreferenceFile(Key(prefix, "TextSettingWhiteEdgeWidth").c_str(), whiteEdgeWidth);
  file.SetPreferenceFile(Key(prefix, "TextSettingStyleIndex").c_str(), int(styleIndex));
  file.SetPreferenceFile(Key(prefix, "TextSettingUseTextStyle").c_str(), int(useTextStyle));
  file.SetPreferenceFile(Key(prefix, "TextSettingAutoAssignPKFont").c_str(), int(autoAssignFont));
  file.SetPreferenceFile(Key(prefix, "TextSettingWhiteEdgePreview").c_str(), int(whiteEdgePreview));
}

}  // namespace PKTOOL
