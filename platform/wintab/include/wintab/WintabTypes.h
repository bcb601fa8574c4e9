// Records, constants and entry-point types of the tablet interface as its
// callers use them. Every field has a fixed width: the records are exchanged
// as bytes between the driver and its callers.
#pragma once

#include <cstdint>

#include "win32/windows.h"

typedef HANDLE HCTX;
typedef uint32_t WTPKT;
typedef int32_t FIX32;  // 16.16 fixed point

// Categories and indices of WTInfoA.
#define WTI_DEFSYSCTX 4
#define WTI_DEVICES 100
#define WTI_CURSORS 200
#define DVC_NAME 1
#define DVC_NPRESSURE 15
#define DVC_ORIENTATION 17
#define CSR_NAME 1
#define CSR_PHYSID 15
#define CSR_TYPE 20

// Packet data bits.
#define PK_CONTEXT 0x0001
#define PK_STATUS 0x0002
#define PK_TIME 0x0004
#define PK_CHANGED 0x0008
#define PK_SERIAL_NUMBER 0x0010
#define PK_CURSOR 0x0020
#define PK_BUTTONS 0x0040
#define PK_X 0x0080
#define PK_Y 0x0100
#define PK_Z 0x0200
#define PK_NORMAL_PRESSURE 0x0400
#define PK_TANGENT_PRESSURE 0x0800
#define PK_ORIENTATION 0x1000
#define WT_DEFBASE 0x7FF0
// Messages, offsets from a context's lcMsgBase: WT_PROXIMITY (wParam the
// context, lParam low word: in the context, high word: in the tablet's range)
// and WT_INFOCHANGE (a tablet arrived or left).
#define WT_PROXIMITY(base) ((base) + 5)
#define WT_INFOCHANGE(base) ((base) + 6)

#pragma pack(push, 1)
struct LOGCONTEXTA {
  char lcName[40];
  uint32_t lcOptions, lcStatus, lcLocks, lcMsgBase, lcDevice, lcPktRate;
  WTPKT lcPktData, lcPktMode, lcMoveMask;
  uint32_t lcBtnDnMask, lcBtnUpMask;
  int32_t lcInOrgX, lcInOrgY, lcInOrgZ, lcInExtX, lcInExtY, lcInExtZ;
  int32_t lcOutOrgX, lcOutOrgY, lcOutOrgZ, lcOutExtX, lcOutExtY, lcOutExtZ;
  FIX32 lcSensX, lcSensY, lcSensZ;
  int32_t lcSysMode;
  int32_t lcSysOrgX, lcSysOrgY, lcSysExtX, lcSysExtY;
  FIX32 lcSysSensX, lcSysSensY;
};
static_assert(sizeof(LOGCONTEXTA) == 172);

struct AXIS {
  int32_t axMin, axMax;
  uint32_t axUnits;
  FIX32 axResolution;
};
static_assert(sizeof(AXIS) == 16);

// The packet of the context data PK_CURSOR | PK_BUTTONS | PK_X | PK_Y |
// PK_NORMAL_PRESSURE | PK_ORIENTATION (0x15E0), fields in bit order.
struct WintabPacket {
  uint32_t pkCursor;
  uint32_t pkButtons;
  int32_t pkX, pkY;
  uint32_t pkNormalPressure;
  int32_t orAzimuth, orAltitude, orTwist;  // tenths of a degree
};
static_assert(sizeof(WintabPacket) == 32);
#pragma pack(pop)

typedef UINT (*WTINFOA)(UINT category, UINT index, LPVOID out);
typedef HCTX (*WTOPENA)(HWND window, LOGCONTEXTA* context, BOOL enable);
typedef BOOL (*WTCLOSE)(HCTX context);
typedef int (*WTPACKETSGET)(HCTX context, int max, LPVOID out);
typedef BOOL (*WTPACKET)(HCTX context, UINT serial, LPVOID out);
typedef BOOL (*WTENABLE)(HCTX context, BOOL enable);
typedef BOOL (*WTOVERLAP)(HCTX context, BOOL toTop);
typedef BOOL (*WTQUEUESIZESET)(HCTX context, int size);
