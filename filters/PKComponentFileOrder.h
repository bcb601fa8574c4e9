// The order of the version dialog's component lists: the program's own
// libraries first, then the maker's utility library, the two outside
// libraries, the file-format plug-ins, the filter plug-ins, everything else
// last; within a rank by file name, with case.
//
// Names are compared as text of the ANSI code page: a lead byte and its trail
// byte form one character (whose trail byte is never case-folded). The
// program's libraries carry the system's "lib" prefix on this platform, which
// the prefix tests look past.
#pragma once

class KxFilePath;

namespace PKTOOL {

// 0 "pkw..." (the program's), 1 "qzw..." (the utility library), 2 zlib.dll or
// ijl15.dll, 3 a ".qsl" file, 4 a ".qfl" file, 5 anything else. The extension
// tests come first, so a "pkw" plug-in ranks as a plug-in.
int GetComponentFileRank(const KxFilePath& file);

// The sort's comparison: a and b each point to a list element, which points to
// a KxFilePath. 1 when a goes before b (lower rank, or the same rank and a
// name that compares lower), else 0.
int CompareComponentFiles(const void* a, const void* b);

}  // namespace PKTOOL
