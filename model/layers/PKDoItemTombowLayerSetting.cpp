/*
 * Fills an undo record with its own copies of the page geometry.
 */
#include "PKDoItemTombowLayerSetting.h"

#include "PKPageInfo.h"

namespace PKTOOL {

PKDoItemTombowLayerSetting::PKDoItemTombowLayerSetting() = default;
PKDoItemTombowLayerSetting::~PKDoItemTombowLayerSetting() = default;

void PKDoItemTombowLayerSetting::SetBefore(int32_t layerId, const PKPageInfo& info) {
  // Copied before any member changes, so a throwing copy leaves the record as it was.
  auto copy = std::make_unique<PKPageInfo>(info);
  m_layerId = layerId;
  m_before = std::move(copy);
}

int PKDoItemTombowLayerSetting::SetAfter(const PKPageInfo& info) {
  m_after = std::make_unique<PKPageInfo>(info);
  return 1;
}

}  // namespace PKTOOL
