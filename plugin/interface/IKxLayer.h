// A layer handed to a plug-in: its image, its place in the page image, its name and its
// opacity. The image has exactly the rectangle's size. Slot order is a contract.
#pragma once

#include <cstdint>

#include "win32/base.h"

class IKxOffscreen;

class IKxLayer {
 public:
  virtual ~IKxLayer() {}                                     // slot 0
  virtual RECT* GetRect(RECT* out) = 0;                      // slot 1: answers out
  // Copies at most size bytes of the name (code page text); a double-byte character cut in
  // half becomes a zero byte; the rest of the buffer is zeroed; a name of size bytes or
  // more gets no terminator.
  virtual void GetName(char* buffer, int32_t size) = 0;      // slot 2
  virtual int32_t GetOpacity() = 0;                          // slot 3: 0 to 255
  virtual IKxOffscreen* GetImage() = 0;                      // slot 4: may be null
  virtual void SetRect(const RECT* rect) = 0;                // slot 5
  virtual void SetName(const char* name) = 0;                // slot 6
  virtual void SetOpacity(int32_t opacity) = 0;              // slot 7
};
