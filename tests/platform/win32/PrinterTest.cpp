// Printer device contexts: the paper and resolution of the device mode, PDF
// documents written under a temporary name and judged by qpdf, pdfinfo and
// pdftoppm, copies made by the driver, and documents that are dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "PkPdfTools.h"
#include "PkScratchFolder.h"
#include "win32/codepage.h"
#include "win32/commdlg.h"
#include "win32/gdi.h"
#include "win32/print.h"

namespace {

DEVMODEA Mode(short paper, short orientation, short dpi, short copies = 1) {
  DEVMODEA dm{};
  dm.dmSize = sizeof dm;
  dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PRINTQUALITY | DM_COPIES;
  dm.dmPaperSize = paper;
  dm.dmOrientation = orientation;
  dm.dmPrintQuality = dpi;
  dm.dmYResolution = dpi;
  dm.dmCopies = copies;
  return dm;
}

// An 8-bit bitmap, rows from the top, grey levels through an identity table.
struct GreyDib {
  BITMAPINFOHEADER header{};
  RGBQUAD colors[256]{};
  std::vector<unsigned char> bits;
  int stride;
  GreyDib(int w, int h) : stride((w + 3) & ~3) {
    header.biSize = sizeof header;
    header.biWidth = w;
    header.biHeight = -h;
    header.biPlanes = 1;
    header.biBitCount = 8;
    header.biClrUsed = 256;
    for (int i = 0; i < 256; ++i) colors[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    bits.assign(size_t(stride) * h, 255);
  }
  void Fill(int x0, int y0, int x1, int y1, unsigned char v) {
    for (int y = y0; y < y1; ++y) std::memset(&bits[size_t(y) * stride + x0], v, size_t(x1 - x0));
  }
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};

TEST(Printer, DeviceModeGivesPaperOrientationAndResolution) {
  struct Case {
    short paper, orientation, dpi;
    int width, height;
  } cases[] = {
      {DMPAPER_A4, DMORIENT_PORTRAIT, 300, 2480, 3507},
      {DMPAPER_A4, DMORIENT_LANDSCAPE, 300, 3507, 2480},
      {DMPAPER_B4, DMORIENT_PORTRAIT, 600, 6070, 8598},
  };
  for (const Case& c : cases) {
    const DEVMODEA dm = Mode(c.paper, c.orientation, c.dpi);
    HDC dc = CreateDCA("pdf", PK_PDF_PRINTER, nullptr, &dm);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.width) << c.paper << " " << c.orientation;
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.height) << c.paper << " " << c.orientation;
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), c.dpi);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    DeleteDC(dc);
  }
  EXPECT_EQ(CreateDCA("pdf", "no such printer", nullptr, nullptr), nullptr);
}

TEST(Printer, PdfFileHasThePaperSizeAndThePixels) {
  if (!pktest::HaveTool("qpdf") || !pktest::HaveTool("pdfinfo") || !pktest::HaveTool("pdftoppm"))
    GTEST_SKIP() << "qpdf and poppler-utils are not installed";
  pktest::ScratchFolder dir{"print"};
  const std::string pdf = dir.File("out.pdf");
  const DEVMODEA dm = Mode(DMPAPER_A4, DMORIENT_PORTRAIT, 100);
  HDC dc = CreateDCA("pdf", PK_PDF_PRINTER, nullptr, &dm);
  ASSERT_NE(dc, nullptr);
  const int W = GetDeviceCaps(dc, HORZRES), H = GetDeviceCaps(dc, VERTRES);
  DOCINFOA doc{sizeof doc, "test", pdf.c_str(), nullptr, 0};
  ASSERT_GT(StartDocA(dc, &doc), 0);
  ASSERT_GT(StartPage(dc), 0);
  GreyDib sheet(W, H);
  sheet.Fill(10, 20, 110, 70, 0);    // a black bar
  sheet.Fill(300, 500, 302, 502, 0);  // a dot of 2 x 2 pixels
  ASSERT_EQ(StretchDIBits(dc, 0, 0, W, H, 0, 0, W, H, sheet.bits.data(), sheet.Info(), DIB_RGB_COLORS, SRCCOPY), H);
  ASSERT_GT(EndPage(dc), 0);
  EXPECT_FALSE(std::filesystem::exists(pdf)) << "the file takes its name only when complete";
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_EQ(pkLastPrintFile(dc), pdf);
  DeleteDC(dc);
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"out.pdf"});  // no temporary left

  std::string out;
  EXPECT_EQ(pktest::RunTool("qpdf --check '" + pdf + "'", &out), 0) << out;
  ASSERT_EQ(pktest::RunTool("pdfinfo '" + pdf + "'", &out), 0);
  EXPECT_EQ(pktest::PdfPageCount(pdf), 1);
  EXPECT_NE(out.find("(A4)"), std::string::npos) << out;

  pktest::Raster r;
  ASSERT_TRUE(pktest::RenderPdfPage(pdf, 1, 100, true, dir.File("page"), r));
  // The paper's width in points times the resolution can come out a hair
  // above the device pixels; pdftoppm then adds a row or column.
  ASSERT_GE(r.width, W);
  ASSERT_GE(r.height, H);
  // Ink and paper in the same places, up to pdftoppm's smoothing of edges.
  const int differ = pktest::LevelMismatches(r, W, H, [&](int x, int y) {
    return x >= 0 && y >= 0 && x < W && y < H && sheet.bits[size_t(y) * sheet.stride + x] < 128;
  });
  EXPECT_EQ(differ, 0);
}

TEST(Printer, TheDriverMakesTheCopiesAndADroppedDocumentLeavesNothing) {
  if (!pktest::HaveTool("pdfinfo")) GTEST_SKIP() << "poppler-utils is not installed";
  pktest::ScratchFolder dir{"print"};
  const std::string pdf = dir.File("copies.pdf");
  const DEVMODEA dm = Mode(DMPAPER_B5, DMORIENT_PORTRAIT, 72, 3);
  HDC dc = CreateDCA("pdf", PK_PDF_PRINTER, nullptr, &dm);
  DOCINFOA doc{sizeof doc, "copies", pdf.c_str(), nullptr, 0};
  ASSERT_GT(StartDocA(dc, &doc), 0);
  for (int page = 0; page < 2; ++page) {
    ASSERT_GT(StartPage(dc), 0);
    GreyDib dib(8, 8);
    dib.Fill(page * 4, 0, page * 4 + 4, 8, 0);  // the left half inked on the first page, the right on the second
    StretchDIBits(dc, 0, 0, 8, 8, 0, 0, 8, 8, dib.bits.data(), dib.Info(), DIB_RGB_COLORS, SRCCOPY);
    ASSERT_GT(EndPage(dc), 0);
  }
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_EQ(pktest::PdfPageCount(pdf), 6);
  // Each page keeps its own picture in each of its copies.
  if (pktest::HaveTool("pdftoppm"))
    for (int page = 1; page <= 6; ++page) {
      SCOPED_TRACE(page);
      pktest::Raster r;
      ASSERT_TRUE(pktest::RenderPdfPage(pdf, page, 72, true, dir.File("copy"), r));
      const bool first = page <= 3;
      EXPECT_EQ(pktest::LevelMismatches(r, 8, 8, [&](int x, int y) {
                  return x >= 0 && y >= 0 && x < 8 && y < 8 && (x < 4) == first;
                }),
                0);
      std::filesystem::remove(dir.File("copy.pgm"));
    }

  const std::string dropped = dir.File("dropped.pdf");
  DOCINFOA second{sizeof second, "dropped", dropped.c_str(), nullptr, 0};
  ASSERT_GT(StartDocA(dc, &second), 0);
  ASSERT_GT(StartPage(dc), 0);
  EXPECT_GT(AbortDoc(dc), 0);
  DeleteDC(dc);
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"copies.pdf"});
}

// A document named in the program's code page, as a new page's is: without an
// output file it becomes "<name>.pdf" in the documents folder (a second one
// "<name> (2).pdf"), the names on disk in UTF-8, and the PDF's title is the
// name; an output file named in the code page is written under its UTF-8 name.
TEST(Printer, DocumentNamedInTheCodePageLandsInTheDocumentsFolder) {
  if (!pktest::HaveTool("pdfinfo")) GTEST_SKIP() << "poppler-utils is not installed";
  pktest::ScratchFolder dir{"print"};
  const std::string documents = dir.File("文档");
  ASSERT_TRUE(std::filesystem::create_directory(documents));
  struct Environment {
    std::string documents, printFile;
    bool hadDocuments = false, hadPrintFile = false;
    Environment(const std::string& folder) {
      if (const char* v = std::getenv("XDG_DOCUMENTS_DIR")) documents = v, hadDocuments = true;
      if (const char* v = std::getenv("PK_PRINT_FILE")) printFile = v, hadPrintFile = true;
      setenv("XDG_DOCUMENTS_DIR", folder.c_str(), 1);
      unsetenv("PK_PRINT_FILE");
    }
    ~Environment() {
      if (hadDocuments) setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
      else unsetenv("XDG_DOCUMENTS_DIR");
      if (hadPrintFile) setenv("PK_PRINT_FILE", printFile.c_str(), 1);
    }
  } environment{documents};
  const std::string name = pkUtf8ToAnsi("新建页面");
  ASSERT_NE(name, "新建页面") << "the code page is not a double-byte one";
  const DEVMODEA dm = Mode(DMPAPER_A4, DMORIENT_PORTRAIT, 300);
  HDC dc = CreateDCA("pdf", PK_PDF_PRINTER, nullptr, &dm);
  ASSERT_NE(dc, nullptr);
  const int W = GetDeviceCaps(dc, HORZRES), H = GetDeviceCaps(dc, VERTRES);
  auto print = [&](const char* output) {
    DOCINFOA doc{sizeof doc, name.c_str(), output, nullptr, 0};
    if (StartDocA(dc, &doc) <= 0 || StartPage(dc) <= 0) return false;
    GreyDib sheet(W, H);
    sheet.Fill(100, 100, 400, 200, 0);
    const bool drawn =
        StretchDIBits(dc, 0, 0, W, H, 0, 0, W, H, sheet.bits.data(), sheet.Info(), DIB_RGB_COLORS, SRCCOPY) == H;
    const bool ended = EndPage(dc) > 0;
    return EndDoc(dc) > 0 && drawn && ended;
  };
  const std::string ansiDocuments = pkUtf8ToAnsi(documents);
  const struct {
    const char* output;  // in the code page
    const char* file;    // on disk, in UTF-8
  } cases[] = {
      {nullptr, "新建页面.pdf"},
      {nullptr, "新建页面 (2).pdf"},
      {"/打印.pdf", "打印.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string output = c.output ? ansiDocuments + pkUtf8ToAnsi(c.output) : std::string();
    ASSERT_TRUE(print(c.output ? output.c_str() : nullptr)) << "error " << GetLastError();
    const std::string pdf = documents + "/" + c.file;
    ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
    EXPECT_EQ(pkLastPrintFile(dc), pkUtf8ToAnsi(pdf));
    std::string info;
    ASSERT_EQ(pktest::RunTool("pdfinfo '" + pdf + "'", &info), 0) << info;
    EXPECT_NE(info.find("Title:           新建页面\n"), std::string::npos) << info;
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
    EXPECT_EQ(pktest::PdfPageCount(pdf), 1);
  }
  DeleteDC(dc);
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(documents)) files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"打印.pdf", "新建页面 (2).pdf", "新建页面.pdf"}));  // no temporary left
}

TEST(Printer, CupsQueueGetsTheDocument) {
  std::vector<std::string> printers = pkListPrinters();
  ASSERT_FALSE(printers.empty());
  EXPECT_EQ(printers[0], PK_PDF_PRINTER);
  std::string queue;
  for (const std::string& p : printers)
    if (p.find("PDF") != std::string::npos && p != PK_PDF_PRINTER) queue = p;
  if (queue.empty()) GTEST_SKIP() << "no CUPS PDF queue (cups-pdf) on this machine";
  HDC dc = CreateDCA("pdf", queue.c_str(), nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFOA doc{sizeof doc, "queue test", nullptr, nullptr, 0};
  ASSERT_GT(StartDocA(dc, &doc), 0);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_GT(pkLastPrintJob(dc), 0);
  DeleteDC(dc);
}

}  // namespace
