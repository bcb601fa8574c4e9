// What a layer command works in while it runs: its undo context stays open
// for the scope's lifetime (closed however the command leaves), and the
// page's edit view and the layer list that view shows are found once.
#pragma once

namespace PKTOOL {

class PKCommandBase;
class PKLayer;
class PKLayerArray;
class PKPageDocument;
class PKPageEditViewBase;
struct PKCommandContext;

class PKLayerCommandScope {
public:
  PKLayerCommandScope(PKCommandBase& command, PKCommandContext* context, PKPageDocument* page);
  ~PKLayerCommandScope();
  PKLayerCommandScope(const PKLayerCommandScope&) = delete;
  PKLayerCommandScope& operator=(const PKLayerCommandScope&) = delete;

  // The list's current layer; null without a list.
  PKLayer* Current() const;
  // After a command made layer: it alone is selected and current, the views
  // and layer lists show it, and the page keeps its backup.
  static void ShowNewLayer(PKPageDocument* page, PKPageEditViewBase* view, PKLayerArray* list, PKLayer* layer);

  PKPageEditViewBase* view;  // null when no edit view shows the page
  PKLayerArray* list;        // the view's list, else the page's active one

private:
  PKCommandBase& m_command;
};

}  // namespace PKTOOL
