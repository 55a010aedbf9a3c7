/*
 * Collects the options for turning the working picture into a grid of cells and runs the command
 * with them. The cell counts and the finished size in centimetres are linked by the pitch:
 * countsChanged writes the lengths, centimetresChanged writes the counts, and m_updating keeps one
 * from setting off the other. options() hands on the counts, while the lengths and the pitch stay
 * in the window. followPicture brings the size label and the buttons up to date on showing, and on
 * changed pictures while the window is visible.
 */
#include "windows/CellsWindow.h"

#include "imaging/CellResize.h"
#include "windows/Command.h"
#include "windows/WindowSetup.h"
#include "workspace/PrepareCommands.h"
#include "workspace/Workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

CellsWindow::CellsWindow(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_ws(ws), m_dialogs(dialogs)
{
    setWindowTitle(tr("セル数"));
    tesserin::setFontPixels(this, 12);
    tesserin::centreWhenShown(this);

    m_pictureSizeLabel = new QLabel(this);
    m_pictureSizeLabel->setObjectName(QStringLiteral("pictureSizeLabel"));
    const auto spin = [this](const char *name, int low, int high, int value) {
        auto *s = new QSpinBox(this);
        s->setObjectName(QLatin1String(name));
        s->setRange(low, high);
        s->setValue(value);
        return s;
    };
    // The start values have to agree by themselves, since nothing is connected yet: 58 cells x 5.0
    // mm = 290 mm = 29.0 cm. Whoever changes one must change the others.
    m_columnsSpin = spin("columnsSpin", 1, tesserin::kMaxCells, 58);
    m_rowsSpin = spin("rowsSpin", 1, tesserin::kMaxCells, 58);
    m_fitCombo = new QComboBox(this);
    m_fitCombo->setObjectName(QStringLiteral("fitCombo"));
    // In the order of tesserin::CellFit.
    m_fitCombo->addItems({tr("全体を収める（余白あり）"), tr("全面を埋める（はみ出しを切る）"), tr("引き伸ばす（縦横比を変える）")});
    m_padCheck = new QCheckBox(tr("余白を付ける　色 (R, G, B):"), this);
    m_padCheck->setObjectName(QStringLiteral("padCheck"));
    m_padCheck->setChecked(true);
    m_padRedSpin = spin("padRedSpin", 0, 255, 255);
    m_padGreenSpin = spin("padGreenSpin", 0, 255, 255);
    m_padBlueSpin = spin("padBlueSpin", 0, 255, 255);
    const auto length = [this](const char *name, double low, double high, double value, const QString &suffix) {
        auto *s = new QDoubleSpinBox(this);
        s->setObjectName(QLatin1String(name));
        // The decimals come first, as the range and the value are rounded to them.
        s->setDecimals(1);
        s->setRange(low, high);
        s->setValue(value);
        s->setSuffix(suffix);
        return s;
    };
    // The lower limit of 0.1 keeps the pitch from being zero; centimetresChanged divides by it.
    m_pitchSpin = length("pitchSpin", 0.1, 100.0, 5.0, tr(" mm"));
    m_widthCmSpin = length("widthCmSpin", 0.0, 50000.0, 29.0, tr(" cm"));
    m_heightCmSpin = length("heightCmSpin", 0.0, 50000.0, 29.0, tr(" cm"));
    m_matchPictureButton = new QPushButton(tr("縦を画像の縦横比に合わせる"), this);
    m_matchPictureButton->setObjectName(QStringLiteral("matchPictureButton"));
    m_applyButton = new QPushButton(tr("実行"), this);
    m_applyButton->setObjectName(QStringLiteral("applyButton"));
    m_closeButton = new QPushButton(tr("閉じる"), this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));

    auto *form = new QFormLayout;
    form->addRow(tr("今の画像:"), m_pictureSizeLabel);
    form->addRow(tr("横のセル数:"), m_columnsSpin);
    auto *rowsRow = new QHBoxLayout;
    rowsRow->addWidget(m_rowsSpin, 1);
    rowsRow->addWidget(m_matchPictureButton);
    form->addRow(tr("縦のセル数:"), rowsRow);
    form->addRow(tr("合わせ方:"), m_fitCombo);
    auto *padRow = new QHBoxLayout;
    padRow->addWidget(m_padCheck);
    padRow->addWidget(m_padRedSpin);
    padRow->addWidget(m_padGreenSpin);
    padRow->addWidget(m_padBlueSpin);
    form->addRow(padRow);
    form->addRow(tr("セルの間隔:"), m_pitchSpin);
    form->addRow(tr("仕上がりの幅:"), m_widthCmSpin);
    form->addRow(tr("仕上がりの高さ:"), m_heightCmSpin);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_applyButton);
    buttons->addWidget(m_closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(m_columnsSpin, &QSpinBox::valueChanged, this, &CellsWindow::countsChanged);
    connect(m_rowsSpin, &QSpinBox::valueChanged, this, &CellsWindow::countsChanged);
    // A new pitch keeps the counts and changes the lengths: at 2.5 mm, 58 columns make 14.5 cm.
    connect(m_pitchSpin, &QDoubleSpinBox::valueChanged, this, &CellsWindow::countsChanged);
    connect(m_widthCmSpin, &QDoubleSpinBox::valueChanged, this, &CellsWindow::centimetresChanged);
    connect(m_heightCmSpin, &QDoubleSpinBox::valueChanged, this, &CellsWindow::centimetresChanged);
    connect(m_fitCombo, &QComboBox::currentIndexChanged, this, &CellsWindow::fitChanged);
    connect(m_padCheck, &QCheckBox::toggled, this, &CellsWindow::fitChanged);
    connect(m_matchPictureButton, &QPushButton::clicked, this, &CellsWindow::matchPictureProportions);
    connect(m_applyButton, &QPushButton::clicked, this, &CellsWindow::applyCells);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(&m_ws, &tesserin::Workspace::picturesChanged, this, [this] {
        if (isVisible())
            followPicture();
    });
}

tesserin::CellOptions CellsWindow::options() const
{
    tesserin::CellOptions o;
    o.columns = m_columnsSpin->value();
    o.rows = m_rowsSpin->value();
    // The index is used as the enum value, so a new item needs the same place in both lists. The
    // margin choice and color below are passed on even while another fit has them disabled.
    o.fit = static_cast<tesserin::CellFit>(m_fitCombo->currentIndex());
    o.pad = m_padCheck->isChecked();
    // The casts lose nothing, as these fields run from 0 to 255.
    o.padColor = {std::uint8_t(m_padRedSpin->value()), std::uint8_t(m_padGreenSpin->value()),
                  std::uint8_t(m_padBlueSpin->value())};
    return o;
}

void CellsWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        followPicture();
}

// Leaves the counts as the user set them; a new picture alters just the label and what is enabled.
// The constructor does not call fitChanged, so the call here also sets the margin controls for the
// first showing.
void CellsWindow::followPicture()
{
    m_pictureSizeLabel->setText(QString::number(m_ws.workingPicture().width()) + QStringLiteral("×")
                                + QString::number(m_ws.workingPicture().height()));
    m_applyButton->setEnabled(!m_ws.workingPicture().isEmpty());
    m_matchPictureButton->setEnabled(!m_ws.workingPicture().isEmpty());
    fitChanged();
}

// The lengths are rounded to one decimal, so working the counts out from them again could change
// what was typed: 12 columns at 0.1 mm are 0.12 cm, shown as 0.1, which would come back as 10
// columns. m_updating holds centimetresChanged off for that reason.
void CellsWindow::countsChanged()
{
    if (m_updating)
        return;
    // The finished size is the cells times the pitch.
    m_updating = true;
    m_widthCmSpin->setValue(m_columnsSpin->value() * m_pitchSpin->value() / 10.0);
    m_heightCmSpin->setValue(m_rowsSpin->value() * m_pitchSpin->value() / 10.0);
    m_updating = false;
}

// Works out both counts, whichever length was changed. At a pitch of 5.0 mm, 30.2 cm gives 302 / 5
// = 60.4, so 60 columns. The field keeps the typed 30.2 although 60 cells measure 30.0 cm, because
// countsChanged is held off meanwhile. A length of 0 is raised to one cell by the clamp.
void CellsWindow::centimetresChanged()
{
    if (m_updating)
        return;
    // As many whole cells as come nearest to the typed length.
    const auto cells = [this](double centimetres) {
        return std::clamp(static_cast<int>(std::lround(centimetres * 10.0 / m_pitchSpin->value())), 1, tesserin::kMaxCells);
    };
    m_updating = true;
    m_columnsSpin->setValue(cells(m_widthCmSpin->value()));
    m_rowsSpin->setValue(cells(m_heightCmSpin->value()));
    m_updating = false;
}

void CellsWindow::fitChanged()
{
    // Only "収める" leaves cells beside the picture.
    const bool contain = m_fitCombo->currentIndex() == static_cast<int>(tesserin::CellFit::Contain);
    // Disabling leaves the check mark and the color as they are, so they are back unchanged when
    // the user returns to this fit.
    m_padCheck->setEnabled(contain);
    for (QSpinBox *s : {m_padRedSpin, m_padGreenSpin, m_padBlueSpin})
        s->setEnabled(contain && m_padCheck->isChecked());
}

// Adding w before dividing by 2w adds the half that rounds. For 58 columns and a 640 x 480
// picture: (2 x 58 x 480 + 640) / 1280 = 44, from an exact 43.5. The products are made in long
// long so that they do not overflow an int.
void CellsWindow::matchPictureProportions()
{
    const int w = m_ws.workingPicture().width();
    const int h = m_ws.workingPicture().height();
    if (w < 1 || h < 1)
        return;
    // Rounded half up, at least one row.
    const long long rows = (2LL * m_columnsSpin->value() * h + w) / (2LL * w);
    // A very wide picture can come to no rows at all: 1000 x 1 at 58 columns gives 1116 / 2000 =
    // 0, raised to 1 here. A changed row count sets off countsChanged, so the height in
    // centimetres follows.
    m_rowsSpin->setValue(static_cast<int>(std::clamp<long long>(rows, 1, tesserin::kMaxCells)));
}

void CellsWindow::applyCells()
{
    // The options are gathered inside the command, so they are the ones set at the moment of the
    // click.
    tesserin::runCommand(this, m_dialogs, [this] { tesserin::runCells(m_ws, options()); });
}
