#pragma once
// The z-buffer core of the renderer: screen triangles into the images of an image set.
// Triangles are first sorted into the 256 x 256 blocks of the images they reach; then each
// block is drawn whole, holding the block memory of the depth, normal and shade images, so
// that every block is entered once and blocks no triangle reaches are never made.
#include <cstdint>
#include <vector>

#include "KxRect.h"

class JM3DRenderingImageVO;

// The progress and abort callback of a render: function(i, 100, data) is called each time
// another hundredth of the work is done; an answer of 0 stops the render. The line pass
// calls function(0, 0, data) once per block, and changed(data) (when set) after a phase
// that changed the images the page shows.
struct JM3DRenderCallback {
  int (*function)(int done, int total, void* data) = nullptr;
  void* data = nullptr;
  void (*changed)(void* data) = nullptr;
};

// One triangle on the screen: corners in image pixels (x right, y down), depth
// (z - near) / z of each corner, camera-space unit normals of the corners, and the grey
// (0..1) of its surface.
struct JM3DScreenTriangle {
  float x[3], y[3], z[3];
  float n[3][3];   // n[corner][axis]
  float grey = 1;  // grey of an untextured face
  bool unlit = false;  // writes the grey as it is, without the light
  // A textured face: sample(texture, u, v) gives the grey 0..255 at texture coordinates
  // interpolated from the corners' (u, v), perspective-correct, in place of `grey`.
  const void* texture = nullptr;
  int (*sample)(const void* texture, double u, double v) = nullptr;
  float u[3] = {0, 0, 0}, v[3] = {0, 0, 0};
};

struct JM3DRasterOptions {
  double light[3] = {0, 0, -1};  // unit direction towards the light, camera space
  bool smooth = false;  // interpolates the corner normals; else corner 0's normal is the face's
  // Depths are (z - near) / z: texture coordinates are interpolated perspective-correct
  // (1 - depth is proportional to 1 / z); false: depths proportional to z, interpolated as they are.
  bool perspective = true;
  // Pixels outside it are not drawn; empty: the whole image.
  KxRect clip;
};

// The shade intensity 0..255 of a surface of normal n (lit) or of its grey alone (unlit):
// ((n . L clamped to 0..1) x 0.75 + 0.25) x grey x 255, rounded.
int JM3DShadeIntensity(const float* n, const double* light, float grey, bool unlit);

// Draws the triangles into the set's images (already made at the render size): a pixel
// takes a triangle when the triangle's depth there is less than the depth drawn. Records
// the nearest and farthest depth left in the depth image. Answers false as soon as the
// callback asks to stop (what was drawn stays). Throws when a block cannot be had.
bool JM3DRasterizeTriangles(const std::vector<JM3DScreenTriangle>& triangles, JM3DRenderingImageVO& set,
                            const JM3DRasterOptions& options, const JM3DRenderCallback* callback);
