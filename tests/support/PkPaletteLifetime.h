// A palette deleted while its window exists, as the application does when it
// ends without saving the palettes' places: which class the palette object was
// when its window got WM_DESTROY. Its own class means the palette destroyed its
// window in its own destructor, while it and its child controls were whole; a
// base class means the window went later, with the messages of its destruction
// reaching a half-destroyed palette. User-interface thread only.
#pragma once

#include <string>
#include <typeinfo>

#include "PKPaletteWindow.h"
#include "win32/user.h"

namespace pktest {

struct PaletteDeletion {
  std::string created;    // the palette's class
  std::string destroyed;  // its class at WM_DESTROY; empty when none came
  bool windowGone = false;
};

namespace palette_lifetime {
inline PKTOOL::PKPaletteWindow*& Watched() {
  static PKTOOL::PKPaletteWindow* palette = nullptr;
  return palette;
}
inline WNDPROC& Previous() {
  static WNDPROC proc = nullptr;
  return proc;
}
inline std::string& Seen() {
  static std::string name;
  return name;
}
inline LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // typeid of an object under destruction names the class whose destructor runs.
  if (message == WM_DESTROY && Watched()) {
    const auto& watched = *Watched();
    Seen() = typeid(watched).name();
  }
  return CallWindowProcA(Previous(), hwnd, message, wParam, lParam);
}
}  // namespace palette_lifetime

// Deletes the palette, whose window must exist, and reports what its window saw.
inline PaletteDeletion DeleteWithItsWindow(PKTOOL::PKPaletteWindow* palette) {
  using namespace palette_lifetime;
  PaletteDeletion out;
  out.created = typeid(*palette).name();
  HWND hwnd = palette->GetHandle();
  if (!hwnd || !IsWindow(hwnd)) return out;
  Watched() = palette;
  Seen().clear();
  Previous() = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&palette_lifetime::Proc)));
  delete palette;
  Watched() = nullptr;
  out.destroyed = Seen();
  out.windowGone = !IsWindow(hwnd);
  return out;
}

}  // namespace pktest
