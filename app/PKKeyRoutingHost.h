// What key routing asks of the rest of the program: the document windows and
// palettes (by window), the tools, the colour set and the action palette. The
// application object answers through a subclass; the base answers as a
// program with none of them (no document window, no palette, no tool,
// interface enabled, the main colour current, no action palette).
#pragma once

#include <cstdint>

#include "win32/base.h"

namespace PKTOOL {

class PKKeyRoutingHost {
public:
  virtual ~PKKeyRoutingHost();

  virtual HWND GetMainFrame() const { return nullptr; }
  // The name edit open in place at the moment; null when none.
  virtual HWND GetInPlaceEdit() const { return nullptr; }
  // 0 while modal work runs.
  virtual int IsInterfaceEnabled() const { return 1; }

  // Document windows of every kind, the top of the z-order first.
  virtual int GetDocumentWindowCount() const { return 0; }
  virtual HWND GetDocumentWindow(int /*index*/) const { return nullptr; }
  // Palette windows in the application's palette list order.
  virtual int GetPaletteWindowCount() const { return 0; }
  virtual HWND GetPaletteWindow(int /*index*/) const { return nullptr; }
  // The Tab question of a document window or palette: 0 when it does not take Tab.
  virtual int AcceptsTab(HWND /*window*/) const { return 1; }
  // The document window's key handling (0 consumes the key).
  virtual int DocumentKeyDown(HWND /*document*/, uint32_t /*key*/, int /*down*/) { return 1; }
  virtual int DocumentModifierKey(HWND /*document*/, uint32_t /*key*/, int /*down*/) { return 1; }

  // Tool kinds: of the tool input goes to, and of the tool chosen in the tool
  // palette; 0 without one.
  virtual int32_t GetActiveToolKind() const { return 0; }
  virtual int32_t GetSelectedToolKind() const { return 0; }
  virtual void SelectToolKind(int32_t /*kind*/) {}
  // The current colour as a colour kind (47 + index 0 to 3).
  virtual int32_t GetCurrentColorKind() const { return 47; }
  virtual int SelectColorKind(int32_t /*kind*/) { return 0; }

  virtual int IsActionPaletteVisible() const { return 0; }
  // 1 when an action ran for the key code.
  virtual int RunActionByShortcut(uint16_t /*keyCode*/) { return 0; }
};

}  // namespace PKTOOL
