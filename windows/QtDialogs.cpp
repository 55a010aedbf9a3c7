#include "windows/QtDialogs.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>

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

namespace {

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
    dialog.setAcceptMode(mode);
    if (mode == QFileDialog::AcceptSave) {
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        dialog.setDefaultSuffix(defaultSuffix);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    const QStringList filters = QtDialogs::qtNameFilters(filter);
    dialog.setNameFilters(filters);
    if (filterIndex >= 1 && filterIndex <= filters.size())
        dialog.selectNameFilter(filters[filterIndex - 1]);
    if (!initialPath.isEmpty()) {
        const QFileInfo info(initialPath);
        dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    Dialogs::FileChoice choice;
    choice.path = dialog.selectedFiles().constFirst();
    // With the details hidden Qt reports the entry as it shows it, which is
    // the name alone; either form identifies the entry.
    const QString selected = dialog.selectedNameFilter();
    const QStringList names = filterNames(filter);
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
    box.button(QMessageBox::Yes)->setText(QStringLiteral("はい(&Y)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("いいえ(&N)"));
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
