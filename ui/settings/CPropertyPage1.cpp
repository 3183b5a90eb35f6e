/*
 * Edits the balance and the fast forward step held in App().settings. The constructor only builds
 * the controls; EnsureInitialised fills them, and until then Save and RestoreBalance do nothing. A
 * balance move takes effect at once: OnBalanceMoved passes it to ApplyBalance, which writes the
 * settings and calls the sink, so cancelling needs RestoreBalance. The step type and its values
 * reach the settings only in Save.
 */
#include "ui/settings/CPropertyPage1.h"

#include "app/CPlayerApp.h"
#include "res/ControlId.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int kBalanceMin = 0;
constexpr int kBalanceMax = 20;
constexpr int kBalanceCentre = 10;
constexpr int kFramesMin = 1;
constexpr int kFramesMax = 600;
constexpr int kPercentMin = 1;
constexpr int kPercentMax = 99;

// An up-down control holds a 16-bit position.
int LowWord(int value)
{
    // 65546 becomes 10, and -1 becomes 65535, which a spin box then cuts to its maximum.
    return value & 0xFFFF;
}

}  // namespace

CPropertyPage1::CPropertyPage1(BalanceSink balanceSink, QWidget* parent)
    : QWidget(parent),
      m_balanceSink(std::move(balanceSink)),
      m_balanceSlider(new QSlider(Qt::Horizontal, this)),
      m_forwardTypeGroup(new QButtonGroup(this)),
      m_framesSpin(new QSpinBox(this)),
      m_percentSpin(new QSpinBox(this))
{
    setWindowTitle(tr("Player Control"));

    auto* balanceLabel = new QLabel(tr("Volume Balance"), this);
    SetControlId(balanceLabel, IDC_BALANCE_LABEL);
    SetControlId(m_balanceSlider, IDC_BALANCE_SLIDER);
    m_balanceSlider->setTickPosition(QSlider::TicksBelow);
    // On the range 0 to 20 this puts ticks at both ends and at the centre.
    m_balanceSlider->setTickInterval(kBalanceCentre);
    m_balanceSlider->setPageStep(2);

    auto* stepGroup = new QGroupBox(tr("Fast Forward/Fast Backward"), this);
    auto* framesRadio = new QRadioButton(tr("Given frame interval"), stepGroup);
    auto* percentRadio = new QRadioButton(tr("Given media percentage(%)"), stepGroup);
    SetControlId(framesRadio, IDC_FORWARD_FRAMES);
    SetControlId(percentRadio, IDC_FORWARD_PERCENT);
    // The button ids are the values stored in forwardType, because Save takes checkedId() as it
    // is.
    m_forwardTypeGroup->addButton(framesRadio, 0);
    m_forwardTypeGroup->addButton(percentRadio, 1);

    // Each spin box is the up-down control together with its number-only buddy edit.
    SetControlId(m_framesSpin, IDC_FRAMES_SPIN);
    SetControlId(m_percentSpin, IDC_PERCENT_SPIN);
    m_framesSpin->setParent(stepGroup);
    m_percentSpin->setParent(stepGroup);

    auto* stepLayout = new QGridLayout(stepGroup);
    stepLayout->addWidget(framesRadio, 0, 0);
    stepLayout->addWidget(m_framesSpin, 0, 1);
    stepLayout->addWidget(percentRadio, 1, 0);
    stepLayout->addWidget(m_percentSpin, 1, 1);
    stepLayout->setColumnStretch(0, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(balanceLabel);
    layout->addWidget(m_balanceSlider);
    layout->addSpacing(12);
    layout->addWidget(stepGroup);
    layout->addStretch(1);

    connect(m_forwardTypeGroup, &QButtonGroup::idClicked, this,
            [this](int) { OnForwardTypeClicked(); });
}

void CPropertyPage1::EnsureInitialised()
{
    // Filling just once keeps the person's edits when they leave the tab and come back.
    if (!m_initialised)
        OnInitDialog();
}

void CPropertyPage1::OnInitDialog()
{
    const PlayerSettings& settings = App().settings;

    // Ranges come before values because setValue clamps: a QSpinBox starts with 0 to 99, so a
    // stored 300 frames would be cut to 99.
    m_framesSpin->setRange(kFramesMin, kFramesMax);
    m_percentSpin->setRange(kPercentMin, kPercentMax);
    m_framesSpin->setValue(LowWord(settings.forwardTimeValue));
    m_percentSpin->setValue(LowWord(settings.forwardPercentValue));

    m_forwardType = settings.forwardType;
    // Any type other than 0 selects the percentage button; a stored 5 is thus saved as 1.
    if (QAbstractButton* radio = m_forwardTypeGroup->button(m_forwardType == 0 ? 0 : 1))
        radio->setChecked(true);
    // idClicked does not report setChecked, so the inputs have to be switched here.
    EnableStepInputs();

    // Filling the slider is not a move: only the person's moves reach the engine.
    disconnect(m_balanceSlider, nullptr, this, nullptr);
    m_balanceSlider->setRange(kBalanceMin, kBalanceMax);
    m_balanceSlider->setValue(settings.balancePos);
    // Taken from the settings, not from the slider, which clamps, so that RestoreBalance returns
    // the exact stored value.
    m_balanceOnOpen = settings.balancePos;
    // Connected after the fill; the disconnect above also keeps a refill from adding a second
    // connection and reporting each move twice.
    connect(m_balanceSlider, &QSlider::valueChanged, this, &CPropertyPage1::OnBalanceMoved);

    m_initialised = true;
}

void CPropertyPage1::OnForwardTypeClicked()
{
    m_forwardType = m_forwardTypeGroup->checkedId();
    EnableStepInputs();
}

void CPropertyPage1::EnableStepInputs()
{
    const bool byFrames = m_forwardType == 0;
    m_framesSpin->setEnabled(byFrames);
    m_percentSpin->setEnabled(!byFrames);
}

void CPropertyPage1::OnBalanceMoved(int position)
{
    ApplyBalance(position);
}

void CPropertyPage1::ApplyBalance(int position)
{
    App().settings.balancePos = position;
    // The centre, 10, gives 0 and each step is worth 1000: position 0 gives -10000 and 13 gives
    // 3000.
    if (m_balanceSink)
        m_balanceSink(static_cast<long>(position - kBalanceCentre) * 1000);
}

void CPropertyPage1::RestoreBalance()
{
    // Each move has already been written to the settings, so a slider moved away and back needs no
    // restoring.
    if (m_initialised && App().settings.balancePos != m_balanceOnOpen)
        ApplyBalance(m_balanceOnOpen);
}

void CPropertyPage1::Save()
{
    // An unfilled page holds control defaults or values of an earlier showing, which must not
    // overwrite the settings.
    if (!m_initialised)
        return;
    m_forwardType = m_forwardTypeGroup->checkedId();

    PlayerSettings& settings = App().settings;
    settings.balancePos = m_balanceSlider->value();
    settings.forwardType = m_forwardType;
    settings.forwardTimeValue = LowWord(m_framesSpin->value());
    settings.forwardPercentValue = LowWord(m_percentSpin->value());
    App().SaveSettings(SETTINGS_PLAYER_CONTROL);
}
