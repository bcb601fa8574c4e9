// The model readers: each reads one model file into a scene and answers a
// result code. A reader that fails leaves the scene as it was. The DXF,
// LightWave and Wavefront files are read by the import library in a process
// of their own (pk_model_reader, beside the program), so that a file the
// library cannot take (an assertion, a crash, memory it takes without end)
// ends that process and never the program: the result is then
// kJM3DImportReaderStopped.
#pragma once

#include "JM3DImportResults.h"
#include "JM3DScene.h"

namespace PKTOOL {

// Progress: called with positions 0..100 as the reading goes on; answering 0
// interrupts the reading (result kJM3DImportInterrupted).
typedef int (*JM3DProgressProc)(int position, void* context);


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
