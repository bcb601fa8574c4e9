// A recorded pen stream: one sample a line,
//     time_ms x y pressure tiltX tiltY buttons [pen|eraser|puck]
// x and y in pixels from the stream's origin, pressure 0..1, tilt in degrees.
// Blank lines and lines starting with '#' are skipped. Replaying injects the
// samples into the tablet driver, offset to a screen position, either at once
// or at the recorded pace.
#pragma once

#include <string>
#include <vector>

#include "wintab/PkPenSample.h"

class PkWintabDriver;

class PkPenStream {
 public:
  // False with a message naming the line when the text is not a pen stream.
  bool Parse(const std::string& text, std::string* error);
  // Reads a regular file of at most kMaxFileBytes; anything else (a device, a
  // pipe, a folder, a larger file) is refused with the reason.
  bool Load(const std::string& path, std::string* error);
  static constexpr long long kMaxFileBytes = 16 << 20;

  const std::vector<PkPenSample>& Samples() const { return m_samples; }

  // Injects every sample moved by (originX, originY); with `paced` it sleeps so
  // that the samples arrive at their recorded times.
  void Replay(PkWintabDriver& driver, double originX, double originY, bool paced) const;

 private:
  std::vector<PkPenSample> m_samples;
};
