#include "windows/DitherSettingsWidget.h"

#include "imaging/DitherSettings.h"
#include "workspace/Workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

namespace {

// Rows as the palette window lays out its own: captions at the left, the
// controls from x = 114, a row every 28 pixels.
constexpr int kRowHeight = 28;
constexpr int kRows = 2;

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
    resize(321, kRows * kRowHeight);

    auto *kernelCaption = new QLabel(tr("誤差拡散の方式"), this);
    kernelCaption->setGeometry(12, 4, 100, 16);
    m_kernelCombo = new QComboBox(this);
    m_kernelCombo->setObjectName(QStringLiteral("ditherKernelCombo"));
    m_kernelCombo->setGeometry(114, 0, 195, 22);
    // The kernels go by their authors' names in every language.
    m_kernelCombo->addItems({tr("なし"), QStringLiteral("Floyd-Steinberg"), QStringLiteral("Jarvis-Judice-Ninke"),
                             QStringLiteral("Stucki"), QStringLiteral("Atkinson"), QStringLiteral("Burkes"),
                             QStringLiteral("Sierra-3"), QStringLiteral("Sierra-2"), QStringLiteral("Sierra Lite"),
                             tr("組織的ディザ (8×8)")});

    m_serpentineCheck = new QCheckBox(tr("蛇行走査"), this);
    m_serpentineCheck->setObjectName(QStringLiteral("serpentineCheck"));
    m_serpentineCheck->setGeometry(12, kRowHeight + 3, 100, 18);
    auto *strengthCaption = new QLabel(tr("強さ"), this);
    strengthCaption->setGeometry(114, kRowHeight + 4, 60, 16);
    m_strengthSpin = new QSpinBox(this);
    m_strengthSpin->setObjectName(QStringLiteral("strengthSpin"));
    m_strengthSpin->setGeometry(176, kRowHeight, 133, 22);
    m_strengthSpin->setRange(0, 100);
    m_strengthSpin->setSuffix(QStringLiteral(" %"));

    // The controls start from the workspace's settings.
    const tesserin::DitherSettings &now = m_ws.dither;
    for (int i = 0; i < static_cast<int>(std::size(kKernels)); ++i)
        if (kKernels[i] == now.kernel)
            m_kernelCombo->setCurrentIndex(i + 1);
    m_serpentineCheck->setChecked(now.serpentine);
    m_strengthSpin->setValue(now.strength);
    enableControls();

    connect(m_kernelCombo, &QComboBox::currentIndexChanged, this, &DitherSettingsWidget::storeSettings);
    connect(m_serpentineCheck, &QCheckBox::toggled, this, &DitherSettingsWidget::storeSettings);
    connect(m_strengthSpin, &QSpinBox::valueChanged, this, &DitherSettingsWidget::storeSettings);
}

void DitherSettingsWidget::storeSettings()
{
    const int index = m_kernelCombo->currentIndex();
    m_ws.dither.kernel = index <= 0 ? tesserin::DitherKernel::None : kKernels[index - 1];
    m_ws.dither.serpentine = m_serpentineCheck->isChecked();
    m_ws.dither.strength = m_strengthSpin->value();
    enableControls();
}

// Serpentine rows mean nothing without a kernel, and the ordered pattern has
// no rows to walk; the strength needs some dithering.
void DitherSettingsWidget::enableControls()
{
    const auto kernel = m_ws.dither.kernel;
    m_serpentineCheck->setEnabled(kernel != tesserin::DitherKernel::None && kernel != tesserin::DitherKernel::Ordered);
    m_strengthSpin->setEnabled(kernel != tesserin::DitherKernel::None);
}
