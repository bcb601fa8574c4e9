// The user-abort poll for plug-ins: the utility library's abort test itself.
#pragma once

#include "IKxAbort.h"
#include "qzw/qzAbort.h"

template <class Interface>
class IKxAbortImplT final : public Interface {
 public:
  int32_t CheckAbort() override { return qzAbortEx(); }
};
