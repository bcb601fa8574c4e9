// The unit of pen delivery: 48 bytes, sent in arrays with message 1125.
#pragma once

#include <cstddef>
#include <cstdint>

enum GeneralStylusType : uint8_t {
  kGeneralStylusUnknown = 0,
  kGeneralStylusPuck = 1,
  kGeneralStylusPenTip = 2,
  kGeneralStylusPenTail = 3,  // the eraser end
};

// 0..7; the names are PKDigiManager::GetStylusName's.
typedef uint8_t SpecificStylusType;

// Messages to the attached window.
#define PKWM_PENPACKETS 1125  // wParam: first PKPenPacket, lParam: count 1..128
#define PKWM_INKPACKET 1126   // wParam: one PKPenPacket, lParam: its PKTabletRecord

struct PKPenPacket {
  int32_t x, y;     // client pixels of the attached window, y downwards
  double pressure;  // 0 no contact .. 1 full
  double azimuth;   // degrees, 0 to below 360
  double altitude;  // degrees, 90 upright
  double twist;     // degrees, 0 to below 360
  uint8_t device;   // 1 cursor sampling, 2 Wintab, 3 Tablet PC
  uint8_t generalType;
  uint8_t specificType;
  uint8_t reserved;  // always 0
  uint32_t physicalId;
};
static_assert(sizeof(PKPenPacket) == 48);
static_assert(offsetof(PKPenPacket, pressure) == 8 && offsetof(PKPenPacket, twist) == 32);
static_assert(offsetof(PKPenPacket, device) == 40 && offsetof(PKPenPacket, physicalId) == 44);

// A batch as the library fills it.
constexpr int kPenBatchSize = 128;
