/*
 * Records the choices for a new page, shows them as six lines and archives them. The page
 * information comes first in the section, followed by an optional tail with the template path and
 * the single-page flag.
 */
#include "PKCommandSettingsDataFileNewPage.h"

#include "KxArchive.h"
#include "KxLength.h"
#include "KxString.h"
#include "PKCommandStrings.h"
#include "PKPageFileServices.h"

namespace PKTOOL {

namespace {
// The page lengths carry their own unit, so they are converted here before they reach a format
// text.
double Centimetres(const KxLength& length) { return length.GetAs(KxLength::kUnitCentimeter); }
}  // namespace

// The page information is copied from the page file services, which must therefore exist before a
// record is made.
PKCommandSettingsDataFileNewPage::PKCommandSettingsDataFileNewPage()
    : pageInfo(pkGetPageFileServices()->newPageSettings) {}

void PKCommandSettingsDataFileNewPage::Describe(KxString& out, int line) {
  KxString format;
  // Clearing first leaves an empty text for a line outside 0-5.
  out.Empty();
  switch (line) {
    case 0:
      LoadCommandString(format, 18052);
      out.Format(format.GetStr(), Centimetres(pageInfo.GetPageWidth()), Centimetres(pageInfo.GetPageHeight()));
      break;
    case 1:
      LoadCommandString(format, 18053);
      out.Format(format.GetStr(), Centimetres(pageInfo.GetFinishWidth()), Centimetres(pageInfo.GetFinishHeight()));
      break;
    case 2:
      LoadCommandString(format, 18054);
      out.Format(format.GetStr(), Centimetres(pageInfo.GetFrameWidth()), Centimetres(pageInfo.GetFrameHeight()));
      break;
    case 3:
      LoadCommandString(format, 18055);
      out.Format(format.GetStr(), Centimetres(pageInfo.GetBleed()));
      break;
    case 4:
      LoadCommandString(format, 18056);
      out.Format(format.GetStr(), static_cast<int>(pageInfo.GetBaseResolution()));
      break;
    case 5:
      LoadCommandString(out, singlePage ? 18220 : 18219);
      break;
    default:
      break;
  }
}

void PKCommandSettingsDataFileNewPage::CopyFrom(const PKCommandSettingsDataBase& other) {
  if (const auto* page = dynamic_cast<const PKCommandSettingsDataFileNewPage*>(&other)) {
    pageInfo = page->pageInfo;
    templatePath = page->templatePath;
    singlePage = page->singlePage;
  }
}

void PKCommandSettingsDataFileNewPage::Serialize(KxArchive& ar) {
  PKCommandSettingsDataBase::Serialize(ar);
  ar.BeginSection();
  pageInfo.Serialize(ar);
  if (ar.IsLoading()) {
    // The defaults are set before the tail is looked for, so a record loaded a second time doesn't
    // keep the template or flag of its earlier contents.
    templatePath.Empty();
    singlePage = 1;
    // Path and flag were added together: if anything is left in the section, both are read.
    if (ar.GetRemainingSectionSize() > 0) {
      KxString text;
      ar >> text;
      templatePath = text;
      ar >> singlePage;
    }
  } else {
    ar << templatePath.GetPathString();
    ar << singlePage;
  }
  ar.EndSection();
  PatchLength(ar);
}

}  // namespace PKTOOL
