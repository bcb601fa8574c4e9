// The program killed at random moments while it saves: how many runs a road
// makes (an environment variable, else the road's own count) and the moments
// of the kills. A save takes a few milliseconds of the time from the command
// to its end, so the moments are spread evenly over the scales from 1 ms to
// that whole time: every scale, the save's own included, gets its share.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

namespace pkroad {

// The count in the environment variable `name`, else `byDefault`.
inline int KillRuns(const char* name, int byDefault) {
  const char* count = std::getenv(name);
  return count && *count ? std::atoi(count) : byDefault;
}

// Delays in milliseconds from 1 to `wholeMs`, log-uniform.
class KillMoments {
 public:
  explicit KillMoments(int wholeMs) : scale_(0.0, std::log(std::max(2, wholeMs))) {}
  int Next() { return int(std::exp(scale_(random_))); }

 private:
  std::mt19937 random_{std::random_device{}()};
  std::uniform_real_distribution<double> scale_;
};

}  // namespace pkroad
