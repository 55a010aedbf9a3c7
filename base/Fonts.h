#pragma once

namespace tesserin {

// Maps the Windows font faces the layouts and the printed chart name onto the
// IPA faces (ＭＳ Ｐゴシック to IPAPGothic, ＭＳ明朝 and its spellings to
// IPAMincho), so Latin and Japanese text do not fall back to another face.
// The windows and the printed outputs both call it before drawing; the table
// is filled once per process, whoever asks first and from whatever thread.
void mapWindowsFonts();

} // namespace tesserin
