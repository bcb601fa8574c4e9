// A recorded answer to a Yes/No/Cancel question (save before closing, keep
// the source layer): 6 Yes, 7 No, -1 not yet answered (the question must
// be asked when the step is played). The parameter line reads "确定" for
// Yes and "取消" for any other answer.
#pragma once

#include <cstdint>

#include "PKCommandSettingsDataBase.h"

namespace PKTOOL {

class PKCommandSettingsDataAnswer : public PKCommandSettingsDataBase {
public:
  static constexpr int32_t kUnset = -1;

  int NeedsDialog() override { return answer == kUnset; }
  int GetLineCount() override { return answer == kUnset ? 0 : 1; }
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  // The record header, then one section holding the answer (i32).
  void Serialize(KxArchive& ar) override;

  int32_t answer = kUnset;
};

}  // namespace PKTOOL
