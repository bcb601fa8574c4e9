#include "PKJPEG.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "IKxApp.h"
#include "KxFile.h"
#include "PKFPIPixelAccess.h"
#include "PKFPIPlugIn.h"
#include "pkjpeg/pkJpeg.h"

PKFPI_DEFINE_CREATE_INSTANCE(PKJPEG)

namespace {

constexpr int kQuality = 100;
constexpr uint32_t kMaxFileBytes = 0x7FFFFFFFu;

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

// Puts the resolution into the JFIF header the codec wrote (units: dots per inch).
void SetJfifResolution(uint8_t* b, size_t size, double dpi) {
  const long value = static_cast<long>(dpi + 0.5);
  if (size < 18 || b[2] != 0xFF || b[3] != 0xE0 || std::memcmp(b + 6, "JFIF", 5) != 0) return;
  if (value <= 0 || value > 0xFFFF) return;
  b[13] = 1;
  b[14] = b[16] = static_cast<uint8_t>(value >> 8);
  b[15] = b[17] = static_cast<uint8_t>(value);
}

}  // namespace

int32_t PKJPEG::GetCapabilities(int32_t* flags) {
  *flags = kPKFPICanImport | kPKFPICanExport;
  return 0;
}

int32_t PKJPEG::GetFormatName(char* buffer) {
  std::strcpy(buffer, "JPEG");
  return 0;
}

int32_t PKJPEG::GetExtensions(char* buffer) {
  std::strcpy(buffer, "jpg;jpe;jpeg");
  return 0;
}

int32_t PKJPEG::GetFileTypeCode(int32_t* code, int32_t index) {
  if (index == 0) *code = static_cast<int32_t>(PKFourCC("JPEG"));
  return 0;
}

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

int32_t PKJPEG::ExportWrite(PKFPIParam* p) {
  return Guard([&] {
    PKFPIPixelAccess image(p, 0);
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    const int depth = image->GetDepth();
    if (width <= 0 || height <= 0) Unsupported();
    // Images with alpha (32 bits, and 2 bits whose non-ink is transparent) are written
    // with four channels, the others as colour.
    const bool four = depth == 32 || depth == 2;
    const int channels = four ? 4 : 3;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * channels);
    std::vector<uint8_t> ink(depth == 2 ? static_cast<size_t>(width) : 0);
    for (int y = 0; y < height; ++y) {
      uint8_t* row = pixels.data() + static_cast<size_t>(y) * width * channels;
      if (depth == 2) {
        image->ReadPixels(0, y, width, kPKPixels2Bit, ink.data());
        // Black ink and white paint are opaque, the rest clear white.
        for (int x = 0; x < width; ++x) {
          const uint8_t v = ink[static_cast<size_t>(x)];
          row[x * 4] = row[x * 4 + 1] = row[x * 4 + 2] = v == 3 ? 0 : 255;
          row[x * 4 + 3] = v >= 2 ? 255 : 0;
        }
      } else if (four) {
        image->ReadPixels(0, y, width, kPKPixels32Bit, row);
        for (int x = 0; x < width; ++x) std::swap(row[x * 4], row[x * 4 + 2]);  // to red, green, blue, alpha
      } else {
        image->ReadPixels(0, y, width, kPKPixels24Bit, row);
      }
    }

    Codec codec;
    if (!codec.ready) Unsupported();
    PKJpegProperties& props = codec.props;
    props.dibBytes = pixels.data();
    props.dibWidth = width;
    props.dibHeight = height;
    props.dibPadBytes = 0;
    props.dibChannels = channels;
    props.dibColor = four ? PKJPEG_COLOR_RGBA : PKJPEG_COLOR_BGR;
    props.jpegWidth = width;
    props.jpegHeight = height;
    props.jpegChannels = channels;
    props.jpegColor = four ? PKJPEG_COLOR_YCBCRA : PKJPEG_COLOR_YCBCR;
    props.jpegSampling = PKJPEG_SAMPLING_411;
    props.quality = kQuality;
    // At quality 100 a JPEG is smaller than its pixels plus its tables; a buffer too small
    // is grown and the image encoded again.
    std::vector<uint8_t> out;
    uint64_t capacity = pixels.size() / 2 + 65536;
    for (;;) {
      if (capacity > kMaxFileBytes) Unsupported();
      out.resize(static_cast<size_t>(capacity));
      props.jpegBytes = out.data();
      props.jpegSize = static_cast<uint32_t>(capacity);
      const int32_t result = pkJpegWrite(&props, PKJPEG_WRITE_IMAGE);
      if (result == PKJPEG_OK) break;
      if (result != PKJPEG_ERR_BUFFER_TOO_SMALL) Unsupported();
      capacity *= 2;
    }
    pixels = {};
    SetJfifResolution(out.data(), props.jpegSizeOut, p->resolution);

    const KxFilePath& temp = BeginTempOutput(p);
    try {
      KxFile file;
      int32_t type = 0;
      GetFileTypeCode(&type, 0);
      file.Create(temp.GetPathString().GetStr(), p->app ? p->app->GetCreatorCode() : 0, static_cast<uint32_t>(type),
                  KxFile::kWrite, 0, 2, 0);
      file.Write(out.data(), props.jpegSizeOut);
      file.Close();
    } catch (...) {
      AbandonTempOutput();
      throw;
    }
    CommitTempOutput();
    return 0;
  });
}
