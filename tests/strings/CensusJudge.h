// What the census calls a foreign text in the interface language (Simplified
// Chinese): Japanese kana, or English words of Latin letters outside the short
// allow-list written in CensusJudge.cpp (the product's and services' names, format
// names, units, a few technical names).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace census {

// The kana of the text (hiragana, katakana and their half-width forms, U+3040 to
// U+30FF and U+FF66 to U+FF9F, the kana-only marks of that block among them), in
// order, as UTF-8; empty when there are none. The middle dot U+30FB is shared with
// Chinese typography and is not counted.
std::string KanaIn(std::string_view utf8);

// The characters of the text that the simplified set (GB2312) does not hold, in
// order: the traditional and Japanese forms of the characters the two languages
// share, which betray a Japanese text written without kana ("画像補正", "選択色").
// The double prime quotation marks U+301D to U+301F, which Chinese vertical text
// uses, are not counted.
std::string OutsideSimplifiedSet(std::string_view utf8);

// The words of Latin letters in the text that the allow-list does not accept, in
// order. Before judging: a menu item's shortcut after a tab, accelerator marks
// ("(&X)", "&"), printf conversions ("%s", "%.1lf"), web addresses, file patterns
// ("*.bmp") and a file name's extension ("设置.pff") are taken out; the names of the file types of a file-type list
// ("AutoCAD DXF (*.dxf)|*.dxf|") are format names, accepted when each of their words
// starts with a capital or a digit. A word of one letter (an axis, a paper size such
// as "A4", "3D") is not judged.
std::vector<std::string> EnglishIn(std::string_view utf8);

}  // namespace census
