#pragma once

#include <QDialog>

class QDialogButtonBox;
class QPlainTextEdit;

namespace corvendel::platform {

class ElidedLabel;

// A report too long for a message box: its one important line at the top,
// the details below in a text that scrolls, and OK, which Enter and Esc
// press too, always in view. The dialog fits the screen.
class ReportDialog : public QDialog {
    Q_OBJECT
public:
    ReportDialog(QWidget* parent, const QString& caption, const QString& headline, const QString& details);

    ElidedLabel* Headline;
    QPlainTextEdit* Details;
    QDialogButtonBox* Buttons;
};

// Shows the report modally, through the test responder where one is set.
void ShowReport(QWidget* parent, const QString& caption, const QString& headline, const QString& details);

} // namespace corvendel::platform
