#include "windows/QtDialogs.h"

#include "picture/PictureFile.h"
#include "picture/PictureImage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QThreadPool>
#include <QVBoxLayout>

#include <memory>
#include <sys/stat.h>
#include <sys/vfs.h>

namespace tesserin {

QStringList QtDialogs::qtNameFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << parts[i] + QStringLiteral(" (") + patterns.simplified() + QLatin1Char(')');
    }
    return out;
}

QString QtDialogs::suffixForEntry(const QString &filter, int filterIndex, const QString &fallback)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    const qsizetype at = qsizetype(filterIndex) * 2 - 1;
    if (filterIndex < 1 || at >= parts.size())
        return fallback;
    const QString first = parts[at].split(QLatin1Char(';')).constFirst().trimmed();
    if (!first.startsWith(QStringLiteral("*.")))
        return fallback;
    const QString suffix = first.mid(2);
    if (suffix.isEmpty() || suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char('?')))
        return fallback;
    return suffix;
}

QString QtDialogs::startFolder(const QString &initialPath)
{
    const auto isReal = [](const QString &folder) {
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            return false;
        const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        for (const char *pseudo : {"/proc", "/sys", "/dev"})
            if (clean == QLatin1String(pseudo) || clean.startsWith(QLatin1String(pseudo) + QLatin1Char('/')))
                return false;
        struct statfs fs{};
        if (::statfs(QFile::encodeName(clean).constData(), &fs) != 0)
            return false;
        constexpr long kProc = 0x9fa0, kSysfs = 0x62656572, kDevpts = 0x1cd1, kDebugfs = 0x64626720;
        const long type = long(fs.f_type);
        return type != kProc && type != kSysfs && type != kDevpts && type != kDebugfs;
    };
    if (!initialPath.isEmpty()) {
        const QFileInfo info(initialPath);
        const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
        if (isReal(folder))
            return folder;
    }
    // The folder the program was started in, as Qt's dialog would, unless
    // that is a pseudo-file system too.
    if (isReal(QDir::currentPath()))
        return QDir::currentPath();
    return QDir::homePath();
}

namespace {

// Icons and the "type" column from the name alone. Qt's own provider asks
// the MIME database, which reads a file's first bytes when its name says
// nothing; in /proc that read can block for good (/proc/kmsg).
class NameOnlyIconProvider : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo &info) const override
    {
        if (info.isRoot())
            return QFileIconProvider::icon(Drive);
        return QFileIconProvider::icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo &info) const override
    {
        if (info.isDir())
            return QCoreApplication::translate("QtDialogs", "フォルダー");
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QCoreApplication::translate("QtDialogs", "ファイル")
                                : QCoreApplication::translate("QtDialogs", "%1 ファイル").arg(suffix.toUpper());
    }
};

// The open dialog's preview: a thumbnail of the selected BMP or JPEG file and
// its size, read on a pool thread so that a big file never blocks the dialog.
// Only the latest request is shown; results of older ones are dropped.
class PicturePreview : public QWidget {
public:
    explicit PicturePreview(QWidget *parent) : QWidget(parent)
    {
        auto *layout = new QVBoxLayout(this);
        m_thumbnail = new QLabel(this);
        m_thumbnail->setFixedSize(kSide, kSide);
        m_thumbnail->setAlignment(Qt::AlignCenter);
        m_thumbnail->setFrameShape(QFrame::StyledPanel);
        m_size = new QLabel(this);
        m_size->setAlignment(Qt::AlignCenter);
        layout->addWidget(m_thumbnail);
        layout->addWidget(m_size);
        layout->addStretch();
        m_self = std::make_shared<QPointer<PicturePreview>>(this);
    }

    void showFile(const QString &path)
    {
        const int request = ++m_request;
        m_thumbnail->clear();
        m_size->clear();
        struct stat st{};
        // Only plain files: a pipe or device could block the reader.
        if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            return;
        m_size->setText(QCoreApplication::translate("QtDialogs", "読み込み中…"));
        std::weak_ptr<QPointer<PicturePreview>> target = m_self;
        QThreadPool::globalInstance()->start([path, request, target] {
            QImage thumbnail;
            QSize size;
            try {
                const Picture picture = readPicture(path, sniffPictureFormat(path));
                size = QSize(picture.width(), picture.height());
                thumbnail = imageOfPicture(picture).scaled(kSide, kSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            } catch (...) {
                // Not a picture we read: the preview stays empty.
            }
            QMetaObject::invokeMethod(
                qApp,
                [target, request, thumbnail, size] {
                    const auto pointer = target.lock();
                    if (pointer && *pointer)
                        (*pointer)->showResult(request, thumbnail, size);
                },
                Qt::QueuedConnection);
        });
    }

private:
    static constexpr int kSide = 160;

    void showResult(int request, const QImage &thumbnail, const QSize &size)
    {
        if (request != m_request)
            return;
        if (thumbnail.isNull()) {
            m_size->clear();
            return;
        }
        m_thumbnail->setPixmap(QPixmap::fromImage(thumbnail));
        m_size->setText(QStringLiteral("%1 × %2").arg(size.width()).arg(size.height()));
    }

    QLabel *m_thumbnail;
    QLabel *m_size;
    int m_request = 0;
    std::shared_ptr<QPointer<PicturePreview>> m_self;
};

QStringList filterNames(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList names;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        names << parts[i];
    return names;
}

Dialogs::FileChoice runFileDialog(QWidget *parent, QFileDialog::AcceptMode mode, const QString &filter,
                                  int filterIndex, const QString &defaultSuffix, const QString &initialPath)
{
    QFileDialog dialog(parent);
    // Qt's own dialog everywhere: the same looks, the same Japanese texts and
    // the same handling of the filter entries on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    NameOnlyIconProvider iconProvider;
    dialog.setIconProvider(&iconProvider);
    dialog.setAcceptMode(mode);
    const QStringList filters = QtDialogs::qtNameFilters(filter);
    const QStringList names = filterNames(filter);
    if (mode == QFileDialog::AcceptSave) {
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        // A name typed without an extension gets the chosen entry's.
        dialog.setDefaultSuffix(QtDialogs::suffixForEntry(filter, filterIndex, defaultSuffix));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString &selected) {
            for (qsizetype i = 0; i < filters.size(); ++i)
                if (selected == filters[i] || (i < names.size() && selected == names[i]))
                    dialog.setDefaultSuffix(QtDialogs::suffixForEntry(filter, int(i) + 1, defaultSuffix));
        });
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
            auto *preview = new PicturePreview(&dialog);
            grid->addWidget(preview, 1, grid->columnCount(), grid->rowCount() - 1, 1);
            QObject::connect(&dialog, &QFileDialog::currentChanged, preview, &PicturePreview::showFile);
        }
    }
    dialog.setNameFilters(filters);
    if (filterIndex >= 1 && filterIndex <= filters.size())
        dialog.selectNameFilter(filters[filterIndex - 1]);
    dialog.setDirectory(QtDialogs::startFolder(initialPath));
    if (!initialPath.isEmpty() && !QFileInfo(initialPath).isDir())
        dialog.selectFile(QFileInfo(initialPath).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    Dialogs::FileChoice choice;
    choice.path = dialog.selectedFiles().constFirst();
    // With the details hidden Qt reports the entry as it shows it, which is
    // the name alone; either form identifies the entry.
    const QString selected = dialog.selectedNameFilter();
    choice.filterIndex = 1;
    for (qsizetype i = 0; i < filters.size(); ++i)
        if (selected == filters[i] || (i < names.size() && selected == names[i]))
            choice.filterIndex = static_cast<int>(i) + 1;
    return choice;
}

QString boxTitle()
{
    return QCoreApplication::applicationName();
}

} // namespace

Dialogs::FileChoice QtDialogs::openFile(QWidget *parent, const QString &filter, int filterIndex,
                                        const QString &initialPath)
{
    return runFileDialog(parent, QFileDialog::AcceptOpen, filter, filterIndex, QString(), initialPath);
}

Dialogs::FileChoice QtDialogs::saveFile(QWidget *parent, const QString &filter, int filterIndex,
                                        const QString &defaultSuffix, const QString &initialPath)
{
    return runFileDialog(parent, QFileDialog::AcceptSave, filter, filterIndex, defaultSuffix, initialPath);
}

bool QtDialogs::print(QWidget *parent, QPrinter &printer)
{
    const QPageSize asked = printer.pageLayout().pageSize();
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Qt's dialog starts from the queue's default paper, not from the one
    // the window set, and hands that back on OK: a B4 sheet would print on
    // A4. Unless another paper than the default was chosen in the dialog,
    // the window's paper stays.
    const QPageSize chosen = printer.pageLayout().pageSize();
    if (!chosen.isEquivalentTo(asked) && chosen.isEquivalentTo(QPrinterInfo(printer).defaultPageSize()))
        printer.setPageSize(asked);
    return true;
}

bool QtDialogs::askYesNo(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.button(QMessageBox::Yes)->setText(QCoreApplication::translate("QtDialogs", "はい(&Y)"));
    box.button(QMessageBox::No)->setText(QCoreApplication::translate("QtDialogs", "いいえ(&N)"));
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void QtDialogs::message(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, boxTitle(), text, QMessageBox::Ok, parent);
    box.exec();
}

void QtDialogs::error(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, boxTitle(), text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace tesserin
