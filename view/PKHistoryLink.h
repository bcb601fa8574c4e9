// What the application asks of the history palette, which sits above it: a
// refresh after the active page's history changed or another page became
// active. The application finds the palette among its palettes.
#pragma once

namespace PKTOOL {

class PKHistoryLink {
public:
  virtual void RefreshHistory() = 0;

protected:
  ~PKHistoryLink() = default;
};

}  // namespace PKTOOL
