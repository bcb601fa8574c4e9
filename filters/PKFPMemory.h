// The built-in filter framework's own heap blocks and its one failure.
//
// Framework objects allocate from the general heap (not the image memory pool): their
// tables and work buffers are small next to a layer image and live for one filter run.
// Every failure to get memory or a host image raises PKFPError 1; nothing in the
// framework catches it, so it unwinds to the command that started the filter while
// destructors give back memory, locks and images.
#pragma once

#include <cstddef>
#include <cstdint>

class PKFPError {
 public:
  explicit PKFPError(int code) : m_code(code) {}
  int GetCode() const { return m_code; }
  // Nothing for 0; else throws PKFPError with the code.
  static void Raise(int code);

 private:
  int m_code;
};

class PKFPMemory {
 public:
  PKFPMemory() = default;
  explicit PKFPMemory(size_t size) { Allocate(size); }
  virtual ~PKFPMemory();
  PKFPMemory(const PKFPMemory&) = delete;
  PKFPMemory& operator=(const PKFPMemory&) = delete;

  // Drops the current block (its content is not kept); a size above 0 gets a new one.
  void Allocate(size_t size);
  void Fill(uint8_t value);
  void Swap(PKFPMemory& other);

  uint8_t* GetData() const { return m_data; }
  size_t GetCapacity() const { return m_capacity; }

  // Overlapping-safe; nothing for n <= 0.
  static void CopyBytes(void* destination, const void* source, long n);
  static void FillBytes(void* destination, uint8_t value, long n);

 private:
  uint8_t* m_data = nullptr;
  size_t m_capacity = 0;
};

template <class T>
class PKFPTMemory : public PKFPMemory {
 public:
  PKFPTMemory() = default;
  explicit PKFPTMemory(size_t count) { Resize(count); }
  void Resize(size_t count) {
    Allocate(count * sizeof(T));
    m_count = count;
  }
  size_t GetCount() const { return m_count; }
  T* Get() const { return reinterpret_cast<T*>(GetData()); }
  T& operator[](size_t i) const { return Get()[i]; }

 private:
  size_t m_count = 0;
};
