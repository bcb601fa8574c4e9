// Where a story export writes its files.
#pragma once

#include <cstdint>

#include "KxFilePath.h"
#include "KxString.h"

namespace PKTOOL {

struct PKOutputTarget {
  KxString BaseFileName;
  KxFilePath Folder;
  int32_t FirstPage = 0;  // inclusive range of story pages
  int32_t LastPage = 0;
  KxString FileType;  // first extension of the chosen file-format plug-in
};

}  // namespace PKTOOL
