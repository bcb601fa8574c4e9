// Archives writing and reading values in sections, against plain buffered
// stdio (fwrite_unlocked/fread_unlocked of the same bytes, one call per value:
// the archive takes no lock per value, so neither does the reference). Memory
// archives are measured against a memory stream, file archives against a file
// in the temporary folder. Each case "X" has its reference "X_Ref"; the first
// case of each pair checks once that both sides wrote the same bytes (writes)
// or read the same values (reads).
//
// Growth differs between the memory writes: the archive's image grows from
// empty in 64 KiB steps, open_memstream's buffer from empty by doubling. The
// "Sized" pair writes into a block that already holds the whole stream on both
// sides (the archive over an attached block, stdio through fmemopen over a
// buffer of the same size), so neither grows.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "KxArchiveFile.h"
#include "KxArchiveMem.h"
#include "KxFilePath.h"

namespace {

constexpr int kSections = 4096;
constexpr int kInts = 16;
// Body of one section: a short, an int, a double and kInts ints.
constexpr uint32_t kBody = 2 + 4 + 8 + 4 * kInts;

void writeRecords(KxArchive& ar) {
  for (int i = 0; i < kSections; ++i) {
    ar.BeginSection();
    ar << short(i) << i * 3 << i * 0.5;
    for (int j = 0; j < kInts; ++j) ar << i + j;
    ar.EndSection();
  }
}

int64_t readRecords(KxArchive& ar) {
  int64_t sum = 0;
  for (int i = 0; i < kSections; ++i) {
    short s;
    int n;
    double d;
    ar.BeginSection();
    ar >> s >> n >> d;
    sum += s + n + int64_t(d);
    for (int j = 0; j < kInts; ++j) {
      ar >> n;
      sum += n;
    }
    ar.EndSection();
  }
  return sum;
}

// The same bytes through stdio: big-endian values, the section length known.
template <class T>
void put(FILE* f, T v) {
  uint8_t b[sizeof(T)];
  std::memcpy(b, &v, sizeof(T));
  for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(b[i], b[sizeof(T) - 1 - i]);
  fwrite_unlocked(b, sizeof(T), 1, f);
}

template <class T>
T get(FILE* f) {
  uint8_t b[sizeof(T)];
  if (fread_unlocked(b, sizeof(T), 1, f) != 1) std::abort();
  for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(b[i], b[sizeof(T) - 1 - i]);
  T v;
  std::memcpy(&v, b, sizeof(T));
  return v;
}

void writeRecordsStdio(FILE* f) {
  for (int i = 0; i < kSections; ++i) {
    put<uint32_t>(f, kBody);
    put<short>(f, short(i));
    put<int>(f, i * 3);
    put<double>(f, i * 0.5);
    for (int j = 0; j < kInts; ++j) put<int>(f, i + j);
  }
}

int64_t readRecordsStdio(FILE* f) {
  int64_t sum = 0;
  for (int i = 0; i < kSections; ++i) {
    get<uint32_t>(f);
    sum += get<short>(f);
    sum += get<int>(f);
    sum += int64_t(get<double>(f));
    for (int j = 0; j < kInts; ++j) sum += get<int>(f);
  }
  return sum;
}

constexpr int64_t kBytes = int64_t(kSections) * (4 + kBody);

// The stdio side's bytes, written once.
const std::string& stdioBytes() {
  static const std::string bytes = [] {
    char* buf = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&buf, &size);
    writeRecordsStdio(f);
    std::fclose(f);
    std::string out(buf, size);
    std::free(buf);
    return out;
  }();
  return bytes;
}

// True when the archive's image holds exactly the stdio side's bytes.
bool sameAsStdio(KxArchiveMem& ar) {
  const std::string& ref = stdioBytes();
  bool same = ar.GetImageEnd() == ref.size() && std::memcmp(ar.Lock(), ref.data(), ref.size()) == 0;
  ar.Unlock();
  return same;
}

int64_t stdioSum() {
  const std::string& ref = stdioBytes();
  FILE* f = fmemopen(const_cast<char*>(ref.data()), ref.size(), "rb");
  int64_t sum = readRecordsStdio(f);
  std::fclose(f);
  return sum;
}

// ---- memory ------------------------------------------------------------------

void ArchiveMemWrite(benchmark::State& state) {
  {
    KxArchiveMem ar(1, 0);
    writeRecords(ar);
    if (!sameAsStdio(ar)) return state.SkipWithError("the archive and stdio wrote different bytes");
  }
  for (auto _ : state) {
    KxArchiveMem ar(1, 0);
    writeRecords(ar);
    benchmark::DoNotOptimize(ar.GetLength());
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

void ArchiveMemWrite_Ref(benchmark::State& state) {
  for (auto _ : state) {
    char* buf = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&buf, &size);
    writeRecordsStdio(f);
    std::fclose(f);
    benchmark::DoNotOptimize(buf);
    std::free(buf);
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

// One block of the whole stream's size, reused by every iteration: attached
// empty, written, detached again.
void ArchiveMemWriteSized(benchmark::State& state) {
  QZHANDLE block = qzAlloc(uint32_t(kBytes), 0, nullptr);
  KxArchiveMem ar;
  auto writeInto = [&] {
    ar.Attach(block, 0);
    ar.SetMode(KxArchive::kSaving | KxArchive::kBigEndian);
    writeRecords(ar);
  };
  writeInto();
  bool same = sameAsStdio(ar) && ar.GetImageCapacity() == kBytes;
  block = ar.Dettach();
  if (!same) {
    qzFree(block);
    return state.SkipWithError("the archive and stdio wrote different bytes, or the block grew");
  }
  for (auto _ : state) {
    writeInto();
    benchmark::DoNotOptimize(ar.GetLength());
    block = ar.Dettach();
  }
  qzFree(block);
  state.SetBytesProcessed(state.iterations() * kBytes);
}

void ArchiveMemWriteSized_Ref(benchmark::State& state) {
  // One byte more: a stream opened for writing ends its content with a zero when there is room.
  std::vector<char> buf(kBytes + 1);
  for (auto _ : state) {
    FILE* f = fmemopen(buf.data(), buf.size(), "w");
    writeRecordsStdio(f);
    std::fclose(f);
    benchmark::DoNotOptimize(buf.data());
  }
  if (std::memcmp(buf.data(), stdioBytes().data(), kBytes) != 0) state.SkipWithError("fmemopen wrote other bytes");
  state.SetBytesProcessed(state.iterations() * kBytes);
}

void ArchiveMemRead(benchmark::State& state) {
  KxArchiveMem ar(1, 0);
  writeRecords(ar);
  ar.SetMode(2 | 8);
  if (readRecords(ar) != stdioSum()) return state.SkipWithError("the archive and stdio read different values");
  for (auto _ : state) {
    ar.SetMode(2 | 8);
    benchmark::DoNotOptimize(readRecords(ar));
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

void ArchiveMemRead_Ref(benchmark::State& state) {
  char* buf = nullptr;
  size_t size = 0;
  FILE* w = open_memstream(&buf, &size);
  writeRecordsStdio(w);
  std::fclose(w);
  for (auto _ : state) {
    FILE* f = fmemopen(buf, size, "rb");
    benchmark::DoNotOptimize(readRecordsStdio(f));
    std::fclose(f);
  }
  std::free(buf);
  state.SetBytesProcessed(state.iterations() * kBytes);
}

// ---- files -------------------------------------------------------------------

std::string benchFile() {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/pk_bench_archive_" + std::to_string(getpid()) + ".bin";
}

constexpr int kGenericRead = int(0x80000000u);
constexpr int kGenericWrite = 0x40000000;

void ArchiveFileWrite(benchmark::State& state) {
  KxFilePath path(benchFile().c_str());
  for (auto _ : state) {
    KxArchiveFile ar(1, 512000);
    ar.FileCreate(path, 0, 0, kGenericWrite, 2, 2, 0);
    writeRecords(ar);
    ar.DoFlush();
    ar.FileClose();
  }
  std::remove(benchFile().c_str());
  state.SetBytesProcessed(state.iterations() * kBytes);
}

void ArchiveFileWrite_Ref(benchmark::State& state) {
  std::string path = benchFile();
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "wb");
    writeRecordsStdio(f);
    std::fclose(f);
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(state.iterations() * kBytes);
}

void ArchiveFileRead(benchmark::State& state) {
  KxFilePath path(benchFile().c_str());
  {
    KxArchiveFile ar(1, 512000);
    ar.FileCreate(path, 0, 0, kGenericWrite, 2, 2, 0);
    writeRecords(ar);
    ar.DoFlush();
  }
  {
    // The file holds the stdio side's bytes, and reading it gives its values.
    FILE* f = std::fopen(benchFile().c_str(), "rb");
    std::string bytes(stdioBytes().size() + 1, '\0');
    size_t got = f ? std::fread(bytes.data(), 1, bytes.size(), f) : 0;
    if (f) std::fclose(f);
    KxArchiveFile ar(2, 512000);
    ar.FileOpen(path, kGenericRead, 1, 3, 0);
    bool same = got == stdioBytes().size() && bytes.compare(0, got, stdioBytes()) == 0 && readRecords(ar) == stdioSum();
    ar.FileClose();
    if (!same) {
      std::remove(benchFile().c_str());
      return state.SkipWithError("the file archive and stdio differ");
    }
  }
  for (auto _ : state) {
    KxArchiveFile ar(2, 512000);
    ar.FileOpen(path, kGenericRead, 1, 3, 0);
    benchmark::DoNotOptimize(readRecords(ar));
    ar.FileClose();
  }
  std::remove(benchFile().c_str());
  state.SetBytesProcessed(state.iterations() * kBytes);
}

void ArchiveFileRead_Ref(benchmark::State& state) {
  std::string path = benchFile();
  {
    FILE* f = std::fopen(path.c_str(), "wb");
    writeRecordsStdio(f);
    std::fclose(f);
  }
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "rb");
    benchmark::DoNotOptimize(readRecordsStdio(f));
    std::fclose(f);
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(state.iterations() * kBytes);
}

}  // namespace

BENCHMARK(ArchiveMemWrite);
BENCHMARK(ArchiveMemWrite_Ref);
BENCHMARK(ArchiveMemWriteSized);
BENCHMARK(ArchiveMemWriteSized_Ref);
BENCHMARK(ArchiveMemRead);
BENCHMARK(ArchiveMemRead_Ref);
BENCHMARK(ArchiveFileWrite);
BENCHMARK(ArchiveFileWrite_Ref);
BENCHMARK(ArchiveFileRead);
BENCHMARK(ArchiveFileRead_Ref);
