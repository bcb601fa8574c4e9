// The host's image accessor for plug-ins over a tiled image: attached to a caller's image
// (not owned) or holding one it made (owned), with at most one open access whose cursor
// the pixel slots use.
//
// A plug-in is not trusted to keep the rules: pixel slots without open access, writes
// under read access and slots on an empty accessor do nothing and read 0.
#pragma once

#include <memory>

#include "IKxOffscreen.h"

class KxVOffscreen;
class KxVOffscreenAutoLock;

template <class Interface>
class IKxVOffscreenImplT : public Interface {
 public:
  IKxVOffscreenImplT();
  // Attaches the caller's image; it survives the accessor.
  explicit IKxVOffscreenImplT(KxVOffscreen* image);
  IKxVOffscreenImplT(const IKxVOffscreenImplT&) = delete;
  IKxVOffscreenImplT& operator=(const IKxVOffscreenImplT&) = delete;
  ~IKxVOffscreenImplT() override;

  int32_t IsValid() override { return m_image != nullptr; }
  int32_t Create(int32_t width, int32_t height, int32_t depth, double resolution) override;
  void* BeginAccess(int32_t mode) override;
  void EndAccess() override;
  void Release() override;
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  int32_t GetDepth() override;
  double GetResolution() override;
  void GetCursor(int32_t* x, int32_t* y) override;
  uint8_t Get1BitColor() override;
  uint8_t Get2BitColor() override;
  uint8_t Get8BitColor() override;
  uint32_t Get24BitColor() override;
  uint32_t Get32BitColor() override;
  void Set1BitColor(uint8_t value) override;
  void Set2BitColor(uint8_t value) override;
  void Set8BitColor(uint8_t value) override;
  void Set24BitColor(uint32_t color) override;
  void Set32BitColor(uint32_t color) override;
  void Seek(int32_t x, int32_t y) override;
  void NextPixel() override;
  void NextRow() override;
  void PrevPixel() override;
  void PrevRow() override;
  int32_t GetCursorX() override;
  int32_t GetCursorY() override;
  void SeekX(int32_t x) override;
  void SeekY(int32_t y) override;
  int32_t ReadPixels(int32_t x, int32_t y, int32_t count, int32_t format, uint8_t* out) override;
  int32_t WritePixels(int32_t x, int32_t y, int32_t count, int32_t format, const uint8_t* in) override;

  KxVOffscreen* GetOffscreen() const { return m_image; }
  // Releases the current image (ending its access), then attaches this one; owns: the
  // accessor deletes it when released.
  void Attach(KxVOffscreen* image, bool owns);
  // Hands an owned image over to the caller (who deletes it) and empties the accessor.
  KxVOffscreen* Detach();
  bool IsAccessOpen() const { return m_access != nullptr; }
  bool OwnsImage() const { return m_owns != 0; }

 protected:
  // The open access (null when none) and its mode (1 write).
  KxVOffscreenAutoLock* GetAccess() const { return m_access; }
  int32_t GetAccessMode() const { return m_mode; }

 private:
  bool CanRead() const { return m_access != nullptr; }
  bool CanWrite() const { return m_access != nullptr && m_mode == 1; }
  // The part of the run inside the image: first column and pixel count (0: none).
  int32_t ClipRun(int32_t& x, int32_t y, int32_t count) const;
  void ReadRun(int32_t x, int32_t y, int32_t count, int32_t format, uint8_t* out);
  void WriteRun(int32_t x, int32_t y, int32_t count, int32_t format, const uint8_t* in);

  KxVOffscreen* m_image = nullptr;
  KxVOffscreenAutoLock* m_access = nullptr;
  int32_t m_owns = 0;
  int32_t m_mode = 0;
};

class IKxOffscreen;
extern template class IKxVOffscreenImplT<IKxOffscreen>;
