#pragma once

#include <QDialog>

#include <cstdint>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

// Machine > Go to step...: the number of steps the History is to hold. OK
// keeps a whole number of 0 or more; anything else is shown in the error
// box and the dialog stays open.
class TGoToStepDialog : public QDialog {
    Q_OBJECT
public:
    TGoToStepDialog(std::uint64_t current, QWidget* parent = nullptr);

    std::uint64_t Step() const { return step_; }

    QLabel* StepLabel;         // "&Step (now N):"
    QLineEdit* StepEdit;
    QDialogButtonBox* Buttons; // OK, Cancel

    void accept() override;

private:
    std::uint64_t step_;
};
