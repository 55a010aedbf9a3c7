// The translations: every text of every .ts file translated, with the
// placeholders of its source; the built-in files reach the program's texts;
// the locale settings pick the language.
#include "base/Messages.h"
#include "base/Translations.h"
#include "base/UiLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTranslator>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

using tesserin::Translations;
using tesserin::UiLanguage;

// One message element as read. A field whose element is missing stays an empty string, so a
// missing translation looks the same as an empty one.
struct TsMessage {
    QString context;
    QString source;
    QString translation;
    QString type; // "unfinished", "vanished", "obsolete" or empty
    // Line of the message's start tag; it goes only into failure texts, to lead to the entry.
    qint64 line = 0;
};

// Every message of a .ts file, numerus forms joined by a newline.
std::vector<TsMessage> readTs(const QString &path, QString *error)
{
    QFile file(path);
    // A file that cannot be opened gives an empty list and a filled error, so callers need both to
    // tell it from a file without messages.
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    std::vector<TsMessage> messages;
    QXmlStreamReader xml(&file);
    // Kept outside the loop because a context names itself once, ahead of its messages: each
    // message takes the last name read.
    QString context;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            TsMessage m;
            m.context = context;
            // Taken before the children are read, since the reader's line moves on with every
            // token.
            m.line = xml.lineNumber();
            // Runs to the message's own end tag. The atEnd() test is needed for a broken or
            // cut-off file, where that tag never comes and the loop would not end.
            while (!(xml.isEndElement() && xml.name() == QLatin1String("message")) && !xml.atEnd()) {
                xml.readNext();
                if (!xml.isStartElement())
                    continue;
                if (xml.name() == QLatin1String("source")) {
                    m.source = xml.readElementText();
                } else if (xml.name() == QLatin1String("translation")) {
                    m.type = xml.attributes().value(QLatin1String("type")).toString();
                    // Numerus forms are child elements of the translation. Without this flag
                    // readElementText() raises an error at the first child, and the rest of the
                    // file would go unread.
                    m.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                }
            }
            messages.push_back(m);
        }
    }
    // The error is written only on failure, so the caller must pass in an empty string. Messages
    // read before the fault are still returned.
    if (xml.hasError())
        *error = QStringLiteral("%1 at line %2").arg(xml.errorString()).arg(xml.lineNumber());
    return messages;
}

QString translationsDir()
{
    return qEnvironmentVariable("TESSERIN_TRANSLATIONS");
}

// The placeholders %1..%99 a text uses, each once, in order: "%1 %2".
std::string placeholders(const QString &text)
{
    // The second digit is taken when there is one, so "%12" is placeholder 12 and not 1 followed
    // by a "2". "%0" and "%n" do not match.
    static const QRegularExpression placeholder(QStringLiteral("%L?[1-9][0-9]?"));
    QStringList found;
    // "%L1" is the same argument as "%1", only formatted by locale, so the L is dropped before
    // comparing.
    for (auto it = placeholder.globalMatch(text); it.hasNext();)
        found << it.next().captured().remove(QLatin1Char('L'));
    // Repeats and word order may differ between languages; only the set counts. "%2 of %1, %L2" is
    // found as %2, %1, %2 and ends as "%1 %2". The sort is by text, so %10 comes before %2, which
    // does no harm as both sides are sorted alike.
    found.removeDuplicates();
    found.sort();
    return found.join(QLatin1Char(' ')).toStdString();
}

TEST(TranslationFiles, EveryTextIsTranslatedWithItsPlaceholders)
{
    // Must stop here: QDir takes an empty path as the working directory, and the test would search
    // the wrong place.
    ASSERT_FALSE(translationsDir().isEmpty()) << "TESSERIN_TRANSLATIONS must name the translations folder";
    const QStringList files = QDir(translationsDir()).entryList({QStringLiteral("*.ts")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty()) << "no .ts file in " << translationsDir().toStdString();
    for (const QString &name : files) {
        QString error;
        const auto messages = readTs(QDir(translationsDir()).filePath(name), &error);
        EXPECT_TRUE(error.isEmpty()) << name.toStdString() << ": " << error.toStdString();
        // The loop below checks nothing on an empty list, so that case has to fail by itself.
        EXPECT_FALSE(messages.empty()) << name.toStdString() << " has no messages";
        for (const TsMessage &m : messages) {
            const std::string where = name.toStdString() + ":" + std::to_string(m.line) + " ["
                                      + m.context.toStdString() + "] " + m.source.left(60).toStdString();
            // Finished entries carry no type attribute; whatever type is present fails, not just
            // the known ones.
            EXPECT_TRUE(m.type.isEmpty()) << where << ": translation is " << m.type.toStdString();
            EXPECT_FALSE(m.translation.trimmed().isEmpty()) << where << ": empty translation";
            EXPECT_EQ(placeholders(m.translation), placeholders(m.source)) << where << ": placeholders differ";
        }
    }
}

// The parser itself, on a small file with each kind of fault: a check that
// reads nothing would pass every file above.
TEST(TranslationFiles, ReaderSeesUnfinishedVanishedAndEmpty)
{
    QFile file(QDir::temp().filePath(QStringLiteral("tesserin_translations_test.ts")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context><name>A</name>
<message><source>一</source><translation type="unfinished">One</translation></message>
<message><source>二</source><translation type="vanished">Two</translation></message>
<message><source>三 %1</source><translation></translation></message>
<message><source>四</source><translation>Four</translation></message>
</context>
</TS>
)");
    // Closing writes out the buffered text; readTs opens the file again by its name.
    file.close();
    QString error;
    const auto messages = readTs(file.fileName(), &error);
    // Removed ahead of the assertions, which may leave the test early.
    file.remove();
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // All four come back: readTs filters nothing and leaves judging to the caller. The entries are
    // indexed below, so a wrong count must end the test.
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].type, QStringLiteral("unfinished"));
    EXPECT_EQ(messages[1].type, QStringLiteral("vanished"));
    // This entry has no type attribute, so only the check for empty text can catch it.
    EXPECT_TRUE(messages[2].translation.isEmpty());
    EXPECT_EQ(placeholders(messages[2].source), "%1");
    EXPECT_EQ(messages[3].context, QStringLiteral("A"));
    EXPECT_EQ(messages[3].translation, QStringLiteral("Four"));
    EXPECT_TRUE(messages[3].type.isEmpty());
}

TEST(UiLanguage, FirstJapaneseOrEnglishEntryWins)
{
    // Each row is a preference list and the language it should give. Case and the separator, "-"
    // or "_", make no difference. In de-DE, de, en the first two are passed over and the third
    // decides.
    const struct {
        QStringList uiLanguages;
        UiLanguage want;
    } cases[] = {
        {{QStringLiteral("C")}, UiLanguage::Default},
        {{}, UiLanguage::Default},
        {{QStringLiteral("ja-JP"), QStringLiteral("ja-Jpan-JP"), QStringLiteral("ja")}, UiLanguage::Japanese},
        {{QStringLiteral("en-US"), QStringLiteral("en-Latn-US"), QStringLiteral("en")}, UiLanguage::English},
        {{QStringLiteral("en_GB")}, UiLanguage::English},
        {{QStringLiteral("EN")}, UiLanguage::English},
        // LANGUAGE=en:ja under a Japanese LANG: the user's order counts.
        {{QStringLiteral("en"), QStringLiteral("ja-JP")}, UiLanguage::English},
        {{QStringLiteral("ja"), QStringLiteral("en")}, UiLanguage::Japanese},
        // A language we have no translation for gives way to the next one.
        {{QStringLiteral("de-DE"), QStringLiteral("de"), QStringLiteral("en")}, UiLanguage::English},
        {{QStringLiteral("de-DE"), QStringLiteral("de")}, UiLanguage::Default},
        // Tags that only begin with the letters are other languages.
        {{QStringLiteral("eng")}, UiLanguage::Default},
        {{QStringLiteral("jam")}, UiLanguage::Default},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tesserin::uiLanguageOf(c.uiLanguages), c.want) << c.uiLanguages.join(QLatin1Char(',')).toStdString();
}

TEST(UiLanguage, CodesRoundTrip)
{
    // Fails if two languages share a code or a code is not read back.
    for (UiLanguage language : {UiLanguage::Default, UiLanguage::Japanese, UiLanguage::English})
        EXPECT_EQ(tesserin::uiLanguageFromCode(tesserin::uiLanguageCode(language)), language);
    EXPECT_EQ(tesserin::uiLanguageFromCode(QStringLiteral("fr")), UiLanguage::Default);
}

// Installed into the test's application; removed again when it ends.
class InstalledTranslations {
public:
    // Installing in the constructor ties the translation to a scope. There is no destructor here:
    // removal comes with the destruction of m_translations, which RemovedWhenDestroyed checks.
    explicit InstalledTranslations(UiLanguage language) : m_translations(language) { m_translations.install(); }
    // The reference is good only as long as this object lives.
    const Translations &operator*() const { return m_translations; }

private:
    Translations m_translations;
};

TEST(Translations, EnglishReachesTheMessagesButNotTheOutputs)
{
    // Translators are installed into the application object, so one must exist first.
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    const InstalledTranslations english(UiLanguage::English);
    EXPECT_FALSE((*english).isEmpty());
    EXPECT_TRUE((*english).isComplete());
    EXPECT_EQ(tesserin::msg::fileNotFound(), QStringLiteral("File not found"));
    EXPECT_EQ(tesserin::msg::sheetCountQuestion(12), QStringLiteral("Print? It takes 12 sheets of paper"));
    EXPECT_EQ(tesserin::msg::pictureTooLarge(7, 9), QStringLiteral("The picture is too large (7×9)"));
    // Drawn onto the printed map: the same in every language.
    EXPECT_EQ(tesserin::msg::assemblyMapCaption(10, 20.5, 4),
              QStringLiteral("貼り合わせ図　仕上がり 10.0 × 20.5 cm　用紙 4 枚"));
    // The command-line tool's English stays as it is.
    EXPECT_EQ(QCoreApplication::translate("BatchTool", "Print this help and exit."),
              QStringLiteral("Print this help and exit."));
}

TEST(Translations, JapaneseReachesTheToolAndQtsDialogs)
{
    // The message texts are Japanese in the source, so fileNotFound() would pass without a
    // translator; the tool's and Qt's texts are English there and show that the files are really
    // used.
    const InstalledTranslations japanese(UiLanguage::Japanese);
    EXPECT_FALSE((*japanese).isEmpty());
    EXPECT_EQ(tesserin::msg::fileNotFound(), QStringLiteral("ファイルが見つかりません"));
    EXPECT_EQ(QCoreApplication::translate("BatchTool", "Print this help and exit."),
              QStringLiteral("このヘルプを表示して終了します。"));
    EXPECT_EQ(QCoreApplication::translate("QPrintSettingsOutput", "Double Sided Printing"), QStringLiteral("両面印刷"));
    // translate() does not fill in arguments, so %1 must come through unchanged.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "%1 File"), QStringLiteral("%1 ファイル"));
    // The program's texts of other contexts are left alone.
    EXPECT_EQ(QCoreApplication::translate("MainWindow", "Off"), QStringLiteral("Off"));
}

TEST(Translations, DefaultTranslatesNothing)
{
    // The baseline for the other tests: with no translator, each text appears as its source has
    // it, Japanese for messages and English for the tool.
    const InstalledTranslations none(UiLanguage::Default);
    EXPECT_TRUE((*none).isEmpty());
    EXPECT_EQ(tesserin::msg::fileNotFound(), QStringLiteral("ファイルが見つかりません"));
    EXPECT_EQ(QCoreApplication::translate("BatchTool", "Print this help and exit."),
              QStringLiteral("Print this help and exit."));
}

TEST(Translations, RemovedWhenDestroyed)
{
    {
        // The inner block ends the object's life before the last check. The assertion inside
        // matters: had nothing been installed, the text after the block would be the same and
        // prove nothing.
        const InstalledTranslations english(UiLanguage::English);
        ASSERT_EQ(tesserin::msg::fileNotFound(), QStringLiteral("File not found"));
    }
    EXPECT_EQ(tesserin::msg::fileNotFound(), QStringLiteral("ファイルが見つかりません"));
}

// Every built-in file answers each of its messages with the translation
// its .ts file gives: the files are compiled, built in and found, and
// their texts are keyed as the sources write them.
TEST(Translations, BuiltInFilesMatchTheirSources)
{
    const QStringList files = QDir(translationsDir()).entryList({QStringLiteral("*.ts")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        // A fresh translator for each file, asked directly and not installed, so one file cannot
        // answer for another.
        QTranslator translator;
        // completeBaseName() drops only the last suffix: "a.b.ts" gives "a.b", where baseName()
        // would give "a".
        ASSERT_TRUE(Translations::loadBuiltIn(translator, QFileInfo(name).completeBaseName())) << name.toStdString();
        QString error;
        // Lookup goes by context and source text together, both in UTF-8. An unknown key returns a
        // null string, which differs from any non-empty translation.
        for (const TsMessage &m : readTs(QDir(translationsDir()).filePath(name), &error))
            EXPECT_EQ(translator.translate(m.context.toUtf8().constData(), m.source.toUtf8().constData()),
                      m.translation)
                << name.toStdString() << " [" << m.context.toStdString() << "] " << m.source.left(60).toStdString();
    }
}

} // namespace
