// Puts this library's dialogs behind the hosts the documents call: the story
// host and the page-file services of the services registry. The program's
// start-up wiring calls pkWireDialogs once, and names the paper-template
// libraries once its data folders are known; the hosts, the libraries and
// the template browser's remembered state live for the process.
#pragma once

struct PKServices;

namespace PKTOOL {

class PKPageTemplateState;
struct PKPageTemplateRoots;

void pkWireDialogs(PKServices& services);
// The factory, user and older-version template folders the browser shows.
void pkSetPageTemplateRoots(const PKPageTemplateRoots& roots);
// The browser's state both new-document dialogs share, for the program to
// read from and write to its preferences.
PKPageTemplateState& pkPageTemplateState();

}  // namespace PKTOOL
