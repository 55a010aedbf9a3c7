#include "windows/PaletteWindow.h"

#include "colortext/GplFile.h"
#include "windows/Command.h"
#include "windows/WindowSetup.h"
#include "workspace/Workspace.h"
#include "ui_PaletteWindow.h"

#include <QFileInfo>
#include <QListWidgetItem>
#include <QPainter>
#include <QPixmap>
#include <QSettings>
#include <QSignalBlocker>

namespace {

// A function, not a constant: the translation is installed after static
// initialisation.
QString gplFilter() { return PaletteWindow::tr("GIMP パレット (*.gpl)|*.gpl|すべてのファイル (*.*)|*"); }

QIcon swatch(tesserin::Rgb c)
{
    QPixmap pixmap(28, 16);
    pixmap.fill(QColor(c.r, c.g, c.b));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, 27, 15);
    return QIcon(pixmap);
}

} // namespace

PaletteWindow::PaletteWindow(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      m_ui(std::make_unique<Ui::PaletteWindow>()), m_ws(ws), m_dialogs(dialogs)
{
    m_ui->setupUi(this);
    tesserin::setUpFixedWindow(this, QSize(321, 417));
    m_ui->swatchList->setIconSize(QSize(28, 16));
    connect(m_ui->paletteCombo, &QComboBox::currentIndexChanged, this, &PaletteWindow::choosePalette);
    connect(m_ui->openButton, &QPushButton::clicked, this, &PaletteWindow::openPaletteFile);
    connect(m_ui->saveAsButton, &QPushButton::clicked, this, &PaletteWindow::savePaletteAs);
    connect(m_ui->metricCombo, &QComboBox::currentIndexChanged, this, &PaletteWindow::chooseMetric);
    connect(m_ui->csvEncodingCombo, &QComboBox::currentIndexChanged, this, &PaletteWindow::chooseCsvEncoding);
    connect(m_ui->closeButton, &QPushButton::clicked, this, &PaletteWindow::closeWindow);
    showPalette();
}

PaletteWindow::~PaletteWindow() = default;

void PaletteWindow::choosePalette()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        const int index = m_ui->paletteCombo->currentIndex();
        // The combo box entries after "なし" are the shipped palettes, in order.
        const QStringList shipped = tesserin::Palette::shippedIds();
        if (index <= 0)
            m_ws.setPalette(nullptr);
        else if (index <= shipped.size())
            m_ws.setPalette(std::make_shared<const tesserin::Palette>(tesserin::Palette::shipped(shipped[index - 1])));
        else
            m_ws.setPalette(m_openedPalette);
        showPalette();
    });
}

void PaletteWindow::openPaletteFile()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        const auto choice = m_dialogs.openFile(this, gplFilter(), 1, m_palettePath);
        if (!choice.accepted())
            return;
        usePaletteFile(choice.path);
    });
}

void PaletteWindow::usePaletteFile(const QString &path)
{
    // A bad file throws here and leaves the palette in use as it was.
    m_openedPalette = std::make_shared<const tesserin::Palette>(tesserin::loadGpl(path));
    m_openedPalettePath = path;
    m_palettePath = path;
    const int fileEntry = static_cast<int>(tesserin::Palette::shippedIds().size()) + 1;
    const QString title = m_openedPalette->name().isEmpty() ? QFileInfo(path).fileName() : m_openedPalette->name();
    if (m_ui->paletteCombo->count() > fileEntry)
        m_ui->paletteCombo->setItemText(fileEntry, title);
    else
        m_ui->paletteCombo->addItem(title);
    if (m_ui->paletteCombo->currentIndex() == fileEntry)
        choosePalette();
    else
        m_ui->paletteCombo->setCurrentIndex(fileEntry);
}

void PaletteWindow::savePaletteAs()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        const auto palette = m_ws.palette();
        if (!palette)
            return;
        const auto choice = m_dialogs.saveFile(this, gplFilter(), 1, QStringLiteral("gpl"), m_palettePath);
        if (!choice.accepted())
            return;
        tesserin::saveGpl(choice.path, *palette);
        m_palettePath = choice.path;
    });
}

void PaletteWindow::chooseMetric()
{
    m_ws.paletteMetric = m_ui->metricCombo->currentIndex() == 1 ? tesserin::ColorMetric::Ciede2000
                                                                 : tesserin::ColorMetric::Rgb;
}

void PaletteWindow::chooseCsvEncoding()
{
    m_ws.csvEncoding = m_ui->csvEncodingCombo->currentIndex() == 1 ? tesserin::TextEncoding::Utf8
                                                                    : tesserin::TextEncoding::ShiftJis;
}

void PaletteWindow::closeWindow()
{
    tesserin::runCommand(this, m_dialogs, [this] { close(); });
}

void PaletteWindow::showPalette()
{
    m_ui->swatchList->clear();
    const auto palette = m_ws.palette();
    m_ui->saveAsButton->setEnabled(palette != nullptr);
    if (!palette) {
        m_ui->summaryLabel->setText(tr("減色は白黒・８色のまま、色の名前も８色です"));
        return;
    }
    m_ui->summaryLabel->setText(tr("%1 色").arg(palette->size()));
    for (int i = 0; i < palette->size(); ++i) {
        const tesserin::PaletteEntry &e = palette->entry(i);
        auto *item = new QListWidgetItem(swatch(e.rgb), QStringLiteral("%1　(%2-%3-%4)")
                                                             .arg(e.name)
                                                             .arg(e.rgb.r)
                                                             .arg(e.rgb.g)
                                                             .arg(e.rgb.b));
        m_ui->swatchList->addItem(item);
    }
}

void PaletteWindow::saveSettings(QSettings &settings) const
{
    const int index = m_ui->paletteCombo->currentIndex();
    const QStringList shipped = tesserin::Palette::shippedIds();
    QString palette;
    if (index > 0 && index <= shipped.size())
        palette = QStringLiteral("shipped:") + shipped[index - 1];
    else if (index > shipped.size() && !m_openedPalettePath.isEmpty())
        palette = QStringLiteral("file:") + m_openedPalettePath;
    settings.setValue(QStringLiteral("palette/palette"), palette);
    settings.setValue(QStringLiteral("palette/metric"), m_ui->metricCombo->currentIndex());
    settings.setValue(QStringLiteral("palette/csvEncoding"), m_ui->csvEncodingCombo->currentIndex());
    settings.setValue(QStringLiteral("palette/path"), m_palettePath);
}

void PaletteWindow::restoreSettings(const QSettings &settings)
{
    const auto pick = [](QComboBox *combo, int index) {
        if (index >= 0 && index < combo->count())
            combo->setCurrentIndex(index);
    };
    pick(m_ui->metricCombo, settings.value(QStringLiteral("palette/metric"), 0).toInt());
    pick(m_ui->csvEncodingCombo, settings.value(QStringLiteral("palette/csvEncoding"), 0).toInt());
    m_palettePath = settings.value(QStringLiteral("palette/path")).toString();
    const QString palette = settings.value(QStringLiteral("palette/palette")).toString();
    if (palette.startsWith(QStringLiteral("shipped:"))) {
        pick(m_ui->paletteCombo, static_cast<int>(tesserin::Palette::shippedIds().indexOf(palette.mid(8))) + 1);
    } else if (palette.startsWith(QStringLiteral("file:"))) {
        try {
            usePaletteFile(palette.mid(5));
        } catch (const std::exception &) {
            // Moved or changed since the last run: start without it.
        }
    }
}

QString PaletteWindow::paletteOption() const
{
    const int index = m_ui->paletteCombo->currentIndex();
    const QStringList shipped = tesserin::Palette::shippedIds();
    if (index > 0 && index <= shipped.size())
        return shipped[index - 1];
    if (index > shipped.size())
        return m_openedPalettePath;
    return QString();
}

QString PaletteWindow::metricOption() const
{
    return m_ui->metricCombo->currentIndex() == 1 ? QStringLiteral("ciede2000") : QStringLiteral("rgb");
}

QString PaletteWindow::encodingOption() const
{
    return m_ui->csvEncodingCombo->currentIndex() == 1 ? QStringLiteral("utf8") : QStringLiteral("sjis");
}

void PaletteWindow::useOptions(const QString &palette, const QString &metric, const QString &encoding)
{
    const QStringList shipped = tesserin::Palette::shippedIds();
    if (palette.isEmpty())
        m_ui->paletteCombo->setCurrentIndex(0);
    else if (shipped.contains(palette))
        m_ui->paletteCombo->setCurrentIndex(static_cast<int>(shipped.indexOf(palette)) + 1);
    else
        usePaletteFile(palette);
    m_ui->metricCombo->setCurrentIndex(metric == QStringLiteral("ciede2000") ? 1 : 0);
    m_ui->csvEncodingCombo->setCurrentIndex(encoding == QStringLiteral("utf8") ? 1 : 0);
}
