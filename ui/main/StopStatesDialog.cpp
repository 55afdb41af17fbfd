/*
 * Edits the States at which a run stops as one line of text. The constructor writes the given
 * States into the field, and accept() parses the field back, closing the dialog only when that
 * succeeds. The caller reads States() after an accepted exec().
 */
#include "ui/main/StopStatesDialog.h"

#include "core/Error.h"
#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "platform/Text1252.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// states_ starts as the States given, so States() holds the old ones until a parse succeeds.
TStopStatesDialog::TStopStatesDialog(const corvendel::StopStates& states, QWidget* parent)
    : QDialog(parent), states_(states)
{
    setObjectName(QStringLiteral("StopStatesDialog"));
    setWindowTitle(QStringLiteral("Stop at States"));
    auto* layout = new QVBoxLayout(this);
    StatesLabel = new QLabel(QStringLiteral("&States (for instance 3, 7):"), this);
    StatesLabel->setObjectName(QStringLiteral("StatesLabel"));
    StatesEdit = new QLineEdit(corvendel::platform::FromBytes(corvendel::StopStatesText(states)), this);
    StatesEdit->setObjectName(QStringLiteral("StatesEdit"));
    // With everything selected, typing replaces the old list at once.
    StatesEdit->selectAll();
    StatesLabel->setBuddy(StatesEdit);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->setObjectName(QStringLiteral("Buttons"));
    layout->addWidget(StatesLabel);
    layout->addWidget(StatesEdit);
    layout->addWidget(Buttons);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setFixedWidth(260);
}

void TStopStatesDialog::accept()
{
    const std::optional<std::string> text = corvendel::platform::ToBytes(StatesEdit->text());
    if (!text) {
        // A character without a single-byte form is no part of a number.
        corvendel::platform::Beep();
        return;
    }
    bool read = false;
    corvendel::platform::Guard([&] {
        // A failed parse throws before the assignment, so the former States stay. Guard reports
        // the error and returns, which leaves `read` false and keeps the dialog open.
        states_ = corvendel::ParseStopStates(*text);
        read = true;
    });
    if (!read) {
        StatesEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    QDialog::accept();
}
