/*
 * Grows or shrinks the page's selection by a width, for both the expand and the reduce command,
 * which differ only in the flag and the remembered values they pass to the constructor. Execute
 * takes width and shape from the dialog or the settings record, turns the width into pixels,
 * changes the area inside an undo step, then refreshes the views. While the palette is recording,
 * it stores the values in a new command. EditSettings changes an existing record without touching
 * the selection.
 */
#include "PKCommandSelectScale.h"

#include "PKLayerCommandScope.h"
#include <memory>

#include "KxWaitCursor.h"
#include "PKActionPalette.h"
#include "PKAppHost.h"
#include "PKCommandContext.h"
#include "PKCommandFactory.h"
#include "PKCommandDialogHost.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataSelectExpand.h"
#include "PKLayerCommandSupport.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"
#include "PKSelectArea.h"
#include "PKSelectionUndoStep.h"
#include "win32/user.h"

namespace PKTOOL {

PKCommandSelectScale::PKCommandSelectScale(int32_t number, int32_t reduce, Last* last)
    : m_reduce(reduce), m_last(last) {
  SetupFromTable(number);
}

void PKCommandSelectScale::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataSelectExpand(m_reduce)); }

int PKCommandSelectScale::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page || !page->GetSelectArea()) return 0;
  auto* record = dynamic_cast<PKCommandSettingsDataSelectExpand*>(GetSettings());
  const double base = page->GetPageInfo()->GetBaseResolution();
  KxLength width;
  int32_t shape;
  if (ShouldShowDialog() || !record) {
    // During playback a complete record supplies the dialog's starting values; otherwise they come
    // from the values remembered in m_last.
    const bool fromRecord = PKActionPalette::IsPlaying() && record && NeedsDialog() == 0;
    width = fromRecord ? record->width : m_last->width;
    shape = fromRecord ? record->shape : m_last->shape;
    if (pkGetCommandDialogHost()->RunSelectScaleDialog(m_reduce, static_cast<int32_t>(base), width, shape) != IDOK)
      return Cancelled();
    m_last->width = width;
    m_last->shape = shape;
  } else {
    width = record->width;
    shape = record->shape;
  }
  // The width is converted at the page's base resolution: 0.1 mm at 600 dpi is 0.1 / 25.4 * 600,
  // about 2.4 pixels before it becomes an integer. A result of 0 leaves before the undo scope
  // opens, though a confirmed dialog has already updated m_last.
  int pixels = width.GetAsPixel(base);
  if (pixels <= 0) return 0;

  KxWaitCursor wait;
  PKLayerCommandScope scope(*this, context, page);
  PKSelectArea* area = page->GetSelectArea();
  {
    PKSelectionUndoStep step(page, static_cast<uint32_t>(GetHistoryStringId()));
    if (m_reduce) {
      // Never shrink by more than half the selection's shorter side.
      KxRect bounds;
      area->GetAreaRect(0, &bounds);
      const int w = bounds.right - bounds.left;
      const int h = bounds.bottom - bounds.top;
      const int limit = w >= h ? w / 2 : h / 2;
      if (pixels > limit) pixels = limit;
      // The sign gives the direction: a negative width shrinks the area.
      area->ExpandArea(-pixels, shape, 0);
    } else {
      area->ExpandArea(pixels, shape, 0);
    }
    step.Commit();
  }
  pkGetPageServices()->SetSelectionDisplayMode(page, 0, 1);
  pkGetPageServices()->UpdatePageViews(page,
                                       PageViewUpdate::Relayout | PageViewUpdateIf(m_reduce, PageViewUpdate::Palettes));

  if (PKActionPalette::IsRecording()) {
    if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette()) {
      // The values go into a fresh command, so the record of the running one stays as it was.
      std::unique_ptr<PKCommandBase> recorded(CreateCommand(GetNumber()));
      recorded->CreateSettingsRecord();
      auto* r = static_cast<PKCommandSettingsDataSelectExpand*>(recorded->GetSettings());
      r->width = width;
      r->shape = shape;
      // The palette owns the command only when it answers non-zero; otherwise the unique_ptr
      // deletes it.
      if (palette->RecordCommand(recorded.get())) recorded.release();
    }
  }
  return 1;
}

int PKCommandSelectScale::EditSettings() {
  auto* record = dynamic_cast<PKCommandSettingsDataSelectExpand*>(GetSettings());
  // 2 equals IDCANCEL, so a missing record looks like a cancelled dialog to the caller.
  if (!record) return 2;
  KxLength width = record->width;
  int32_t shape = record->shape;
  const int answer = pkGetCommandDialogHost()->RunSelectScaleDialog(
      m_reduce, static_cast<int32_t>(pkGetAppHost()->GetPageResolutionStandard()), width, shape);
  if (answer != IDOK) return answer;
  record->width = width;
  record->shape = shape;
  SetRecordedFlag(1);
  return answer;
}

}  // namespace PKTOOL
