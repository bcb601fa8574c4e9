// Saved documents for the tests that open them in the program: a page with a
// paper layer and an 8-bit layer holding a black rectangle, and a story whose
// entries name page folders beside it.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "KxFilePath.h"
#include "KxRect.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "PKBitmapLayer.h"
#include "PKLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PkSavedPage.h"
#include "PKPageInfo.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"

namespace apptest {

// Saves folder/name/name.qpg (width x height pixels at the resolution) with
// the rectangle black; false when the save failed.
inline bool SavePage(const std::string& folder, const std::string& name, int width, int height, const KxRect& black,
                     std::string* path, double resolution = 600) {
  mkdir(folder.c_str(), 0700);
  mkdir((folder + "/" + name).c_str(), 0700);
  *path = folder + "/" + name + "/" + name + ".qpg";
  return pktest::SaveDrawingPage(*path, width, height, &black, "ink", resolution);
}

// Saves folder/name.qst naming the page folders (single pages).
inline bool SaveStory(const std::string& folder, const std::string& name, const std::vector<std::string>& pages,
                      std::string* path) {
  mkdir(folder.c_str(), 0700);
  *path = folder + "/" + name + ".qst";
  PKTOOL::PKStoryDocument story;
  story.SetPageInfo(PKTOOL::PKPageInfo(600.0, 1000, 1414));
  for (const std::string& page : pages) {
    auto* entry = new PKTOOL::PKStoryLayer(KxFilePath(folder.c_str()), 0);
    entry->SetFolderName(KxString(page.c_str()));
    story.InsertEntry(story.GetEntryCount(), entry);
  }
  story.SetPageCount((int)pages.size());
  KxFilePath file(path->c_str());
  return story.OnSaveDocument(&file) == 1;
}

}  // namespace apptest
