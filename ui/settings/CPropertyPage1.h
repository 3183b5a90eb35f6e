#pragma once

#include <QWidget>

#include <functional>

class QButtonGroup;
class QSlider;
class QSpinBox;

// The "Player Control" page: audio balance and the fast forward / fast backward step.
class CPropertyPage1 : public QWidget {
    Q_OBJECT

public:
    // Receives every balance the slider asks for, from -10000 (left) to 10000 (right).
    using BalanceSink = std::function<void(long balance)>;

    static constexpr int IDD = 220;
    static constexpr int IDC_BALANCE_LABEL = 1051;
    static constexpr int IDC_BALANCE_SLIDER = 1045;
    static constexpr int IDC_FORWARD_FRAMES = 1061;
    static constexpr int IDC_FORWARD_PERCENT = 1062;
    static constexpr int IDC_FRAMES_EDIT = 1053;
    static constexpr int IDC_FRAMES_SPIN = 1055;
    static constexpr int IDC_PERCENT_EDIT = 1056;
    static constexpr int IDC_PERCENT_SPIN = 1057;

    explicit CPropertyPage1(BalanceSink balanceSink, QWidget* parent = nullptr);

    // Fills the controls from the settings the first time the page is shown.
    void EnsureInitialised();
    bool IsInitialised() const { return m_initialised; }
    void ClearInitialised() { m_initialised = false; }

    // Writes the controls into the settings and saves the player-control group;
    // does nothing when the page was never shown.
    void Save();
    // Cancel: the balance the page was opened with comes back, in the settings and
    // in effect, when the slider moved it.
    void RestoreBalance();

private:
    void OnInitDialog();
    void OnForwardTypeClicked();
    void OnBalanceMoved(int position);
    void ApplyBalance(int position);
    void EnableStepInputs();

    BalanceSink m_balanceSink;
    bool m_initialised = false;
    int m_forwardType = 0;
    int m_balanceOnOpen = 0;
    QSlider* m_balanceSlider;
    QButtonGroup* m_forwardTypeGroup;
    QSpinBox* m_framesSpin;
    QSpinBox* m_percentSpin;
};
