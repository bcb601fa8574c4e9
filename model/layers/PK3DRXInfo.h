// The 3D model of a group made by the 3D conversion, kept as the opaque byte
// stream of the model and scene, with how far the rendered result has moved
// since the model was placed (pixels of the layer's base resolution).
#pragma once

#include <cstdint>
#include <vector>

#include "KxRect.h"
#include "KxString.h"

class KxArchive;

namespace PKTOOL {

class PK3DRXInfo {
public:
  PK3DRXInfo();
  virtual ~PK3DRXInfo();
  PK3DRXInfo(const PK3DRXInfo&) = delete;
  PK3DRXInfo& operator=(const PK3DRXInfo&) = delete;

  // One section: u32 size, the bytes, then (optional) i32 offset x and y.
  // A size larger than what the section holds is refused.
  virtual void Read(KxArchive& ar);
  virtual void Write(KxArchive& ar);

  // Stores a copy of size bytes (the block is always the record's own).
  void SetData(uint32_t size, const void* bytes);
  void Clear();
  // The other's bytes and offsets.
  void CopyGlobalBlock(const PK3DRXInfo& other);

  uint32_t GetDataSize() const { return static_cast<uint32_t>(m_data.size()); }
  const uint8_t* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }

  int32_t offsetX = 0;
  int32_t offsetY = 0;
  KxRect renderArea;       // filled by the 3D view; not stored
  uint8_t renderFlag = 0;  // not stored
  // The 3D file the model was made from (empty when none); not stored.
  KxString modelPath;

private:
  std::vector<uint8_t> m_data;
};

}  // namespace PKTOOL
