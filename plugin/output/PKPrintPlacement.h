// Where a page lies on printer paper: for each side of a page its rectangle in
// the sheet space and, for each sheet, the part of that space the sheet
// carries, in millimetres. A page larger than the paper can be split over up
// to four sheets (columns and rows with equal overlaps).
#pragma once

#include "PKPrintSettings.h"

namespace PKTOOL {

class PKPageDocument;
class PKPageInfo;
class PKStoryDocument;

// Fills out's page and paper records for one page of a story print. out holds
// the printer size and resolution, the size mode, the details and the sides
// (Side: 0 left, 1 right, 2 both); in holds the user's choices (printer size
// and resolution, whether splitting is allowed, the output area). Modes 2, 4, 5
// and 6 need no placement and leave the records alone; so does a page or
// printer of no size.
void ComputePrintPlacement(const PKPageInfo& story, PKPageDocument* page, PKPrintSettings& out,
                           const PKPrintSettings& in);
void ComputePrintPlacement(PKStoryDocument* story, PKPageDocument* page, PKPrintSettings& out,
                           const PKPrintSettings& in);
// The same over a page's geometry alone (tests, and pages outside a story).
void ComputePrintPlacement(const PKPageInfo& story, const PKPageInfo& page, PKPrintSettings& out,
                           const PKPrintSettings& in);

// Millimetres of a pixel count at a resolution (0 for a resolution of 0 or less).
double PixelsToMm(double pixels, double resolution);

}  // namespace PKTOOL
