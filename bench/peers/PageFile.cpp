// Writes the 10-layer B4 600-dpi page of the page benchmarks (BenchPage.h) as a page file the
// program opens, for the benchmarks that drive the program itself beside its peers.
// Usage: pk_bench_page_file folder/page.qpg
#include <cstdio>

#include "BenchPage.h"
#include "KxFilePath.h"
#include "PKPageDocument.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s folder/page.qpg\n", argv[0]);
    return 2;
  }
  PKTOOL::PKPageDocument doc;
  benchpage::FillPageDocument(doc);
  KxFilePath path(argv[1]);
  if (doc.OnSaveDocument(&path) != 1) {
    std::fprintf(stderr, "the page could not be saved to %s\n", argv[1]);
    return 1;
  }
  return 0;
}
