// The transform palette's logic: the floating palette in which a running free
// transform is confirmed or cancelled and its numbers are edited. It is hidden
// while no transform runs; the application titles it, hands it the selection
// area and the page when a transform starts and hides it when the transform
// ends. The window class (PKWTransformPalette) implements the operations.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "KxRect.h"
#include "PKPaletteWindow.h"
#include "win32/base.h"

class PKWPropertyChildDlg;

namespace PKTOOL {

class PKPageDocument;
class PKSelectArea;

class PKTransformPalette : public PKPaletteWindow {
public:
  enum : uint32_t { kStringTransform = 7600, kStringImport = 7611, kStringLineToneImport = 7612 };

  // Hidden until a transform shows it: a page window coming to the top
  // does not bring it up.
  PKTransformPalette() : PKPaletteWindow(kTransform) { m_visible = 0; }

  // The palette belongs to page windows.
  uint32_t GetRequiredDocKinds() const override { return 2; }
  void GetDefaultRect(KxRect* out) const override { *out = KxRect(0, 0, 100, 100); }

  // The palette's size for the first-run arrangement.
  virtual void GetContentSize(SIZE* out) const { GetIdealSize(out); }
  // The view fits its current page and the palette its view; redraw 1
  // refreshes the palette when its size changed.
  virtual void FitToView(int redraw) = 0;
  // Builds the view's pages for a starting transform of the area on the page.
  virtual void OpenTransform(PKSelectArea* area, PKPageDocument* document) = 0;
  // "确定" and "取消" of the view, pressed as the user presses them.
  virtual void Decide() = 0;
  virtual void Cancel() = 0;
  virtual void EnablePalette(int enable) = 0;
  // The caption: a string of the palettes' library.
  virtual void SetCaption(uint32_t stringId) = 0;
  // The transform ended: the pages let go of the tool and the palette hides.
  virtual void CloseTransform() = 0;
  // The numeric page, or null without a view or such a page (with
  // currentTabOnly only while its tab is the current one).
  virtual PKWPropertyChildDlg* FindTransformDlg(int currentTabOnly) const = 0;
  // The page of the kind, or null.
  virtual PKWPropertyChildDlg* FindChild(int kind, int currentTabOnly) const = 0;
};

}  // namespace PKTOOL
