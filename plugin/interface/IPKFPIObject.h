// The file-format plug-in object: what a ".qsl" module's exported CreateInstance makes.
// The 17 slots are a contract between separately built modules: never reorder, insert or
// remove one. Every slot but the destructor answers a 32-bit result, 0 for success (the
// codes are in PKFPIResult.h). Nothing thrown inside a plug-in crosses these calls.
//
// Calling order: after loading Initialize; to list the module GetCapabilities,
// GetFormatName, GetExtensions, GetFileTypeCount, then GetFileTypeCode for each index; to
// import ImportGetInfo, ImportBegin, ImportPrepare, ImportRead, ImportEnd with one block;
// to export ExportBegin, ExportPrepare, ExportWrite once per image or layer, ExportEnd;
// before unloading Terminate and the destructor.
#pragma once

#include <cstdint>

#include "PKFPIParam.h"

class IPKFPIObject {
 public:
  virtual ~IPKFPIObject() {}                                           // slot 0
  virtual int32_t Initialize() = 0;                                    // slot 1: 0 = ready
  virtual int32_t Terminate() = 0;                                     // slot 2
  virtual int32_t GetCapabilities(int32_t* flags) = 0;                 // slot 3: kPKFPICan* bits
  virtual int32_t GetFormatName(char* buffer) = 0;                     // slot 4: 64-byte buffer
  // Lower-case extensions without dots, separated by ";" (64-byte buffer).
  virtual int32_t GetExtensions(char* buffer) = 0;                     // slot 5
  // The four-character code number index ('8BPS' = 0x38425053); other indexes leave *code.
  virtual int32_t GetFileTypeCode(int32_t* code, int32_t index) = 0;   // slot 6
  virtual int32_t GetFileTypeCount(int32_t* count) = 0;                // slot 7
  // Reads the file's header: width, height, depth, fileResolution, layerCount. Keeps no
  // state: ImportRead reads the file again.
  virtual int32_t ImportGetInfo(PKFPIParam* p) = 0;                    // slot 8
  virtual int32_t ImportBegin(PKFPIParam* p) = 0;                      // slot 9
  virtual int32_t ImportPrepare(PKFPIParam* p) = 0;                    // slot 10
  virtual int32_t ImportRead(PKFPIParam* p) = 0;                       // slot 11: fills the layer's image
  virtual int32_t ImportEnd(PKFPIParam* p) = 0;                        // slot 12
  virtual int32_t ExportBegin(PKFPIParam* p) = 0;                      // slot 13
  virtual int32_t ExportPrepare(PKFPIParam* p) = 0;                    // slot 14
  virtual int32_t ExportWrite(PKFPIParam* p) = 0;                      // slot 15: one image or layer
  virtual int32_t ExportEnd(PKFPIParam* p) = 0;                        // slot 16: layered formats write here
};

// The one function a plug-in module exports, looked up by this name.
typedef IPKFPIObject* (*PKFPICreateInstanceProc)();
#define PKFPI_CREATE_INSTANCE_NAME "CreateInstance"
