// The codec entry points over libjpeg-turbo.
//
// The library is loaded when an image is first read or written, not by every
// start of the program; it is opened by the soname of the library the build
// found (PK_JPEG_SONAME) and called through the pointers resolved then. When it
// cannot be loaded, reading answers PKJPEG_ERR_BAD_DATA and writing
// PKJPEG_ERR_ENCODE, as for any failure of the library, and the reason is said
// once on stderr.
//
// libjpeg reports fatal errors through error_exit, which must not return; it
// jumps back (longjmp) to the entry point that started the work. The functions
// that call setjmp hold only trivially destructible locals, and every object
// that must be released lives in the heap-allocated job record, so the jump
// skips no destructor. Corrupt-data warnings are treated as errors: a
// truncated or damaged file is refused rather than filled with grey.
#include "pkjpeg/pkJpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

#include "PkLibraryOnFirstUse.h"

namespace {

// Every libjpeg function the codec calls, each once (jpeg_create_decompress and
// jpeg_create_compress are macros over jpeg_CreateDecompress and jpeg_CreateCompress).
#define PKJPEG_FUNCTIONS(X)                                                                                     \
  X(jpeg_std_error) X(jpeg_CreateDecompress) X(jpeg_mem_src) X(jpeg_read_header) X(jpeg_start_decompress)      \
  X(jpeg_read_scanlines) X(jpeg_finish_decompress) X(jpeg_destroy_decompress) X(jpeg_CreateCompress)           \
  X(jpeg_set_defaults) X(jpeg_set_colorspace) X(jpeg_set_quality) X(jpeg_start_compress) X(jpeg_write_scanlines) \
  X(jpeg_finish_compress) X(jpeg_destroy_compress)

// Pointers named like the functions they reach: lib.jpeg_read_header() calls jpeg_read_header.
struct JpegLibrary {
  PKJPEG_FUNCTIONS(PK_LIBRARY_POINTER)
};

// Loaded on the first call and kept for the process; null when the library or
// one of its functions is missing.
const JpegLibrary* Library() {
  return PkLibraryOnFirstUse::LoadTable<JpegLibrary>(
      PK_JPEG_SONAME, "JPEG", "images cannot be read or written",
      [](const PkLibraryOnFirstUse& library, JpegLibrary& table) { return true PKJPEG_FUNCTIONS(PK_LIBRARY_TAKE); });
}

constexpr long kMaxLibraryMemory = 3L << 30;

// The codec's own state: marks a block as initialised.
struct CodecState {
  uint32_t magic = 0x504B4A50u;  // "PKJP"
};

struct ErrorManager {
  jpeg_error_mgr base;
  jmp_buf jump;
  int32_t code;  // result answered when the jump is taken
};

void OnErrorExit(j_common_ptr cinfo) {
  ErrorManager* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  if (err->base.msg_code == JERR_OUT_OF_MEMORY || err->base.msg_code == JERR_NO_BACKING_STORE)
    err->code = PKJPEG_ERR_OUT_OF_MEMORY;
  longjmp(err->jump, 1);
}

void OnEmitMessage(j_common_ptr cinfo, int level) {
  // level -1 is a warning about corrupt or truncated data: refuse the data.
  if (level < 0) {
    ErrorManager* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    longjmp(err->jump, 1);
  }
}

void OnOutputMessage(j_common_ptr) {}

void InitErrors(const JpegLibrary& lib, ErrorManager& err, int32_t code) {
  lib.jpeg_std_error(&err.base);
  err.base.error_exit = OnErrorExit;
  err.base.emit_message = OnEmitMessage;
  err.base.output_message = OnOutputMessage;
  err.code = code;
}

// Destination writing into the caller's fixed buffer; running out of room ends
// the job with PKJPEG_ERR_BUFFER_TOO_SMALL.
struct FixedDestination {
  jpeg_destination_mgr base;
  uint8_t* bytes;
  size_t size;
};

void DestInit(j_compress_ptr cinfo) {
  FixedDestination* dest = reinterpret_cast<FixedDestination*>(cinfo->dest);
  dest->base.next_output_byte = dest->bytes;
  dest->base.free_in_buffer = dest->size;
}

boolean DestEmpty(j_compress_ptr cinfo) {
  ErrorManager* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  err->code = PKJPEG_ERR_BUFFER_TOO_SMALL;
  longjmp(err->jump, 1);
}

void DestTerm(j_compress_ptr) {}

struct ReadJob {
  ErrorManager err;
  jpeg_decompress_struct cinfo;
  bool created = false;
};

struct WriteJob {
  ErrorManager err;
  jpeg_compress_struct cinfo;
  FixedDestination dest;
  uint8_t* row = nullptr;  // one converted row for four-channel data
  bool created = false;
};

bool Initialised(const PKJpegProperties* props) {
  return props && props->codec && static_cast<CodecState*>(props->codec)->magic == 0x504B4A50u;
}

int32_t DibRowBytes(const PKJpegProperties* props) {
  return props->dibWidth * props->dibChannels + props->dibPadBytes;
}

int32_t ColorOfComponents(int components) {
  switch (components) {
    case 1: return PKJPEG_COLOR_GRAY;
    case 3: return PKJPEG_COLOR_YCBCR;
    case 4: return PKJPEG_COLOR_YCBCRA;
    default: return 0;
  }
}

// Runs the read with its jump target; job is zeroed and owned by the caller.
int32_t RunRead(const JpegLibrary& lib, PKJpegProperties* props, int32_t operation, ReadJob* job) {
  InitErrors(lib, job->err, PKJPEG_ERR_BAD_DATA);
  job->cinfo.err = &job->err.base;
  if (setjmp(job->err.jump)) return job->err.code;
  lib.jpeg_CreateDecompress(&job->cinfo, JPEG_LIB_VERSION, sizeof(job->cinfo));
  job->created = true;
  lib.jpeg_mem_src(&job->cinfo, props->jpegBytes, props->jpegSize);
  lib.jpeg_read_header(&job->cinfo, TRUE);
  int components = job->cinfo.num_components;
  if (ColorOfComponents(components) == 0) return PKJPEG_ERR_UNSUPPORTED;
  props->jpegWidth = static_cast<int32_t>(job->cinfo.image_width);
  props->jpegHeight = static_cast<int32_t>(job->cinfo.image_height);
  props->jpegChannels = components;
  props->jpegColor = ColorOfComponents(components);
  if (operation == PKJPEG_READ_PARAMS) return PKJPEG_OK;

  const bool rgba = props->dibChannels == 4 && props->dibColor == PKJPEG_COLOR_RGBA;
  const bool bgr = props->dibChannels == 3 && props->dibColor == PKJPEG_COLOR_BGR;
  if (!rgba && !bgr) return PKJPEG_ERR_UNSUPPORTED;
  if (!props->dibBytes || props->dibWidth != props->jpegWidth || props->dibHeight != props->jpegHeight ||
      props->dibPadBytes < 0)
    return PKJPEG_ERR_INVALID_ARGUMENT;
  if (components == 4) {
    if (!rgba) return PKJPEG_ERR_UNSUPPORTED;
    // Colour with alpha is stored as inverted colour and alpha in YCCK form.
    job->cinfo.out_color_space = JCS_CMYK;
  } else {
    job->cinfo.out_color_space = rgba ? JCS_EXT_RGBA : JCS_EXT_BGR;
  }
  // The library's own memory for a picture (a progressive one keeps all its
  // coefficients, two bytes a sample): enough for the largest picture the
  // program reads (1 GiB of pixels), never what a damaged header claims.
  job->cinfo.mem->max_memory_to_use = kMaxLibraryMemory;
  lib.jpeg_start_decompress(&job->cinfo);
  if (static_cast<int>(job->cinfo.output_components) != props->dibChannels) return PKJPEG_ERR_UNSUPPORTED;
  const int32_t stride = DibRowBytes(props);
  while (job->cinfo.output_scanline < job->cinfo.output_height) {
    JSAMPROW row = props->dibBytes + static_cast<size_t>(job->cinfo.output_scanline) * stride;
    lib.jpeg_read_scanlines(&job->cinfo, &row, 1);
    if (components == 4) {
      for (int32_t x = 0; x < props->dibWidth * 4; ++x) row[x] = static_cast<uint8_t>(255 - row[x]);
    }
  }
  lib.jpeg_finish_decompress(&job->cinfo);
  return PKJPEG_OK;
}

int32_t RunWrite(const JpegLibrary& lib, PKJpegProperties* props, WriteJob* job) {
  InitErrors(lib, job->err, PKJPEG_ERR_ENCODE);
  job->cinfo.err = &job->err.base;
  if (setjmp(job->err.jump)) return job->err.code;
  const bool rgba = props->dibChannels == 4 && props->dibColor == PKJPEG_COLOR_RGBA;
  const bool bgr = props->dibChannels == 3 && props->dibColor == PKJPEG_COLOR_BGR;
  const bool grey = props->dibChannels == 1 && props->dibColor == PKJPEG_COLOR_GRAY;
  if (!rgba && !bgr && !grey) return PKJPEG_ERR_UNSUPPORTED;
  if (grey && props->jpegColor != PKJPEG_COLOR_GRAY) return PKJPEG_ERR_UNSUPPORTED;
  if (!props->dibBytes || !props->jpegBytes || props->dibWidth <= 0 || props->dibHeight <= 0 ||
      props->dibWidth > JPEG_MAX_DIMENSION || props->dibHeight > JPEG_MAX_DIMENSION ||
      props->dibPadBytes < 0 || props->quality < 1 || props->quality > 100)
    return PKJPEG_ERR_INVALID_ARGUMENT;
  const bool withAlpha = props->jpegColor == PKJPEG_COLOR_YCBCRA;
  if (withAlpha && !rgba) return PKJPEG_ERR_UNSUPPORTED;

  lib.jpeg_CreateCompress(&job->cinfo, JPEG_LIB_VERSION, sizeof(job->cinfo));
  job->created = true;
  job->dest.base.init_destination = DestInit;
  job->dest.base.empty_output_buffer = DestEmpty;
  job->dest.base.term_destination = DestTerm;
  job->dest.bytes = props->jpegBytes;
  job->dest.size = props->jpegSize;
  job->cinfo.dest = &job->dest.base;
  job->cinfo.image_width = static_cast<JDIMENSION>(props->dibWidth);
  job->cinfo.image_height = static_cast<JDIMENSION>(props->dibHeight);
  if (withAlpha) {
    job->cinfo.in_color_space = JCS_CMYK;
    job->cinfo.input_components = 4;
  } else {
    job->cinfo.in_color_space = grey ? JCS_GRAYSCALE : rgba ? JCS_EXT_RGBA : JCS_EXT_BGR;
    job->cinfo.input_components = props->dibChannels;
  }
  lib.jpeg_set_defaults(&job->cinfo);
  switch (props->jpegColor) {
    case PKJPEG_COLOR_GRAY: lib.jpeg_set_colorspace(&job->cinfo, JCS_GRAYSCALE); break;
    case PKJPEG_COLOR_YCBCR: lib.jpeg_set_colorspace(&job->cinfo, JCS_YCbCr); break;
    case PKJPEG_COLOR_YCBCRA: lib.jpeg_set_colorspace(&job->cinfo, JCS_YCCK); break;
    default: return PKJPEG_ERR_UNSUPPORTED;
  }
  const int factor = props->jpegSampling == PKJPEG_SAMPLING_411 ? 2 : 1;
  for (int c = 0; c < job->cinfo.num_components; ++c) {
    // Luma (and the alpha channel) at full size; chroma reduced by the factor.
    const bool full = c == 0 || c == 3;
    job->cinfo.comp_info[c].h_samp_factor = full ? factor : 1;
    job->cinfo.comp_info[c].v_samp_factor = full ? factor : 1;
  }
  lib.jpeg_set_quality(&job->cinfo, props->quality, TRUE);
  lib.jpeg_start_compress(&job->cinfo, TRUE);
  const int32_t stride = DibRowBytes(props);
  while (job->cinfo.next_scanline < job->cinfo.image_height) {
    JSAMPROW row = props->dibBytes + static_cast<size_t>(job->cinfo.next_scanline) * stride;
    if (withAlpha) {
      for (int32_t x = 0; x < props->dibWidth * 4; ++x) job->row[x] = static_cast<uint8_t>(255 - row[x]);
      row = job->row;
    }
    lib.jpeg_write_scanlines(&job->cinfo, &row, 1);
  }
  lib.jpeg_finish_compress(&job->cinfo);
  props->jpegSizeOut = static_cast<uint32_t>(props->jpegSize - job->dest.base.free_in_buffer);
  return PKJPEG_OK;
}

}  // namespace

int32_t pkJpegInit(PKJpegProperties* props) {
  if (!props) return PKJPEG_ERR_INVALID_ARGUMENT;
  *props = PKJpegProperties{};
  props->codec = new (std::nothrow) CodecState;
  return props->codec ? PKJPEG_OK : PKJPEG_ERR_OUT_OF_MEMORY;
}

int32_t pkJpegFree(PKJpegProperties* props) {
  if (!Initialised(props)) return PKJPEG_ERR_NOT_INITIALISED;
  delete static_cast<CodecState*>(props->codec);
  props->codec = nullptr;
  return PKJPEG_OK;
}

int32_t pkJpegRead(PKJpegProperties* props, int32_t operation) {
  if (!Initialised(props)) return PKJPEG_ERR_NOT_INITIALISED;
  if (operation != PKJPEG_READ_PARAMS && operation != PKJPEG_READ_IMAGE) return PKJPEG_ERR_INVALID_ARGUMENT;
  if (!props->jpegBytes || props->jpegSize == 0) return PKJPEG_ERR_INVALID_ARGUMENT;
  const JpegLibrary* lib = Library();
  if (!lib) return PKJPEG_ERR_BAD_DATA;
  ReadJob* job = new (std::nothrow) ReadJob;
  if (!job) return PKJPEG_ERR_OUT_OF_MEMORY;
  const int32_t result = RunRead(*lib, props, operation, job);
  if (job->created) lib->jpeg_destroy_decompress(&job->cinfo);
  delete job;
  return result;
}

int32_t pkJpegWrite(PKJpegProperties* props, int32_t operation) {
  if (!Initialised(props)) return PKJPEG_ERR_NOT_INITIALISED;
  if (operation != PKJPEG_WRITE_IMAGE) return PKJPEG_ERR_INVALID_ARGUMENT;
  const JpegLibrary* lib = Library();
  if (!lib) return PKJPEG_ERR_ENCODE;
  WriteJob* job = new (std::nothrow) WriteJob;
  if (!job) return PKJPEG_ERR_OUT_OF_MEMORY;
  if (props->dibColor == PKJPEG_COLOR_RGBA && props->dibWidth > 0 && props->dibWidth <= JPEG_MAX_DIMENSION) {
    job->row = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(props->dibWidth) * 4));
    if (!job->row) {
      delete job;
      return PKJPEG_ERR_OUT_OF_MEMORY;
    }
  }
  const int32_t result = RunWrite(*lib, props, job);
  if (job->created) lib->jpeg_destroy_compress(&job->cinfo);
  std::free(job->row);
  delete job;
  return result;
}
