// Conversion between the library's encodings, by code point. Encodings by number:
//   0  multibyte text in code page 932 (Shift-JIS): protocol lines, pages, logs
//   1  UCS-2, two bytes a unit, little-endian: the library's own text
//   2  UTF-8: names of local files, as Linux takes them
//   3  multibyte text in code page 936 (GBK): the program's own ANSI texts
// Every conversion goes through the Unicode code point, never byte for byte,
// and stops at a zero unit or byte or at the first character the target
// cannot hold (the text is cut before it). Converters are per thread: the
// user-interface thread and workers convert at the same time.
#pragma once

#include <cstdint>

#include "PKiString.h"

enum : int { kPKiEncodingCP932 = 0, kPKiEncodingUCS2 = 1, kPKiEncodingUTF8 = 2, kPKiEncodingCP936 = 3 };

class PKiByteBuffer;

// 0x80000002 when out, data or n is missing (out set to NULL when it exists); -1
// when the result cannot be made; else 0 with an autoreleased buffer in *out.
// n counts bytes in every encoding. The buffer's bytes are followed by two zero
// bytes that its size does not count.
int PKiConvertText(int from, const void* data, uint32_t n, int to, PKiByteBuffer** out);
int PKiConvertBuffer(int from, const PKiByteBuffer* buffer, int to, PKiByteBuffer** out);
// The text in code page 932 with a zero byte, as a block the caller owns
// (PKiFree, or PKiAutoreleaseMemory); NULL for NULL.
char* PKiToMultiByte(const PKiChar* text);
