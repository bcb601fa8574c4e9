// The undo steps of filters that work below the commands (the effect lines of
// the layer model, the whole-layer filters of the filters library): they ask
// the services registry for a recorder (PKServices::makeFilterStep), and
// this is the one the program wires in. The step is named "滤镜" with the
// filter's name in brackets.
//
// A whole-layer step keeps the layer's file before and after the change
// (a restore-layer item, put back into the array that holds the layer); a
// layer that is in no array of the page is recorded by its changed pixels
// instead. A pixel step keeps only the changed pixels; a change that altered
// nothing leaves no step. A step that cannot be recorded is dropped and the
// change stays.
#pragma once

struct PKServices;

namespace PKTOOL {

class PKPageDocument;
class PKRasterEditRecorder;

// A new recorder (the caller's) of one change of a layer of page.
PKRasterEditRecorder* pkMakeFilterStep(PKPageDocument* page, const char* filterName, int wholeLayer);

// Enters pkMakeFilterStep into the registry.
void pkWireFilterSteps(PKServices& services);

}  // namespace PKTOOL
