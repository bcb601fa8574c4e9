// The model readers: each reads one model file into a scene and answers a
// result code. A reader that fails leaves the scene as it was.
#pragma once

#include "JM3DScene.h"

namespace PKTOOL {

// Progress: called with positions 0..100 as the reading goes on; answering 0
// interrupts the reading (result kJM3DImportInterrupted).
typedef int (*JM3DProgressProc)(int position, void* context);

enum : int {
  kJM3DImportOK = 0,
  kJM3DImportNotFound = 2,
  kJM3DImportBadFormat = 32,      // not a file of the reader's format or version
  kJM3DImportNoMemory = 64,
  kJM3DImportInterrupted = 0x10000,
  kJM3DImportNoLayers = 0x20000,  // LightWave object without usable layers; a read error for the others
  kJM3DImportNoSurfaces = 0x40000,  // DXF without 3DFACE surfaces, block text without surfaces
};

// DXF: the 3DFACE surfaces (and polyface meshes) of the drawing, one object
// per layer.
int ImportDXFFile(JM3DScene& scene, const char* path, JM3DProgressProc progress, void* context);
// LightWave object: one object per layer; sets the scene's added-object count.
int ImportLWOFile(JM3DScene& scene, const char* path, JM3DProgressProc progress, void* context);
// Wavefront object with its material file: one object per group and material.
int ImportOBJFile(JM3DScene& scene, const char* path, JM3DProgressProc progress, void* context);
// Block text (".wbk", docs/3D-BLOCK-TEXT.md): one object per block; sets the
// scene's added-object count.
int ImportBlockTextFile(JM3DScene& scene, const char* path, JM3DProgressProc progress, void* context);

}  // namespace PKTOOL
