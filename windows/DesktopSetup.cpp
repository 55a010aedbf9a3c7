#include "windows/DesktopSetup.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

namespace tesserin {

void mapWindowsFonts()
{
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ明朝"), QStringLiteral("IPAMincho"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ 明朝"), QStringLiteral("IPAMincho"));
    // The printed chart names the vertical face; Qt has no "@" faces and
    // draws each character upright itself.
    QFont::insertSubstitution(QStringLiteral("@ＭＳ明朝"), QStringLiteral("IPAMincho"));
}

void useClassicStyle()
{
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(style);
}

bool loadJapaneseTranslation(QApplication &app)
{
    // Owned by the application, which outlives every window.
    auto *translator = new QTranslator(&app);
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_ja"), dir)) {
        delete translator;
        return false;
    }
    QApplication::installTranslator(translator);
    return true;
}

void setUpDesktop(QApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    mapWindowsFonts();
    useClassicStyle();
    loadJapaneseTranslation(app);
    QApplication::setApplicationName(QStringLiteral("Tesserin"));
    QApplication::setApplicationVersion(QStringLiteral("2.9"));
    QApplication::setDesktopFileName(QStringLiteral("tesserin"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tesserin.png")));
}

} // namespace tesserin
