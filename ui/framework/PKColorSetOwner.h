// What the application asks of the colour palette, which owns the colour
// sets: the list and its current set for the colour settings dialog (which
// replaces the list's contents on OK), and the grey level the drawing colour
// is applied with (set as a colour or as an ink level that a final colour
// pick keeps in the grey set), and its colour icons. The application finds it among its
// palettes.
#pragma once

#include <cstdint>

#include "KxTArray.h"

namespace PKTOOL {

class PKColorSet;

class PKColorSetOwner {
public:
  virtual KxTArray<PKColorSet*>& GetColorSets() = 0;
  virtual int GetCurrentColorSet() const = 0;
  // -1: none.
  virtual void SetCurrentColorSet(int index) = 0;
  // The grey of the drawing colour, 0 (no ink) to 1 (full ink).
  virtual double GetGrayLevel() = 0;
  // The icons of the four drawing colours follow the application's colour set.
  virtual void RefreshColorIcons() = 0;
  // The grey of the drawing colour: the ink level (0-255) in each channel.
  virtual void SetGrayColor(uint32_t color) = 0;
  // An ink level (0-255) becomes the grey; with registerLevel the level is
  // also kept in the current grey set, and its cell selected.
  virtual void SetGrayLevel(int level, int registerLevel) = 0;

protected:
  ~PKColorSetOwner() = default;
};

}  // namespace PKTOOL
