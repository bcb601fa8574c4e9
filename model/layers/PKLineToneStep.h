// One pixel-filter step of a group's image-to-line-and-tone conversion: the
// part of the pixel filter's parameter record that a group keeps. Plain data.
#pragma once

#include <cstdint>

class KxArchive;

namespace PKTOOL {

struct PKLineToneStep {
  int32_t values[6] = {};  // brightness, contrast, word, threshold, level count, word
  double reals[3] = {};
  int32_t more[3] = {};
  uint8_t table[256];  // starts as the identity 0..255

  PKLineToneStep() {
    for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
  }
};

// The eight steps as layer files keep them: one section holding the count (8)
// and a section per step with its kind word, the leading fields and the table.
// The reader passes the count over and always reads eight steps.
constexpr int kLineToneStepCount = 8;
void WriteLineToneSteps(KxArchive& ar, const int32_t* kinds, const PKLineToneStep* steps);
void ReadLineToneSteps(KxArchive& ar, int32_t* kinds, PKLineToneStep* steps);

}  // namespace PKTOOL
