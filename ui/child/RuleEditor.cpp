/*
 * Edits the rules of a document's machine through a list and, below it, boxes and buttons that
 * show one rule. The machine's CurrentRule ties them together: a selection in the list calls Load,
 * which sets CurrentRule and then fills the controls, and a change in a control goes through
 * StateChange to WriteBack, which stores that control's field in the current rule. The buttons and
 * menu commands that change rules do so through the list's model within the document's Edit. Where
 * rules are removed, replaced or pasted, CurrentRule is set to none.
 */
#include "ui/child/RuleEditor.h"

#include "core/Error.h"
#include "files/CommaText.h"
#include "files/RulesText.h"
#include "platform/Application.h"
#include "platform/ButtonKeys.h"
#include "platform/EditComboBox.h"
#include "platform/Fonts.h"
#include "platform/Hints.h"
#include "platform/MaskEdit.h"
#include "platform/MessageBox.h"
#include "platform/ReportListView.h"
#include "platform/SpeedButton.h"
#include "platform/SpeedButtonGroup.h"
#include "platform/Text1252.h"
#include "ui/child/MovementGlyphs.h"
#include "ui/child/RuleListModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

using corvendel::Change;
using corvendel::RuleId;
using corvendel::kNoRule;
namespace platform = corvendel::platform;

namespace {

// The fields of a Rule made by New.
constexpr const char* kNewRuleFields = "\"###\", \"###\", \"N\", \"0\"";

// The controls' tags, by which StateChange tells its senders apart.
constexpr const char* kTag = "Tag";
// These values must stay clear of the letters 'L', 'S' and 'R', which the movement buttons use as
// tags: WriteBack tells all the controls apart in one switch.
enum : int { StateTag = 0, InputTag = 1, OutputTag = 2, NewStateTag = 3 };

// Returns the widget with its own type, so that it can be created, placed and assigned in one
// expression.
template <class Widget>
Widget* Place(Widget* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

QLabel* MakeLabel(QGroupBox* box, const char* name, const char* caption, int left, int width)
{
    return Place(new QLabel(QString::fromLatin1(caption), box), name, left, 128, width, 13);
}

QPushButton* MakeButton(QGroupBox* box, const char* name, const char* caption, int top)
{
    auto* button = Place(new QPushButton(QString::fromLatin1(caption), box), name, 304, top, 49, 25);
    // A focused push button takes Enter for itself.
    button->setAutoDefault(true);
    return button;
}

// A Machine file keeps a State on one line of its own and reads a line up
// to a NUL: a State holding one of these would not come back as saved.
QString LineBreaksAndNul()
{
    return QStringLiteral("\r\n") + QChar(u'\0');
}

QString WithoutLineBreaksAndNul(QString text)
{
    // Each pass removes every occurrence of one character: "1\r\n2" ends as "12".
    for (QChar c : LineBreaksAndNul())
        text.remove(c);
    return text;
}

platform::EditComboBox* MakeStateBox(QGroupBox* box, const char* name, int left, int tag)
{
    auto* combo = Place(new platform::EditComboBox(box), name, left, 144, 57, 21);
    combo->SetDropped(LineBreaksAndNul());
    combo->SetText(QStringLiteral("0"));
    combo->setProperty(kTag, tag);
    return combo;
}

platform::MaskEdit* MakeSymbolBox(QGroupBox* box, const char* name, int left, int tag)
{
    auto* edit = Place(new platform::MaskEdit(QStringLiteral("xxx"), box), name, left, 144, 33, 21);
    QFont font = platform::FixedFont();
    font.setPixelSize(13);
    edit->setFont(font);
    edit->setTextMargins(0, 0, 0, 0);
    edit->SetText(QStringLiteral("   "));
    edit->setProperty(kTag, tag);
    return edit;
}

platform::SpeedButton* MakeMovementButton(QGroupBox* box, const char* name, int left, char letter,
                                          MovementPicture picture)
{
    auto* button = Place(new platform::SpeedButton(box), name, left, 144, 23, 22);
    button->SetGlyph(MovementGlyph(picture, false), MovementGlyph(picture, true));
    // The letter itself is the tag: 'L' is kept as the number 76, and WriteBack turns it back into
    // the text "L" for the movement field.
    button->setProperty(kTag, static_cast<int>(letter));
    return button;
}

// Should a character without such a form get here after all, value() throws
// std::bad_optional_access; so call this within a Guard, as StateChange does by way of WriteBack.
std::string Bytes(const QString& text)
{
    // The editor's boxes refuse characters without a single-byte form.
    return platform::ToBytes(text).value();
}

} // namespace

// The box becomes the parent when no window is given; either way Qt deletes the editor together
// with its parent.
TRuleEditor::TRuleEditor(QGroupBox* box, corvendel::Document& document, QWidget* window)
    : QObject(window ? static_cast<QObject*>(window) : box), document_(document), machine_(document.Machine())
{
    model_ = new RuleListModel(document, this);
    // Created in tab order.
    StateListView = Place(new platform::ReportListView(box), "StateListView", 24, 24, 273, 89);
    StateListView->SetModel(model_, {39, 38, 47, 64, 64});
    NewButton = MakeButton(box, "NewButton", "&New", 24);
    CopyButton = MakeButton(box, "CopyButton", "&Copy", 56);
    DelButton = MakeButton(box, "DelButton", "&Del", 87);
    Label1 = MakeLabel(box, "Label1", "State:", 24, 28);
    Label2 = MakeLabel(box, "Label2", " Input:", 96, 30);
    Label3 = MakeLabel(box, "Label3", "Output:", 152, 35);
    Label4 = MakeLabel(box, "Label4", "Movement:", 208, 53);
    Label5 = MakeLabel(box, "Label5", "New State:", 296, 53);
    StateComboBox = MakeStateBox(box, "StateComboBox", 24, StateTag);
    InputEdit = MakeSymbolBox(box, "InputEdit", 96, InputTag);
    OutputEdit = MakeSymbolBox(box, "OutputEdit", 152, OutputTag);
    LeftSpeedButton = MakeMovementButton(box, "LeftSpeedButton", 200, 'L', MovementPicture::LeftArrow);
    StopSpeedButton = MakeMovementButton(box, "StopSpeedButton", 224, 'S', MovementPicture::Stop);
    RightSpeedButton = MakeMovementButton(box, "RightSpeedButton", 248, 'R', MovementPicture::RightArrow);
    NewStateComboBox = MakeStateBox(box, "NewStateComboBox", 296, NewStateTag);
    QWidget::setTabOrder(StateListView, NewButton);
    QWidget::setTabOrder(NewButton, CopyButton);
    QWidget::setTabOrder(CopyButton, DelButton);
    QWidget::setTabOrder(DelButton, StateComboBox);
    QWidget::setTabOrder(StateComboBox, InputEdit);
    QWidget::setTabOrder(InputEdit, OutputEdit);
    QWidget::setTabOrder(OutputEdit, NewStateComboBox);

    movement_ = new platform::SpeedButtonGroup(true, this);
    for (platform::SpeedButton* button : {LeftSpeedButton, StopSpeedButton, RightSpeedButton})
        movement_->Add(button);
    // The movement buttons take no focus: from the boxes around them,
    // Alt with an arrow clicks one.
    platform::SetHint(LeftSpeedButton, QStringLiteral("Left | Move left (Alt+Left in the rule's boxes)"));
    platform::SetHint(StopSpeedButton, QStringLiteral("Stop | Halt after this Rule (Alt+Down in the rule's boxes)"));
    platform::SetHint(RightSpeedButton, QStringLiteral("Right | Move right (Alt+Right in the rule's boxes)"));
    // Each combo box is listed along with its inner line edit, so that the keys work whichever of
    // the two receives them.
    platform::ClickOnKeys({StateComboBox, StateComboBox->lineEdit(), InputEdit, OutputEdit, NewStateComboBox,
                           NewStateComboBox->lineEdit()},
                          {{QKeySequence(Qt::ALT | Qt::Key_Left), LeftSpeedButton},
                           {QKeySequence(Qt::ALT | Qt::Key_Down), StopSpeedButton},
                           {QKeySequence(Qt::ALT | Qt::Key_Right), RightSpeedButton}});

    ListPopup = new QMenu(window ? window : box);
    ListPopup->setObjectName(QStringLiteral("ListPopup"));
    ClearList = ListPopup->addAction(QStringLiteral("&Clear list"));
    ClearList->setObjectName(QStringLiteral("ClearList"));
    platform::SetHint(ClearList, QStringLiteral("Clears the ENTIRE list! No undo possible!"));
    CopyRules = ListPopup->addAction(QStringLiteral("C&opy rules"));
    CopyRules->setObjectName(QStringLiteral("CopyRules"));
    platform::SetHint(CopyRules, QStringLiteral("Copies the selected Rule, or every Rule, as text, one Rule a line"));
    PasteRules = ListPopup->addAction(QStringLiteral("&Paste rules"));
    PasteRules->setObjectName(QStringLiteral("PasteRules"));
    platform::SetHint(PasteRules, QStringLiteral("Adds the Rules of the text on the clipboard, one Rule a line"));
    StateListView->SetPopupMenu(ListPopup);

    // The handlers are connected after the boxes have got their first texts, so these are not
    // written into a rule.
    connect(StateListView, &platform::ReportListView::SelectItem, this, &TRuleEditor::StateListViewSelectItem);
    model_->StateEdited = [this](RuleId id, const QString& text) { StateListViewEdited(id, text); };
    connect(NewButton, &QPushButton::clicked, this, &TRuleEditor::NewButtonClick);
    connect(CopyButton, &QPushButton::clicked, this, &TRuleEditor::CopyButtonClick);
    connect(DelButton, &QPushButton::clicked, this, &TRuleEditor::DelButtonClick);
    connect(ClearList, &QAction::triggered, this, &TRuleEditor::ClearListClick);
    connect(CopyRules, &QAction::triggered, this, &TRuleEditor::CopyRulesClick);
    connect(PasteRules, &QAction::triggered, this, &TRuleEditor::PasteRulesClick);
    for (platform::EditComboBox* combo : {StateComboBox, NewStateComboBox}) {
        connect(combo, &platform::EditComboBox::Change, this, [this, combo] { StateChange(combo); });
        connect(combo, &platform::EditComboBox::Exit, this, [this, combo] { StateComboBoxExit(combo); });
        // A callback with a reference rather than a signal, because the handler may replace the
        // key.
        combo->KeyPress = [this](QChar& key) { StateComboBoxKeyPress(key); };
    }
    for (platform::MaskEdit* edit : {InputEdit, OutputEdit})
        connect(edit, &platform::MaskEdit::Change, this, [this, edit] { StateChange(edit); });
    connect(movement_, &platform::SpeedButtonGroup::Click, this,
            [this](QAbstractButton* button) { StateChange(button); });
}

void TRuleEditor::ShowNeverFired(std::set<RuleId> ids)
{
    model_->SetNeverFired(std::move(ids));
}

bool TRuleEditor::ShownNeverFired(RuleId id) const
{
    return model_->NeverFired(id);
}

void TRuleEditor::MarkRule(RuleId id)
{
    // An unchanged mark returns early, so repeated calls do not scroll the list back while the
    // user looks elsewhere in it.
    if (id == MarkedRule())
        return;
    // The model holds "no mark" as an empty optional, callers of this class as kNoRule; this line
    // and MarkedRule translate between the two.
    model_->SetMarked(id == kNoRule ? std::nullopt : std::optional<RuleId>(id));
    // The list scrolls to a newly marked Rule, so that a run can be watched
    // in it; nothing else of the list changes.
    if (const int row = model_->RowOf(id); row >= 0)
        StateListView->scrollTo(model_->index(row, 0), QAbstractItemView::EnsureVisible);
}

RuleId TRuleEditor::MarkedRule() const
{
    return model_->Marked().value_or(kNoRule);
}

void TRuleEditor::Reload()
{
    model_->Reload();
    const auto& rules = machine_.Rules();
    // IndexOf returns Count() for an id it does not find. A current rule that is no longer in the
    // table is dropped, or the next change in a box would be aimed at a missing rule.
    if (rules.IndexOf(machine_.CurrentRule) == rules.Count())
        machine_.CurrentRule = kNoRule;
}

// Throws for an id that is not in the table. The reference leads into the machine's rules, so do
// not hold it across a change to them: Load asks again for each field, and CopyButtonClick takes a
// copy.
const corvendel::Rule& TRuleEditor::RuleOf(RuleId id) const
{
    const auto& rules = machine_.Rules();
    const std::size_t index = rules.IndexOf(id);
    if (index == rules.Count())
        throw corvendel::Error(corvendel::ListIndexOutOfBounds(static_cast<int>(index)));
    return rules.At(index);
}

void TRuleEditor::Load(RuleId id)
{
    // This must come first. The boxes report the texts set below as changes, which StateChange
    // writes to CurrentRule; with the old id still there, the new rule's texts would overwrite the
    // old rule.
    machine_.CurrentRule = id;
    StateComboBox->SetText(platform::FromBytes(RuleOf(id).State));
    // Each box reports its own change and so writes its text back.
    InputEdit->SetText(platform::FromBytes(RuleOf(id).Field(corvendel::InputField)));
    OutputEdit->SetText(platform::FromBytes(RuleOf(id).Field(corvendel::OutputField)));
    const std::string& movement = RuleOf(id).Field(corvendel::MovementField);
    // front() must not be called on an empty string, so an empty field is read as NUL. That, like
    // the N of a new rule, matches no button and leaves none down.
    const char first = movement.empty() ? '\0' : movement.front();
    movement_->SetDown(first == 'L' ? LeftSpeedButton
                       : first == 'R' ? RightSpeedButton
                       : first == 'S' ? StopSpeedButton
                                      : nullptr);
    NewStateComboBox->SetText(platform::FromBytes(RuleOf(id).Field(corvendel::NewStateField)));
}

void TRuleEditor::StateListViewSelectItem(RuleId id)
{
    platform::Guard([&] { Load(id); });
}

void TRuleEditor::StateListViewEdited(RuleId id, const QString& text)
{
    platform::Guard([&] {
        // Text edited in the list is filtered here: line breaks and NUL are taken out, and text
        // with a character that has no single-byte form is refused with a beep, leaving the rule
        // as it was.
        const auto state = platform::ToBytes(WithoutLineBreaksAndNul(text));
        if (!state) {
            platform::Beep();
            return;
        }
        // The caption is the Rule's State: a change the save prompt guards.
        document_.Edit(Change::Rules, [&] { model_->SetState(id, *state); });
    });
}

void TRuleEditor::StateChange(QObject* sender)
{
    platform::Guard([&] {
        // With no current rule, what is typed into the boxes is not stored anywhere.
        const RuleId id = machine_.CurrentRule;
        if (id == kNoRule)
            return;
        document_.Edit(Change::Rules, [&] { WriteBack(id, sender); });
    });
}

// Stores the one field that the sender stands for and leaves the rest of the rule alone. Expects
// to be called within Edit and with the id of an existing rule.
void TRuleEditor::WriteBack(RuleId id, QObject* sender)
{
    switch (const int tag = sender->property(kTag).toInt()) {
    case StateTag:
        model_->SetState(id, Bytes(StateComboBox->Text()));
        break;
    case InputTag:
        model_->SetField(id, corvendel::InputField, Bytes(InputEdit->Text()));
        break;
    case OutputTag:
        model_->SetField(id, corvendel::OutputField, Bytes(OutputEdit->Text()));
        break;
    case NewStateTag:
        model_->SetField(id, corvendel::NewStateField, Bytes(NewStateComboBox->Text()));
        break;
    default: {
        // The other tags are the movement buttons' letters, so the sender must be a button here.
        // One that is down writes its letter; one that has come up again writes "N", no movement
        // chosen.
        const bool down = static_cast<QAbstractButton*>(sender)->isChecked();
        model_->SetField(id, corvendel::MovementField, down ? std::string(1, static_cast<char>(tag)) : "N");
        // The movement buttons take no focus, so a click on one leads on to the next box to fill
        // in.
        NewStateComboBox->setFocus();
    }
    }
}

void TRuleEditor::NewButtonClick()
{
    platform::Guard([&] {
        document_.Edit(Change::Rules, [&] {
            const RuleId id = model_->Append();
            machine_.CurrentRule = id;
            model_->SetState(id, "0");
            // Input and output start as "###", the movement as "N" and the new state as "0".
            model_->SetFields(id, corvendel::files::DecodeCommaText(kNewRuleFields));
            // Loaded once the rule is complete, so that the boxes show its final values. They
            // report their changes as they are filled, so Edit is entered again from within this
            // Edit.
            Load(id);
        });
    });
}

void TRuleEditor::CopyButtonClick()
{
    platform::Guard([&] {
        const RuleId current = machine_.CurrentRule;
        if (current == kNoRule)
            return;
        document_.Edit(Change::Rules, [&] {
            // A copy, not a reference: Append changes the table and may move its rules in memory.
            const corvendel::Rule original = RuleOf(current);
            // CurrentRule is not moved to the new rule, so the boxes go on editing the original.
            const RuleId id = model_->Append();
            model_->SetState(id, original.State);
            model_->SetFields(id, original.Fields);
        });
    });
}

void TRuleEditor::DelButtonClick()
{
    platform::Guard([&] {
        const auto selected = StateListView->Selected();
        // Both are needed: the rule removed is the one selected in the list, and without a current
        // rule the button does nothing.
        if (!selected || machine_.CurrentRule == kNoRule)
            return;
        document_.Edit(Change::Rules, [&] {
            model_->Remove(*selected);
            // Without this, further typing in the boxes would be aimed at the rule just removed.
            machine_.CurrentRule = kNoRule;
        });
    });
}

void TRuleEditor::ClearListClick()
{
    platform::Guard([&] {
        // No undo: the save prompt is what still protects the Rules.
        document_.Edit(Change::Rules, [&] {
            model_->Clear();
            // The boxes keep their texts, but with no current rule these are no longer written
            // back.
            machine_.CurrentRule = kNoRule;
        });
    });
}

// Unlike the slots, this has no Guard of its own: an exception goes on to the caller.
void TRuleEditor::ReplaceRules(std::vector<corvendel::Rule> rules)
{
    document_.Edit(Change::Rules, [&] {
        model_->ReplaceAll(std::move(rules));
        machine_.CurrentRule = kNoRule;
    });
    // The mark is taken anew from the machine, since the one set before may name a rule that has
    // been replaced.
    MarkRule(machine_.FiredRule());
}

void TRuleEditor::CopyRulesClick()
{
    platform::Guard([&] {
        const auto& rules = machine_.Rules();
        const auto selected = StateListView->Selected();
        // Count() stands both for no selection and for an id that is not found, and either way the
        // whole table is copied. With the second of five rules selected, index is 1 and one rule
        // is copied.
        const std::size_t index = selected ? rules.IndexOf(*selected) : rules.Count();
        const std::string text = index < rules.Count() ? corvendel::files::RulesText({rules.At(index)})
                                                       : corvendel::files::RulesText(rules);
        QGuiApplication::clipboard()->setText(platform::FromBytes(text));
    });
}

void TRuleEditor::PasteRulesClick()
{
    platform::Guard([&] {
        // Read before Edit begins: text that cannot be read throws here, and an empty result
        // returns below, both without a change to the document.
        std::vector<corvendel::Rule> rules = ReadRulesFrom(QGuiApplication::clipboard()->text());
        if (rules.empty())
            return;
        document_.Edit(Change::Rules, [&] {
            model_->AddAll(std::move(rules));
            // The boxes are not loaded with a pasted rule; one has to be selected in the list
            // before they edit again.
            machine_.CurrentRule = kNoRule;
        });
        MarkRule(machine_.FiredRule());
    });
}

// Converts the text line by line, not in one go, so that a character without a single-byte form
// can be reported with its line, counted from 1. A carriage return before a line break stays in
// its line and is passed on to ReadRulesText.
std::vector<corvendel::Rule> ReadRulesFrom(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    std::string bytes;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<std::string> line = platform::ToBytes(lines[i]);
        if (!line)
            throw corvendel::files::RulesTextError(static_cast<std::size_t>(i) + 1,
                                                   "a character that has no single-byte form");
        bytes += *line;
        // Every part gets a line break, also the empty one that split returns after a final break:
        // "a\n" is passed on as "a\n\n", and an empty text as "\n".
        bytes += '\n';
    }
    return corvendel::files::ReadRulesText(bytes);
}

void TRuleEditor::StateComboBoxKeyPress(QChar& key)
{
    platform::Guard([&] {
        const char16_t c = key.unicode();
        // Digits, Enter (13) and Backspace (8) go through unchanged. The filter sees single key
        // presses, so it says nothing about text that is set or loaded.
        if ((c >= u'0' && c <= u'9') || c == 13 || c == 8)
            return;
        // While the machine runs, Esc goes on to the window's Stop button.
        if (c == 27 && machine_.Running())
            return;
        // The key is a reference to the caller's character, so setting it to the null character is
        // what refuses the key.
        key = QChar();
        platform::Beep();
    });
}

void TRuleEditor::StateComboBoxExit(platform::EditComboBox* sender)
{
    platform::Guard([&] {
        const QString text = sender->Text();
        // A text that the box already offers is not added again, so leaving the box repeatedly
        // does not lengthen the lists.
        for (int i = 0; i < sender->count(); ++i)
            if (sender->itemText(i) == text)
                return;
        // Both boxes get the new text, so that a state typed in one can be picked in the other.
        StateComboBox->AddItem(text);
        NewStateComboBox->AddItem(text);
    });
}
