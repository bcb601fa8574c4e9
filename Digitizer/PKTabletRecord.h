// A tablet as the Tablet PC digitizer knows it; its address travels as
// lParam of message 1126. 96 bytes.
#pragma once

#include <cstdint>

struct PKTabletRecord {
  char name[64];  // plug-and-play identifier, ANSI code page, zero-terminated (cut to fit)
  int32_t xMin, xMax;
  float xResolution;
  int32_t yMin, yMax;
  float yResolution;
  int32_t pressureMin, pressureMax;
};
static_assert(sizeof(PKTabletRecord) == 96);
