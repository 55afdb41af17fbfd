#pragma once

#include "document/Document.h"

#include <QObject>

#include <set>

class QAbstractButton;
class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class RuleListModel;

namespace corvendel::platform {
class EditComboBox;
class MaskEdit;
class ReportListView;
class SpeedButton;
class SpeedButtonGroup;
} // namespace corvendel::platform

// The rule editor of a document window: the rule list, a view of the
// machine's Rule table, and below it the boxes and buttons that edit the
// Rule named by the machine's CurrentRule. Its controls are children of the
// group box and carry their member names as object names.
// The Rules of a text that the user typed or pasted, read line by line
// (files::ReadRulesText); a character without a single-byte form is refused
// with its line as well.
std::vector<corvendel::Rule> ReadRulesFrom(const QString& text);

class TRuleEditor : public QObject {
    Q_OBJECT
public:
    TRuleEditor(QGroupBox* groupBox, corvendel::Document& document, QWidget* window);

    // Rebuilds the list after the Rule table was replaced from outside.
    void Reload();
    // The Rule table becomes these Rules (Rules as text), as one change.
    void ReplaceRules(std::vector<corvendel::Rule> rules);
    // Marks the Rule that fired in the list, or none (kNoRule); neither the
    // selection nor CurrentRule changes.
    void MarkRule(corvendel::RuleId id);
    // Greys the Rules that no test case fired until the Rules next change.
    // An empty set greys none.
    void ShowNeverFired(std::set<corvendel::RuleId> ids);
    bool ShownNeverFired(corvendel::RuleId id) const;
    corvendel::RuleId MarkedRule() const;

    corvendel::platform::ReportListView* StateListView;
    QPushButton* NewButton;
    QPushButton* CopyButton;
    QPushButton* DelButton;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    corvendel::platform::EditComboBox* StateComboBox;
    corvendel::platform::MaskEdit* InputEdit;
    corvendel::platform::MaskEdit* OutputEdit;
    corvendel::platform::SpeedButton* LeftSpeedButton;
    corvendel::platform::SpeedButton* StopSpeedButton;
    corvendel::platform::SpeedButton* RightSpeedButton;
    corvendel::platform::EditComboBox* NewStateComboBox;
    QMenu* ListPopup;
    QAction* ClearList;
    QAction* CopyRules;
    QAction* PasteRules;

private:
    void StateListViewSelectItem(corvendel::RuleId id);
    void StateListViewEdited(corvendel::RuleId id, const QString& text);
    void StateChange(QObject* sender);
    // The edited box or button's value into the Rule.
    void WriteBack(corvendel::RuleId id, QObject* sender);
    void NewButtonClick();
    void CopyButtonClick();
    void DelButtonClick();
    void ClearListClick();
    void CopyRulesClick();
    void PasteRulesClick();
    void StateComboBoxKeyPress(QChar& key);
    void StateComboBoxExit(corvendel::platform::EditComboBox* sender);

    void Load(corvendel::RuleId id);
    const corvendel::Rule& RuleOf(corvendel::RuleId id) const;

    corvendel::Document& document_;
    corvendel::Machine& machine_;
    RuleListModel* model_;
    corvendel::platform::SpeedButtonGroup* movement_;
};
