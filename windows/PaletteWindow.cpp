#include "windows/PaletteWindow.h"

#include "colortext/GplFile.h"
#include "windows/Command.h"
#include "windows/WindowPlacement.h"
#include "workspace/Workspace.h"
#include "ui_PaletteWindow.h"

#include <QFileInfo>
#include <QListWidgetItem>
#include <QPainter>
#include <QPixmap>
#include <QShowEvent>
#include <QSignalBlocker>

namespace {

const QString kGplFilter = QStringLiteral("GIMP パレット (*.gpl)|*.gpl|すべてのファイル (*.*)|*");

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
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    setFixedSize(321, 417);
    m_ui->ListBox1->setIconSize(QSize(28, 16));
    connect(m_ui->ComboBox1, &QComboBox::currentIndexChanged, this, &PaletteWindow::ComboBox1Change);
    connect(m_ui->Button1, &QPushButton::clicked, this, &PaletteWindow::Button1Click);
    connect(m_ui->Button2, &QPushButton::clicked, this, &PaletteWindow::Button2Click);
    connect(m_ui->ComboBox2, &QComboBox::currentIndexChanged, this, &PaletteWindow::ComboBox2Change);
    connect(m_ui->ComboBox3, &QComboBox::currentIndexChanged, this, &PaletteWindow::ComboBox3Change);
    connect(m_ui->Button3, &QPushButton::clicked, this, &PaletteWindow::Button3Click);
    showPalette();
}

PaletteWindow::~PaletteWindow() = default;

void PaletteWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        tesserin::runCommand(this, m_dialogs, [this] { tesserin::centreOnScreen(this); });
}

void PaletteWindow::ComboBox1Change()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        const int index = m_ui->ComboBox1->currentIndex();
        // The combo box entries after "なし" are the shipped palettes, in order.
        const QStringList shipped = tesserin::Palette::shippedIds();
        if (index <= 0)
            m_ws.setPalette(nullptr);
        else if (index <= shipped.size())
            m_ws.setPalette(std::make_shared<const tesserin::Palette>(tesserin::Palette::shipped(shipped[index - 1])));
        else
            m_ws.setPalette(m_opened);
        showPalette();
    });
}

void PaletteWindow::Button1Click()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        const auto choice = m_dialogs.openFile(this, kGplFilter, 1, m_path);
        if (!choice.accepted())
            return;
        // A bad file leaves the palette in use as it was.
        m_opened = std::make_shared<const tesserin::Palette>(tesserin::loadGpl(choice.path));
        m_path = choice.path;
        const int fileEntry = static_cast<int>(tesserin::Palette::shippedIds().size()) + 1;
        const QString title = m_opened->name().isEmpty() ? QFileInfo(choice.path).fileName() : m_opened->name();
        if (m_ui->ComboBox1->count() > fileEntry)
            m_ui->ComboBox1->setItemText(fileEntry, title);
        else
            m_ui->ComboBox1->addItem(title);
        if (m_ui->ComboBox1->currentIndex() == fileEntry)
            ComboBox1Change();
        else
            m_ui->ComboBox1->setCurrentIndex(fileEntry);
    });
}

void PaletteWindow::Button2Click()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        const auto palette = m_ws.palette();
        if (!palette)
            return;
        const auto choice = m_dialogs.saveFile(this, kGplFilter, 1, QStringLiteral("gpl"), m_path);
        if (!choice.accepted())
            return;
        tesserin::saveGpl(choice.path, *palette);
        m_path = choice.path;
    });
}

void PaletteWindow::ComboBox2Change()
{
    m_ws.paletteMetric = m_ui->ComboBox2->currentIndex() == 1 ? tesserin::ColorMetric::Ciede2000
                                                               : tesserin::ColorMetric::Rgb;
}

void PaletteWindow::ComboBox3Change()
{
    m_ws.csvEncoding = m_ui->ComboBox3->currentIndex() == 1 ? tesserin::TextEncoding::Utf8
                                                             : tesserin::TextEncoding::ShiftJis;
}

void PaletteWindow::Button3Click()
{
    tesserin::runCommand(this, m_dialogs, [this] { close(); });
}

void PaletteWindow::showPalette()
{
    m_ui->ListBox1->clear();
    const auto palette = m_ws.palette();
    m_ui->Button2->setEnabled(palette != nullptr);
    if (!palette) {
        m_ui->Label2->setText(QStringLiteral("減色は白黒・８色のまま、色の名前も８色です"));
        return;
    }
    m_ui->Label2->setText(QStringLiteral("%1 色").arg(palette->size()));
    for (int i = 0; i < palette->size(); ++i) {
        const tesserin::PaletteEntry &e = palette->entry(i);
        auto *item = new QListWidgetItem(swatch(e.rgb), QStringLiteral("%1　(%2-%3-%4)")
                                                             .arg(e.name)
                                                             .arg(e.rgb.r)
                                                             .arg(e.rgb.g)
                                                             .arg(e.rgb.b));
        m_ui->ListBox1->addItem(item);
    }
}
