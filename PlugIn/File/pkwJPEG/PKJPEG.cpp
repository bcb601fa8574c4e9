#include "PKJPEG.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "IKxApp.h"
#include "KxFile.h"
#include "PKFPIPixelAccess.h"
#include "PKFPIPlugIn.h"
#include "kxPictureLimit.h"
#include "pkjpeg/pkJpeg.h"
#include "win32/shell.h"

// After the program's headers: jpeglib.h needs <cstdio> and defines names of its own.
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

PKFPI_DEFINE_CREATE_INSTANCE(PKJPEG)

namespace {

constexpr PKFPIFormat kFormat = {kPKFPICanImport | kPKFPICanExport, "JPEG", "jpg;jpe;jpeg", PKFourCC("JPEG")};
constexpr int kQuality = 100;
constexpr uint32_t kMaxFileBytes = 0x7FFFFFFFu;
constexpr int kTruncateExisting = 5;

[[noreturn]] void Unsupported() { kxThrowError(kPKFPIFormatNotSupported); }

// The codec's property block of one slot, freed with it.
struct Codec {
  PKJpegProperties props;
  bool ready = false;
  Codec() { ready = pkJpegInit(&props) == PKJPEG_OK; }
  ~Codec() {
    if (ready) pkJpegFree(&props);
  }
};

std::vector<uint8_t> ReadWholeFile(const char* path) {
  KxFile file;
  file.Open(path);
  const uint64_t length = file.GetLength();
  if (length == 0 || length > kMaxFileBytes) Unsupported();
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  file.Read(bytes.data(), static_cast<uint32_t>(length));
  file.Close();
  return bytes;
}

// The resolution of a JFIF header (APP0 right after the start of image), in dots per
// inch; -1 when the file has none or gives only an aspect ratio.
double JfifResolution(const std::vector<uint8_t>& b) {
  if (b.size() < 18 || b[2] != 0xFF || b[3] != 0xE0 || std::memcmp(&b[6], "JFIF", 5) != 0) return -1;
  const int unit = b[13];
  const int x = b[14] << 8 | b[15];
  if (x == 0) return -1;
  if (unit == 1) return x;
  if (unit == 2) return x * 2.54;
  return -1;
}

}  // namespace

PKJPEG::PKJPEG() : PKFPIObjectBase(kFormat) {}

int32_t PKJPEG::ImportGetInfo(PKFPIParam* p) {
  return Guard([&] {
    std::vector<uint8_t> bytes = ReadWholeFile(p->path);
    Codec codec;
    if (!codec.ready) return kPKFPICodecUnavailable;
    codec.props.jpegBytes = bytes.data();
    codec.props.jpegSize = static_cast<uint32_t>(bytes.size());
    if (pkJpegRead(&codec.props, PKJPEG_READ_PARAMS) != PKJPEG_OK) Unsupported();
    const int channels = codec.props.jpegChannels;
    if (channels != 1 && channels != 3 && channels != 4) Unsupported();
    kxCheckPictureSize(codec.props.jpegWidth, codec.props.jpegHeight, channels == 4 ? 32 : 24);
    p->width = codec.props.jpegWidth;
    p->height = codec.props.jpegHeight;
    p->depth = channels == 4 ? 32 : 24;
    p->fileResolution = JfifResolution(bytes);
    p->layerCount = 1;
    return 0;
  });
}

int32_t PKJPEG::ImportRead(PKFPIParam* p) {
  return Guard([&] {
    std::vector<uint8_t> bytes = ReadWholeFile(p->path);
    Codec codec;
    if (!codec.ready) Unsupported();
    PKJpegProperties& props = codec.props;
    props.jpegBytes = bytes.data();
    props.jpegSize = static_cast<uint32_t>(bytes.size());
    if (pkJpegRead(&props, PKJPEG_READ_PARAMS) != PKJPEG_OK) Unsupported();
    const bool four = props.jpegChannels == 4;
    const int channels = four ? 4 : 3;
    // The whole picture is decoded into memory: its announced size decides first.
    kxCheckPictureSize(props.jpegWidth, props.jpegHeight, unsigned(channels) * 8);
    const size_t width = static_cast<size_t>(props.jpegWidth), height = static_cast<size_t>(props.jpegHeight);
    std::vector<uint8_t> pixels(width * height * channels);
    props.dibBytes = pixels.data();
    props.dibWidth = props.jpegWidth;
    props.dibHeight = props.jpegHeight;
    props.dibPadBytes = 0;
    props.dibChannels = channels;
    props.dibColor = four ? PKJPEG_COLOR_RGBA : PKJPEG_COLOR_BGR;
    if (pkJpegRead(&props, PKJPEG_READ_IMAGE) != PKJPEG_OK) Unsupported();
    bytes = {};

    PKFPIPixelAccess image(p, 1);
    const int w = std::min<int64_t>(image->GetWidth(), static_cast<int64_t>(width));
    const int h = std::min<int64_t>(image->GetHeight(), static_cast<int64_t>(height));
    for (int y = 0; y < h; ++y) {
      uint8_t* row = pixels.data() + static_cast<size_t>(y) * width * channels;
      if (four)  // red, green, blue, alpha -> blue, green, red, alpha
        for (int x = 0; x < w; ++x) std::swap(row[x * 4], row[x * 4 + 2]);
      image->WritePixels(0, y, w, four ? kPKPixels32Bit : kPKPixels24Bit, row);
    }
    return 0;
  });
}

namespace {

struct JpegErrors {
  jpeg_error_mgr base;
  jmp_buf jump;
};

void OnJpegError(j_common_ptr c) { longjmp(reinterpret_cast<JpegErrors*>(c->err)->jump, 1); }
void OnJpegMessage(j_common_ptr) {}

// The encoder's bytes go out through the file classes, so that a failed write
// keeps its reason (a full disk, a device error); it ends the encoder with the
// jump back.
struct FileDestination {
  jpeg_destination_mgr base;
  KxFile* file;
  int32_t failure;  // the reason of a failed write, 0 while none
  JOCTET buffer[1 << 16];
};

bool PutBytes(FileDestination& d, size_t count) noexcept {
  try {
    if (count) d.file->Write(d.buffer, static_cast<uint32_t>(count));
    return true;
  } catch (const KxException& e) {
    d.failure = e.GetErrorCode();
  } catch (...) {
    d.failure = kPKFPIOutOfMemory;
  }
  return false;
}

void DestinationInit(j_compress_ptr c) {
  auto* d = reinterpret_cast<FileDestination*>(c->dest);
  d->base.next_output_byte = d->buffer;
  d->base.free_in_buffer = sizeof d->buffer;
}

boolean DestinationFull(j_compress_ptr c) {
  auto* d = reinterpret_cast<FileDestination*>(c->dest);
  if (!PutBytes(*d, sizeof d->buffer)) longjmp(reinterpret_cast<JpegErrors*>(c->err)->jump, 1);
  DestinationInit(c);
  return TRUE;
}

void DestinationEnd(j_compress_ptr c) {
  auto* d = reinterpret_cast<FileDestination*>(c->dest);
  if (!PutBytes(*d, sizeof d->buffer - d->base.free_in_buffer)) longjmp(reinterpret_cast<JpegErrors*>(c->err)->jump, 1);
}

// The encoder's run over rows that `fill` makes (libjpeg jumps back here on an error:
// false). Nothing with a destructor lives in this frame.
template <class Fill>
bool Encode(jpeg_compress_struct& c, JpegErrors& err, FileDestination& dest, int width, int height, bool four,
            double dpi, uint8_t* row, Fill&& fill) {
  c.err = jpeg_std_error(&err.base);
  err.base.error_exit = OnJpegError;
  err.base.output_message = OnJpegMessage;
  if (setjmp(err.jump)) return false;
  jpeg_create_compress(&c);
  dest.base.init_destination = DestinationInit;
  dest.base.empty_output_buffer = DestinationFull;
  dest.base.term_destination = DestinationEnd;
  c.dest = &dest.base;
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  // Colour with alpha goes as inverted colour and alpha in the four-channel form.
  c.input_components = four ? 4 : 3;
  c.in_color_space = four ? JCS_CMYK : JCS_EXT_BGR;
  jpeg_set_defaults(&c);
  jpeg_set_colorspace(&c, four ? JCS_YCCK : JCS_YCbCr);
  for (int i = 0; i < c.num_components; ++i) {
    // Luma (and alpha) at full size, chroma halved both ways.
    const int factor = i == 0 || i == 3 ? 2 : 1;
    c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = factor;
  }
  jpeg_set_quality(&c, kQuality, TRUE);
  const long density = static_cast<long>(dpi + 0.5);
  if (density > 0 && density <= 0xFFFF) {
    c.density_unit = 1;  // dots per inch
    c.X_density = c.Y_density = static_cast<UINT16>(density);
  }
  jpeg_start_compress(&c, TRUE);
  for (int y = 0; y < height; ++y) {
    fill(y, row);
    JSAMPROW rows[1] = {row};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  return true;
}

}  // namespace

int32_t PKJPEG::ExportWrite(PKFPIParam* p) {
  return Guard([&] {
    PKFPIPixelAccess image(p, 0);
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    const int depth = image->GetDepth();
    if (width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION) Unsupported();
    // Images with alpha (32 bits, and 2 bits whose unpainted pixels are clear) are written
    // with four channels, the others as colour.
    const bool four = depth == 32 || depth == 2;
    std::vector<uint8_t> row(static_cast<size_t>(width) * (four ? 4 : 3));
    std::vector<uint8_t> ink(depth == 2 ? static_cast<size_t>(width) : 0);
    // Rows are read whole from the image; a failure there is kept for after the encoder.
    int32_t failure = 0;
    auto fill = [&](int y, uint8_t* d) {
      if (failure) return;
      try {
        if (depth == 2) {
          // Black ink and white paint are opaque, the rest clear white.
          image->ReadPixels(0, y, width, kPKPixels2Bit, ink.data());
          for (int x = 0; x < width; ++x) {
            const uint8_t v = ink[static_cast<size_t>(x)];
            d[x * 4] = d[x * 4 + 1] = d[x * 4 + 2] = v == 3 ? 0 : 255;
            d[x * 4 + 3] = v >= 2 ? 255 : 0;
          }
        } else if (four) {
          image->ReadPixels(0, y, width, kPKPixels32Bit, d);
          for (int x = 0; x < width; ++x) std::swap(d[x * 4], d[x * 4 + 2]);  // to red, green, blue, alpha
        } else {
          image->ReadPixels(0, y, width, kPKPixels24Bit, d);
          return;
        }
        for (int i = 0; i < width * 4; ++i) d[i] = static_cast<uint8_t>(255 - d[i]);
      } catch (const KxException& e) {
        failure = e.GetErrorCode();
      } catch (...) {
        failure = kPKFPIOutOfMemory;
      }
    };

    const KxFilePath& temp = BeginTempOutput(p);
    try {
      KxFile file;
      file.Open(temp, KxFile::kWrite, 0, kTruncateExisting, 0x80);
      auto dest = std::make_unique<FileDestination>();
      dest->file = &file;
      dest->failure = 0;
      jpeg_compress_struct c{};  // zeroed: destroying it is safe whatever the encoder reached
      JpegErrors err{};
      const bool encoded = Encode(c, err, *dest, width, height, four, p->resolution, row.data(), fill);
      jpeg_destroy_compress(&c);
      if (failure) kxThrowError(failure);
      if (dest->failure) kxThrowError(dest->failure);
      if (!encoded) Unsupported();
      file.Close();
    } catch (...) {
      AbandonTempOutput();
      throw;
    }
    CommitTempOutput();
    return 0;
  });
}
