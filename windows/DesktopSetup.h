#pragma once

#include "base/Fonts.h" // mapWindowsFonts(), shared with the printed outputs

class QApplication;

namespace tesserin {

// Everything the windows need before the first one is built: the Windows
// font faces the layouts name, mapped onto the IPA faces, so Latin text does
// not fall back to DejaVu (mapWindowsFonts); Qt's own Japanese texts for its
// standard dialogs; the program's name, version and icon.
// The layouts were drawn for the classic Windows look: group box captions on
// the frame line, sunken scroll box, raised buttons. Qt's "Windows" style
// draws exactly that, so the controls sit where the layouts put them.
void useClassicStyle();
// Returns false when the translation file could not be found (the dialogs
// then speak English, which is the only thing lost).
bool loadJapaneseTranslation(QApplication &app);
void setUpDesktop(QApplication &app);

} // namespace tesserin
