// The one parameter record the hand, zoom and rotate tools share. Its one
// value is copied with the record but never stored: the settings file holds
// only the header.
#pragma once

#include "PKToolParam.h"

namespace PKTOOL {

class PKViewParam : public PKToolParam {
public:
  explicit PKViewParam(int kind) { m_toolKind = kind; }
  virtual void Copy(const PKViewParam& source);
  void Reset() override { value = 0; }

  int32_t value = 0;
};

}  // namespace PKTOOL
