/*
 * Asks for the start column, mirroring and start state of an import. The start column follows the
 * mirror box through defaultStart_ until the user edits it, which typed_ records. OK checks the
 * fields before it accepts, and the caller then reads Start(), Mirror() and StartState() from the
 * widgets, so the dialog must still exist at that point.
 */
#include "ui/main/TImportDialog.h"

#include "formats/Import.h"
#include "platform/Application.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform = corvendel::platform;

// defaultStart is kept and called again on each change of the mirror box before the user types, so
// whatever it refers to must outlive the dialog. FileImportClick passes one that refers to its
// local program.
TImportDialog::TImportDialog(QWidget* parent, const QString& fileName,
                             std::function<std::int32_t(bool mirror)> defaultStart, const QString& startState)
    : QDialog(parent), defaultStart_(std::move(defaultStart))
{
    setObjectName(QStringLiteral("ImportDialog"));
    setWindowTitle(QStringLiteral("Import"));
    FileLabel = new QLabel(fileName, this);
    FileLabel->setObjectName(QStringLiteral("FileLabel"));
    StartEdit = new QLineEdit(QString::number(defaultStart_(false)), this);
    StartEdit->setObjectName(QStringLiteral("StartEdit"));
    // Columns count from 0, so the last one allowed is the width less one. The validator still
    // lets the field be empty while typing; OK catches that.
    StartEdit->setValidator(new QIntValidator(0, corvendel::formats::kMaxImportWidth - 1, StartEdit));
    MirrorCheck = new QCheckBox(QStringLiteral("&Mirror: left and right swapped"), this);
    MirrorCheck->setObjectName(QStringLiteral("MirrorCheck"));
    StateEdit = new QLineEdit(startState, this);
    StateEdit->setObjectName(QStringLiteral("StateEdit"));
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("File:"), FileLabel);
    auto* startLabel = new QLabel(QStringLiteral("&Start column:"), this);
    startLabel->setBuddy(StartEdit);
    form->addRow(startLabel, StartEdit);
    form->addRow(QString(), MirrorCheck);
    auto* stateLabel = new QLabel(QStringLiteral("Start s&tate:"), this);
    stateLabel->setBuddy(StateEdit);
    form->addRow(stateLabel, StateEdit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    // The window keeps to the size its contents ask for and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // textEdited comes from the user's typing only, not from setText. The default set below
    // therefore does not count as typed, and the column goes on following the mirror box.
    connect(StartEdit, &QLineEdit::textEdited, this, [this] { typed_ = true; });
    connect(MirrorCheck, &QCheckBox::toggled, this, [this](bool mirror) {
        platform::Guard([this, mirror] {
            if (!typed_)
                StartEdit->setText(QString::number(defaultStart_(mirror)));
        });
    });
    connect(OkButton, &QPushButton::clicked, this, [this] {
        platform::Guard([this] {
            // An empty column is not acceptable input, so it gets the beep and the focus as a
            // state left empty does, and the dialog stays open.
            if (!StartEdit->hasAcceptableInput()) {
                platform::Beep();
                StartEdit->setFocus();
            } else if (StateEdit->text().isEmpty()) {
                platform::Beep();
                StateEdit->setFocus();
            } else {
                accept();
            }
        });
    });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TImportDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The start column is what most imports change: typing replaces it.
    StartEdit->setFocus(Qt::ActiveWindowFocusReason);
    StartEdit->selectAll();
}

std::int32_t TImportDialog::Start() const
{
    // After OK the validator has passed the text, so the conversion cannot fail. Before that, an
    // empty field would give 0.
    return StartEdit->text().toInt();
}

bool TImportDialog::Mirror() const
{
    return MirrorCheck->isChecked();
}

QString TImportDialog::StartState() const
{
    // The text as typed, without trimming. FileImportClick turns it into bytes and deals with
    // characters that have no single-byte form.
    return StateEdit->text();
}
