/*
 * Tells a layered format plug-in where layer groups begin and end, using one parameter block for
 * all the calls. Constructing the block's owner loads the module if needed, the group functions
 * then rewrite the block's layer and group fields before each ExportWrite, and the destructor
 * unloads the module only if the constructor loaded it. Joining two image parts is independent of
 * the block and replaces its input image.
 */
#include "PKFPILayeredExport.h"

#include <algorithm>
#include <string>

#include "IPKLayerImplT.h"
#include "KxFilePath.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKFPIModule.h"
#include "PKFPIResult.h"
#include "PKLayer.h"
#include "kxThrowError.h"
#include "win32/codepage.h"

namespace {

constexpr int kGroupNameBytes = 64;

void ClearGroupFields(PKFPIParam* p) {
  p->groupStart = p->groupEnd = p->differenceBlend = p->composite = p->groupOpen = p->hidden = 0;
}

}  // namespace

// Copies character by character and stops at the first that does not fit: with a limit of 64, 63
// single-byte characters followed by a double-byte one give 63 bytes. A null name gives an empty
// string.
std::string CutLayerName(const char* s, int bytes) {
  std::string cut;
  for (size_t i = 0; s && s[i];) {
    const size_t step = IsDBCSLeadByte(static_cast<BYTE>(s[i])) && s[i + 1] ? 2 : 1;
    if (cut.size() + step > size_t(bytes)) break;
    cut.append(s + i, step);
    i += step;
  }
  return cut;
}

void WriteLayerSetEnd(PKFPIParam* p, PKFPIModule* module) {
  p->layer = nullptr;
  // The block still holds the flags of the previous call, so a leftover groupStart would go out
  // together with groupEnd.
  ClearGroupFields(p);
  p->groupEnd = 1;
  module->CallOrThrow(&IPKFPIObject::ExportWrite, p);
}

void WriteLayerSetStart(PKFPIParam* p, PKFPIModule* module, PKTOOL::PKLayer* folder, int hidden) {
  KxString name;
  folder->GetName(name);
  const std::string cut = CutLayerName(name.GetStr(), kGroupNameBytes);
  const int opacity = std::min(folder->GetOpacity(), 255);
  IPKLayerImplT<IKxLayer> layer(nullptr, RECT{0, 0, 0, 0}, cut.c_str(), opacity);
  p->layer = &layer;
  ClearGroupFields(p);
  p->groupStart = 1;
  const uint32_t type = folder->GetTypeCode();
  p->groupOpen = (type == PKTOOL::kLayerFolder || type == PKTOOL::kLayerTextFolder) ? folder->IsOpen() : 0;
  p->hidden = hidden ? 1 : 0;
  // Call is used here because the layer is a local object: its pointer must leave the block before
  // an exception can leave this function.
  const int32_t result = module->Call(&IPKFPIObject::ExportWrite, p);
  p->layer = nullptr;
  p->hidden = 0;
  if (result) kxThrowError(result);
}

KxVOffscreen* CombineImageParts(KxVOffscreen* image, POINT sourceA, POINT sourceB, const KxRect& a, const KxRect& b) {
  const int widthA = a.right - a.left, widthB = b.right - b.left;
  KxVOffscreen* combined = KxVOffscreen::CreateOffscreen(image->GetBitCount());
  if (!combined) kxThrowError(KXERR_OUT_OF_MEMORY);
  try {
    combined->Create(kxGetVirtualMemory(), widthA + widthB, a.bottom - a.top, image->GetResolution());
    // Both rectangles are in the new image's coordinates: with A 300 wide and B 200 wide the image
    // is 500 wide, and B normally starts at column 300.
    combined->Copy(a.left, a.top, widthA, a.bottom - a.top, image, sourceA.x, sourceA.y, 1);
    combined->Copy(b.left, b.top, widthB, b.bottom - b.top, image, sourceB.x, sourceB.y, 1);
  } catch (...) {
    KxVOffscreen::DeleteOffscreen(combined);
    throw;
  }
  // Deleted only after both copies succeeded, so a caller that catches an exception still owns its
  // image. After a normal return the old pointer is dead.
  KxVOffscreen::DeleteOffscreen(image);
  return combined;
}

PKFPILayeredWrite::PKFPILayeredWrite(PKFPIModule* module, const KxFilePath& path, KxVOffscreen* target,
                                     int layerCount, double resolution)
    : m_module(module), m_path(path.GetPathString().GetStr()) {
  // The block points into this object, including its own copy of the path, so the object must
  // outlive every call that uses the block.
  m_block.size = sizeof(PKFPIParam);
  m_block.width = target->GetWidth();
  m_block.height = target->GetHeight();
  m_block.depth = target->GetBitCount() == 1 ? 8 : target->GetBitCount();
  m_block.layerCount = layerCount;
  m_block.path = m_path.c_str();
  m_block.resolution = resolution;
  m_block.app = &m_app;
  m_block.progress = &m_progress;
  m_block.abort = &m_abort;
  if (!module->GetObject()) {
    // A throw here skips the destructor, which is fine because a failed Load has already closed
    // the library.
    if (!module->Load()) kxThrowError(kPKFPINoPlugIn, KXALERT_FROM_CODE);
    m_loadedHere = true;
  }
}

PKFPILayeredWrite::~PKFPILayeredWrite() {
  if (m_loadedHere) m_module->Unload();
}
