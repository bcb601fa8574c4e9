// Error codes of the common library (thrown through kxThrowError).
//
// Windows error codes (8 out of memory, 2 file not found, ...) are thrown
// unchanged; these are the library's own codes, each with a message in the
// library's string tables.
#pragma once

#define KXERR_OUT_OF_MEMORY 8
#define KXERR_NOT_FULL_COLOR 0x20010000
#define KXERR_TAG_NOT_FOUND 0x20010001
#define KXERR_COLOR_CHART_VERSION 0x20010002
#define KXERR_NOT_COLOR_CHART 0x20010003
#define KXERR_USER_ABORT 0x20010004  // never shown
#define KXERR_MANAGEMENT_TAG 0x20010006
#define KXERR_INVALID_PARAMETER 0x20010008
#define KXERR_TIME 0x20010009
#define KXERR_FILE_EXISTS 0x2001000A
#define KXERR_FILE_FORMAT 0x2001000B
#define KXERR_FILE_VERSION 0x2001000C
#define KXERR_VECTORIZE 0x2001000D
#define KXERR_TOO_MANY_COLORS 0x2001000E
#define KXERR_VECTOR_DATA 0x2001000F
#define KXERR_PICTURE_TOO_LARGE 0x20010010  // the size a picture announces is more than may be read (kxPictureLimit.h)
#define KXERR_PLUGIN_NOT_FOUND 0x60011388
#define KXERR_LAYER_NOT_FOUND 0x60011389
#define KXERR_FORMAT_NOT_SUPPORTED 0x6001138A
#define KXERR_SIZE_NOT_SUPPORTED 0x6001138B
#define KXERR_DDR_NOT_CONNECTED 0x6001138C

// Alert id meaning "show the text of the error code".
#define KXALERT_FROM_CODE 0xFFFFFFFFu
