// The record of one node of the template browser's folder tree, owned by the
// node and deleted when the node goes.
#pragma once

#include "KxFilePath.h"
#include "KxString.h"

namespace PKTOOL {

struct PKPageTemplateFolder {
  KxFilePath folder;
  KxString name;  // empty: the folder's file name is shown
  int kind = 0;   // of the root the folder belongs to
};

}  // namespace PKTOOL
