// The base of the record parts that several parameter records embed (the
// brush general, head shape, airbrush and opacity parts, ...). A part's flags
// word switches its optional keys; the owning record's constructor sets it and
// a part's Copy takes it from the source.
#pragma once

#include <cstdint>

class KxPreferenceFile;

namespace PKTOOL {

class PKCommonParamBase {
public:
  explicit PKCommonParamBase(uint32_t flags = 0) : flags(flags) {}
  // 1 when every required key of the part was found.
  virtual int Read(KxPreferenceFile& file) = 0;
  // Writes the keys its flags select; write errors are swallowed.
  virtual void Write(KxPreferenceFile& file) = 0;
  virtual void Reset() = 0;
  // Copies the flags word only.
  virtual void CopyBase(const PKCommonParamBase& other) { flags = other.flags; }
  virtual ~PKCommonParamBase();

  uint32_t flags;
};

}  // namespace PKTOOL
