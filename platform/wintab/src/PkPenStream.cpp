#include "wintab/PkPenStream.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "wintab/PkWintabDriver.h"

namespace {

// strtod accepts "nan" and "inf": a recorded device fault stays in the stream
// so that replays exercise the driver's handling of it.
bool number(const std::string& word, double* out) {
  if (word.empty()) return false;
  char* end = nullptr;
  *out = strtod(word.c_str(), &end);
  return end && *end == 0;
}

}  // namespace

bool PkPenStream::Parse(const std::string& text, std::string* error) {
  std::vector<PkPenSample> samples;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  auto fail = [&](const char* why) {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.size() != 7 && w.size() != 8) return fail("expected 7 or 8 fields");
    double v[7];
    for (int i = 0; i < 7; ++i)
      if (!number(w[i], &v[i])) return fail("a field is not a number");
    if (!(v[6] >= 0 && v[6] <= 0xFFFF) || v[6] != (double)(unsigned)v[6]) return fail("bad buttons");
    PkPenSample s;
    s.time = v[0];
    s.x = v[1];
    s.y = v[2];
    s.pressure = v[3];
    s.tiltX = v[4];
    s.tiltY = v[5];
    s.buttons = (uint32_t)v[6];
    if (w.size() == 8) {
      if (w[7] == "pen") s.cursor = 1;
      else if (w[7] == "eraser") s.cursor = 2;
      else if (w[7] == "puck") s.cursor = 0;
      else return fail("unknown cursor");
    }
    samples.push_back(s);
  }
  m_samples = std::move(samples);
  return true;
}

bool PkPenStream::Load(const std::string& path, std::string* error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    if (error) *error = "cannot open " + path;
    return false;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  return Parse(ss.str(), error);
}

void PkPenStream::Replay(PkWintabDriver& driver, double originX, double originY, bool paced) const {
  auto start = std::chrono::steady_clock::now();
  double t0 = m_samples.empty() ? 0 : m_samples.front().time;
  for (PkPenSample s : m_samples) {
    if (paced && std::isfinite(s.time)) {
      auto due = start + std::chrono::microseconds((long long)((s.time - t0) * 1000));
      std::this_thread::sleep_until(due);
    }
    s.x += originX;
    s.y += originY;
    driver.Inject(s);
  }
}
