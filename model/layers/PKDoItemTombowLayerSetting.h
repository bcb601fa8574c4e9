// Undo record of a change to the crop-mark settings of a page: the crop-mark
// layer's id and the page geometry before and after the change (owned copies).
// The undo manager owns the record once it is handed over; until then the
// crop-mark layer that made it does.
#pragma once

#include <cstdint>
#include <memory>

namespace PKTOOL {

class PKPageInfo;

class PKDoItemTombowLayerSetting {
public:
  PKDoItemTombowLayerSetting();
  virtual ~PKDoItemTombowLayerSetting();
  PKDoItemTombowLayerSetting(const PKDoItemTombowLayerSetting&) = delete;
  PKDoItemTombowLayerSetting& operator=(const PKDoItemTombowLayerSetting&) = delete;

  // Name: a string-table number (the history text).
  void SetNameById(uint32_t stringId) { m_nameId = stringId; }
  uint32_t GetNameId() const { return m_nameId; }

  void SetBefore(int32_t layerId, const PKPageInfo& info);
  int SetAfter(const PKPageInfo& info);  // 1

  int32_t GetLayerId() const { return m_layerId; }
  // Null until the state was recorded.
  const PKPageInfo* GetBefore() const { return m_before.get(); }
  const PKPageInfo* GetAfter() const { return m_after.get(); }

private:
  uint32_t m_nameId = 0;
  int32_t m_layerId = 0;
  std::unique_ptr<PKPageInfo> m_before;
  std::unique_ptr<PKPageInfo> m_after;
};

}  // namespace PKTOOL
