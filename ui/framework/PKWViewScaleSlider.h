// The popup slider for the zoom of a page view: its 100 positions stand for
// zoom factors from 0.78125 % to 800 %, finer at low zoom; moving it zooms the
// view at once and its arrow buttons step the zoom by whole percents. Without
// a view of its own it works on the view FindActiveView answers at each use
// (the top-most page window's edit view); with no view at all it leaves
// everything as it is.
#pragma once

#include "KxWPopupSlider.h"
#include "PKWZoomView.h"

class PKWViewScaleSlider : public KxWPopupSlider {
 public:
  static constexpr int kPositions = 100;

  explicit PKWViewScaleSlider(PKWZoomView* view = nullptr);

  // The zoom factor at a slider position (0 to 99).
  static double GetZoomFactor(int position);
  // The position for the view's zoom: i where table[i] <= zoom < table[i + 1], else 99.
  void SyncPosition();

  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  PKWZoomView* m_pView;

 protected:
  // The view to work on when none was given; the page windows answer theirs.
  virtual PKWZoomView* FindActiveView() { return nullptr; }

 private:
  PKWZoomView* View() { return m_pView ? m_pView : FindActiveView(); }
  void StepPercent(int buttonId);
};
