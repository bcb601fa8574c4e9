// Puts this library's dialogs behind the hosts the documents call: the story
// host and the page-file services of the services registry. The program's
// start-up wiring calls it once with the paper-template libraries; the hosts
// and the template browser's remembered state live for the process.
#pragma once

struct PKServices;

namespace PKTOOL {

class PKPageTemplateState;
struct PKPageTemplateRoots;

void pkWireDialogs(PKServices& services, const PKPageTemplateRoots& roots);
// The browser's state both new-document dialogs share, for the program to
// read from and write to its preferences.
PKPageTemplateState& pkPageTemplateState();

}  // namespace PKTOOL
