#include "windows/DesktopSetup.h"

#include "base/Version.h"
#include "windows/JapaneseTranslator.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

namespace tesserin {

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
    // Ours after Qt's: asked first, for the texts qtbase_ja lacks.
    QApplication::installTranslator(new JapaneseTranslator(&app));
    return true;
}

void setUpDesktop(QApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    mapWindowsFonts();
    useClassicStyle();
    loadJapaneseTranslation(app);
    QApplication::setApplicationName(QStringLiteral("Tesserin"));
    QApplication::setApplicationVersion(version());
    QApplication::setDesktopFileName(QStringLiteral("tesserin"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tesserin.png")));
}

} // namespace tesserin
