// An image handed to a plug-in, read and written one pixel at a time through a cursor.
// Slot order is a contract between separately built modules.
//
// Slots 6-29 need an attached image; slots 10-29 need open access (writes need mode 1).
// Pixel values: 1 bit 1 = ink; 2 bits: bit 1 set = ink; 8 bits: ink density 0 (white) to
// 255 (black), a plug-in writes grey as 255 minus the value; 24 bits 0x00BBGGRR; 32 bits
// 0xAABBGGRR with 255 opaque. Reading or writing at another depth than the image's converts.
#pragma once

#include <cstdint>

class IKxOffscreen {
 public:
  virtual ~IKxOffscreen() {}                                                  // slot 0
  virtual int32_t IsValid() = 0;                                              // slot 1
  // Releases the current image, then makes an owned one; 1 on success, 0 (empty) on failure.
  virtual int32_t Create(int32_t width, int32_t height, int32_t depth, double resolution) = 0;  // 2
  // mode 0 read, 1 write; the cursor starts at (0, 0). Already open: the open access is
  // answered unchanged. Null when no image is attached.
  virtual void* BeginAccess(int32_t mode) = 0;                                // slot 3
  virtual void EndAccess() = 0;                                               // slot 4
  virtual void Release() = 0;                                                 // slot 5
  virtual int32_t GetWidth() = 0;                                             // slot 6
  virtual int32_t GetHeight() = 0;                                            // slot 7
  virtual int32_t GetDepth() = 0;                                             // slot 8
  virtual double GetResolution() = 0;                                         // slot 9
  virtual void GetCursor(int32_t* x, int32_t* y) = 0;                         // slot 10
  virtual uint8_t Get1BitColor() = 0;                                         // slot 11
  virtual uint8_t Get2BitColor() = 0;                                         // slot 12
  virtual uint8_t Get8BitColor() = 0;                                         // slot 13
  virtual uint32_t Get24BitColor() = 0;                                       // slot 14
  virtual uint32_t Get32BitColor() = 0;                                       // slot 15
  virtual void Set1BitColor(uint8_t value) = 0;                               // slot 16
  virtual void Set2BitColor(uint8_t value) = 0;                               // slot 17
  virtual void Set8BitColor(uint8_t value) = 0;                               // slot 18
  virtual void Set24BitColor(uint32_t color) = 0;                             // slot 19
  virtual void Set32BitColor(uint32_t color) = 0;                             // slot 20
  virtual void Seek(int32_t x, int32_t y) = 0;                                // slot 21
  virtual void NextPixel() = 0;                                               // slot 22
  virtual void NextRow() = 0;                                                 // slot 23
  virtual void PrevPixel() = 0;                                               // slot 24
  virtual void PrevRow() = 0;                                                 // slot 25
  virtual int32_t GetCursorX() = 0;                                           // slot 26
  virtual int32_t GetCursorY() = 0;                                           // slot 27
  virtual void SeekX(int32_t x) = 0;                                          // slot 28: keeps the row
  virtual void SeekY(int32_t y) = 0;                                          // slot 29: keeps the column
};
