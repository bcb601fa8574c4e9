// Printing through printer device contexts. The printers are the "PDF file"
// printer, which writes each document as a PDF file, and, where CUPS is
// installed, every CUPS queue, which gets the same PDF when the document ends.
// A printer DC describes the paper at the printer's resolution (GetDeviceCaps
// HORZRES, VERTRES, LOGPIXELSX/Y, PHYSICALWIDTH/HEIGHT); within StartDoc ..
// EndDoc, StartPage .. EndPage bound each page, and StretchDIBits puts device
// independent bitmaps on it. UI thread only.
#pragma once

#include <string>
#include <vector>

#include "win32/base.h"
#include "win32/gdi_types.h"

struct DEVMODEA;

struct DOCINFOA {
  int cbSize;
  LPCSTR lpszDocName;
  LPCSTR lpszOutput;    // a file the document goes to (null: the printer's own place)
  LPCSTR lpszDatatype;
  DWORD fwType;
};
typedef DOCINFOA* LPDOCINFOA;
typedef DOCINFOA DOCINFO;

#define SP_ERROR (-1)
#define DT_RASPRINTER 2
#define ERROR_BUSY 170L
#define ERROR_INVALID_PRINTER_NAME 1801L
// Device-mode fields the printers read beyond the dialog's.
#define DM_PAPERLENGTH 0x00000004L
#define DM_PAPERWIDTH 0x00000008L
#define DM_YRESOLUTION 0x00002000L
#define PDERR_PRINTERNOTFOUND 0x100B

// The PDF printer's name.
#define PK_PDF_PRINTER "PDF file"

// "DISPLAY" (or no device): a screen DC. A printer's name: a DC of that printer
// with the paper, orientation, resolution and copies of dm (null: A4 portrait,
// 300 dpi). Null for a printer that does not exist.
HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODEA* dm);
#define CreateDC CreateDCA
// A positive job number, or SP_ERROR (the last error tells why).
int StartDocA(HDC hdc, const DOCINFOA* info);
#define StartDoc StartDocA
int StartPage(HDC hdc);
int EndPage(HDC hdc);
// Completes the document: the PDF file takes its name, or goes to the queue.
int EndDoc(HDC hdc);
// Drops the document; nothing is written or sent.
int AbortDoc(HDC hdc);

// The printers there are: the PDF printer first, then the CUPS queues.
std::vector<std::string> pkListPrinters();
// The PDF printer's place for a document without an output file: the
// environment's PK_PRINT_FILE when set, else a new "<name>.pdf" (numbered when
// taken) in the user's documents folder; the name and the path are in the ANSI
// code page, as DOCINFOA's are.
std::string pkDefaultPrintFile(const char* documentName);
// What the last document of a printer DC became: the PDF file written (in the
// ANSI code page; empty before EndDoc or after a failure), and the CUPS job number (0 for the PDF
// printer).
std::string pkLastPrintFile(HDC hdc);
int pkLastPrintJob(HDC hdc);
