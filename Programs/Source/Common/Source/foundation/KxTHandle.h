// A KxHandle whose sizes and positions count elements of T.
//
// Alloc, ReAlloc and BlockMove take element counts and indices; Attach, Detach
// and the byte-source Copy overloads stay in bytes.
#pragma once

#include <cstdint>
#include <type_traits>

#include "KxHandle.h"
#include "kxThrowError.h"

template <typename T>
class KxTHandle : public KxHandle {
  static_assert(std::is_trivially_copyable_v<T>, "elements are moved as bytes");

 public:
  KxTHandle() = default;

  void Alloc(uint32_t count, uint32_t flags = 0, int owns = 1) override {
    KxHandle::Alloc(Bytes(count), flags, owns);
  }
  void ReAlloc(uint32_t count, uint32_t flags = 0) override { KxHandle::ReAlloc(Bytes(count), flags); }
  void BlockMove(uint32_t count, int destIndex, int sourceIndex) override {
    KxHandle::BlockMove(Bytes(count), static_cast<int>(destIndex * sizeof(T)),
                        static_cast<int>(sourceIndex * sizeof(T)));
  }
  using KxHandle::Copy;
  // Copies count elements (0: the source's whole size) between typed blocks.
  virtual void Copy(const KxTHandle<T>& source, uint32_t count, int destIndex, int sourceIndex) {
    KxHandle::Copy(static_cast<const KxHandle&>(source), Bytes(count),
                   static_cast<int>(destIndex * sizeof(T)), static_cast<int>(sourceIndex * sizeof(T)));
  }

  uint32_t GetCount() const { return GetSize() / sizeof(T); }
  // The elements, read and written directly (blocks never move).
  T* GetData() const { return reinterpret_cast<T*>(m_hMem); }

 private:
  static uint32_t Bytes(uint32_t count) {
    if (count > UINT32_MAX / sizeof(T)) kxThrowError(KXERR_OUT_OF_MEMORY);
    return static_cast<uint32_t>(count * sizeof(T));
  }
};
