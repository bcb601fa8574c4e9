// The record that the new-story, story-information and insert-pages dialogs
// edit: where and under which name a story is made, its information texts,
// its page layout and (from its base) its page-number settings.
#pragma once

#include <cstdint>

#include "KxFilePath.h"
#include "KxString.h"
#include "PKPageInfo.h"
#include "PKStoryNumbering.h"

namespace PKTOOL {

struct PKNewStoryInfo : PKStoryNumbering {
  KxFilePath location;  // folder that receives the story folder
  KxString saveName;    // name of the story folder and of its story file
  KxString title;
  int32_t storyNumber = 0;
  KxString author;
  KxString subtitle;
  int32_t readingDirection = 1;  // 1 right to left, 0 left to right
  int32_t firstPageSide = 0;     // 1 right-hand page, 0 left-hand page
  int32_t pageStructure = 1;     // 1 single pages, 0 spreads
  int32_t pageCount = 1;         // 1..99
  int32_t insertBefore = 1;
  PKPageInfo pageInfo;
  KxFilePath templateFolder;  // empty: no page template
};

}  // namespace PKTOOL
