#pragma once

#include <QString>

// Every message the program shows or prints, in one place: the same fault
// reads the same wherever it is found, and a wording is changed once.
// The Japanese wording is the source text; other languages come from the
// translations (context "Messages"), loaded by Translations.
namespace tesserin::msg {

// Files
QString invalidFileName();
QString fileNotFound();
QString tooManyOpenFiles();
QString accessDenied();
QString ioError(int error);
QString fileEmpty();
QString fileTooLarge();
QString writeFailed(const QString &detail);

// Pictures
QString badPictureSize(int width, int height);
QString pictureTooLarge(int width, int height);
QString nothingToSave();
QString notABitmap();
QString bitmapCutShort();
QString badPictureFormat();
QString jpegCmyk();
QString jpegCutShort();
QString jpegTooManyScans(int maximum);
QString cannotWriteJpeg(const QString &detail);
QString notAPicture();
QString pngCutShort();
QString notAPng();
QString pngDataShort();
QString pngUnreadable();
QString cannotWritePng(const QString &detail);

// Commands
QString badColorTextMode(int mode);
QString stretchSizeTooSmall(int width, int height);
QString stretchSizeTooLarge(int width, int height);
QString cropOutsidePicture(int width, int height, int x, int y, int pictureWidth, int pictureHeight);
QString cellCountRange(int maximum);
QString adjustmentOutOfRange();
QString divisionByZero();
QString sizeOutOfRange();
QString notAnInteger(const QString &text);
QString rgbOutOfRange();
QString outOfMemory();

// Printing
QString noPictureToPrint();
// A command that works on the opened picture, before any is opened.
QString noPictureOpen();

// Projects
QString notAProject();
QString projectVersionUnknown(int version);
// A project's source picture, named by its path.
QString projectSourceMissing(const QString &path);
QString projectSourceChanged(const QString &path);
// A picture command of a project that this program cannot replay, by its
// name; and one whose values make no sense.
QString projectStepUnknown(const QString &step);
QString projectStepBad(int number, const QString &step);
QString noColorTextToPrint();
QString chartPageTooDense();
QString columnDivisionsRange(int maximum);
QString rowDivisionsRange(int maximum);
QString badPaper();
QString numberSizeRange();
QString noDefaultPrinter();
QString cannotStartPrinting();
QString cannotEndPrinting();
QString cannotWritePdf();
QString confirmTitle();
QString sheetCountQuestion(qint64 sheets);
// Grid lines, cell size, overlap, marks, poster size and the assembly map.
QString chartGridNoRoomTop(int minimumMm);
QString chartGridNoRoomLeft(int minimumMm);
QString chartGridCellsTooSmall();
QString chartLegendNoRoom(int lines, int minimumMm);
QString cellSizeRange();
QString cellSizeTooLarge();
QString overlapRange();
QString sheetMarginRange();
QString posterSizeRange();
QString posterTooLarge();
QString assemblyMapCaption(double widthCm, double heightCm, int sheets);

// Progress
QString progressGray();
QString progressReduce();
QString progressCsv();
QString progressPrint();
QString progressTilesPdf();

// Palettes
QString notAPalette();
QString paletteBadNumber(int line, const QString &text);
QString paletteValueOver255(int line, const QString &value);
QString paletteMissingValue(int line);
QString paletteBadText(int line);
QString paletteNoEntries();
QString paletteTooManyEntries(int line, int maximum);
QString paletteBadFinish(int line, const QString &word);
QString paletteOnlyFinishes();
QString paletteNoEntryInUse();
QString unknownPalette(const QString &name);
QString nameNotShiftJis(const QString &name);

// Hostile text: palettes read once, names as cells, messages that say what
// and where
QString isAFolder();
QString paletteTooLarge(int mebibytes);
QString paletteControlCharacter(int line, int codePoint);
QString diskFull();
QString outputClosed();
QString readerGone();
QString notAJpeg();
QString jpegUnreadable();
// The text with every control character (a line break, a tab) shown as "?",
// for a message that must stay one line whatever names it quotes.
QString oneLine(QString text);
// "NAME: MESSAGE" on one line: a control character in the name (a line
// break) is shown as "?", so the message stays one line.
QString aboutFile(const QString &path, const QString &message);

// Material plans: stock files, the best colors, the shopping list
QString notEnoughStock(qint64 missingCells);
QString stockBadLine(int line);
QString stockUnknownCode(int line, const QString &code);
QString stockRepeatedCode(int line, const QString &code);
QString stockBadCount(int line, const QString &text);
QString stockBadPack(int line, const QString &text);
QString stockBadPrice(int line, const QString &text);
QString stockTooLarge(int mebibytes);
QString planNeedsPalette();
QString progressPlan();

} // namespace tesserin::msg
