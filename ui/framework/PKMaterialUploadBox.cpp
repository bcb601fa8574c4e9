/*
 * Keeps one program-wide pointer to the box made last, or null.
 */
#include "PKMaterialUploadBox.h"

namespace PKTOOL {

namespace {

PKMaterialUploadBox*& LiveBox() {
  static PKMaterialUploadBox* box = nullptr;
  return box;
}

}  // namespace

PKMaterialUploadBox::PKMaterialUploadBox() { LiveBox() = this; }

PKMaterialUploadBox::~PKMaterialUploadBox() {
  // A box that was already replaced must not unregister its successor.
  if (LiveBox() == this) LiveBox() = nullptr;
}

PKMaterialUploadBox* pkGetMaterialUploadBox() { return LiveBox(); }

}  // namespace PKTOOL
