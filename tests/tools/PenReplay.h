// Recorded pen streams of tests/data/pen replayed through a page window's
// view: the samples placed so that recorded point (150, 200) shows page
// point (300, 300), each a packet with its pressure and pen end.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PKPageEditView.h"
#include "PKPenPacket.h"
#include "ToolTestSupport.h"

namespace tooltest {

struct PenSample {
  double x, y, pressure;
  int eraser;
};

// The samples of a recorded stream (time x y pressure tiltX tiltY buttons [cursor]).
inline std::vector<PenSample> LoadStroke(const std::string& name) {
  std::ifstream in(std::string(PK_TEST_DATA_DIR) + "/pen/" + name);
  std::vector<PenSample> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    double t, x, y, p, tx, ty;
    int buttons;
    std::string cursor;
    s >> t >> x >> y >> p >> tx >> ty >> buttons >> cursor;
    if (buttons) out.push_back({x, y, p, cursor == "eraser"});
  }
  return out;
}

// The window point showing a recorded point.
inline KxPoint ReplayWindowPoint(pwtest::TestPageWindow& w, double x, double y) {
  const KxPoint o = w.view.PageToWindowPoint(300, 300);
  return KxPoint(o.x + int(x) - 150, o.y + int(y) - 200);
}

// Press, one packet per sample, release.
inline void ReplayStroke(pwtest::TestPageWindow& w, const std::vector<PenSample>& samples) {
  const KxPoint down = ReplayWindowPoint(w, samples[0].x, samples[0].y);
  w.view.OnLButtonDown(down.x, down.y, 0);
  std::vector<PKPenPacket> packets;
  for (const PenSample& s : samples) {
    const KxPoint q = ReplayWindowPoint(w, s.x, s.y);
    PKPenPacket p{};
    p.x = q.x;
    p.y = q.y;
    p.pressure = s.pressure;
    p.device = 2;
    p.generalType = s.eraser ? kGeneralStylusPenTail : kGeneralStylusPenTip;
    packets.push_back(p);
  }
  w.view.OnPenPackets(packets.data(), static_cast<int>(packets.size()));
  const KxPoint up = ReplayWindowPoint(w, samples.back().x, samples.back().y);
  w.view.OnLButtonUp(up.x, up.y);
}

}  // namespace tooltest
