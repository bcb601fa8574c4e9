#pragma once
// Outline extraction: the normal and depth images of a render turned into drawn lines.
// Creases (where the normal turns), depth steps and silhouettes give an edge strength per
// pixel, summed over a small cross into a 16-bit work image; isolated specks are cleared;
// then a round pen whose size follows the strength and the line width is stamped into the
// target. Final output first paints every covered pixel paper-white; vector output modes
// (7 to 10) write pen sizes instead of ink for the page document to vectorise.
#include "JM3DRasterCore.h"

class KxVirtualMemory;
class KxVOffscreen;
class JM3DRenderingImageVO;

struct tagOUTLINEPARAMS {
  KxVirtualMemory* memory;
  KxVOffscreen* target;  // 1, 2 or 8 bits (a deeper image is accepted)
  JM3DRenderingImageVO* imageSet;
  int lineWidth;        // 0 to 20
  int normalThreshold;  // round(edge threshold x 2.06)
  float depthLow;       // (edge threshold + 1) x 0.025
  float depthHigh;      // (edge threshold + 1) x 0.05
  double silhouetteFactor;  // 1 + outer line emphasis x 0.01
  int curveCount;       // non-zero when `curve` applies
  int curveOuterOnly;   // the curve acts on silhouette pixels only
  int draft;            // 1: covered pixels are not painted white
  float* curve;         // 1001 width factors, nearest (0) to farthest (1000) depth
  const JM3DRenderCallback* progress;  // may be null
  int resolution;       // of the work image
  int mode;             // output mode; 7 to 10 write pen sizes
};

// True when done (at once when the depth image has no block); false when the work image
// cannot be made or the callback asked to stop (the target may be partly drawn). After
// the edge pass the set's renderer images are released (an external shade image stays).
bool ExtractOutlines(tagOUTLINEPARAMS* params);

// The pen of strength E and line width w: r = (E x w + 320) / 640, integer division.
int JM3DPenSize(int strength, int lineWidth);
