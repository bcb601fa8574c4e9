// The block the main program hands to the four-plane view module's export
// `Open3D4PlanDlg`: camera, view and display settings, the page picture and the scene
// description. The caller zeroes it, fills the "in" fields and reads the "out" fields
// back; on OK (result 1) the settings are written back, and on every return that gets
// that far `scene` holds a new description the caller owns.
//
// The record was laid out for 32-bit pointers (264 bytes); this is its 64-bit layout, in
// the same field order, with the pointers at 8 bytes (offsets below).
#pragma once

#include <cstddef>
#include <cstdint>

#include "win32/base.h"

class KxVirtualMemory;
class KxVOffscreen;

namespace PKTOOL {

class PK3DSceneObj;

struct PK3D4PlanParam {
  double eye[3];          //   0 in: camera position (never written back)
  double heading;         //  24 out: radians
  double elevation;       //  32 out: radians
  double target[3];       //  40 in, out
  double distance;        //  64 in, out
  double bank;            //  72 in, out: degrees
  double distanceCoef;    //  80 in, out
  double viewAngle;       //  88 in, out: degrees
  int32_t outlineWidth;   //  96 in, out: 0..20
  int32_t reserved0;      // 100
  double panX;            // 104 in, out
  double panY;            // 112 in, out (the caller negates its own value)
  PK3DSceneObj* scene;    // 120 in: taken and deleted; out: a new description
  double lightPitch;      // 128 in, out: radians
  double lightHeading;    // 136 in, out: radians
  int32_t pageWidth;      // 144
  int32_t pageHeight;     // 148
  int32_t frameRect[4];   // 152 left, top, right, bottom (page pixels); all 0: none
  KxVirtualMemory* memory;     // 168 in
  KxVOffscreen* pagePreview;   // 176 in: the caller's
  int32_t sliderOnX;      // 184 the move X trackbar enabled
  int32_t sliderOnY;      // 188 the move Y trackbar enabled
  int32_t sliderOnZ;      // 192 the move Z trackbar enabled
  int32_t sliderOnSize;   // 196 the size trackbar enabled
  int32_t showBackground; // 200 out
  int32_t shade;          // 204
  int32_t wireframe;      // 208
  int32_t showCamera;     // 212
  int32_t showCameraFrame;  // 216
  int32_t perspectiveGrid;  // 220
  int32_t planGrid;       // 224
  int32_t magnification;  // 228 trackbar position 31..260
  int32_t cameraMode;     // 232
  int32_t editMode;       // 236 0 move, 1 rotate, 2 scale
  int32_t treeView;       // 240 0 none, 1 top, 2 front, 3 side
  int32_t windowRect[4];  // 244 screen pixels
  int32_t splitX;         // 260 negative: the split view's default
  int32_t splitY;         // 264
  int32_t showCmd;        // 268 SW_ value
};
static_assert(offsetof(PK3D4PlanParam, outlineWidth) == 96);
static_assert(offsetof(PK3D4PlanParam, scene) == 120);
static_assert(offsetof(PK3D4PlanParam, lightPitch) == 128);
static_assert(offsetof(PK3D4PlanParam, memory) == 168);
static_assert(offsetof(PK3D4PlanParam, sliderOnX) == 184);
static_assert(offsetof(PK3D4PlanParam, sliderOnSize) == 196);
static_assert(offsetof(PK3D4PlanParam, showCmd) == 268);
static_assert(sizeof(PK3D4PlanParam) == 272);

// The module's export, by name: 1 OK, 2 Cancel, any other value a failure (never 1 or
// 2 for a failure).
typedef int(WINAPI* PFN_Open3D4PlanDlg)(HWND owner, PK3D4PlanParam* param);
inline constexpr const char* k4PlanModuleName = "pkw3DRX4";
inline constexpr const char* k4PlanExportName = "Open3D4PlanDlg";

}  // namespace PKTOOL
