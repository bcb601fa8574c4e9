// The pictures and hints of the tool palettes' buttons: a tool's picture is
// its setting's icon when the setting has one, else its kind's picture from
// this library's resources; its hint is the tool's display name.
// User-interface thread only.
#pragma once

class KxWFlatButton;

namespace PKTOOL {

class PKTool;

// The hint of image index of the button: the tool's display name; 1.
int SetToolButtonHint(KxWFlatButton* button, int index, PKTool* tool);
// Gives image index of the button the tool's picture (magenta transparent)
// and hint; 0, the image unchanged, when no picture could be made.
int DrawVariantIcon(KxWFlatButton* button, int index, PKTool* tool);

}  // namespace PKTOOL

// The module that holds the palettes' resources.
void* pkPalettesModule();
