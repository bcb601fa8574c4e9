#include "wintab/PkPenStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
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
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // Non-blocking, so that a named pipe given as the path cannot hold the
  // reader at its opening; only a regular file is read.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail("cannot open " + path);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return fail("not a regular file: " + path);
  }
  if (st.st_size > kMaxFileBytes) {
    close(fd);
    return fail("larger than " + std::to_string(kMaxFileBytes) + " bytes: " + path);
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return fail("cannot read " + path);
    }
    if (n == 0) break;
    text.append(buffer, (size_t)n);
    // The file may grow while it is read.
    if (text.size() > (size_t)kMaxFileBytes) {
      close(fd);
      return fail("larger than " + std::to_string(kMaxFileBytes) + " bytes: " + path);
    }
  }
  close(fd);
  return Parse(text, error);
}

void PkPenStream::Replay(PkWintabDriver& driver, double originX, double originY, bool paced) const {
  auto start = std::chrono::steady_clock::now();
  double t0 = m_samples.empty() ? 0 : m_samples.front().time;
  for (PkPenSample s : m_samples) {
    if (paced && std::isfinite(s.time)) {
      // A sample is never due more than a minute after the first one.
      double ms = s.time - t0;
      if (!(ms > 0)) ms = 0;  // also when the first sample's time is not finite
      if (ms > 60000) ms = 60000;
      auto due = start + std::chrono::microseconds((long long)(ms * 1000));
      std::this_thread::sleep_until(due);
    }
    s.x += originX;
    s.y += originY;
    driver.Inject(s);
  }
}
