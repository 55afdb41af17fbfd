/*
 * Asks for a step number and keeps it in step_, which starts as the current step. OK goes through
 * accept, which closes the dialog only once the text has been read as a step count. Cancel closes
 * it and leaves step_ alone.
 */
#include "ui/main/GoToStepDialog.h"

#include "core/IntegerText.h"
#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "platform/Text1252.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

TGoToStepDialog::TGoToStepDialog(std::uint64_t current, QWidget* parent) : QDialog(parent), step_(current)
{
    setObjectName(QStringLiteral("GoToStepDialog"));
    setWindowTitle(QStringLiteral("Go to Step"));
    auto* layout = new QVBoxLayout(this);
    // The label groups the digits for reading, as in 1,234,567, while the field holds plain
    // 1234567.
    StepLabel = new QLabel(QStringLiteral("&Step (now %1):").arg(QLocale(QLocale::English).toString(qulonglong{current})),
                           this);
    StepLabel->setObjectName(QStringLiteral("StepLabel"));
    StepEdit = new QLineEdit(QString::number(qulonglong{current}), this);
    StepEdit->setObjectName(QStringLiteral("StepEdit"));
    StepEdit->selectAll();
    StepLabel->setBuddy(StepEdit);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->setObjectName(QStringLiteral("Buttons"));
    layout->addWidget(StepLabel);
    layout->addWidget(StepEdit);
    layout->addWidget(Buttons);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setFixedWidth(260);
}

void TGoToStepDialog::accept()
{
    const std::optional<std::string> text = corvendel::platform::ToBytes(StepEdit->text());
    if (!text) {
        // A character without a single-byte form is no part of a number.
        corvendel::platform::Beep();
        return;
    }
    bool read = false;
    corvendel::platform::Guard([&] {
        // When StepCountOf throws, the assignment is skipped and step_ keeps its value. Guard
        // returns all the same, so read is what tells failure from success, and the dialog stays
        // open with the text selected for retyping.
        step_ = corvendel::StepCountOf(*text);
        read = true;
    });
    if (!read) {
        StepEdit->setFocus(Qt::OtherFocusReason);
        StepEdit->selectAll();
        return;
    }
    QDialog::accept();
}
