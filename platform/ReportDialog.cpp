/*
 * Builds a dialog of a headline, a read-only text and an OK button, and runs it modally through
 * ExecuteDialog. The widgets are children of the dialog, which deletes them, so the public
 * pointers to them are good only as long as it lives.
 */
#include "platform/ReportDialog.h"

#include "platform/ElidedLabel.h"
#include "platform/MessageBox.h"
#include "platform/ScreenFit.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvendel::platform {

ReportDialog::ReportDialog(QWidget* parent, const QString& caption, const QString& headline,
                           const QString& details)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ReportDialog"));
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    Headline = new ElidedLabel(this);
    Headline->setObjectName(QStringLiteral("Headline"));
    Headline->setText(headline);
    layout->addWidget(Headline);
    Details = new QPlainTextEdit(details, this);
    Details->setObjectName(QStringLiteral("Details"));
    Details->setReadOnly(true);
    Details->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The stretch of 1 gives the text the extra height when the dialog grows.
    layout->addWidget(Details, 1);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    Buttons->setObjectName(QStringLiteral("Buttons"));
    layout->addWidget(Buttons);
    // The button box only emits a signal; this connection is what makes OK close the dialog.
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    QPushButton* ok = Buttons->button(QDialogButtonBox::Ok);
    ok->setDefault(true);
    // The focus starts on OK rather than in the text, so the first key press goes to the button.
    ok->setFocus();
    ResizeToScreen(*this, QSize(520, 380));
}

void ShowReport(QWidget* parent, const QString& caption, const QString& headline, const QString& details)
{
    ReportDialog dialog(parent, caption, headline, details);
    ExecuteDialog(dialog);
}

} // namespace corvendel::platform
