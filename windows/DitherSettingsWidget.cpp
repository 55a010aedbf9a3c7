/*
 * Keeps the three dithering controls and the workspace's dither settings in step. Settings flow in
 * through useSettings, which fills the controls, and back out through storeSettings, which copies
 * all three controls into the workspace and then has enableControls gray out those the kernel has
 * no use for. The workspace holds the only copy of the settings; the widget keeps none of its own.
 */
#include "windows/DitherSettingsWidget.h"

#include "imaging/DitherSettings.h"
#include "workspace/Workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

namespace {

// The kernels in the combo box's order after "なし".
constexpr tesserin::DitherKernel kKernels[] = {
    tesserin::DitherKernel::FloydSteinberg, tesserin::DitherKernel::JarvisJudiceNinke,
    tesserin::DitherKernel::Stucki,         tesserin::DitherKernel::Atkinson,
    tesserin::DitherKernel::Burkes,         tesserin::DitherKernel::Sierra3,
    tesserin::DitherKernel::Sierra2,        tesserin::DitherKernel::SierraLite,
    tesserin::DitherKernel::Ordered,
};

} // namespace

DitherSettingsWidget::DitherSettingsWidget(tesserin::Workspace &ws, QWidget *parent)
    : QWidget(parent), m_ws(ws)
{
    setObjectName(QStringLiteral("ditherSettings"));
    // Laid out like the palette window's other settings: captions on the
    // left, the fields filling the rest of the row.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);

    auto *kernelCaption = new QLabel(tr("誤差拡散の方式"), this);
    m_kernelCombo = new QComboBox(this);
    m_kernelCombo->setObjectName(QStringLiteral("ditherKernelCombo"));
    // The kernels go by their authors' names in every language.
    m_kernelCombo->addItems({tr("なし"), QStringLiteral("Floyd-Steinberg"), QStringLiteral("Jarvis-Judice-Ninke"),
                             QStringLiteral("Stucki"), QStringLiteral("Atkinson"), QStringLiteral("Burkes"),
                             QStringLiteral("Sierra-3"), QStringLiteral("Sierra-2"), QStringLiteral("Sierra Lite"),
                             tr("組織的ディザ (8×8)")});

    m_serpentineCheck = new QCheckBox(tr("蛇行走査"), this);
    m_serpentineCheck->setObjectName(QStringLiteral("serpentineCheck"));
    auto *strengthCaption = new QLabel(tr("強さ"), this);
    m_strengthSpin = new QSpinBox(this);
    m_strengthSpin->setObjectName(QStringLiteral("strengthSpin"));
    auto *strengthRow = new QHBoxLayout;
    strengthRow->addWidget(m_serpentineCheck);
    strengthRow->addStretch(1);
    strengthRow->addWidget(strengthCaption);
    strengthRow->addWidget(m_strengthSpin);
    grid->addWidget(kernelCaption, 0, 0);
    grid->addWidget(m_kernelCombo, 0, 1);
    grid->addLayout(strengthRow, 1, 1);
    // The range has to be set before the first value: a spin box starts with 0 to 99 and would cut
    // a strength of 100 down to 99.
    m_strengthSpin->setRange(0, 100);
    m_strengthSpin->setSuffix(QStringLiteral(" %"));

    // The controls start from the workspace's settings.
    useSettings(m_ws.dither);

    // Connected only after the first fill. That call passes the workspace's own settings by
    // reference, and a store set off by the combo box would overwrite serpentine and strength
    // before they were read.
    connect(m_kernelCombo, &QComboBox::currentIndexChanged, this, &DitherSettingsWidget::storeSettings);
    connect(m_serpentineCheck, &QCheckBox::toggled, this, &DitherSettingsWidget::storeSettings);
    connect(m_strengthSpin, &QSpinBox::valueChanged, this, &DitherSettingsWidget::storeSettings);
}

// Once the signals are connected, each control that changes here stores at once, so settings must
// not refer to m_ws.dither itself; pass a copy.
void DitherSettingsWidget::useSettings(const tesserin::DitherSettings &settings)
{
    // Entry 0 is "なし", so a kernel sits one place further down than in kKernels: Stucki,
    // kKernels[2], is entry 3. A kernel not in the table, such as None, stays at 0.
    int index = 0;
    for (int i = 0; i < static_cast<int>(std::size(kKernels)); ++i)
        if (kKernels[i] == settings.kernel)
            index = i + 1;
    m_kernelCombo->setCurrentIndex(index);
    m_serpentineCheck->setChecked(settings.serpentine);
    m_strengthSpin->setValue(settings.strength);
    // Controls that already had the right value send no signal, so this call makes sure that the
    // workspace and the enabled states match in the end.
    storeSettings();
}

void DitherSettingsWidget::storeSettings()
{
    const int index = m_kernelCombo->currentIndex();
    // The reverse of the shift in useSettings: entry 3 gives kKernels[2]. No selection (-1) counts
    // as "なし".
    m_ws.dither.kernel = index <= 0 ? tesserin::DitherKernel::None : kKernels[index - 1];
    m_ws.dither.serpentine = m_serpentineCheck->isChecked();
    m_ws.dither.strength = m_strengthSpin->value();
    enableControls();
}

// Serpentine rows mean nothing without a kernel, and the ordered pattern has
// no rows to walk; the strength needs some dithering.
void DitherSettingsWidget::enableControls()
{
    // Read from the workspace, so storeSettings must have written the kernel first. Disabling a
    // control leaves its value alone, and that value is still stored.
    const auto kernel = m_ws.dither.kernel;
    m_serpentineCheck->setEnabled(kernel != tesserin::DitherKernel::None && kernel != tesserin::DitherKernel::Ordered);
    m_strengthSpin->setEnabled(kernel != tesserin::DitherKernel::None);
}
