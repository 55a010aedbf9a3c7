#pragma once

#include "base/Fonts.h" // mapWindowsFonts(), shared with the printed outputs
#include "base/UiLanguage.h"

class QApplication;

namespace tesserin {

// Everything the windows need before the first one is built: the Windows
// font faces the layouts name, mapped onto the IPA faces, so Latin text does
// not fall back to DejaVu (mapWindowsFonts); the language (the one chosen
// in the language menu, else the user's locale settings) and its texts;
// the program's name, version and icon.
// The layouts were drawn for the classic Windows look: group box captions on
// the frame line, sunken scroll box, raised buttons. Qt's "Windows" style
// draws exactly that, so the controls sit where the layouts put them.
void useClassicStyle();
// The texts of one language, for the rest of the run, replacing those
// installed before. Returns false when a translation file could not be
// found (without Qt's qtbase_ja the dialogs speak English, which is the
// only thing lost).
bool installTranslations(UiLanguage language);
// The language of the texts installed last; Japanese, the source, when none
// were.
UiLanguage installedLanguage();
void setUpDesktop(QApplication &app);

} // namespace tesserin
