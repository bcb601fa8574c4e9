// Path parts of the utility library. Paths use '/' (never a trail byte of a
// double-byte character). Results are always terminated; a result that does
// not fit its buffer gives FALSE and the empty text.
#pragma once

#include "win32/base.h"

// The last element, after trailing separators are dropped.
BOOL qzGetFileNamefromFullPath(const char* path, char* name, int size);
// Everything before the last element (trailing separators dropped): "/a/b" ->
// "/a", "/a" -> "/", "a" -> "".
BOOL qzGetFolderfromFullPath(const char* path, char* folder, int size);
// The last element without its extension. The extension starts at the last
// '.' of the element; a leading '.' (hidden files) starts no extension.
BOOL qzGetFileNameDelExt(const char* path, char* name, int size);
// The extension without the dot ("" when none).
BOOL qzCopyExtension(const char* path, char* extension, int size);
// Replaces the extension of the path held in buffer (given without the dot).
BOOL qzwChangeFileType(char* path, int size, const char* extension);
