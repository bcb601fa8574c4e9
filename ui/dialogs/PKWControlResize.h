// Keeps the children of a resizable panel in place: each registered child
// either stretches with the panel's client area (mode 0) or keeps the offset
// of its top-left corner from the centre of the client area (mode 1). The
// panel calls Apply from its WM_SIZE. The records are owned; the child windows
// are not.
#pragma once

#include "KxTArray.h"
#include "win32/base.h"

namespace PKTOOL {

struct PKWControlResizeRecord {
  HWND child = nullptr;
  RECT rect{};       // the child in the panel's client coordinates at registration
  POINT offset{};    // its top-left corner from the client centre at registration
  int mode = 1;      // 0 stretch with the panel, 1 keep the offset from the centre
};

class PKWControlResize : public KxTArray<PKWControlResizeRecord*> {
 public:
  using RESIZE = PKWControlResizeRecord;
  enum : int { kStretch = 0, kKeepCentred = 1 };

  explicit PKWControlResize(HWND panel = nullptr);
  ~PKWControlResize();
  PKWControlResize(const PKWControlResize&) = delete;
  PKWControlResize& operator=(const PKWControlResize&) = delete;

  // Rebinds to a panel; the records already made stay.
  void Attach(HWND panel);
  // Ignored for a null child.
  void Add(HWND child, int mode);
  void Apply();
  // Deletes every record.
  void DeleteAll();

 private:
  HWND m_panel = nullptr;
  RECT m_client{};  // the panel's client rectangle as last seen
};

}  // namespace PKTOOL
