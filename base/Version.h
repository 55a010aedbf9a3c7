#pragma once

#include <QString>

namespace tesserin {

// The program's version as the build names it (the CMake project version):
// the main window's title, the desktop's and tesserin-batch's application
// version all read it here, so a new release changes one line.
QString version();

} // namespace tesserin
