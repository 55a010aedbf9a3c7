/*
 * Builds the texts the user reads, one small function for each situation. Nearly all look their
 * Japanese source text up in the "Messages" context at the time of the call, and a text without a
 * translation comes out in Japanese. Values go in only after the lookup, because the lookup key is
 * the text with its %1 markers still in place. withSize() fills in a width and height, and
 * oneLine() keeps quoted names from breaking a line, directly or through aboutFile(). The
 * functions keep no state and only return text; showing or throwing it is left to the caller.
 */
#include "base/Messages.h"

#include <QCoreApplication>

namespace tesserin::msg {

namespace {

// Expects text that is already translated and still holds its markers. Each arg() call fills the
// lowest-numbered marker left, so width goes to %1 and height to %2 even where a translation puts
// them in another order.
QString withSize(const QString &text, int width, int height)
{
    return text.arg(width).arg(height);
}

} // namespace

QString invalidFileName() { return QCoreApplication::translate("Messages", "不正なファイル名です"); }
QString fileNotFound() { return QCoreApplication::translate("Messages", "ファイルが見つかりません"); }
QString tooManyOpenFiles() { return QCoreApplication::translate("Messages", "オープンしたファイルが多すぎます"); }
QString accessDenied() { return QCoreApplication::translate("Messages", "ファイルへのアクセスが拒否されました"); }
QString ioError(int error) { return QCoreApplication::translate("Messages", "I/O エラー (%1)").arg(error); }
QString fileEmpty() { return QCoreApplication::translate("Messages", "ファイルが空です"); }
QString fileTooLarge() { return QCoreApplication::translate("Messages", "ファイルが大きすぎます"); }
QString writeFailed(const QString &detail) { return QCoreApplication::translate("Messages", "書き込みに失敗しました (%1)").arg(detail); }

QString badPictureSize(int width, int height)
{
    return withSize(QCoreApplication::translate("Messages", "画像の大きさが正しくありません (%1×%2)"), width, height);
}
QString pictureTooLarge(int width, int height)
{
    return withSize(QCoreApplication::translate("Messages", "画像が大きすぎます (%1×%2)"), width, height);
}
QString nothingToSave() { return QCoreApplication::translate("Messages", "保存する画像がありません"); }
QString notABitmap() { return QCoreApplication::translate("Messages", "ビットマップファイルとして読み込めません"); }
QString bitmapCutShort() { return QCoreApplication::translate("Messages", "ビットマップファイルが途中で終わっています"); }
QString badPictureFormat() { return QCoreApplication::translate("Messages", "画像ファイルの形式が正しくありません"); }
QString jpegCmyk() { return QCoreApplication::translate("Messages", "この色空間の JPEG ファイルは読み込めません (CMYK)"); }
QString jpegCutShort() { return QCoreApplication::translate("Messages", "JPEG ファイルが途中で終わっています"); }
// maximum is the limit, not the number of scans found: 100 reads as "more than 100".
QString jpegTooManyScans(int maximum)
{
    return QCoreApplication::translate("Messages", "JPEG ファイルのスキャンが多すぎます (%1 を超えています)").arg(maximum);
}
QString cannotWriteJpeg(const QString &detail) { return QCoreApplication::translate("Messages", "JPEG ファイルを書き込めません (%1)").arg(detail); }
QString notAPicture() { return QCoreApplication::translate("Messages", "BMP、JPEG、PNG のどのファイルでもありません"); }
QString pngCutShort() { return QCoreApplication::translate("Messages", "PNG ファイルが途中で終わっています"); }
QString notAPng() { return QCoreApplication::translate("Messages", "PNG ファイルではありません"); }
QString pngDataShort() { return QCoreApplication::translate("Messages", "PNG ファイルの画像データが足りません"); }
QString pngUnreadable() { return QCoreApplication::translate("Messages", "PNG ファイルが壊れているため読めません"); }
QString cannotWritePng(const QString &detail) { return QCoreApplication::translate("Messages", "PNG ファイルを書き込めません (%1)").arg(detail); }

QString badColorTextMode(int mode) { return QCoreApplication::translate("Messages", "色変換設定が正しくありません (%1)").arg(mode); }
QString stretchSizeTooSmall(int width, int height)
{
    return withSize(QCoreApplication::translate("Messages", "拡大・縮小の大きさは 1 以上で指定してください (%1×%2)"), width, height);
}
QString stretchSizeTooLarge(int width, int height)
{
    return withSize(QCoreApplication::translate("Messages", "拡大・縮小の大きさが大きすぎます (%1×%2)"), width, height);
}
// The six values must keep this order: size and place of the crop, then size of the picture. A
// crop of 100×80 at 600, 10 in a picture of 640×480 reads "100×80+600+10" and "640×480"; its right
// edge would be at 700, past 640.
QString cropOutsidePicture(int width, int height, int x, int y, int pictureWidth, int pictureHeight)
{
    return QCoreApplication::translate("Messages", "切り抜く範囲 (%1×%2+%3+%4) が画像 (%5×%6) の外にはみ出しています")
        .arg(width)
        .arg(height)
        .arg(x)
        .arg(y)
        .arg(pictureWidth)
        .arg(pictureHeight);
}
QString cellCountRange(int maximum)
{
    return QCoreApplication::translate("Messages", "セル数は縦横とも 1 から %1 までで指定してください").arg(maximum);
}
// The limits are part of the wording, not passed in, so a change to the accepted ranges must
// change this text and its translations too.
QString adjustmentOutOfRange()
{
    return QCoreApplication::translate("Messages", "明るさ・コントラスト・彩度は -100 から 100、ガンマは 0.10 から 10.00 で指定してください");
}
QString divisionByZero() { return QCoreApplication::translate("Messages", "0 で除算しました"); }
QString sizeOutOfRange() { return QCoreApplication::translate("Messages", "大きさが範囲を超えています"); }
QString notAnInteger(const QString &text) { return QCoreApplication::translate("Messages", "'%1' は有効な整数値ではありません").arg(text); }
// The one-color maker's range warning keeps its words as users know them.
QString rgbOutOfRange() { return QCoreApplication::translate("Messages", "０から２５５のでの値を入力しください"); }
QString outOfMemory() { return QCoreApplication::translate("Messages", "メモリが足りません"); }

QString noPictureToPrint() { return QCoreApplication::translate("Messages", "印刷する画像がありません"); }
QString notAProject() { return QCoreApplication::translate("Messages", "Tesserin のプロジェクト ファイルではありません"); }
QString projectVersionUnknown(int version)
{
    return QCoreApplication::translate("Messages", "このプロジェクト ファイルの版 (%1) は読めません").arg(version);
}
// The path is put in front by aboutFile() after the lookup, so it is no part of the key and
// translators see only the sentence.
QString projectSourceMissing(const QString &path)
{
    return aboutFile(path, QCoreApplication::translate("Messages", "プロジェクトの元の画像が見つかりません（移動または削除されています）"));
}
QString projectSourceChanged(const QString &path)
{
    return aboutFile(path, QCoreApplication::translate("Messages", "プロジェクトの元の画像が、プロジェクトを保存した後に変更されています"));
}
QString projectStepUnknown(const QString &step)
{
    return QCoreApplication::translate("Messages", "プロジェクトの操作「%1」は、この版では再現できません").arg(step);
}
// step goes in last, so a name that itself holds "%1" finds no later arg() call that would fill
// it.
QString projectStepBad(int number, const QString &step)
{
    return QCoreApplication::translate("Messages", "プロジェクトの %1 番目の操作「%2」の値が正しくありません").arg(number).arg(step);
}
QString noPictureOpen()
{
    return QCoreApplication::translate("Messages", "画像が開かれていません。「画像ファイル」の「開く」で画像を開いてください");
}
QString noColorTextToPrint()
{
    return QCoreApplication::translate("Messages", "印刷する色テキストがありません（色名だけの色テキストが1つもありません）");
}
QString chartPageTooDense()
{
    return QCoreApplication::translate("Messages", "1ページのマス目が多すぎて印刷できません。分割数を増やすか余白を減らしてください");
}
QString columnDivisionsRange(int maximum) { return QCoreApplication::translate("Messages", "列分割数は1から%1までで指定してください").arg(maximum); }
QString rowDivisionsRange(int maximum) { return QCoreApplication::translate("Messages", "行分割数は1から%1までで指定してください").arg(maximum); }
QString badPaper() { return QCoreApplication::translate("Messages", "用紙の指定が正しくありません"); }
QString numberSizeRange() { return QCoreApplication::translate("Messages", "番号文字サイズは1から20の整数で指定してください"); }
QString noDefaultPrinter() { return QCoreApplication::translate("Messages", "デフォルト プリンタが存在しません"); }
QString cannotStartPrinting() { return QCoreApplication::translate("Messages", "印刷を開始できません"); }
QString cannotEndPrinting() { return QCoreApplication::translate("Messages", "印刷を終了できません"); }
QString cannotWritePdf() { return QCoreApplication::translate("Messages", "PDFを書き出せません"); }
QString confirmTitle() { return QCoreApplication::translate("Messages", "確認"); }
QString sheetCountQuestion(qint64 sheets) { return QCoreApplication::translate("Messages", "印刷しますか。用紙枚数は%1枚です").arg(sheets); }
// minimumMm comes from the caller in whole millimetres and is given as advice. It has to be
// rounded up: if 7.2 mm are needed, 8 works and 7 would bring the user back to this message.
QString chartGridNoRoomTop(int minimumMm)
{
    return QCoreApplication::translate("Messages", "罫線の番号が上の余白に入りません。上下余白を%1mm以上にしてください").arg(minimumMm);
}
// Both values are ints, so swapping them would compile and mislead: 3 and 25 mean a legend of 3
// lines that needs margins of 25 mm or more.
QString chartLegendNoRoom(int lines, int minimumMm)
{
    return QCoreApplication::translate("Messages", "パレットの凡例(%1行)が上の余白に入りません。上下余白を%2mm以上にしてください").arg(lines).arg(minimumMm);
}
QString chartGridNoRoomLeft(int minimumMm)
{
    return QCoreApplication::translate("Messages", "罫線の番号が左の余白に入りません。左右余白を%1mm以上にしてください").arg(minimumMm);
}
QString chartGridCellsTooSmall()
{
    return QCoreApplication::translate("Messages", "マス目が1mmより小さいため罫線と番号を印刷できません。分割数を増やしてください");
}
// This text and the ranges for overlap, sheet margin and poster size below carry their limits as
// words, so the checks behind them and these texts have to change together.
QString cellSizeRange() { return QCoreApplication::translate("Messages", "マス目の大きさは2から20mmで指定してください"); }
QString cellSizeTooLarge() { return QCoreApplication::translate("Messages", "マス目が余白の内側に入りません。余白を減らしてください"); }
QString overlapRange() { return QCoreApplication::translate("Messages", "のりしろは0から30mmで指定してください"); }
QString sheetMarginRange() { return QCoreApplication::translate("Messages", "用紙余白は0から30mmで指定してください"); }
QString posterSizeRange() { return QCoreApplication::translate("Messages", "仕上がりサイズは1から10000cmで指定してください"); }
QString posterTooLarge()
{
    return QCoreApplication::translate("Messages", "この仕上がりサイズには画像の画素が足りません。仕上がりサイズを小さくしてください");
}
// Printed onto the assembly map: output, the same in every language.
QString assemblyMapCaption(double widthCm, double heightCm, int sheets)
{
    // Sizes are written with one decimal, so 60 becomes "60.0". Plain %1 and %2 markers, without
    // an L, keep the decimal point whatever the locale is.
    return QStringLiteral("貼り合わせ図　仕上がり %1 × %2 cm　用紙 %3 枚")
        .arg(widthCm, 0, 'f', 1)
        .arg(heightCm, 0, 'f', 1)
        .arg(sheets);
}

QString progressGray() { return QCoreApplication::translate("Messages", "モノクロに変換しています…"); }
QString progressReduce() { return QCoreApplication::translate("Messages", "減色しています…"); }
QString progressCsv() { return QCoreApplication::translate("Messages", "CSVファイルを書き出しています…"); }
QString progressPrint() { return QCoreApplication::translate("Messages", "印刷しています…"); }
QString progressTilesPdf() { return QCoreApplication::translate("Messages", "PDFを書き出しています…"); }

QString notAPalette() { return QCoreApplication::translate("Messages", "パレット ファイルではありません (1 行目が「GIMP Palette」ではありません)"); }
// The rejected piece is taken as text, since something like "12a" has no int to pass.
QString paletteBadNumber(int line, const QString &text)
{
    return QCoreApplication::translate("Messages", "パレット ファイルの %1 行目: 「%2」は 0 以上の整数ではありません").arg(line).arg(text);
}
// value is a string, so a number too long for an int can still be quoted in full.
QString paletteValueOver255(int line, const QString &value)
{
    return QCoreApplication::translate("Messages", "パレット ファイルの %1 行目: 値 %2 が 255 を超えています").arg(line).arg(value);
}
QString paletteMissingValue(int line)
{
    return QCoreApplication::translate("Messages", "パレット ファイルの %1 行目: R G B の 3 つの値がありません").arg(line);
}
QString paletteBadText(int line)
{
    return QCoreApplication::translate("Messages", "パレット ファイルの %1 行目: UTF-8 の文字として読めません").arg(line);
}
// The four finishes named here are the ones paletteBadFinish() lists by their file words; a new
// finish must be added to both.
QString paletteOnlyFinishes()
{
    return QCoreApplication::translate("Messages", "パレットの色はどれも特別な仕上げ (蓄光・メタリック・パール・クリア) です");
}
QString paletteNoEntryInUse()
{
    return QCoreApplication::translate("Messages", "使う色が 1 色もなくなります。少なくとも 1 色にチェックを付けてください");
}
QString paletteNoEntries() { return QCoreApplication::translate("Messages", "パレット ファイルに色が 1 つもありません"); }
QString paletteTooManyEntries(int line, int maximum)
{
    return QCoreApplication::translate("Messages", "パレット ファイルの %1 行目: 色が %2 を超えています").arg(line).arg(maximum);
}
QString paletteBadFinish(int line, const QString &word)
{
    // Both values go in through one arg() call, which fills the markers in a single pass, so a
    // word holding "%1" or "%2" is left as written. That form takes strings only, hence
    // QString::number() for the line.
    return QCoreApplication::translate("Messages", "パレット ファイルの %1 行目: 仕上げ「%2」は glow, metallic, pearl, clear のどれでもありません")
        .arg(QString::number(line), word);
}
// The names 8, bw, web16 and gray16 are listed by hand, so a palette added or renamed needs this
// text changed as well.
QString unknownPalette(const QString &name)
{
    return QCoreApplication::translate("Messages", "パレット「%1」はありません (8, bw, web16, gray16 または .gpl ファイル)").arg(name);
}
QString nameNotShiftJis(const QString &name)
{
    return QCoreApplication::translate("Messages", "色の名前「%1」は Shift_JIS で書けません。CSV の文字コードに UTF-8 を選んでください").arg(name);
}

// Hostile text: palettes read once, names as cells, messages that say what
// and where
QString isAFolder() { return QCoreApplication::translate("Messages", "ファイルではなくフォルダーです"); }
// mebibytes is the limit, not the size of the file. A limit kept in bytes has to be divided by
// 1048576 first: 4194304 is passed as 4.
QString paletteTooLarge(int mebibytes)
{
    return QCoreApplication::translate("Messages", "パレット ファイルが大きすぎます (%1 MiB まで)").arg(mebibytes);
}
QString paletteControlCharacter(int line, int codePoint)
{
    // The character is named by its number and not quoted, as it could break the line or be
    // invisible. The number is hexadecimal, padded with zeros to four digits: a tab (9) reads
    // U+0009, an escape (27) U+001b.
    return QCoreApplication::translate("Messages", "パレット ファイルの %1 行目: 名前に制御文字 (U+%2) があります")
        .arg(line)
        .arg(codePoint, 4, 16, QLatin1Char('0'));
}
QString diskFull() { return QCoreApplication::translate("Messages", "ディスクがいっぱいです"); }
QString outputClosed() { return QCoreApplication::translate("Messages", "出力先が閉じられています"); }
QString readerGone() { return QCoreApplication::translate("Messages", "出力を読む側が先に終了しました"); }
QString notAJpeg() { return QCoreApplication::translate("Messages", "JPEG ファイルではありません"); }
QString jpegUnreadable() { return QCoreApplication::translate("Messages", "JPEG ファイルが壊れているため読めません"); }
QString oneLine(QString text)
{
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    }
    return text;
}
// Only the path goes through oneLine(); message is added as it is, so it must not hold a line
// break itself. The parts are joined with + and not arg(), so a "%1" in a file name is shown
// unchanged.
QString aboutFile(const QString &path, const QString &message)
{
    return oneLine(path) + QStringLiteral(": ") + message;
}

// Material plans: stock files, the best colors, the shopping list
QString notEnoughStock(qint64 missingCells)
{
    return QCoreApplication::translate("Messages", "在庫が足りません: %1 マス分が不足しています").arg(missingCells);
}
// Names both accepted shapes, two fields or four. The line itself is not quoted, only its number.
QString stockBadLine(int line)
{
    return QCoreApplication::translate("Messages", "在庫ファイルの %1 行目: 「コード,数」または「コード,数,入数,価格」の形ではありません")
        .arg(line);
}
// The code is quoted through oneLine() and goes in after the line number, with the last arg()
// call, so a marker inside it is not filled. The stock messages below that quote a field keep to
// the same order.
QString stockUnknownCode(int line, const QString &code)
{
    return QCoreApplication::translate("Messages", "在庫ファイルの %1 行目: コード「%2」はパレットにありません")
        .arg(line)
        .arg(oneLine(code));
}
QString stockRepeatedCode(int line, const QString &code)
{
    return QCoreApplication::translate("Messages", "在庫ファイルの %1 行目: コード「%2」が 2 度目です").arg(line).arg(oneLine(code));
}
QString stockBadCount(int line, const QString &text)
{
    return QCoreApplication::translate("Messages", "在庫ファイルの %1 行目: 数「%2」が 0 以上の整数ではありません")
        .arg(line)
        .arg(oneLine(text));
}
// A pack size starts at 1 in this wording, while a count or a price may be 0.
QString stockBadPack(int line, const QString &text)
{
    return QCoreApplication::translate("Messages", "在庫ファイルの %1 行目: 入数「%2」が 1 以上の整数ではありません")
        .arg(line)
        .arg(oneLine(text));
}
// The price is passed as text, so it is quoted with the digits it was given and not rounded:
// 1.23456, one decimal too many, appears in full.
QString stockBadPrice(int line, const QString &text)
{
    return QCoreApplication::translate("Messages", "在庫ファイルの %1 行目: 価格「%2」が 0 以上の数 (小数は 4 桁まで) ではありません")
        .arg(line)
        .arg(oneLine(text));
}
QString stockTooLarge(int mebibytes)
{
    return QCoreApplication::translate("Messages", "在庫ファイルが大きすぎます (%1 MiB まで)").arg(mebibytes);
}
// One text serves the color limit, the stock and the shopping list, so the caller need not say
// which of them lacked the palette.
QString planNeedsPalette()
{
    return QCoreApplication::translate("Messages", "色数の制限、在庫と買い物リストにはパレットが必要です");
}
QString progressPlan() { return QCoreApplication::translate("Messages", "配色を計画しています…"); }

} // namespace tesserin::msg
