// A gallery picture of the 3D layer property page on its test host, with one tab chosen,
// kept as build/ui3d/<name>.png.
#pragma once

#include <sys/stat.h>

#include <string>

#include "PKW3DRXView.h"
#include "PkGalleryShot.h"
#include "win32/user.h"

inline void Save3DPageShot(PKTOOL::PKW3DRXView& view, HWND host, int tab, const std::string& name) {
  PkGalleryShot shot;
  ShowWindow(view.GetHandle(), SW_SHOW);
  view.m_tabs.SelectPage(tab);
  view.OnTabChangedTo(tab);
  RedrawWindow(host, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  UpdateWindow(host);
  shot.Add(host);
  mkdir(PK_BINARY_DIR "/ui3d", 0700);
  shot.Save(std::string(PK_BINARY_DIR "/ui3d/") + name + ".png");
}
