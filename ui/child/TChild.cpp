#include "ui/child/TChild.h"

#include "platform/Animate.h"
#include "platform/Application.h"
#include "platform/BitBtn.h"
#include "platform/Fonts.h"
#include "platform/Hints.h"
#include "platform/MdiWindows.h"
#include "platform/MessageBox.h"
#include "platform/ProgressBox.h"
#include "platform/SpeedButton.h"
#include "platform/StringGrid.h"
#include "platform/Text1252.h"
#include "ui/child/HandGlyphs.h"
#include "ui/child/RuleEditor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>

#include <vector>

using corvendel::platform::BitBtn;
using corvendel::platform::Guard;
using corvendel::platform::StringGrid;

namespace {
constexpr int kClientWidth = 562;
constexpr int kClientHeight = 385;
const QString kRunCaption = QStringLiteral("&Run");
// The designed client area; the window takes its size when it is added to
// the frame.
class ClientArea final : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return QSize(kClientWidth, kClientHeight); }
};

} // namespace

// A band row's view of one Track of the document's machine. What the row
// writes is a change of the cells; whether it counts as the user's is for
// the handler that made the row write to say.
class TChild::TrackCells final : public corvendel::platform::GridCells {
public:
    TrackCells(corvendel::Document& document, int track) : document_(document), track_(track) {}
    std::int32_t Count() const override { return document_.Machine().Width(); }
    std::string_view Cell(std::int32_t column) const override { return document_.Machine().ReadCell(track_, column); }
    void SetCell(std::int32_t column, std::string_view text) override
    {
        document_.Update(corvendel::Change::Cells, [&] { document_.Machine().WriteCell(track_, column, text); });
    }

private:
    corvendel::Document& document_;
    int track_;
};

TChild::TChild(ChildFrame* frame, QWidget* parent) : QMdiSubWindow(parent), frame_(frame)
{
    // The status section shows a loop as soon as a run or a step proves it.
    Machine().WatchLoops(true);
    setWindowTitle(QStringLiteral("Turing Machine1"));
    corvendel::platform::UseDocumentWindowKeys(*this);
    // A click on what takes no focus (a speed button, a label, the
    // background) activates the window when it is not the active one, and
    // otherwise leaves the focus, and an open cell editor, where they are.
    connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates, Qt::WindowStates now) {
        setFocusPolicy(now & Qt::WindowActive ? Qt::TabFocus : Qt::StrongFocus);
    });

    auto* content = new ClientArea(this);
    content->setObjectName(QStringLiteral("ClientArea"));
    content->setFont(corvendel::platform::FormFont());
    content->setContextMenuPolicy(Qt::CustomContextMenu);
    setWidget(content);

    StringGrid1 = MakeGrid(content, "StringGrid1", corvendel::Track1, 16);
    StringGrid2 = MakeGrid(content, "StringGrid2", corvendel::Track2, 64);
    DataGrid = MakeGrid(content, "DataGrid", corvendel::DataTrack, 112);

    // No mnemonic: Alt+E belongs to the frame's Edit menu.
    GroupBox1 = new QGroupBox(QStringLiteral("State Editor"), content);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(16, 176, 377, 193);
    RuleEditor = new TRuleEditor(GroupBox1, document_, this);

    RunButton = new BitBtn(content);
    RunButton->setObjectName(QStringLiteral("RunButton"));
    RunButton->setGeometry(432, 203, 97, 25);
    RunButton->SetKind(BitBtn::Kind::Yes);
    RunButton->setText(kRunCaption);
    connect(RunButton, &QPushButton::clicked, this, [this] { Guard([this] { RunButtonClick(); }); });

    Label6 = new QLabel(QStringLiteral("Step"), content);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setGeometry(435, 240, 22, 13);

    SpeedButton1 = new corvendel::platform::SpeedButton(content);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(472, 234, 25, 25);
    SpeedButton1->SetGlyph(HandGlyph(false, false), HandGlyph(false, true));
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { Guard([this] { SpeedButton1Click(); }); });

    SpeedButton2 = new corvendel::platform::SpeedButton(content);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setGeometry(504, 234, 25, 25);
    SpeedButton2->SetGlyph(HandGlyph(true, false), HandGlyph(true, true));
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { Guard([this] { SpeedButton2Click(); }); });

    ResetButton = new BitBtn(content);
    ResetButton->setObjectName(QStringLiteral("ResetButton"));
    ResetButton->setGeometry(432, 265, 97, 25);
    ResetButton->SetKind(BitBtn::Kind::Retry);
    ResetButton->setText(QStringLiteral("Rese&t"));
    connect(ResetButton, &QPushButton::clicked, this, [this] { Guard([this] { ResetButtonClick(); }); });

    Animate = new corvendel::platform::Animate(content);
    Animate->setObjectName(QStringLiteral("Animate"));
    Animate->setGeometry(456, 304, 48, 45);

    BandPopup = new QMenu(this);
    BandPopup->setObjectName(QStringLiteral("BandPopup"));
    ClearBand = BandPopup->addAction(QStringLiteral("&Clear band"));
    ClearBand->setObjectName(QStringLiteral("ClearBand"));
    corvendel::platform::SetHint(ClearBand, QStringLiteral("Clears the ENTIRE band! No undo possible!"));
    connect(ClearBand, &QAction::triggered, this, [this] { Guard([this] { ClearBandClick(); }); });
    for (StringGrid* grid : {StringGrid1, StringGrid2, DataGrid})
        grid->SetPopupMenu(BandPopup);

    ChildPopUpMenu = new QMenu(this);
    ChildPopUpMenu->setObjectName(QStringLiteral("ChildPopUpMenu"));
    connect(content, &QWidget::customContextMenuRequested, this, [this, content](const QPoint& at) {
        if (!ChildPopUpMenu->isEmpty())
            ChildPopUpMenu->popup(content->mapToGlobal(at));
    });

    StringGrid1->setFocus(Qt::OtherFocusReason);
    FormCreate();
    document_.Observe(*this);
}

TChild::~TChild()
{
    // The windows of this document (its cases, the diagrams following it)
    // let go of it while its data is still there.
    document_.Close();
}

QString TChild::FilePath() const
{
    return QFile::decodeName(QByteArray::fromStdString(document_.Path()));
}

StringGrid* TChild::MakeGrid(QWidget* content, const char* name, int track, int top)
{
    cells_[static_cast<std::size_t>(track)] = std::make_unique<TrackCells>(document_, track);
    auto* grid = new StringGrid(*cells_[static_cast<std::size_t>(track)], content);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setGeometry(16, top, 529, 45);
    grid->setFont(corvendel::platform::FixedFont());
    // The grid runs its key-press handler inside Guard itself.
    grid->OnKeyPress = [this](StringGrid& g, char key) { GridKeyPress(g, key); };
    grid->OnEnter = [this](StringGrid& g) { Guard([&] { GridEnter(g); }); };
    grid->OnGetEditMask = [this](StringGrid& g, std::int32_t column) { return GridGetEditMask(g, column); };
    return grid;
}

void TChild::FormCreate()
{
    for (StringGrid* grid : {StringGrid1, StringGrid2, DataGrid})
        BlankRow(*grid);
}

void TChild::BlankRow(StringGrid& grid)
{
    for (std::int32_t c = 0; c < DataGrid->ColCount(); ++c)
        grid.SetCells(c, " ");
}

void TChild::GridKeyPress(StringGrid& grid, char key)
{
    document_.Edit(corvendel::Change::Cells, [&] {
        // A Band file splits its lines at CR and LF and ends at NUL: a cell
        // holding one of them would not come back as it was saved.
        if (key != '\r' && key != '\n' && key != '\0')
            grid.SetCells(grid.Col(), std::string(1, key));
        grid.SetCol(grid.Col() + 1);
    });
}

void TChild::GridEnter(StringGrid& grid)
{
    LastBandRow = &grid;
}

QString TChild::GridGetEditMask(StringGrid&, std::int32_t)
{
    return QStringLiteral("c;1;_");
}

void TChild::ClearBandClick()
{
    if (LastBandRow)
        document_.Update(corvendel::Change::Cells, [this] { BlankRow(*LastBandRow); });
}

void TChild::RunButtonClick()
{
    if (RunButton->text() == kRunCaption)
        Machine().Run();
    else
        Machine().RequestStop();
}

void TChild::SpeedButton1Click()
{
    Machine().StepBack();
}

void TChild::SpeedButton2Click()
{
    Machine().StepForward();
}

void TChild::ResetButtonClick()
{
    Machine().Reset();
}

void TChild::GoToStep(std::uint64_t step)
{
    corvendel::platform::ProgressBox progress(this, QStringLiteral("Going to step %1").arg(qulonglong{step}));
    // One change of the document, however many steps it takes.
    Document().Update(corvendel::Change::Place, [&] {
        Machine().GoToStep(step, [&progress](std::uint64_t done, std::uint64_t total) {
            return progress.Update(done, total);
        });
    });
}

void TChild::UpdateRunControls()
{
    if (Running())
        return;
    const bool hasRule = Machine().Rules().Count() > 0;
    RunButton->setEnabled(hasRule);
    SpeedButton1->setEnabled(hasRule);
    SpeedButton2->setEnabled(hasRule);
    ResetButton->setEnabled(true);
}

bool TChild::FormCloseQuery()
{
    if (!document_.Modified())
        return true;
    const QString text = QStringLiteral("Do you want to save the changes you made to \"%1\"?").arg(windowTitle());
    switch (corvendel::platform::MessageBox(corvendel::platform::Application::Title(), text, QMessageBox::Warning,
                                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                            QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return !frame_ || frame_->SaveForClose(*this);
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void TChild::FormClose()
{
    // The windows of this document clear or close now.
    document_.Close();
    // The run loop of this window may be on the stack: it ends first, and
    // LeaveRunningLook releases the window.
    if (Running()) {
        Machine().RequestStop();
        releasePending_ = true;
        return;
    }
    deleteLater();
}

void TChild::closeEvent(QCloseEvent* event)
{
    bool mayClose = false;
    Guard([&] { mayClose = FormCloseQuery(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
    FormClose();
}

void TChild::keyPressEvent(QKeyEvent* event)
{
    // Enter and Esc that the focused control left alone go to the default
    // or the cancel button.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
        && corvendel::platform::ClickDialogButton(this, event->key())) {
        event->accept();
        return;
    }
    QMdiSubWindow::keyPressEvent(event);
}

bool TChild::focusNextPrevChild(bool next)
{
    // Hidden while the window changes between maximised and restored, the
    // platform asks to move the focus out of it: the control keeps it, so
    // that the window, shown again, still has the focus where it was.
    if (!isVisible())
        return true;
    // The tab order: the band rows, the rule editor's controls in their own
    // order, RunButton, ResetButton; wrapping at both ends.
    std::vector<QWidget*> order = {StringGrid1, StringGrid2, DataGrid};
    const auto nested = [&order](QWidget* w) {
        for (QWidget* taken : order)
            if (taken->isAncestorOf(w))
                return true;
        return false;
    };
    for (QWidget* w = GroupBox1->nextInFocusChain(); w && w != GroupBox1; w = w->nextInFocusChain())
        if (GroupBox1->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !nested(w))
            order.push_back(w);
    order.push_back(RunButton);
    order.push_back(ResetButton);
    std::erase_if(order, [this](QWidget* w) { return !w->isEnabled() || !w->isVisibleTo(this); });
    if (order.empty())
        return false;

    QWidget* focus = QApplication::focusWidget();
    const auto n = static_cast<std::ptrdiff_t>(order.size());
    std::ptrdiff_t at = -1;
    for (std::ptrdiff_t i = 0; i < n; ++i)
        if (order[static_cast<std::size_t>(i)] == focus || order[static_cast<std::size_t>(i)]->isAncestorOf(focus))
            at = i;
    const std::ptrdiff_t target = at < 0 ? (next ? 0 : n - 1) : (at + (next ? 1 : n - 1)) % n;
    order[static_cast<std::size_t>(target)]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void TChild::ShowHead(std::int32_t column)
{
    // During a run this comes after every step: the cursors follow at the
    // next event processing.
    headColumn_ = column;
    headPending_ = true;
    if (!Running())
        FlushView();
}

void TChild::FlushView()
{
    if (headPending_) {
        headPending_ = false;
        // The head stands in one column of the three rows, whatever the
        // user scrolled since it last moved.
        StringGrid::SetColAligned({StringGrid1, StringGrid2, DataGrid}, headColumn_);
    }
    if (statePending_) {
        statePending_ = false;
        MarkFiredRule();
    }
}

void TChild::MarkFiredRule()
{
    if (!Running() || Machine().Pace.Paced())
        RuleEditor->MarkRule(Machine().FiredRule());
}

void TChild::DocumentChanged(corvendel::Document&, corvendel::Changes changes)
{
    using corvendel::Change;
    if (changes.Has(Change::Width | Change::Replaced))
        for (StringGrid* grid : {StringGrid1, StringGrid2, DataGrid})
            grid->ColCountChanged();
    if (changes.Has(Change::Cells | Change::Replaced))
        for (StringGrid* grid : {StringGrid1, StringGrid2, DataGrid})
            grid->viewport()->update();
    if (changes.Has(Change::Replaced))
        RuleEditor->Reload();
    if (changes.Has(Change::Place | Change::Replaced | Change::Running)) {
        // During a run this comes after every stretch of steps: the mark
        // follows at the next event processing.
        statePending_ = true;
        if (!Running())
            FlushView();
    }
}

std::string TChild::DocumentName() const
{
    // The caption, which a character outside the code page shows as "?".
    const QString caption = windowTitle();
    return corvendel::platform::ToBytes(caption).value_or(caption.toLatin1().toStdString());
}

void TChild::ShowWarning(const std::string& text)
{
    FlushView();
    if (frame_)
        frame_->ShowWarning(text);
    else
        corvendel::platform::ShowWarningBox(corvendel::platform::FromBytes(text));
}

void TChild::Beep()
{
    corvendel::platform::Beep();
}

void TChild::ProcessMessages()
{
    FlushView();
    corvendel::platform::Application::ProcessMessages();
}

void TChild::EnterRunningLook()
{
    RunButton->SetKind(BitBtn::Kind::No);
    RunButton->setText(QStringLiteral("&Stop"));
    Animate->SetActive(true);
    if (frame_)
        frame_->RunStarted(*this);
}

void TChild::LeaveRunningLook()
{
    FlushView();
    if (frame_)
        frame_->RunEnded(*this);
    Animate->SetActive(false);
    RunButton->SetKind(BitBtn::Kind::Yes);
    RunButton->setText(kRunCaption);
    // The Rule that fired is marked once the document announces the end.
    if (releasePending_)
        deleteLater();
}

void TChild::Wait(std::chrono::nanoseconds most)
{
    FlushView();
    corvendel::platform::Application::WaitForEvents(most);
}

void TChild::LoopStopped(const corvendel::Loop& loop)
{
    if (frame_)
        frame_->LoopStopped(*this, loop);
}

void TChild::StopStateReached(std::int32_t state)
{
    if (frame_)
        frame_->StopStateReached(*this, state);
}
