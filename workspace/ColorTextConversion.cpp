#include "workspace/ColorTextConversion.h"

#include "workspace/Workspace.h"

namespace tesserin {

void convertToColorText(Workspace &ws)
{
    convertToColorText(ws, ws.csvEncoding);
}

void convertToColorText(Workspace &ws, TextEncoding encoding)
{
    std::shared_ptr<const Palette> palette = ws.palette();
    // Named by codes, the cells read as the maker's numbers; a palette
    // without codes keeps its names, so the setting changes nothing there.
    if (palette && ws.csvNaming == EntryNaming::Code && palette->hasCodes())
        palette = std::make_shared<const Palette>(palette->namedByCodes());
    ws.setColorTextGrid(ColorTextGrid(ws.workingPicture(), ws.openedWidth(), ws.openedHeight(), ws.colorTextMode(),
                                      std::move(palette), encoding));
}

} // namespace tesserin
