// Cold runs of the benchmarks: memory no earlier run has touched, and the page faults a run
// takes. A cold case runs once per repetition (Iterations(1)) on a destination made for it,
// beside the warm case that repeats on memory it has already used.
#pragma once

#include <sys/mman.h>
#include <sys/resource.h>

#include <cstddef>
#include <cstdint>

namespace benchcold {

// Minor page faults of the process so far.
inline long MinorFaults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

// Anonymous memory straight from the kernel, so that its first touch faults every page
// (the allocator could hand back pages an earlier run touched).
class FreshBuffer {
 public:
  explicit FreshBuffer(size_t size) : size_(size) {
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    data_ = p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
  }
  ~FreshBuffer() {
    if (data_) munmap(data_, size_);
  }
  FreshBuffer(const FreshBuffer&) = delete;
  FreshBuffer& operator=(const FreshBuffer&) = delete;
  uint8_t* data() const { return data_; }

 private:
  size_t size_;
  uint8_t* data_;
};

}  // namespace benchcold
