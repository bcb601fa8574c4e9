// What the template browser remembers between dialogs: the tab its hosts
// open with, the current folder, the focused template, where the tree and
// the list were, and whether the older version's templates are shown. The
// application keeps one and stores it with its preferences.
#pragma once

#include <cstdint>

#include "KxFilePath.h"
#include "KxRect.h"

class KxPreferenceFile;

namespace PKTOOL {

class PKPageTemplateState {
 public:
  PKPageTemplateState() = default;
  PKPageTemplateState(const PKPageTemplateState&) = default;
  PKPageTemplateState& operator=(const PKPageTemplateState&) = default;

  void WritePreferences(KxPreferenceFile& file) const;
  // 1 when every key was there; otherwise the whole record is reset and 0.
  int ReadPreferences(KxPreferenceFile& file);

  int32_t tabIndex = 0;
  KxFilePath currentFolder;
  KxFilePath selectedTemplate;
  KxRect listRect;
  KxRect treeRect;
  int32_t showOlderVersion = 0;
};

}  // namespace PKTOOL
