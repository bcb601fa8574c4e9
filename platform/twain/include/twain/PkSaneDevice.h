// One opened SANE device as the scanner source stand-in uses it: the options
// the program negotiates (resolution, pixel type, scan area, document feeder)
// and the scan of one page into memory, converted to the row layout the
// program expects (1-bit rows with set bits white, 8-bit grey, 8-bit R, G, B).
#pragma once

#include <sane/sane.h>

#include <cstdint>
#include <string>
#include <vector>

struct PkSaneDeviceInfo {
  std::string name;    // what sane_open takes ("test:0")
  std::string vendor;  // "Noname"
  std::string model;   // "frontend-tester"
};

// One scanned page, rows top down, `bytesPerRow` apart with no padding.
struct PkScannedPage {
  int32_t width = 0;
  int32_t length = 0;
  int32_t bitsPerPixel = 0;  // 1, 8 or 24
  int pixelType = 0;         // 0 black and white, 1 grey, 2 RGB
  double resolution = 0;     // dots per inch; 0 when the device has no such option
  uint32_t bytesPerRow = 0;
  std::vector<uint8_t> bits;
};

class PkSaneDevice {
 public:
  // Bounds a page read: a device that sends more than this, reports sizes
  // past it or stalls longer than the time limit fails the scan.
  struct Limits {
    uint64_t maxImageBytes = uint64_t(1) << 30;
    int32_t maxSide = 1 << 17;  // pixels per line and lines
    uint64_t maxReads = 1u << 22;
    int timeoutMs = 120000;
  };

  PkSaneDevice() = default;
  ~PkSaneDevice();
  PkSaneDevice(const PkSaneDevice&) = delete;
  PkSaneDevice& operator=(const PkSaneDevice&) = delete;

  // The devices SANE knows (sane_init must have run).
  static std::vector<PkSaneDeviceInfo> List();

  SANE_Status Open(const std::string& name);
  void Close();
  bool IsOpen() const { return m_handle != nullptr; }

  // Resolution in dots per inch (0 when the device has none).
  double Resolution() const;
  bool SetResolution(double dpi);
  // Pixel types 0 (black and white), 1 (grey), 2 (RGB) by the mode and depth
  // options; -1 when the current mode is none of them.
  int PixelType() const;
  bool SupportsPixelType(int type) const;
  bool SetPixelType(int type);
  // The scan area in millimetres (left, top, right, bottom).
  bool Area(double mm[4]) const;
  bool SetArea(const double mm[4]);
  bool HasFeeder() const;
  bool FeederEnabled() const;
  bool SetFeeder(bool on);

  // Starts the next page and reads it whole. On failure the page is left
  // empty; SANE_STATUS_NO_DOCS means the feeder is empty.
  SANE_Status ScanPage(PkScannedPage& page, const Limits& limits);
  // Ends the current batch (the feeder's remaining pages are not scanned).
  void Cancel();

 private:
  SANE_Status ReadFrame(PkScannedPage& page, const Limits& limits);
  void Drain();
  int FindOption(const char* name) const;
  bool GetNumber(const char* name, double& value) const;
  bool SetNumber(const char* name, double value);
  bool GetString(const char* name, std::string& value) const;
  bool SetString(const char* name, const std::string& value);
  std::vector<std::string> StringChoices(const char* name) const;

  SANE_Handle m_handle = nullptr;
  bool m_started = false;
};
