// The JPEG codec as the image helpers use it: a property block that names a
// pixel buffer (the "DIB" side) and a JPEG byte buffer, and four entry points
// that initialise and free the block and read or write whole images between
// the two buffers in memory.
//
// Pixel buffers are rows of `dibChannels` bytes per pixel followed by
// `dibPadBytes` bytes of padding, top row first. Every entry point answers a
// result code: 0 on success, a negative PKJPEG_ERR_* value on failure; none
// throws.
#pragma once

#include <cstdint>

// Colour spaces of the two buffers.
enum PKJpegColor : int32_t {
  PKJPEG_COLOR_GRAY = 1,    // one channel, grey
  PKJPEG_COLOR_BGR = 2,     // pixel buffers: blue, green, red bytes
  PKJPEG_COLOR_YCBCR = 3,   // JPEG data: three-channel colour
  PKJPEG_COLOR_RGBA = 5,    // pixel buffers: red, green, blue, alpha bytes
  PKJPEG_COLOR_YCBCRA = 6,  // JPEG data: three-channel colour with an alpha channel
};

// Chroma subsampling of JPEG data written.
enum PKJpegSampling : int32_t {
  PKJPEG_SAMPLING_444 = 0,  // no subsampling
  PKJPEG_SAMPLING_411 = 1,  // chroma halved in both directions (2 x 2 luma blocks)
};

enum PKJpegOperation : int32_t {
  PKJPEG_READ_PARAMS = 1,  // JPEG buffer -> width, height, channels, colour of the JPEG side
  PKJPEG_READ_IMAGE = 2,   // JPEG buffer -> pixel buffer
  PKJPEG_WRITE_IMAGE = 3,  // pixel buffer -> JPEG buffer
};

enum PKJpegResult : int32_t {
  PKJPEG_OK = 0,
  PKJPEG_ERR_NOT_INITIALISED = -1,
  PKJPEG_ERR_INVALID_ARGUMENT = -2,
  PKJPEG_ERR_BAD_DATA = -3,         // the JPEG bytes cannot be decoded
  PKJPEG_ERR_UNSUPPORTED = -4,      // channel/colour pairing the codec does not convert
  PKJPEG_ERR_ENCODE = -5,           // the encoder failed
  PKJPEG_ERR_OUT_OF_MEMORY = -6,
  PKJPEG_ERR_BUFFER_TOO_SMALL = -28,  // JPEG output did not fit jpegBytes; grow it and retry
};

struct PKJpegProperties {
  // Pixel side. The buffer is the caller's; it must hold dibHeight rows.
  uint8_t* dibBytes = nullptr;
  int32_t dibWidth = 0;
  int32_t dibHeight = 0;
  int32_t dibPadBytes = 0;  // bytes after each row's pixels
  int32_t dibChannels = 3;  // 3 (PKJPEG_COLOR_BGR), 4 (PKJPEG_COLOR_RGBA) or, for writing, 1 (PKJPEG_COLOR_GRAY)
  int32_t dibColor = PKJPEG_COLOR_BGR;

  // JPEG side. For reading, jpegBytes/jpegSize hold the data; for writing,
  // jpegBytes is the caller's output buffer of jpegSize bytes and, on success,
  // jpegSizeOut holds the bytes written.
  uint8_t* jpegBytes = nullptr;
  uint32_t jpegSize = 0;
  uint32_t jpegSizeOut = 0;
  int32_t jpegWidth = 0;
  int32_t jpegHeight = 0;
  int32_t jpegChannels = 3;
  int32_t jpegColor = PKJPEG_COLOR_YCBCR;
  int32_t jpegSampling = PKJPEG_SAMPLING_411;
  int32_t quality = 75;  // 1 to 100

  void* codec = nullptr;  // the codec's own state, made by pkJpegInit
};

// The JPEG library is loaded by the first read or write (the block's state
// needs none of it). When it cannot be loaded, reads answer
// PKJPEG_ERR_BAD_DATA and writes PKJPEG_ERR_ENCODE, and the reason is said
// once on stderr.

// Resets the block to its defaults and makes the codec's state.
int32_t pkJpegInit(PKJpegProperties* props);
// Frees the codec's state; the caller's buffers are left alone.
int32_t pkJpegFree(PKJpegProperties* props);
// operation PKJPEG_READ_PARAMS or PKJPEG_READ_IMAGE.
int32_t pkJpegRead(PKJpegProperties* props, int32_t operation);
// operation PKJPEG_WRITE_IMAGE.
int32_t pkJpegWrite(PKJpegProperties* props, int32_t operation);
