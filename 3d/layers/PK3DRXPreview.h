// The small picture of a 3D model file that the material and file dialogs
// show: the file (a model file or an object settings file) read into a scene of
// its own, framed by the camera of a new scene and drawn shaded in grey on white
// as the 3D file dialog's preview draws it, its drawn square filling the picture.
#pragma once

class KxVOffscreen;

namespace PKTOOL {

class PK3DRXPreview {
public:
  static constexpr int kSize = 58;

  // A new 32-bit image of width x height (owned by the caller), or null when
  // the file cannot be read (no alert), holds nothing to draw, or the size is
  // not positive.
  static KxVOffscreen* Render(const char* path, int width = kSize, int height = kSize);
};

}  // namespace PKTOOL
