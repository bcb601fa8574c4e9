// What the colour controls need of the program's colour state: the
// application colour set, the selected tool's colour parameters with the
// current layer of the active page view, and the colour palette window. The
// application is the registry's colorHost entry (PKServices); tests install a
// fake with a PKServicesScope. With none wired the controls behave as with
// black current, no tool colour parameters and no colour palette.
#pragma once

#include <cstdint>

#include "win32/base.h"

// The facts the colour icons draw and describe the drawing densities from.
struct PKWToolColorState {
  int32_t hasColorParam = 0;  // the selected tool has colour parameters
  int32_t hasLayer = 0;       // a page edit view is active and has a current layer
  // With both: the top byte of the tool's alpha scaled for that layer, from
  // the colour set's drawing alpha (0 .. 255).
  int32_t layerAlpha = 255;
  int32_t opacityPercent = 100;  // the tool's opacity, with colour parameters
  int32_t toolKind = 0;
  int32_t hasPalette = 0;  // the application has a colour palette
  double grayLevel = 1.0;  // its grey level, 0 .. 1
};

class PKWColorHost {
 public:
  // The colour set's current colour as a GDI colour value.
  virtual uint32_t GetCurrentColor() = 0;
  // The colour set's current index: 0 drawing colour, 1 white, 2 transparent, 3 further colour.
  virtual int GetCurrentIndex() = 0;
  virtual PKWToolColorState GetToolColorState() = 0;
  // Brings the colour palette window up: unshades it, else activates it when
  // visible, else shows it.
  virtual void BringUpColorPalette() = 0;
  // Runs the colour settings dialog on the colour palette's colour set, modal
  // over owner, starting from *color; on OK stores the chosen colour (GDI value)
  // and answers IDOK, else leaves *color and answers what the dialog ended with.
  virtual int RunColorSettingsDialog(HWND owner, uint32_t* color) = 0;
  // The chosen tone's 30 x 30 picture (not owned) and name; none while no
  // tone is chosen.
  virtual HBITMAP GetToneIcon() { return nullptr; }
  virtual const char* GetToneLabel() { return ""; }
  // The tone palette's chosen tone changed: the colour set takes its picture
  // and name again and the tone icons follow.
  virtual void OnToneChanged() {}
  // A tool option that changes which colours the current tool may use on the
  // current layer changed: the colour set and its buttons follow.
  virtual void ApplyToCurrentLayer() {}

 protected:
  ~PKWColorHost() = default;
};

// The registry's host, or null when none is wired.
PKWColorHost* pkGetColorHost();
