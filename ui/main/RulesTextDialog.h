#pragma once

#include "core/RuleTable.h"

#include <QDialog>

#include <string>
#include <vector>

class QDialogButtonBox;
class QLabel;

namespace corvendel::platform {
class LineNumberedEdit;
}

// Machine > Rules as text...: the document's whole Rule table as text, one
// Rule a line. OK reads the whole text first: a line that cannot be read is
// shown in the error box, the caret goes to it and the dialog stays open;
// once every line reads, Rules() holds them and the dialog closes.
class TRulesTextDialog : public QDialog {
    Q_OBJECT
public:
    TRulesTextDialog(const std::string& text, QWidget* parent = nullptr);

    const std::vector<corvendel::Rule>& Rules() const { return rules_; }

    QLabel* RulesLabel;                          // what a line holds
    corvendel::platform::LineNumberedEdit* RulesEdit;
    QDialogButtonBox* Buttons;                   // OK, Cancel

    void accept() override;

private:
    std::vector<corvendel::Rule> rules_;
};
