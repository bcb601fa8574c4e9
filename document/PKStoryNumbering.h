// Where a story's pages show its title, author and sequence texts, and its
// page-number ("nombre") settings: what the new-story and story-information
// dialogs edit and what a new story starts from. Copied between those records
// as one part.
#pragma once

#include <cstdint>

#include "KxString.h"

namespace PKTOOL {

struct PKStoryNumbering {
  uint32_t titlePosition = 0;
  uint32_t authorPosition = 0;
  uint32_t sequencePosition = 2;
  int32_t nombreOn = 0;
  uint32_t nombrePosition = 1;
  double nombreFontSize = 9.0;  // points
  KxString nombreFont = "Quillpage-GA";
  KxString nombrePrefix;
  KxString nombreSuffix;
  int32_t startNumber = 1;
  int32_t renumberOnChange = 1;
  int32_t applyToAllPages = 1;
  uint32_t applyScope = 0;
};

}  // namespace PKTOOL
