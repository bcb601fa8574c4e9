// What every file-format plug-in module defines: its exported factory.
#pragma once

#include <new>

#include "IPKFPIObject.h"

// CreateInstance, the module's one exported symbol: a new object of the format class, or
// null when it cannot be made (nothing thrown crosses into the host).
#define PKFPI_DEFINE_CREATE_INSTANCE(FormatClass)                                     \
  extern "C" __attribute__((visibility("default"))) IPKFPIObject* CreateInstance() { \
    try {                                                                             \
      return new FormatClass;                                                         \
    } catch (...) {                                                                   \
      return nullptr;                                                                 \
    }                                                                                 \
  }
