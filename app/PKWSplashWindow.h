// The start-up picture: a bordered pop-up centred on the primary screen that
// shows the program's picture with its version written on it while the
// application starts. It stays at least kMinimumShowTime on screen.
#pragma once

#include <cstdint>

#include "KxPict.h"
#include "KxWWindowImplT.h"
#include "KxWindow.h"

namespace PKTOOL {

class PKWSplashWindow : public KxWWindowImplT<KxWindow> {
public:
  static constexpr uint16_t kPictureId = 613;
  static constexpr unsigned kFontNameId = 29100;  // the face the version is written in
  static constexpr uint32_t kMinimumShowTime = 1000;  // milliseconds

  void GetWndClassName(KxString* out) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // Creates the window (no parent, visible); 0 when it could not be made, in
  // which case start-up goes on without it.
  int Show();
  // Waits out the rest of the minimum time since it was shown (on a display;
  // headless it does not wait), then destroys the window; nothing when it is
  // not shown.
  void Destroy() override;
  // The rest of the minimum show time at `now` (unsigned tick difference).
  static uint32_t RemainingTime(uint32_t shownAt, uint32_t now);

  const KxPict& GetPicture() const { return m_picture; }
  // How long Destroy waited for the minimum show time, in milliseconds.
  uint32_t GetHeldTime() const { return m_heldFor; }

private:
  int OnCreate();
  // Writes "Ver." and the program's product version on the picture.
  void WriteVersion();

  KxPict m_picture;
  uint32_t m_shownAt = 0;
  uint32_t m_heldFor = 0;
};

}  // namespace PKTOOL
