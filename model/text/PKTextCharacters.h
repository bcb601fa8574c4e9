// The character classes of text blocks, compared by code point so that they
// hold in either ANSI code page: the half-width punctuation classes (string
// resources 50 to 74 of this library) and the glyphs vertical text turns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace PKTOOL {

// The code point of a text of exactly one character in the ANSI code page; 0
// for an empty text or one of more characters.
uint32_t TextCharacterCode(const char* text);

// The characters of a text in order: one byte, or two at a lead byte.
std::vector<std::string> SplitTextCharacters(const char* text);

// The punctuation string resources, 50 to 74: each one's character and the
// halfWidthMask bit of its class.
constexpr int kFirstPunctuationId = 50;
constexpr int kLastPunctuationId = 74;
uint32_t PunctuationCode(int id);  // 0 until loaded, or for a missing resource
uint32_t PunctuationClassBit(int id);
// Loads the punctuation strings once; later calls do nothing.
void LoadPunctuationCodes();
// The resource id whose character is code, among the ids in order; 0 when none.
int FindPunctuation(uint32_t code, const int* ids, int count);

}  // namespace PKTOOL
