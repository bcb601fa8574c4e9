#include "PKPNG.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "IKxApp.h"
#include "KxFile.h"
#include "PKFPIPixelAccess.h"
#include "PKFPIPlugIn.h"
#include "kxPictureLimit.h"
#include "win32/shell.h"

PKFPI_DEFINE_CREATE_INSTANCE(PKPNG)

namespace {

constexpr PKFPIFormat kFormat = {kPKFPICanImport | kPKFPICanExport, "PNG", "png", PKFourCC("PNGf")};
constexpr double kMetrePerInch = 39.37007874015747;
constexpr int kTruncateExisting = 5;
// The most libpng may take at once while reading a file: far more than a row
// or a chunk of any picture the program reads needs (libpng limits widths to a
// million pixels), far less than the lengths a damaged file may claim.
constexpr png_alloc_size_t kMaxReadAllocation = 64 * 1024 * 1024;

// libpng's warnings are not shown; its errors end in the jump back to the calling slot.
void Warning(png_structp, png_const_charp) {}
void Error(png_structp png, png_const_charp) { png_longjmp(png, 1); }

[[noreturn]] void Unsupported() { kxThrowError(kPKFPIFormatNotSupported); }

// The signature, read through the file classes so that a missing or unreadable file gives
// their error; a file that is not a PNG is unsupported.
void CheckSignature(const char* path) {
  KxFile file;
  file.Open(path);
  png_byte signature[8] = {};
  uint32_t done = 0;
  if (file.GetLength() < 8) Unsupported();
  file.Read(signature, 8, &done);
  file.Close();
  if (png_sig_cmp(signature, 0, 8) != 0) Unsupported();
}

// A C stream on a file named in the code page.
struct Stream {
  FILE* file = nullptr;
  Stream(const char* path, const char* mode) : file(std::fopen(pkPathToKernel(path).c_str(), mode)) {}
  ~Stream() {
    if (file) std::fclose(file);
  }
};

// libpng's memory while reading. A chunk's length comes from the file, and
// libpng allocates it before it reads the chunk, whatever limit it is given (a
// limit only warns): a larger request is refused here, which libpng answers by
// skipping an ancillary chunk or failing the read.
png_voidp LimitedMalloc(png_structp, png_alloc_size_t size) {
  return size > kMaxReadAllocation ? nullptr : std::malloc(size);
}
void Free(png_structp, png_voidp block) { std::free(block); }

// The read structures of one slot, destroyed with it.
struct Reader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  Reader() {
    png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, Error, Warning, nullptr, LimitedMalloc, Free);
    if (png) info = png_create_info_struct(png);
  }
  ~Reader() { png_destroy_read_struct(&png, &info, nullptr); }
};

// The encoder's bytes go out through the file classes, so that a failed write
// keeps its reason (a full disk, a device error); libpng is then stopped with
// its error, which jumps back.
struct FileSink {
  KxFile file;
  int32_t failure = 0;  // the reason of a failed write, 0 while none
};

void WriteBytes(png_structp png, png_bytep data, size_t count) {
  auto* sink = static_cast<FileSink*>(png_get_io_ptr(png));
  bool written = false;
  try {
    sink->file.Write(data, static_cast<uint32_t>(count));
    written = true;
  } catch (const KxException& e) {
    sink->failure = e.GetErrorCode();
  } catch (...) {
    sink->failure = kPKFPIOutOfMemory;
  }
  if (!written) png_error(png, "write");
}

void FlushBytes(png_structp) {}

struct Writer {
  png_structp png = nullptr;
  png_infop info = nullptr;
  Writer() {
    png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Error, Warning);
    if (png) info = png_create_info_struct(png);
  }
  ~Writer() { png_destroy_write_struct(&png, &info); }
};

struct Info {
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colourType = 0;
  double resolution = -1;
};

// Reads the information chunks (libpng jumps back here on an error: false).
bool ReadInfo(Reader& r, FILE* file, Info& out) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_init_io(r.png, file);
  png_read_info(r.png, r.info);
  int interlace = 0, compression = 0, filter = 0;
  png_get_IHDR(r.png, r.info, &out.width, &out.height, &out.bitDepth, &out.colourType, &interlace, &compression,
               &filter);
  png_uint_32 x = 0, y = 0;
  int unit = 0;
  if (png_get_pHYs(r.png, r.info, &x, &y, &unit) && unit == PNG_RESOLUTION_METER && x > 0)
    out.resolution = PKFPIObjectBase::ResolutionFromPerMetre(x);
  return true;
}

// The transformations that bring every form to 8-bit grey, grey-alpha, blue-green-red or
// blue-green-red-alpha rows for an image of `depth` bits; then the rows, one by one into
// `row` and handed to `put` (libpng jumps back here on an error: false).
// The buffers live outside, so that the jump back leaves nothing behind.
template <class Put>
bool ReadRows(Reader& r, const Info& info, int depth, std::vector<png_byte>& row, std::vector<png_bytep>& rows,
              int& channels, Put&& put) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_set_strip_16(r.png);
  if (depth == 24 || depth == 8) png_set_strip_alpha(r.png);
  png_set_packing(r.png);
  if (info.colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r.png);
  if (info.colourType == PNG_COLOR_TYPE_GRAY && info.bitDepth < 8) png_set_expand_gray_1_2_4_to_8(r.png);
  if (png_get_valid(r.png, r.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(r.png);
  png_set_bgr(r.png);
  if (depth == 32) png_set_filler(r.png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(r.png);
  png_read_update_info(r.png, r.info);
  channels = png_get_channels(r.png, r.info);
  const size_t rowBytes = png_get_rowbytes(r.png, r.info);
  if (passes > 1) {
    // Interlaced: every pass touches every row, so the whole image is read first.
    row.resize(rowBytes * info.height);
    rows.resize(info.height);
    for (png_uint_32 y = 0; y < info.height; ++y) rows[y] = row.data() + rowBytes * y;
    png_read_image(r.png, rows.data());
    for (png_uint_32 y = 0; y < info.height; ++y) put(static_cast<int>(y), rows[y]);
  } else {
    row.resize(rowBytes);
    for (png_uint_32 y = 0; y < info.height; ++y) {
      png_read_row(r.png, row.data(), nullptr);
      put(static_cast<int>(y), row.data());
    }
  }
  png_read_end(r.png, nullptr);
  return true;
}

}  // namespace

PKPNG::PKPNG() : PKFPIObjectBase(kFormat) {}

int32_t PKPNG::ImportGetInfo(PKFPIParam* p) {
  return Guard([&] {
    CheckSignature(p->path);
    Stream stream(p->path, "rb");
    Reader r;
    Info info;
    if (!stream.file || !r.info || !ReadInfo(r, stream.file, info)) Unsupported();
    if (info.width == 0 || info.height == 0 || info.width > 0x7FFFFFFF || info.height > 0x7FFFFFFF) Unsupported();
    kxCheckPictureSize(info.width, info.height, 32);
    p->width = static_cast<int32_t>(info.width);
    p->height = static_cast<int32_t>(info.height);
    p->layerCount = 1;
    switch (info.colourType) {
      case PNG_COLOR_TYPE_GRAY:
      case PNG_COLOR_TYPE_GRAY_ALPHA: p->depth = 8; break;
      case PNG_COLOR_TYPE_RGB_ALPHA: p->depth = 32; break;
      default: p->depth = 24; break;
    }
    p->fileResolution = info.resolution;
    return 0;
  });
}

int32_t PKPNG::ImportRead(PKFPIParam* p) {
  return Guard([&] {
    CheckSignature(p->path);
    Stream stream(p->path, "rb");
    Reader r;
    Info info;
    if (!stream.file || !r.info || !ReadInfo(r, stream.file, info)) Unsupported();
    kxCheckPictureSize(info.width, info.height, 32);
    PKFPIPixelAccess image(p, 1);
    const int depth = image->GetDepth();
    const int width = std::min<int64_t>(image->GetWidth(), info.width);
    const int height = std::min<int64_t>(image->GetHeight(), info.height);
    std::vector<png_byte> row, pixels(static_cast<size_t>(width) * 4);
    std::vector<png_bytep> rows;
    int channels = 0;
    const bool read = ReadRows(r, info, depth, row, rows, channels, [&](int y, const png_byte* s) {
      if (y >= height) return;
      switch (channels) {
        case 4: image->WritePixels(0, y, width, kPKPixels32Bit, s); break;
        case 3: image->WritePixels(0, y, width, kPKPixels24Bit, s); break;
        case 2:  // grey and alpha
          for (int x = 0; x < width; ++x) {
            png_byte* d = pixels.data() + x * 4;
            d[0] = d[1] = d[2] = s[x * 2];
            d[3] = s[x * 2 + 1];
          }
          image->WritePixels(0, y, width, kPKPixels32Bit, pixels.data());
          break;
        default:  // grey: the image holds ink density
          for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(x)] = static_cast<png_byte>(255 - s[x]);
          image->WritePixels(0, y, width, kPKPixels8Bit, pixels.data());
          break;
      }
    });
    if (!read) Unsupported();
    return 0;
  });
}

int32_t PKPNG::ExportWrite(PKFPIParam* p) {
  return Guard([&] {
    PKFPIPixelAccess image(p, 0);
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    const int depth = image->GetDepth();
    const int colourType = depth == 32 || depth == 2 ? PNG_COLOR_TYPE_RGB_ALPHA
                           : depth == 8            ? PNG_COLOR_TYPE_GRAY
                                                   : PNG_COLOR_TYPE_RGB;
    const int channels = colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : colourType == PNG_COLOR_TYPE_GRAY ? 1 : 3;
    if (width <= 0 || height <= 0) Unsupported();

    const KxFilePath& temp = BeginTempOutput(p);
    try {
      FileSink sink;
      sink.file.Open(temp, KxFile::kWrite, 0, kTruncateExisting, 0x80);
      Writer w;
      if (!w.info) Unsupported();
      std::vector<png_byte> row(static_cast<size_t>(width) * channels);
      std::vector<png_byte> ink(depth == 2 ? static_cast<size_t>(width) : 0);
      const png_uint_32 perMetre = static_cast<png_uint_32>(p->resolution * kMetrePerInch);
      bool written = false;
      [&] {
        if (setjmp(png_jmpbuf(w.png))) return;
        png_set_write_fn(w.png, &sink, WriteBytes, FlushBytes);
        png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colourType,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_text text{};
        text.compression = PNG_TEXT_COMPRESSION_NONE;
        text.key = const_cast<char*>("Software");
        text.text = const_cast<char*>("Quillpage PNG Plugin");
        png_set_text(w.png, w.info, &text, 1);
        png_set_pHYs(w.png, w.info, perMetre, perMetre, PNG_RESOLUTION_METER);
        png_set_filter(w.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_write_info(w.png, w.info);
        if (channels != 1) png_set_bgr(w.png);
        for (int y = 0; y < height; ++y) {
          if (depth == 2) {
            // Black ink and white paint are opaque, the rest clear white.
            image->ReadPixels(0, y, width, kPKPixels2Bit, ink.data());
            for (int x = 0; x < width; ++x) {
              const png_byte v = ink[static_cast<size_t>(x)];
              png_byte* d = row.data() + x * 4;
              d[0] = d[1] = d[2] = v == 3 ? 0 : 255;
              d[3] = v >= 2 ? 255 : 0;
            }
          } else if (channels == 1) {
            image->ReadPixels(0, y, width, kPKPixels8Bit, row.data());
            for (png_byte& v : row) v = static_cast<png_byte>(255 - v);
          } else {
            image->ReadPixels(0, y, width, channels == 4 ? kPKPixels32Bit : kPKPixels24Bit, row.data());
          }
          png_write_row(w.png, row.data());
        }
        png_write_end(w.png, w.info);
        written = true;
      }();
      if (sink.failure) kxThrowError(sink.failure);
      if (!written) Unsupported();
      sink.file.Close();
    } catch (...) {
      AbandonTempOutput();
      throw;
    }
    CommitTempOutput();
    return 0;
  });
}
