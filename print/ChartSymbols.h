#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <vector>

namespace tesserin {

class Palette;

// The symbols of a chart to build from: black-and-white shapes and glyphs a
// reader tells apart at a glance on any printer. The first ones are the
// most distinct (filled and open shapes, card suits, arrows), then letters
// that cannot be taken for one another, digits, kana; past the end of the
// set a letter and a digit together.
namespace ChartSymbols {

// How many single symbols the set has before symbols of two characters.
int setSize();
// Symbol k of the set (from 0), for any k >= 0.
QString symbol(int k);

// Each entry's symbol, stable for the palette: the entry's saved symbol
// where it has one (an empty string where not) and no earlier entry took
// it, else the first symbol of the set, taken in the order of the entries,
// that no entry of the palette uses. The symbols depend only on the
// palette's order and the saved ones, so they are the same on every page,
// every run and every project using the palette.
QStringList forPalette(const Palette &palette, const QStringList &saved = {});

// The face the symbols (and the legend around them) are drawn in, at a
// height in sheet units.
QFont font(int height);

} // namespace ChartSymbols

} // namespace tesserin
