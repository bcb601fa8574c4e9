// Cutting an imported text file into the texts of new text layers: lines end
// at "\r\n" or "\n" (or at the end of the file), empty lines are dropped and a
// double-byte character of the ANSI code page is never split. Layer names are
// the line cut to at most 64 bytes on a character boundary.
#pragma once

#include <cstddef>
#include <vector>

#include "KxString.h"

namespace PKTOOL {

class PKTextImportLines {
public:
  static constexpr int kNameBytes = 64;

  static std::vector<KxString> Split(const char* data, size_t size);
  static KxString MakeLayerName(const KxString& line);
};

}  // namespace PKTOOL
