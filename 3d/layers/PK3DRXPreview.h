// The small picture of a 3D model file that the material and file dialogs
// show: the file (a model file or an object settings file) read into a scene of its own, its objects fitted into the
// view, drawn lit in grey on white.
#pragma once

class KxVOffscreen;

namespace PKTOOL {

class JM3DScene;

class PK3DRXPreview {
public:
  static constexpr int kSize = 58;

  // A new 32-bit image of width x height (owned by the caller), or null when
  // the file cannot be read (no alert), holds nothing to draw, or the size is
  // not positive.
  static KxVOffscreen* Render(const char* path, int width = kSize, int height = kSize);
  // Moves the scene's objects so that their box is centred on the origin and
  // sets the camera back far enough to see all of it.
  static void FitObjectsToView(JM3DScene& scene);
};

}  // namespace PKTOOL
