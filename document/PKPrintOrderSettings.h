// Print-shop submission choices.
#pragma once

#include <cstdint>

#include "KxFilePath.h"
#include "KxString.h"

namespace PKTOOL {

struct PKPrintOrderSettings {
  static constexpr int kMaxCommentBytes = 255;
  // 0 B4, 1 A4, 2 B5, 3 A5 (all portrait), 4 custom.
  int32_t Sample = 2;
  KxString Comment;  // never stored: empty each time the dialog opens
  int32_t CheckOther = 1;
  KxString BaseFileName;
  KxFilePath Folder;
  KxString FileType;
};

}  // namespace PKTOOL
