// The exported interface of the network library: plain C functions that take
// and give zero-terminated code-page-932 strings, opaque handles, a per-thread
// last-error code and posted window messages.
#pragma once

#include <cstdint>

#define PKN_EXPORT extern "C" __attribute__((visibility("default")))

// A window of the program; the library only passes it to the message poster.
using PKNWindow = void*;
// Posts a message to a window (the program gives its PostMessage here).
using PKNPostMessageProc = int (*)(PKNWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);

struct _PKNFTPUpload;

// Messages of the plain FTP upload (lParam 0).
enum : uint32_t {
  kPKNMsgFTPConnected = 5200,
  kPKNMsgFTPCancelled = 5205,
  kPKNMsgFTPDone = 5206,
  kPKNMsgFTPFailed = 5207,
};

// Interface codes (the library's own codes come before them in PKNGetLastErrorEx).
enum : uint32_t {
  kPKNErrNoTransfer = 0x4001000Au,
  kPKNErrLogin = 0xC0010001u,
  kPKNErrRefused = 0xC0010002u,
  kPKNErrNoSpace = 0xC0010003u,
};

// Keeps code in the calling thread's interface slot unless one is pending.
void PKNSetLastError(uint32_t code);
// Posts through the poster set by the program; nothing without a window or poster.
void PKNPostMessage(PKNWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);

PKN_EXPORT void PKNSetPostMessageProc(PKNPostMessageProc proc);
PKN_EXPORT uint32_t PKNGetLastErrorEx();
PKN_EXPORT uint32_t PKNGetLastError();

PKN_EXPORT PKNWindow PKNSetFTPNotifyTarget(PKNWindow window);
PKN_EXPORT _PKNFTPUpload* PKNCreateFTPUploadSession(const char* host, const char* user, const char* password,
                                                    const char* folder, const char* const* localPaths, int count,
                                                    const char* const* remoteNames, int count2, int passive,
                                                    uint16_t port);
PKN_EXPORT int PKNStartFTPUploadSession(_PKNFTPUpload* upload);
PKN_EXPORT void PKNQueryFTPProgress(_PKNFTPUpload* upload, uint32_t* sent, uint32_t* total);
PKN_EXPORT void PKNCancelFTPUploadSession(_PKNFTPUpload* upload);
PKN_EXPORT void PKNJoinFTPUploadSession(_PKNFTPUpload* upload);
