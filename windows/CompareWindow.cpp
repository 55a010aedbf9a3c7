/*
 * Lets the user try four color reductions of one picture next to each other and keep one of them.
 * The constructor builds a column of controls per panel, enableControls greys out what the current
 * choices leave without effect, and setting() turns a column into a ReductionSetting. compare()
 * reduces the working picture with those settings and stores the results in the panels, where
 * useResult() finds the one to hand to the workspace. A palette change in the workspace runs
 * offerColors, which refills the color choices.
 */
#include "windows/CompareWindow.h"

#include "base/Messages.h"
#include "picture/PictureImage.h"
#include "windows/Command.h"
#include "windows/CommandProgress.h"
#include "windows/WindowSetup.h"
#include "workspace/Workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Size of a preview label with its frame; compare() takes the frame off before it fits a picture
// inside.
const QSize kPictureBox(200, 160);

// The kernels in the combo box's order after "なし", as in the palette
// window's dithering settings.
constexpr tesserin::DitherKernel kKernels[] = {
    tesserin::DitherKernel::FloydSteinberg, tesserin::DitherKernel::JarvisJudiceNinke,
    tesserin::DitherKernel::Stucki,         tesserin::DitherKernel::Atkinson,
    tesserin::DitherKernel::Burkes,         tesserin::DitherKernel::Sierra3,
    tesserin::DitherKernel::Sierra2,        tesserin::DitherKernel::SierraLite,
    tesserin::DitherKernel::Ordered,
};

} // namespace

// The workspace and the dialogs are held by reference and must outlive the window. The controls
// have the window as their parent, so Qt deletes them and the raw pointers in Panel need no
// cleanup.
CompareWindow::CompareWindow(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::WindowMinimizeButtonHint),
      m_ws(ws), m_dialogs(dialogs)
{
    setWindowTitle(tr("減色の比較"));
    tesserin::setFontPixels(this, 12);
    tesserin::centreWhenShown(this);

    auto *grid = new QGridLayout;
    // Four different starting points: the two methods, each to the eight
    // colors and to black and white (or the palette, when one is picked).
    const int startMethod[panelCount] = {1, 0, 1, 0};
    // Indexes into the list offerColors fills: 0 is black and white, 1 the eight colors. With
    // startMethod, the first panel starts as error diffusion to eight colors and the last as
    // simple approximation to black and white.
    const int startColors[panelCount] = {1, 1, 0, 0};
    for (int i = 0; i < panelCount; ++i) {
        Panel &p = m_panels[static_cast<std::size_t>(i)];
        p.method = new QComboBox(this);
        p.method->setObjectName(QStringLiteral("methodCombo%1").arg(i + 1));
        p.method->addItems({tr("単純近似"), tr("誤差拡散")});
        p.method->setCurrentIndex(startMethod[i]);
        p.colors = new QComboBox(this);
        p.colors->setObjectName(QStringLiteral("colorsCombo%1").arg(i + 1));
        p.metric = new QComboBox(this);
        p.metric->setObjectName(QStringLiteral("metricCombo%1").arg(i + 1));
        p.metric->addItems({QStringLiteral("RGB"), QStringLiteral("CIEDE2000")});
        p.kernel = new QComboBox(this);
        p.kernel->setObjectName(QStringLiteral("kernelCombo%1").arg(i + 1));
        // The kernels go by their authors' names in every language.
        p.kernel->addItems({tr("なし"), QStringLiteral("Floyd-Steinberg"), QStringLiteral("Jarvis-Judice-Ninke"),
                            QStringLiteral("Stucki"), QStringLiteral("Atkinson"), QStringLiteral("Burkes"),
                            QStringLiteral("Sierra-3"), QStringLiteral("Sierra-2"), QStringLiteral("Sierra Lite"),
                            tr("組織的ディザ (8×8)")});
        p.serpentine = new QCheckBox(tr("蛇行走査"), this);
        p.serpentine->setObjectName(QStringLiteral("serpentineCheck%1").arg(i + 1));
        p.strength = new QSpinBox(this);
        p.strength->setObjectName(QStringLiteral("strengthSpin%1").arg(i + 1));
        p.strength->setRange(0, 100);
        p.strength->setValue(100);
        p.strength->setSuffix(QStringLiteral(" %"));
        auto *ditherRow = new QHBoxLayout;
        ditherRow->addWidget(p.serpentine);
        ditherRow->addStretch(1);
        ditherRow->addWidget(new QLabel(tr("強さ"), this));
        ditherRow->addWidget(p.strength);
        p.maxColors = new QSpinBox(this);
        p.maxColors->setObjectName(QStringLiteral("maxColorsSpin%1").arg(i + 1));
        // 0 is every entry of the palette, as in the material plan.
        p.maxColors->setRange(0, 256);
        // The spin box shows this text in place of its minimum, 0. The upper limit of 256 stands
        // until enableControls fits it to the palette.
        p.maxColors->setSpecialValueText(tr("全色"));
        auto *colorsRow = new QHBoxLayout;
        colorsRow->addWidget(new QLabel(tr("色数"), this));
        colorsRow->addWidget(p.maxColors, 1);
        p.picture = new QLabel(this);
        p.picture->setObjectName(QStringLiteral("pictureLabel%1").arg(i + 1));
        p.picture->setFixedSize(kPictureBox);
        p.picture->setAlignment(Qt::AlignCenter);
        p.picture->setFrameShape(QFrame::Box);
        p.figures = new QLabel(this);
        p.figures->setObjectName(QStringLiteral("figuresLabel%1").arg(i + 1));
        p.use = new QPushButton(tr("これを使う"), this);
        p.use->setObjectName(QStringLiteral("useButton%1").arg(i + 1));
        // There is nothing to use until compare() has stored a result for this panel.
        p.use->setEnabled(false);
        grid->addWidget(p.method, 0, i);
        grid->addWidget(p.colors, 1, i);
        grid->addWidget(p.metric, 2, i);
        grid->addWidget(p.kernel, 3, i);
        grid->addLayout(ditherRow, 4, i);
        grid->addLayout(colorsRow, 5, i);
        grid->addWidget(p.picture, 6, i);
        grid->addWidget(p.figures, 7, i);
        grid->addWidget(p.use, 8, i);
        connect(p.use, &QPushButton::clicked, this, [this, i] { useResult(i); });
        connect(p.colors, &QComboBox::currentIndexChanged, this, [this, i] { enableControls(i); });
        // Connected after the kernel list is filled: adding the first items moves the index from
        // -1 to 0, and enableControls would then reach for controls of this panel that do not
        // exist yet.
        connect(p.kernel, &QComboBox::currentIndexChanged, this, [this, i] { enableControls(i); });
    }
    // The color lists are empty up to here, and an index set on an empty combo box would not hold,
    // so the start choices follow this call.
    offerColors();
    for (int i = 0; i < panelCount; ++i)
        m_panels[static_cast<std::size_t>(i)].colors->setCurrentIndex(startColors[i]);

    auto *compareButton = new QPushButton(tr("比較する"), this);
    compareButton->setObjectName(QStringLiteral("compareButton"));
    auto *closeButton = new QPushButton(tr("閉じる"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(compareButton);
    buttons->addWidget(closeButton);
    // Giving the layout the window as parent installs it; addLayout then hands it the grid and the
    // button row, which were created without an owner.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    connect(compareButton, &QPushButton::clicked, this, &CompareWindow::compare);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(&m_ws, &tesserin::Workspace::paletteChanged, this, &CompareWindow::offerColors);
}

// Rebuilds the color lists and keeps each panel's choice where it still exists. The palette has to
// stay the third entry, because enableControls and setting() recognise it by index 2.
void CompareWindow::offerColors()
{
    const auto &palette = m_ws.palette();
    for (Panel &p : m_panels) {
        // Read before clear(), which resets the index to -1.
        const int kept = p.colors->currentIndex();
        p.colors->clear();
        p.colors->addItems({tr("白黒"), tr("８色")});
        if (palette)
            p.colors->addItem(tr("%1（%2色）").arg(palette->name().isEmpty() ? tr("パレット") : palette->name()).arg(palette->size()));
        // When the palette is gone, a kept 2 lies outside the two remaining entries and falls back
        // to 1, the eight colors; so does the -1 of the first fill. When another palette was
        // picked, 2 stays and now means the new one.
        p.colors->setCurrentIndex(kept >= 0 && kept < p.colors->count() ? kept : 1);
    }
    for (int i = 0; i < panelCount; ++i)
        enableControls(i);
}

// A disabled control keeps its value, and setting() still passes on the metric, serpentine and
// strength it holds. Greying out tells the user what has no effect; it does not filter the
// setting.
void CompareWindow::enableControls(int panel)
{
    Panel &p = m_panels[static_cast<std::size_t>(panel)];
    const bool paletteUsed = p.colors->currentIndex() == 2 && m_ws.palette();
    // The metric only chooses among a palette's entries, and only a palette
    // of free colors has entries to choose the best few of.
    p.metric->setEnabled(paletteUsed);
    // paletteUsed is tested first because it includes the check that a palette exists, which the
    // call to rule() depends on.
    const bool choosable = paletteUsed && m_ws.palette()->rule() == tesserin::PaletteRule::Nearest;
    // Lowering the maximum also cuts the value: 200 becomes 16 when a palette of 16 colors is
    // picked, while 0 stays 0.
    p.maxColors->setEnabled(choosable);
    if (choosable)
        p.maxColors->setMaximum(m_ws.palette()->size());
    // Serpentine rows mean nothing without a kernel, and the ordered pattern
    // has no rows to walk; the strength needs some dithering.
    const int kernel = p.kernel->currentIndex();
    // Index 0 is no kernel, so index n stands for kKernels[n - 1]: 1 gives FloydSteinberg, 9 gives
    // Ordered. Testing kernel > 0 first keeps 0 and -1 from reading before the array.
    p.serpentine->setEnabled(kernel > 0 && kKernels[kernel - 1] != tesserin::DitherKernel::Ordered);
    p.strength->setEnabled(kernel > 0);
}

// Works by item index, so the order of the items added in the constructor and in offerColors must
// match the tests here.
tesserin::ReductionSetting CompareWindow::setting(int panel) const
{
    const Panel &p = m_panels[static_cast<std::size_t>(panel)];
    tesserin::ReductionSetting s;
    s.method = p.method->currentIndex() == 1 ? tesserin::ReductionMethod::Diffusion : tesserin::ReductionMethod::Simple;
    // The palette choice, index 2, gets Eight here too and has its palette added in the next step.
    s.colors = p.colors->currentIndex() == 0 ? tesserin::ReductionColors::BlackWhite : tesserin::ReductionColors::Eight;
    if (p.colors->currentIndex() == 2)
        s.palette = m_ws.palette();
    s.metric = p.metric->currentIndex() == 1 ? tesserin::ColorMetric::Ciede2000 : tesserin::ColorMetric::Rgb;
    const int kernel = p.kernel->currentIndex();
    s.dither.kernel = kernel <= 0 ? tesserin::DitherKernel::None : kKernels[kernel - 1];
    s.dither.serpentine = p.serpentine->isChecked();
    s.dither.strength = p.strength->value();
    // Otherwise maxColors keeps the default of ReductionSetting, whatever number the disabled spin
    // box still holds.
    if (s.palette && s.palette->rule() == tesserin::PaletteRule::Nearest)
        s.maxColors = p.maxColors->value();
    return s;
}

// A panel's result is replaced once its reduction has returned, so an error part-way leaves the
// finished panels new and the others as they were.
void CompareWindow::compare()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        // Taken once, before the loop, so that the four panels are reduced from the same picture.
        const tesserin::Picture prepared = m_ws.workingPicture();
        if (prepared.isEmpty()) {
            m_dialogs.message(this, tesserin::msg::noPictureOpen());
            return;
        }
        tesserin::CommandProgress progress(this, tesserin::msg::progressReduce(), false);
        for (int i = 0; i < panelCount; ++i) {
            Panel &p = m_panels[static_cast<std::size_t>(i)];
            p.result = tesserin::reduceForComparison(prepared, setting(i));
            // The answer can be ignored because this progress is not cancellable. The first call
            // just starts the clock, so the dialog can appear from the second panel on; after
            // three panels it stands at 3 * 1000 / 4 = 750 of 1000 steps.
            progress.callback()(i + 1, panelCount);
            // Enlarged pixels stay sharp, as the chart's cells are.
            const QImage image = imageOfPicture(p.result->picture);
            // The frame takes one pixel on each side, which leaves 198×158. A 64×64 picture grows
            // to 158×158 with hard pixel edges; an 800×400 one shrinks to 198×99 and is smoothed.
            const QSize shown = image.size().scaled(kPictureBox - QSize(2, 2), Qt::KeepAspectRatio);
            p.picture->setPixmap(QPixmap::fromImage(image.scaled(
                shown, Qt::KeepAspectRatio, shown.width() >= image.width() ? Qt::FastTransformation : Qt::SmoothTransformation)));
            p.figures->setText(tr("使用色数 %1　平均色差 %2").arg(p.result->colorsUsed).arg(p.result->meanDifference, 0, 'f', 2));
            p.use->setEnabled(true);
        }
    });
}

// Takes the result stored by the last comparison, not the controls as they stand now: a setting
// changed since then counts only after another compare(). A call before the first comparison does
// nothing.
void CompareWindow::useResult(int panel)
{
    tesserin::runCommand(this, m_dialogs, [this, panel] {
        const auto &result = m_panels[static_cast<std::size_t>(panel)].result;
        if (!result)
            return;
        tesserin::useComparisonResult(m_ws, *result);
    });
}
