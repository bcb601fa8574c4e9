// 100 MB over loopback HTTP and FTP, downloaded and uploaded by the network
// library beside curl doing the same transfer against the same server (the
// tests' loopback servers). Each case "X" has its reference "X_Ref"; both are
// timed by the wall clock (curl runs as a process of its own). Before the
// timing, each direction's result is compared with the source byte for byte.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>

#include "NetServers.h"
#include "PKiError.h"
#include "PKiFTPConnection.h"
#include "PKiFile.h"
#include "PKiHTTPConnection.h"

namespace {

using namespace pknet_test;
constexpr size_t kSize = 100u << 20;

struct Fixture {
  std::filesystem::path dir;
  std::unique_ptr<NetServer> http;
  std::unique_ptr<NetServer> ftp;
  std::string source;
  bool checked[4] = {};

  Fixture() {
    dir = std::filesystem::temp_directory_path() / ("pkinet-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "www");
    std::filesystem::create_directories(dir / "local");
    source = pattern(kSize, 11);
    writeFile(dir / "www" / "source.bin", source);
    writeFile(dir / "local" / "source.bin", source);
    http = std::make_unique<NetServer>(std::vector<std::string>{"files", (dir / "www").string()}, dir);
    if (haveFtpServer())
      ftp = std::make_unique<NetServer>(std::vector<std::string>{"ftp", (dir / "www").string()}, dir);
  }
  ~Fixture() { std::filesystem::remove_all(dir); }
  std::string Http(const char* name) const { return "http://127.0.0.1:" + std::to_string(http->Port()) + "/" + name; }
  std::string Ftp(const char* name) const {
    return "ftp://artist:pa55word@127.0.0.1:" + std::to_string(ftp->Port()) + "/" + name;
  }
  PKiString Local(const char* name) const { return PKiString::FromUtf8((dir / "local" / name).string()); }
  bool Same(const std::filesystem::path& path) const { return readFile(path) == source; }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

double seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int httpDownload(Fixture& f) {
  PKiRef<PKiLocalFile> file = PKiRef<PKiLocalFile>::Adopt(new PKiLocalFile);
  if (file->Create(f.Local("http-down.bin")) != 0) return -1;
  PKiStream* sink = file->OpenStream();
  int r = PKiHTTPGet(PKiString::FromUtf8(f.Http("source.bin")), sink, 0);
  sink->Close();
  PKiDrainAutoreleasePool();
  return r;
}

// PUT of the local file, streamed from disk through the connection.
int httpUpload(Fixture& f) {
  PKiRef<PKiLocalFile> file = PKiRef<PKiLocalFile>::Adopt(new PKiLocalFile);
  if (file->Open(f.Local("source.bin")) != 0) return -1;
  PKiRef<PKiHTTPConnection> c = PKiRef<PKiHTTPConnection>::Adopt(PKiCreateHTTPConnection(u"127.0.0.1", f.http->Port()));
  if (!c) return -1;
  c->WriteRequestLine(u"PUT", u"/http-up.bin");
  c->WriteHeader(u"Host", PKiString::Formatted(u"127.0.0.1:%d", f.http->Port()));
  c->WriteHeader(u"Content-Length", PKiString::Formatted(u"%llu", static_cast<unsigned long long>(file->Size())));
  c->WriteHeader(PKiString(), PKiString());
  std::vector<uint8_t> block(256 * 1024);
  for (;;) {
    uint32_t got = 0;
    int status = file->Read(block.data(), block.size(), &got);
    if (status == kPKiEnd) break;
    if (status != 0 || c->Stream()->WriteFully(block.data(), got, nullptr, 0) != 0) return -1;
  }
  PKiHTTPResponse* response = c->ReadResponse();
  int r = response && response->ReadBody(nullptr, 1 << 20) == 0 ? 0 : -1;
  PKiDrainAutoreleasePool();
  return r;
}

int ftpTransfer(Fixture& f, bool upload) {
  PKiRef<PKiFTPConnection> c = PKiRef<PKiFTPConnection>::Adopt(PKiCreateFTPConnection(u"127.0.0.1", f.ftp->Port()));
  if (!c || c->Login(u"artist", u"pa55word") != 0) return -1;
  int r = upload ? PKiFTPStoreFile(c.Get(), f.Local("source.bin"), u"ftp-up.bin", 1)
                 : PKiFTPRetrieveFile(c.Get(), u"source.bin", f.Local("ftp-down.bin"), 1);
  c->Quit();
  PKiDrainAutoreleasePool();
  return r;
}

void timed(benchmark::State& state, int which, const std::function<int()>& run,
           const std::function<bool()>& check) {
  Fixture& f = fixture();
  if (!f.http->Port() || (which >= 2 && (!f.ftp || !f.ftp->Port())))
    return state.SkipWithError("the loopback server did not start");
  if (!f.checked[which]) {
    if (run() != 0 || !check()) return state.SkipWithError("the transferred bytes differ from the source");
    f.checked[which] = true;
  }
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (run() != 0) return state.SkipWithError("the transfer failed");
    state.SetIterationTime(seconds(start));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSize);
}

std::string curl(const std::string& args) { return "curl -s --noproxy '*' " + args; }

void NetHTTPDownload(benchmark::State& state) {
  Fixture& f = fixture();
  timed(state, 0, [&] { return httpDownload(f); }, [&] { return f.Same(f.dir / "local" / "http-down.bin"); });
}
void NetHTTPDownload_Ref(benchmark::State& state) {
  Fixture& f = fixture();
  std::string out = (f.dir / "local" / "curl-down.bin").string();
  timed(state, 0, [&] { return run(curl("-o " + out + " " + f.Http("source.bin"))); }, [] { return true; });
}
void NetHTTPUpload(benchmark::State& state) {
  Fixture& f = fixture();
  timed(state, 1, [&] { return httpUpload(f); }, [&] { return f.Same(f.dir / "www" / "http-up.bin"); });
}
void NetHTTPUpload_Ref(benchmark::State& state) {
  Fixture& f = fixture();
  std::string in = (f.dir / "local" / "source.bin").string();
  timed(state, 1, [&] { return run(curl("-o /dev/null -T " + in + " " + f.Http("curl-up.bin"))); }, [] { return true; });
}
void NetFTPDownload(benchmark::State& state) {
  Fixture& f = fixture();
  timed(state, 2, [&] { return ftpTransfer(f, false); }, [&] { return f.Same(f.dir / "local" / "ftp-down.bin"); });
}
void NetFTPDownload_Ref(benchmark::State& state) {
  Fixture& f = fixture();
  std::string out = (f.dir / "local" / "curl-ftp-down.bin").string();
  timed(state, 2, [&] { return run(curl("-o " + out + " " + f.Ftp("source.bin"))); }, [] { return true; });
}
void NetFTPUpload(benchmark::State& state) {
  Fixture& f = fixture();
  timed(state, 3, [&] { return ftpTransfer(f, true); }, [&] { return f.Same(f.dir / "www" / "ftp-up.bin"); });
}
void NetFTPUpload_Ref(benchmark::State& state) {
  Fixture& f = fixture();
  std::string in = (f.dir / "local" / "source.bin").string();
  timed(state, 3, [&] { return run(curl("-T " + in + " " + f.Ftp("curl-ftp-up.bin"))); }, [] { return true; });
}

}  // namespace

BENCHMARK(NetHTTPDownload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(NetHTTPDownload_Ref)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(NetHTTPUpload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(NetHTTPUpload_Ref)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(NetFTPDownload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(NetFTPDownload_Ref)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(NetFTPUpload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(NetFTPUpload_Ref)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
