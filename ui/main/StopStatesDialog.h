#pragma once

#include "core/RunPace.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

// The small dialog of "Stop at states...": the States at which a run of the
// document stops, typed as "3, 7". OK keeps them when every piece is a
// number; otherwise the error is shown and the dialog stays open.
class TStopStatesDialog : public QDialog {
    Q_OBJECT
public:
    TStopStatesDialog(const corvendel::StopStates& states, QWidget* parent = nullptr);

    // The States read when OK closed the dialog.
    const corvendel::StopStates& States() const { return states_; }

    QLabel* StatesLabel;         // "&States (for instance 3, 7):"
    QLineEdit* StatesEdit;
    QDialogButtonBox* Buttons;   // OK, Cancel

    void accept() override;

private:
    corvendel::StopStates states_;
};
