// Opening a story of 64 pages, each with the thumbnail a page save writes (the B4 bench page
// drawn at 75 dpi, a JPEG of quality 100), from the story file's bytes to the pages' pictures:
//
// StoryOpen64_Serial: the thumbnails decoded one after another while the story is read (the
// open of before the decoding moved beside the user's work), so nothing can be drawn before
// all are in.
// StoryOpen64: the story read while a worker decodes the thumbnails, handed to their pages on
// the story window's timer (every 15 ms), the pages in view asked for first.
//
// Counters (milliseconds of wall-clock time from the start of the read, averaged over the
// iterations): "read" the story read (the window can open and draw), "first12" the first
// twelve pages handed over (what a story window of 1600 x 1200 shows at half its largest scale:
// three rows of two spreads, the last row in part), "all" every thumbnail handed over. At the
// window's smallest scale, its default, all 64 pages fit in such a window: there the screenful
// is "all". The time column of StoryOpen64 is the wall time to "all"; its CPU column is the
// user-interface thread's own time, the worker's not counted.
#include <benchmark/benchmark.h>

#if defined(PK_BENCH_DOCUMENT) && defined(PK_BENCH_VIEW)

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BenchPage.h"
#include "KxArchiveMem.h"
#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "PKJpegImage.h"
#include "PKPageDocument.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "PKStoryWindow.h"

using namespace PKTOOL;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPages = 64;
constexpr int kScreenful = 12;

struct SavedStory {
  fs::path root = fs::temp_directory_path() / ("pk_storybench" + std::to_string(::getpid()));
  std::vector<uint8_t> bytes;  // the story file
  bool ok = false;

  SavedStory() {
    fs::create_directories(root);
    PKPageDocument page;
    benchpage::FillPageDocument(page);
    KxVOffscreen* preview = page.RenderPreview(75.0, nullptr, 1, 0, 0, 1);
    if (!preview) return;
    const fs::path first = root / "page0001" / "page.jpg";
    PKStoryDocument doc;
    doc.SetSkipThumbnails(1);
    const KxFilePath folder(root.c_str());
    for (int i = 0; i < kPages; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "page%04d", i + 1);
      auto* e = new PKStoryLayer(folder, 0);
      e->SetFolderName(KxString(name));
      e->CreateFolder();
      if (i == 0) WriteOffscreenAsJpegFile(KxFilePath(first.c_str()), 0, preview, 100);
      else fs::copy_file(first, root / name / "page.jpg");
      doc.InsertEntry(i, e);
    }
    KxVOffscreen::DeleteOffscreen(preview);
    doc.SetPageCount(kPages);
    KxArchiveMem ar(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
    doc.Serialize(ar);
    bytes.resize(ar.GetLength());
    ar.SetMode(KxArchive::kLoading | KxArchive::kLittleEndian);
    ar.Read(bytes.data(), uint32_t(bytes.size()));
    ok = !bytes.empty();
  }
  ~SavedStory() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  // Reads the story file into doc as opening it does.
  void Read(PKStoryDocument& doc) const {
    doc.SetDocumentFilePath(KxFilePath((root / "story.qst").c_str()));
    KxArchiveMem ar(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
    ar.Write(bytes.data(), uint32_t(bytes.size()));
    ar.SetMode(KxArchive::kLoading | KxArchive::kLittleEndian);
    doc.Serialize(ar);
  }
};

const SavedStory& TheStory() {
  static SavedStory story;
  return story;
}

int Held(PKStoryDocument& doc, int count) {
  int held = 0;
  for (int i = 0; i < count && i < doc.GetEntryCount(); ++i) held += doc.GetEntry(i)->IsThumbnailLoaded();
  return held;
}

double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

void StoryOpen64_Serial(benchmark::State& state) {
  const SavedStory& story = TheStory();
  if (!story.ok) return state.SkipWithError("the story could not be made");
  double read = 0, all = 0;
  for (auto _ : state) {
    PKStoryDocument doc;
    doc.SetSkipThumbnails(1);
    const Clock::time_point t0 = Clock::now();
    story.Read(doc);
    doc.LoadThumbnails();
    read += Ms(t0);
    all += Ms(t0);
    if (Held(doc, kPages) != kPages) return state.SkipWithError("a thumbnail was not read");
  }
  const double n = double(state.iterations());
  state.counters["read"] = read / n;
  state.counters["first12"] = all / n;
  state.counters["all"] = all / n;
}
BENCHMARK(StoryOpen64_Serial)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void StoryOpen64(benchmark::State& state) {
  const SavedStory& story = TheStory();
  if (!story.ok) return state.SkipWithError("the story could not be made");
  double read = 0, first = 0, all = 0;
  for (auto _ : state) {
    PKStoryDocument doc;
    const Clock::time_point t0 = Clock::now();
    story.Read(doc);
    read += Ms(t0);
    // The window draws the pages in view, asking for each one still waiting (the last in view
    // asked last is decoded first, as drawing in page order does).
    for (int i = 0; i < kScreenful; ++i) doc.PreferThumbnail(doc.GetEntry(i));
    bool firstIn = false;
    while (doc.IsLoadingThumbnails()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(PKStoryWindow::kThumbnailTimerMs));
      doc.TakeDecodedThumbnails();
      if (!firstIn && Held(doc, kScreenful) == kScreenful) first += Ms(t0), firstIn = true;
    }
    all += Ms(t0);
    if (Held(doc, kPages) != kPages) return state.SkipWithError("a thumbnail was not handed over");
  }
  const double n = double(state.iterations());
  state.counters["read"] = read / n;
  state.counters["first12"] = first / n;
  state.counters["all"] = all / n;
}
BENCHMARK(StoryOpen64)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

#endif
