/*
 * Turns file names from bytes into QString and back, and splits byte paths at the last slash.
 * Decoding tries a UTF-8 sequence at each position and, where none is valid, escapes one byte and
 * goes on with the next. Encoding reverses both cases, which works because a decoded name holds a
 * lone surrogate only where a byte was escaped.
 */
#include "base/FileName.h"

namespace tesserin {

namespace {

// Byte b (0x80 to 0xFF, never valid alone) becomes U+DC00 + b.
constexpr char16_t kEscapeBase = 0xDC00;

// The length of the valid UTF-8 sequence at p (at most end - p bytes), or 0.
int validSequence(const unsigned char *p, const unsigned char *end, char32_t &code)
{
    const unsigned char b = p[0];
    int length;
    char32_t min;
    if (b < 0x80) {
        code = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        length = 2;
        code = b & 0x1F;
        // The smallest code that needs this length; a lower one is overlong, as C0 AF, which gives
        // 2F.
        min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        length = 3;
        code = b & 0x0F;
        min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        length = 4;
        code = b & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (end - p < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E3 81 82 goes 3, C1, 3042.
        code = code << 6 | (p[i] & 0x3F);
    }
    // Overlong forms, encoded surrogates and code points past Unicode are
    // not UTF-8; their bytes are escaped one by one.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    // Refusing encoded surrogates keeps the escapes unambiguous: ED B2 80 would decode to U+DC80,
    // which fileNameBytes turns into the single byte 80.
    return length;
}

void appendUtf8(QByteArray &out, char32_t c)
{
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        out.append(char(0xC0 | (c >> 6)));
        out.append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.append(char(0xE0 | (c >> 12)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    } else {
        out.append(char(0xF0 | (c >> 18)));
        out.append(char(0x80 | ((c >> 12) & 0x3F)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    }
}

} // namespace

QString fileNameFromBytes(const QByteArray &bytes)
{
    QString out;
    // Enough for the whole name, since no byte yields more than one UTF-16 unit.
    out.reserve(bytes.size());
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *end = p + bytes.size();
    while (p < end) {
        char32_t code = 0;
        const int length = validSequence(p, end, code);
        if (length == 0) {
            // Only this byte is consumed, so 83 5C becomes U+DC83 followed by a plain backslash.
            out.append(QChar(char16_t(kEscapeBase + *p)));
            ++p;
            continue;
        }
        if (code >= 0x10000) {
            out.append(QChar(QChar::highSurrogate(code)));
            out.append(QChar(QChar::lowSurrogate(code)));
        } else {
            out.append(QChar(char16_t(code)));
        }
        p += length;
    }
    return out;
}

QByteArray fileNameBytes(const QString &name)
{
    QByteArray out;
    out.reserve(name.size());
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = name[i].unicode();
        // Pairs are tested before escapes, because a low half can lie in the escape range: U+1F480
        // is D83D DC80.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(name[i + 1].unicode())) {
            appendUtf8(out, QChar::surrogateToUcs4(u, name[i + 1].unicode()));
            ++i;
        } else if (u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF) {
            out.append(char(u - kEscapeBase));
        } else if (QChar::isSurrogate(u)) {
            appendUtf8(out, 0xFFFD); // a lone surrogate of no file's making
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

QStringList argumentsFromArgv(int argc, const char *const *argv)
{
    QStringList out;
    for (int i = 0; i < argc; ++i)
        out.append(fileNameFromBytes(QByteArray(argv[i])));
    return out;
}

QByteArray folderOfPath(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    // Cutting before a slash at index 0 would leave an empty path.
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

QByteArray lastNameOfPath(const QByteArray &path)
{
    // Without a slash lastIndexOf gives -1, so the copy starts at 0 and takes the whole path;
    // after a trailing slash the name is empty.
    return path.mid(path.lastIndexOf('/') + 1);
}

} // namespace tesserin
