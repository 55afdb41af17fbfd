/*
 * Lets the user edit the Rule table as plain text and turns it back into Rules. The constructor
 * fills the editor from the text given; accept() reads all of it and closes the dialog only when
 * the reading succeeds. The caller takes Rules() after an accepted exec(), since until then the
 * list is empty.
 */
#include "ui/main/RulesTextDialog.h"

#include "files/RulesText.h"
#include "platform/Application.h"
#include "platform/LineNumberedEdit.h"
#include "platform/Text1252.h"
#include "ui/child/RuleEditor.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

TRulesTextDialog::TRulesTextDialog(const std::string& text, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RulesTextDialog"));
    setWindowTitle(QStringLiteral("Rules as Text"));
    auto* layout = new QVBoxLayout(this);
    RulesLabel = new QLabel(QStringLiteral("&Rules, one a line: State, Input, Output, Movement, New State "
                                           "(a line beginning with ; is a comment):"),
                            this);
    RulesLabel->setObjectName(QStringLiteral("RulesLabel"));
    RulesLabel->setWordWrap(true);
    RulesEdit = new corvendel::platform::LineNumberedEdit(this);
    RulesEdit->setObjectName(QStringLiteral("RulesEdit"));
    RulesEdit->setPlainText(corvendel::platform::FromBytes(text));
    RulesLabel->setBuddy(RulesEdit);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->setObjectName(QStringLiteral("Buttons"));
    layout->addWidget(RulesLabel);
    layout->addWidget(RulesEdit, 1);
    layout->addWidget(Buttons);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(520, 400);
}

void TRulesTextDialog::accept()
{
    // Lines count from 1 here, so 0 means that no line is known and the caret stays where it is.
    std::size_t badLine = 0;
    bool read = false;
    corvendel::platform::Guard([&] {
        try {
            // The assignment happens only after the whole text has been read, so a failure leaves
            // rules_ as it was.
            rules_ = ReadRulesFrom(RulesEdit->toPlainText());
            read = true;
        } catch (const corvendel::files::RulesTextError& e) {
            badLine = e.Line();
            // Only the line is noted here; the error goes on to Guard, which reports it. Guard
            // then returns normally, so `read` is what tells success from failure.
            throw;
        }
    });
    if (!read) {
        RulesEdit->setFocus(Qt::OtherFocusReason);
        if (badLine > 0)
            RulesEdit->GoToLine(static_cast<int>(badLine));
        return;
    }
    QDialog::accept();
}
