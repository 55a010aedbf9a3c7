// The windows in English: no Japanese left in any window, menu, tooltip or
// item, nor in the file filters and messages set in code; the language menu
// keeps its choice in the settings (a private folder here, never the user's).
#include "windows/ColorTextSettingsWindow.h"
#include "windows/ColorTextViewer.h"
#include "windows/DesktopSetup.h"
#include "windows/HelpWindow.h"
#include "windows/AdjustmentsWindow.h"
#include "windows/CellsWindow.h"
#include "windows/CropWindow.h"
#include "windows/LanguageMenu.h"
#include "windows/PictureView.h"
#include "windows/MainWindow.h"
#include "windows/OneColorBitmapWindow.h"
#include "windows/PaletteWindow.h"
#include "windows/PicturePrintWindow.h"
#include "windows/StretchWindow.h"
#include "ui/support/ScriptedDialogs.h"
#include "picture/Picture.h"
#include "workspace/ColorTextConversion.h"
#include "workspace/Workspace.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <memory>
#include <vector>

using tesserin::UiLanguage;
using tesserin::test::ScriptedDialogs;

namespace {

// Hiragana, Katakana, CJK ideographs and punctuation, full-width forms.
bool hasJapanese(const QString &text)
{
    // Being static, the expression is compiled only once for the many texts checked. The first
    // range starts at the ideographic space, so a text that is English but for one wide space
    // still counts as Japanese, as do full-width brackets.
    static const QRegularExpression japanese(
        QStringLiteral("[\\x{3000}-\\x{30FF}\\x{3400}-\\x{4DBF}\\x{4E00}-\\x{9FFF}\\x{F900}-\\x{FAFF}\\x{FF00}-\\x{FFEF}]"));
    return japanese.match(text).hasMatch();
}

// Every text a user can read in a window, each with where it was found.
QStringList textsOf(QWidget *window)
{
    QStringList texts;
    // An entry reads as class, object name, kind and text, for example "QLabel name text: Red=6",
    // and the viewer test searches for that form. Passing all four to one arg() call keeps a "%1"
    // inside a text from being taken for a placeholder. Empty texts are dropped.
    const auto add = [&texts](const QObject *o, const char *what, const QString &text) {
        if (!text.isEmpty())
            texts << QStringLiteral("%1 %2 %3: %4")
                         .arg(QString::fromLatin1(o->metaObject()->className()), o->objectName(),
                              QString::fromLatin1(what), text);
    };
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    // findChildren() goes through all levels but leaves out the window itself, whose title has to
    // be read too.
    widgets.prepend(window);
    for (QWidget *w : widgets) {
        add(w, "title", w->windowTitle());
        add(w, "tooltip", w->toolTip());
        add(w, "status tip", w->statusTip());
        add(w, "what's this", w->whatsThis());
        add(w, "accessible name", w->accessibleName());
        // These are separate checks and not a chain of else, because a widget can be of several
        // kinds: a QSpinBox is also a QAbstractSpinBox, and a QListWidget is also an item view.
        if (auto *label = qobject_cast<QLabel *>(w))
            add(w, "text", label->text());
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            add(w, "text", button->text());
        if (auto *box = qobject_cast<QGroupBox *>(w))
            add(w, "title", box->title());
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            add(w, "text", edit->text());
            add(w, "placeholder", edit->placeholderText());
        }
        if (auto *edit = qobject_cast<QTextEdit *>(w))
            add(w, "text", edit->toPlainText());
        if (auto *spin = qobject_cast<QSpinBox *>(w)) {
            add(w, "prefix", spin->prefix());
            add(w, "suffix", spin->suffix());
        }
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
            add(w, "special value", spin->specialValueText());
        if (auto *combo = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < combo->count(); ++i)
                add(w, "item", combo->itemText(i));
        if (auto *list = qobject_cast<QListWidget *>(w))
            for (int i = 0; i < list->count(); ++i) {
                add(w, "item", list->item(i)->text());
                add(w, "item tooltip", list->item(i)->toolTip());
            }
        if (auto *tabs = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < tabs->count(); ++i)
                add(w, "tab", tabs->tabText(i));
        // Only the first header of each direction is read. A model with nothing there gives an
        // empty text, which add() drops.
        if (auto *view = qobject_cast<QAbstractItemView *>(w); view && view->model())
            for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical})
                add(w, "header", view->model()->headerData(0, o).toString());
        if (auto *menu = qobject_cast<QMenu *>(w))
            add(w, "menu title", menu->title());
        // Actions are not widgets, so they are reached through the widgets they were added to. One
        // that sits in two places is listed twice, which does no harm since the tests only ask
        // whether a text is there.
        for (QAction *action : w->actions()) {
            add(action, "action", action->text());
            add(action, "action tooltip", action->toolTip());
            add(action, "action status tip", action->statusTip());
        }
    }
    return texts;
}

// The text must match in full, so looking for "Open" does not find a longer entry. It gives null
// when nothing matches, which callers have to check before triggering.
QAction *actionWithText(QWidget *window, const QString &text)
{
    for (QAction *action : window->findChildren<QAction *>())
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace

// Each test installs a language first and only then calls buildWindows(), since the windows take
// their texts while being built. The tests then read those texts through textsOf() or trigger the
// menu actions.
class TestLanguage : public QObject {
    Q_OBJECT

    std::unique_ptr<tesserin::Workspace> m_ws;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // The position in this list matters: the main window comes first, and buildWindows() and the
    // viewer test pick the others by number.
    std::vector<std::unique_ptr<QWidget>> m_windows;
    // Not an owner: it points into the first entry of the list and holds good only until the list
    // is cleared.
    MainWindow *m_main = nullptr;
    QTemporaryDir m_dir;

    // All the windows, wired as the program wires them.
    void buildWindows()
    {
        // The old windows refer to the old workspace and dialogs, so they have to go before those
        // two are replaced.
        m_windows.clear();
        m_ws = std::make_unique<tesserin::Workspace>();
        m_dialogs = std::make_unique<ScriptedDialogs>();
        auto main = std::make_unique<MainWindow>(*m_ws, *m_dialogs);
        // The pointer is taken before the move, which leaves the unique_ptr empty.
        m_main = main.get();
        m_windows.push_back(std::move(main));
        m_windows.push_back(std::make_unique<HelpWindow>(*m_ws, *m_dialogs));
        m_windows.push_back(std::make_unique<ColorTextSettingsWindow>(*m_ws, *m_dialogs));
        m_windows.push_back(std::make_unique<OneColorBitmapWindow>(*m_ws, *m_dialogs));
        m_windows.push_back(std::make_unique<StretchWindow>(*m_ws, *m_dialogs));
        m_windows.push_back(std::make_unique<ColorTextViewer>(*m_ws, *m_dialogs));
        m_windows.push_back(std::make_unique<PicturePrintWindow>(*m_ws, *m_dialogs));
        m_windows.push_back(std::make_unique<PaletteWindow>(*m_ws, *m_dialogs));
        // The numbers follow the order of the push_back calls above: 1 is the help window, 6 the
        // print window and 7 the palette window. A window added in between would shift them.
        m_main->setWindows(m_windows[1].get(), m_windows[2].get(), m_windows[3].get(), m_windows[4].get(),
                           m_windows[5].get(), m_windows[6].get());
        m_main->setPaletteWindow(m_windows[7].get());
        // The preparation windows, which the main window makes when asked.
        m_windows.push_back(std::make_unique<CropWindow>(*m_ws, *m_dialogs,
                                                         m_main->findChild<PictureView *>(QStringLiteral("workingPictureView"))));
        m_windows.push_back(std::make_unique<CellsWindow>(*m_ws, *m_dialogs));
        m_windows.push_back(std::make_unique<AdjustmentsWindow>(*m_ws, *m_dialogs));
    }

    // Gives the full entries and not just the texts, so a failure names the widget where Japanese
    // was left.
    QStringList japaneseTexts()
    {
        QStringList found;
        for (const auto &window : m_windows)
            for (const QString &text : textsOf(window.get()))
                if (hasJapanese(text))
                    found << text;
        return found;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The settings of this run only, wherever QSettings looks.
        QVERIFY(QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).path().startsWith(QDir::tempPath()));
        // The check above returns from this slot when the folder is not a temporary one, so the
        // settings are never cleared outside it.
        QSettings().clear();
        tesserin::mapWindowsFonts();
        tesserin::useClassicStyle();
    }

    // A language chosen in one test must not be found by the next, which expects to start with no
    // choice made.
    void cleanup()
    {
        m_windows.clear();
        QSettings().clear();
    }

    // The walk finds the Japanese of the windows as they are written, so
    // that finding none in English means something.
    void walkFindsTheSourceTexts()
    {
        tesserin::installTranslations(UiLanguage::Default);
        buildWindows();
        // One entry can hold many lines, as the help text does. Joining everything and splitting
        // it again gives one line per item for the searches below.
        const QStringList found = japaneseTexts().join(QLatin1Char('\n')).split(QLatin1Char('\n'));
        for (const char *text : {"画像ファイル", "言語", "せつめい", "縦と横の比を一定", "印刷プレビュー", "CIEDE2000（見た目の近さ）",
                                 "縦横比を固定", "セルの間隔:", "ガンマ"})
            QVERIFY2(!found.filter(QString::fromUtf8(text)).isEmpty(), text);
    }

    void englishWindowsHaveNoJapanese()
    {
        QVERIFY(tesserin::installTranslations(UiLanguage::English));
        QCOMPARE(tesserin::installedLanguage(), UiLanguage::English);
        buildWindows();
        const QStringList found = japaneseTexts();
        // The list of texts found is the failure message, so all the untranslated ones show up in
        // a single run.
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
        QVERIFY(actionWithText(m_main, QStringLiteral("Open")));
        // Only the first eight letters are compared, so whatever follows the program's name in the
        // title is left open.
        QCOMPARE(m_main->windowTitle().left(8), QStringLiteral("Tesserin"));
    }

    // Texts set in code: the file filters, the messages of the core.
    void englishFiltersAndMessages()
    {
        tesserin::installTranslations(UiLanguage::English);
        buildWindows();
        QAction *open = actionWithText(m_main, QStringLiteral("Open"));
        QAction *save = actionWithText(m_main, QStringLiteral("Save As"));
        QVERIFY(open && save);
        // The name is valid but no such file is made, so opening it has to end in the error
        // message checked below.
        m_dialogs->files.push_back({m_dir.filePath(QStringLiteral("missing.bmp")), 1});
        open->trigger();
        save->trigger(); // no answer scripted: cancelled
        // The three records are the open dialog, the error it led to and the save dialog, in that
        // order, which is why the save dialog is at index 2. The 3 is cast because QCOMPARE wants
        // both sides to be of the same type.
        QCOMPARE(m_dialogs->asked.size(), std::size_t(3));
        QCOMPARE(m_dialogs->asked[0].text,
                 QStringLiteral("All pictures (*.bmp *.jpg *.jpeg *.png)|*.bmp;*.jpg;*.jpeg;*.png|"
                                "Bitmap (*.bmp)|*.bmp|JPEG(*jpg *jpeg)|*jpg;*jpeg|PNG(*png)|*png"));
        QCOMPARE(m_dialogs->errors(), QStringList{QStringLiteral("File not found")});
        QCOMPARE(m_dialogs->asked[2].kind, QStringLiteral("save"));
        QVERIFY2(!hasJapanese(m_dialogs->asked[2].text), qPrintable(m_dialogs->asked[2].text));
    }

    // The viewer's labels set when it shows a color text: the counts by
    // color name, the rows and columns.
    void englishViewerShowingAColorText()
    {
        tesserin::installTranslations(UiLanguage::English);
        buildWindows();
        // Index 5 is the viewer's place in buildWindows(); the cast is not checked at run time, so
        // the two have to agree.
        auto *viewer = static_cast<ColorTextViewer *>(m_windows[5].get());
        m_ws->setOpenedPicture(tesserin::Picture::filled(3, 2, tesserin::Rgb{255, 0, 0}));
        // The viewer shows the color text held by the workspace, so the conversion has to come
        // before showColorText().
        tesserin::convertToColorText(*m_ws);
        viewer->showColorText();
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        const QStringList texts = textsOf(viewer);
        QStringList found;
        for (const QString &text : texts)
            if (hasJapanese(text))
                found << text;
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
        // All 3 x 2 pixels are red, so the count must be 6, and it must appear under the English
        // color name.
        QVERIFY2(!texts.filter(QStringLiteral("text: Red=6")).isEmpty(), qPrintable(texts.join(QLatin1Char('\n'))));
    }

    void languageMenuKeepsTheChoiceForTheNextStart()
    {
        tesserin::installTranslations(UiLanguage::English);
        buildWindows();
        QAction *japanese = actionWithText(m_main, QStringLiteral("Japanese"));
        QAction *english = actionWithText(m_main, QStringLiteral("English"));
        QVERIFY(japanese && english);
        // The checked entry is the language now in use, although no choice has been saved yet, as
        // the next comparison shows.
        QVERIFY(english->isChecked());
        QVERIFY(!japanese->isChecked());
        QCOMPARE(LanguageMenu::chosenLanguage(), UiLanguage::Default);
        // With no choice, the C locale of the tests starts in Japanese.
        QCOMPARE(LanguageMenu::startLanguage(), UiLanguage::Japanese);

        // Japanese differs from the English in use, so the choice is saved and the user is told
        // that it waits for the next start.
        japanese->trigger();
        QVERIFY(japanese->isChecked());
        QCOMPARE(QSettings().value(QStringLiteral("language")).toString(), QStringLiteral("ja"));
        QCOMPARE(LanguageMenu::startLanguage(), UiLanguage::Japanese);
        // The windows keep their language until the next start, and say so.
        QCOMPARE(m_dialogs->messages(),
                 QStringList{QStringLiteral("The language changes when the program is started next.")});
        // The English text is still found, so choosing a language did not translate the open
        // windows again.
        QVERIFY(actionWithText(m_main, QStringLiteral("Open")));

        // English is saved in place of "ja" rather than the entry being removed, so the next start
        // follows the choice and not the locale.
        english->trigger();
        QCOMPARE(QSettings().value(QStringLiteral("language")).toString(), QStringLiteral("en"));
        QCOMPARE(LanguageMenu::startLanguage(), UiLanguage::English);
        // Back to the language in use: nothing changes at the next start.
        QCOMPARE(m_dialogs->messages().size(), 1);
        // Kept in this run's settings folder.
        QVERIFY2(QSettings().fileName().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")),
                 qPrintable(QSettings().fileName()));
    }

    void japaneseRunCheckedJapanese()
    {
        tesserin::installTranslations(UiLanguage::Japanese);
        buildWindows();
        QAction *japanese = actionWithText(m_main, QStringLiteral("日本語"));
        QAction *english = actionWithText(m_main, QStringLiteral("English"));
        QVERIFY(japanese && english);
        QVERIFY(japanese->isChecked());
        english->trigger();
        // The message comes in the language in use, Japanese, and not in the one just chosen.
        QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("言語は次に起動したときに切り替わります。")});
        QCOMPARE(LanguageMenu::startLanguage(), UiLanguage::English);
    }
};

// Written out instead of using QTEST_MAIN, because the environment has to be changed before the
// QApplication exists.
int main(int argc, char **argv)
{
    // A settings folder of this run, before anything reads the settings.
    QTemporaryDir config;
    // With no folder of its own the run stops here, before any settings are touched.
    if (!config.isValid())
        return 1;
    // The folder is declared before the application and the test, so it is removed last, once
    // nothing can write settings into it any more.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    // A QSettings made without arguments takes its file from these two names, so they are set
    // before the test creates one.
    QApplication::setOrganizationName(QStringLiteral("Tesserin"));
    QApplication::setApplicationName(QStringLiteral("Tesserin"));
    TestLanguage test;
    // qExec() returns the number of failed tests, so the program ends with 0 only when all have
    // passed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_language.moc"
