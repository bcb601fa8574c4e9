// Exporting a B4 page image at 600 dpi (6071 x 8598, 8 bits) through the program's PNG and
// JPEG plug-ins, beside libpng and libjpeg-turbo writing the same pixels with the same
// settings (PNG: default compression level, no row filter; JPEG: quality 100, chroma halved
// both ways) into a file. Before the timing each plug-in's file is read back: the PNG's
// rows must be the page's grey levels, the JPEG's pixels those of the reference file.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKFPIManager.h"

namespace {

// Builds one synthetic page in two forms, an 8-bit density image for the plug-ins and a plain
// array of grey rows for the reference writers, and times both sides writing it to files. The
// shared fixture is built on the first call to Page and reused by the benchmarks that follow. The
// two plug-in benchmarks first export once, decode the result and skip with an error if the pixels
// differ, so a wrong file is never timed. The reference benchmarks time their writers without a
// check.
constexpr int kW = 6071, kH = 8598;

// Ink density of the page: white paper, line art over the whole page and grey panels.
uint8_t Density(int x, int y) {
  // The page splits into 2 columns by 3 rows, with a blank margin of 40 pixels inside each cell.
  // Slanted and horizontal lines win over the panels, which fill only cells (0,0) and (1,2). For
  // example, x = 808, y = 160 lies in cell (0,0) off any line, so its density is 101 + 10 = 111
  // and its grey level 144.
  const int col = x * 2 / kW, row = y * 3 / kH;
  const int px = x - col * kW / 2, py = y - row * kH / 3;
  if (px < 40 || py < 40 || px >= kW / 2 - 40 || py >= kH / 3 - 40) return 0;
  if (((x + 3 * y) % 64) < 3 || (y % 97) < 2) return 255;
  if ((col + row) % 3 == 0) return uint8_t(((x >> 3) + (y >> 4)) & 0xFF);
  return 0;
}

struct Fixture {
  KxVOffscreen* image = nullptr;
  std::vector<uint8_t> grey;  // 255 - density, rows top-down
  std::string folder;
  PKFPIManager modules;

  Fixture() {
    kxCreateVirtualMemoryInFolder(1, 50, nullptr);
    image = KxVOffscreen::CreateOffscreen(8);
    image->Create(kxGetVirtualMemory(), kW, kH, 600.0);
    grey.resize(size_t(kW) * kH);
    KxVOffscreenAutoLock lock(image, 1);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const uint8_t d = Density(x, y);
        grey[size_t(y) * kW + x] = uint8_t(255 - d);
        // Blank pixels are skipped, so the page matches grey only if Create leaves a new image at
        // density 0.
        if (!d) continue;
        image->MoveCursor(x, y);
        image->Set8BitColor(d);
      }
    char tmpl[] = "/tmp/pkbench-export-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    folder = tmpl;
    // A lambda passed to atexit cannot capture, hence the static copy of the path. It is
    // constructed before the handler is registered, so it is destroyed only after the handler has
    // run.
    static std::string removeAtExit;
    removeAtExit = folder;
    std::atexit([] { std::filesystem::remove_all(removeAtExit); });
    modules.Scan(KxFilePath(PK_BENCH_PLUGIN_DIR));
  }
  std::string File(const char* name) const { return folder + "/" + name; }
  PKFPIModule* Module(const char* extension) {
    // The path only carries the extension for the lookup; no such file is opened here. Callers
    // test the result for null.
    return modules.FindModuleForFile(KxFilePath((std::string("/x.") + extension).c_str()), 0);
  }
};

Fixture& Page() {
  // Allocated once and never deleted, so the image and the loaded modules stay valid for every
  // benchmark.
  static Fixture* f = new Fixture;
  return *f;
}

// ---- PNG ----

void WritePngRef(const std::string& path) {
  const Fixture& f = Page();
  FILE* file = std::fopen(path.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) std::abort();
  png_init_io(png, file);
  png_set_IHDR(png, info, kW, kH, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // 600 dpi in pixels per metre: 600 / 0.0254 = 23622.
  png_set_pHYs(png, info, 23622, 23622, PNG_RESOLUTION_METER);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  for (int y = 0; y < kH; ++y) png_write_row(png, const_cast<png_bytep>(f.grey.data() + size_t(y) * kW));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

// The grey rows of a PNG file, or empty.
std::vector<uint8_t> ReadPngGrey(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return {};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<uint8_t> rows;
  // A libpng error while reading jumps back to this point, and the empty result then fails the
  // caller's comparison with the page.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return {};
  }
  png_init_io(png, file);
  png_read_info(png, info);
  // No conversion is requested, so a file with the right picture but another size, colour type or
  // bit depth also yields no rows.
  if (png_get_image_width(png, info) == kW && png_get_image_height(png, info) == kH &&
      png_get_color_type(png, info) == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) == 8) {
    rows.resize(size_t(kW) * kH);
    for (int y = 0; y < kH; ++y) png_read_row(png, rows.data() + size_t(y) * kW, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return rows;
}

void PngExport(benchmark::State& state) {
  Fixture& f = Page();
  PKFPIModule* module = f.Module("png");
  if (!module) return state.SkipWithError("pkwPNG.qsl is not in the PlugIn folder");
  const std::string path = f.File("page.png");
  module->Export(f.image, KxFilePath(path.c_str()), 600, 1);
  if (ReadPngGrey(path) != f.grey) return state.SkipWithError("the exported PNG is not the page");
  for (auto _ : state) module->Export(f.image, KxFilePath(path.c_str()), 600, 1);
}

void PngExport_Ref(benchmark::State& state) {
  const std::string path = Page().File("ref.png");
  for (auto _ : state) WritePngRef(path);
}

// ---- JPEG ----

// The page as three-channel rows (blue, green, red), as the plug-in hands it to the codec.
const std::vector<uint8_t>& PageBgr() {
  static const std::vector<uint8_t> bgr = [] {
    const Fixture& f = Page();
    std::vector<uint8_t> b(f.grey.size() * 3);
    // All three channels are equal, so the channel order cannot affect the picture.
    for (size_t i = 0; i < f.grey.size(); ++i) b[i * 3] = b[i * 3 + 1] = b[i * 3 + 2] = f.grey[i];
    return b;
  }();
  return bgr;
}

void WriteJpegRef(const std::string& path) {
  const std::vector<uint8_t>& bgr = PageBgr();
  FILE* file = std::fopen(path.c_str(), "wb");
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, file);
  c.image_width = kW;
  c.image_height = kH;
  c.input_components = 3;
  c.in_color_space = JCS_EXT_BGR;
  // The input colour space must be set before this call, and the sampling factors and quality
  // after it, because it resets them to defaults.
  jpeg_set_defaults(&c);
  jpeg_set_colorspace(&c, JCS_YCbCr);
  c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 2;
  c.comp_info[1].h_samp_factor = c.comp_info[1].v_samp_factor = 1;
  c.comp_info[2].h_samp_factor = c.comp_info[2].v_samp_factor = 1;
  jpeg_set_quality(&c, 100, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(bgr.data() + size_t(c.next_scanline) * kW * 3);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::fclose(file);
}

std::vector<uint8_t> DecodeJpeg(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return {};
  jpeg_decompress_struct d;
  jpeg_error_mgr err;
  // The standard handler exits the process on a fatal error, so an empty result means the file
  // could not be opened.
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_stdio_src(&d, file);
  jpeg_read_header(&d, TRUE);
  // Must come after jpeg_read_header, which picks a default output space, and before
  // jpeg_start_decompress, which fixes the output size used below.
  d.out_color_space = JCS_RGB;
  jpeg_start_decompress(&d);
  std::vector<uint8_t> rgb(size_t(d.output_width) * d.output_height * 3);
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = rgb.data() + size_t(d.output_scanline) * d.output_width * 3;
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  std::fclose(file);
  return rgb;
}

void JpegExport(benchmark::State& state) {
  Fixture& f = Page();
  PKFPIModule* module = f.Module("jpg");
  if (!module) return state.SkipWithError("pkwJPEG.qsl is not in the PlugIn folder");
  const std::string path = f.File("page.jpg"), ref = f.File("check.jpg");
  module->Export(f.image, KxFilePath(path.c_str()), 600, 1);
  WriteJpegRef(ref);
  const std::vector<uint8_t> ours = DecodeJpeg(path);
  // Decoded pixels are compared, not file bytes, so differences in headers or markers do not
  // count.
  if (ours.empty() || ours != DecodeJpeg(ref)) return state.SkipWithError("the exported JPEG is not the page's");
  for (auto _ : state) module->Export(f.image, KxFilePath(path.c_str()), 600, 1);
}

void JpegExport_Ref(benchmark::State& state) {
  // Builds the three-channel copy now, so that the first timed write does not include it.
  PageBgr();
  const std::string path = Page().File("ref.jpg");
  for (auto _ : state) WriteJpegRef(path);
}

// With a fixed iteration count the library does not call the function repeatedly to find one,
// which would repeat the untimed check.
BENCHMARK(PngExport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PngExport_Ref)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(JpegExport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(JpegExport_Ref)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
