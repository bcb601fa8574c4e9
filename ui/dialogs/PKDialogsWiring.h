// Puts this library's dialogs behind the hosts the documents call: the story
// host and the page-file services of the services registry. The program's
// start-up wiring calls pkWireDialogs once; the dialogs show the paper-template
// libraries of the registry's pageTemplateRoots entry; the hosts and the
// template browser's remembered state live for the process.
#pragma once

struct PKServices;

namespace PKTOOL {

class PKPageTemplateState;

void pkWireDialogs(PKServices& services);
// The browser's state both new-document dialogs share, for the program to
// read from and write to its preferences.
PKPageTemplateState& pkPageTemplateState();

}  // namespace PKTOOL
