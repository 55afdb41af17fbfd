/*
 * Shows the followed machine's run as a picture of steps against columns, drawn by a worker.
 * Changes of document, track, range, size or machine lead to Redraw, which takes a snapshot and
 * starts a numbered job; the job sends its progress and its result back as queued calls, and those
 * whose number is no longer current are dropped. Finished stores the result in picture_, which the
 * legend, hover text, zoom and export then read. The range is kept in first_ and last_, where a
 * negative last_ follows the newest step.
 */
#include "ui/diagrams/SpaceTimeWindow.h"

#include "core/Error.h"
#include "core/RunSnapshot.h"
#include "diagrams/SpaceTimePng.h"
#include "platform/Application.h"
#include "platform/ElidedLabel.h"
#include "platform/EscapeCloses.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "platform/Text1252.h"
#include "platform/ZoomKeys.h"
#include "ui/child/TChild.h"
#include "ui/child/DocumentFollower.h"
#include "ui/diagrams/HintedControls.h"
#include "ui/diagrams/SpaceTimeView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <new>

using corvendel::platform::Guard;
namespace diagrams = corvendel::diagrams;

namespace {

// While the machine runs, a drawing at most this often.
constexpr qint64 kRunRedrawMilliseconds = 500;
// A resize settles before the picture is drawn at the new size.
constexpr int kSettleMilliseconds = 60;
// Said instead of a picture that memory could not be found for.
const QString kNoMemoryText = QStringLiteral(
    "There is not enough memory to draw this picture. Show fewer steps, or close other documents.");

QString Colour(std::uint32_t rgb)
{
    // Only the low 24 bits count, padded to six hex digits: 0xff becomes "#0000ff".
    return QStringLiteral("#%1").arg(rgb & 0xffffff, 6, 16, QLatin1Char('0'));
}

} // namespace

SpaceTimeWindow::SpaceTimeWindow(DocumentFollower& shown, QWidget* parent)
    : QWidget(parent, Qt::Window), shown_(shown)
{
    setObjectName(QStringLiteral("SpaceTimeWindow"));
    setWindowTitle(QStringLiteral("Space-time diagram"));
    resize(560, 520);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    TrackBox = Hinted(new QComboBox(this), "TrackBox",
                      QStringLiteral("Track | The track whose symbols give the colours"));
    // The order matters: Redraw hands the current index to the drawing as the track.
    TrackBox->addItems({QStringLiteral("Track 1"), QStringLiteral("Track 2"), QStringLiteral("Data track")});
    WholeRunButton = HintedButton(this, "WholeRunButton", QStringLiteral("&Whole run"),
                                  QStringLiteral("Whole run | Show every step of the run"));
    ExportButton = HintedButton(this, "ExportButton", QStringLiteral("&Export PNG..."),
                                QStringLiteral("Export | Save the picture as a PNG file"));
    HeadCheck = Hinted(new QCheckBox(QStringLiteral("Hea&d"), this), "HeadCheck",
                       QStringLiteral("Head | Show the head's path, where it stood at each row's last step, "
                                      "and its time in each pixel as a tint"));
    HeadCheck->setChecked(true);
    // A long file name is cut: the window keeps its width.
    RangeLabel = new corvendel::platform::ElidedLabel(this);
    RangeLabel->setObjectName(QStringLiteral("RangeLabel"));
    bar->addWidget(TrackBox);
    bar->addWidget(WholeRunButton);
    bar->addWidget(ExportButton);
    bar->addWidget(HeadCheck);
    bar->addSpacing(8);
    bar->addWidget(RangeLabel, 1);
    layout->addLayout(bar);

    // The steps shown, typed: Enter in either box shows them.
    auto* range = new QHBoxLayout;
    const auto stepBox = [this](const char* name, const QString& hint) {
        auto* box = Hinted(new QLineEdit(this), name, hint);
        // At most 18 digits always fit a 64-bit integer, so ShowTypedRange needs no overflow
        // check. An empty box passes as well and has its own meaning there.
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,18}")), box));
        box->setMaximumWidth(110);
        connect(box, &QLineEdit::returnPressed, this, [this] { Guard([this] { ShowTypedRange(); }); });
        return box;
    };
    FromEdit = stepBox("FromEdit", QStringLiteral("From | The first step shown; Enter shows the steps typed"));
    ToEdit = stepBox("ToEdit", QStringLiteral("To | The last step shown, empty for the newest; Enter shows the "
                                              "steps typed"));
    auto* fromLabel = new QLabel(QStringLiteral("Steps &from"), this);
    fromLabel->setBuddy(FromEdit);
    auto* toLabel = new QLabel(QStringLiteral("t&o"), this);
    toLabel->setBuddy(ToEdit);
    range->addWidget(fromLabel);
    range->addWidget(FromEdit);
    range->addWidget(toLabel);
    range->addWidget(ToEdit);
    range->addStretch(1);
    layout->addLayout(range);

    View = Hinted(new SpaceTimeView(this), "View",
                  QStringLiteral("Space-time diagram | Drag over rows to see only their steps; the wheel "
                                 "or Ctrl++ and Ctrl+- zoom in and out"));
    layout->addWidget(View, 1);
    Legend = new QLabel(this);
    Legend->setObjectName(QStringLiteral("Legend"));
    Legend->setTextFormat(Qt::RichText);
    Legend->setWordWrap(true);
    layout->addWidget(Legend);
    auto* bottom = new QHBoxLayout;
    HoverInfo = new QLabel(this);
    HoverInfo->setObjectName(QStringLiteral("HoverInfo"));
    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setRange(0, 100);
    Progress->setMaximumWidth(160);
    bottom->addWidget(HoverInfo, 1);
    bottom->addWidget(Progress);
    layout->addLayout(bottom);

    // One timer serves both the settling of a resize and the limit on drawings during a run.
    // Redraw stops it, so a single drawing answers both.
    later_.setSingleShot(true);
    connect(&later_, &QTimer::timeout, this, [this] { Guard([this] { Redraw(); }); });
    connect(TrackBox, &QComboBox::currentIndexChanged, this, [this] { Guard([this] { Redraw(); }); });
    connect(WholeRunButton, &QToolButton::clicked, this, [this] { Guard([this] { ShowRange(0, -1); }); });
    connect(ExportButton, &QToolButton::clicked, this, [this] { Guard([this] { ExportButtonClick(); }); });
    // The head is laid over the finished picture when the image is made, so switching it needs no
    // new job.
    connect(HeadCheck, &QCheckBox::toggled, this, [this] {
        Guard([this] {
            ShowImage();
            ShowLegend();
        });
    });
    connect(View, &SpaceTimeView::Pointed, this, [this](int x, int y) { Guard([&] { PointAt(x, y); }); });
    connect(View, &SpaceTimeView::RowsSelected, this, [this](int a, int b) { Guard([&] { SelectRows(a, b); }); });
    connect(View, &SpaceTimeView::RowDoubleClicked, this, [this](int row) { Guard([&] { GoToRow(row); }); });
    connect(View, &SpaceTimeView::WheelZoom, this, [this](int row, bool in) { Guard([&] { ZoomAround(row, in); }); });
    // Starting a running timer restarts it, so while the window's edge is being dragged the
    // drawing waits until 60 ms have passed without a new size.
    connect(View, &SpaceTimeView::Resized, this, [this] { later_.start(kSettleMilliseconds); });
    // The keys zoom around the middle row, as the wheel does around its own.
    corvendel::platform::AddZoomKeys(*this, [this](bool in) {
        if (picture_ && !picture_->rows.empty())
            ZoomAround(static_cast<int>(picture_->rows.size() / 2), in);
    });
    corvendel::platform::CloseOnEscape(*this);
    // A range chosen for one document says nothing about another, so a switch goes back to the
    // whole run.
    connect(&shown_, &DocumentFollower::Switched, this, [this] {
        Guard([this] {
            first_ = 0;
            last_ = -1;
            Redraw();
        });
    });
    // The picture is of the Band and the History: the Rules alone change
    // nothing of it.
    connect(&shown_, &DocumentFollower::Renamed, this, [this] { Guard([this] { ShowRangeText(); }); });
    connect(&shown_, &DocumentFollower::Changed, this, [this](corvendel::Changes changes) {
        using corvendel::Change;
        if (changes.Has(Change::Cells | Change::Width | Change::Place | Change::Replaced))
            Guard([this] { MachineChanged(); });
    });
    ShowLegend();
}

SpaceTimeWindow::~SpaceTimeWindow() = default;

void SpaceTimeWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Guard([this] {
        // Reopened, it shows nothing of what it showed before it was hidden
        // (perhaps another document) until the new picture is drawn.
        picture_.reset();
        View->SetImage(QImage());
        RangeLabel->clear();
        // Qt has marked the window visible before it sends the show event, so Redraw does not
        // return early here.
        Redraw();
    });
}

void SpaceTimeWindow::hideEvent(QHideEvent* event)
{
    // Hidden, the window draws nothing and holds no snapshot of the run.
    QWidget::hideEvent(event);
    later_.stop();
    worker_.Cancel();
    pending_ = false;
}

void SpaceTimeWindow::MachineChanged()
{
    TChild* document = shown_.Followed();
    // During a run the limit counts from the start of the last drawing: a change 120 ms after it
    // sets the timer to 380 ms. When the machine is not running, or nothing has been drawn yet, a
    // change is drawn at once.
    if (document && document->Running() && sinceDrawing_.isValid()) {
        const qint64 wait = kRunRedrawMilliseconds - sinceDrawing_.elapsed();
        if (wait > 0) {
            // A timer already set, by an earlier change or a resize, is enough: Redraw reads the
            // machine when it fires and so takes in the changes made until then.
            if (!later_.isActive())
                later_.start(static_cast<int>(wait));
            return;
        }
    }
    Redraw();
}

void SpaceTimeWindow::ShowTypedRange()
{
    // An empty From box converts to 0, the start of the run. An empty To box becomes -1, the
    // newest step. Two typed numbers may come in either order: 900 and 200 show steps 200 to 900.
    const std::int64_t first = FromEdit->text().toLongLong();
    const std::int64_t last = ToEdit->text().isEmpty() ? -1 : ToEdit->text().toLongLong();
    ShowRange(last < 0 ? first : std::min(first, last), last < 0 ? -1 : std::max(first, last));
}

// The bounds go into the request as given, without a check against the length of the run. They are
// kept, so later redraws show the same range until another one is chosen.
void SpaceTimeWindow::ShowRange(std::int64_t first, std::int64_t last)
{
    first_ = first;
    last_ = last;
    Redraw();
}

void SpaceTimeWindow::Redraw()
{
    // A hidden window skips the work, since showEvent draws anew when it is shown again.
    if (!isVisible())
        return;
    later_.stop();
    TChild* document = shown_.Followed();
    // Until Finished has a new picture the old one stays on view, but it cannot be exported. After
    // an error the button stays disabled.
    ExportButton->setEnabled(false);
    if (!document) {
        worker_.Cancel();
        pending_ = false;
        picture_.reset();
        View->SetImage(QImage());
        RangeLabel->setText(QStringLiteral("No document"));
        ShowLegend();
        return;
    }
    diagrams::SpaceTimeRequest request;
    // A view not yet laid out, or squeezed to nothing, still asks for a picture of one pixel.
    request.width = std::max(1, View->width());
    request.height = std::max(1, View->height());
    request.track = TrackBox->currentIndex();
    request.firstTime = first_;
    request.lastTime = last_;

    // The snapshot shares the History's packed blocks: taking it costs the
    // Band and the newest steps, however long the run. The worker drops it
    // once drawn, so the window holds nothing of the run but its picture.
    std::shared_ptr<const corvendel::RunSnapshot> snapshot;
    try {
        snapshot = corvendel::RunSnapshot::Of(document->Machine());
    } catch (const std::bad_alloc&) {
        worker_.Cancel();
        // Passing the current number satisfies the check in Finished, so this failure is shown the
        // same way as one in the worker.
        Finished(worker_.Current(), nullptr, kNoMemoryText);
        return;
    }
    sinceDrawing_.start();
    pending_ = true;
    Progress->setValue(0);
    // This function runs in the worker and must not touch the widgets directly; what concerns them
    // goes through queued calls to the window's thread. The request is a copy, so later changes to
    // the range or the track do not reach a job under way. It is mutable so that it can release
    // its own snapshot.
    worker_.Start([this, snapshot = std::move(snapshot), request](std::stop_token stop, std::uint64_t number) mutable {
        std::shared_ptr<diagrams::SpaceTimePicture> picture;
        int shown = -1;
        QString error;
        bool done = false;
        try {
            picture = std::make_shared<diagrams::SpaceTimePicture>();
            done = diagrams::DrawSpaceTime(snapshot->History, snapshot->Cells, snapshot->HeadPos, snapshot->State,
                                           request, *picture, [&](double share) {
                                               // Posts a call only when the whole percentage
                                               // changes: shares of 0.314 and 0.318 both give 31
                                               // and cause one update. The return value passes a
                                               // stop request on to the drawing as false.
                                               const int percent = static_cast<int>(share * 100);
                                               if (percent != shown) {
                                                   shown = percent;
                                                   QMetaObject::invokeMethod(
                                                       this,
                                                       [this, percent, number] {
                                                           // Compared when the call is delivered, not when it
                                                           // is posted, because another job may have begun in
                                                           // between.
                                                           if (number == worker_.Current())
                                                               Progress->setValue(percent);
                                                       },
                                                       Qt::QueuedConnection);
                                               }
                                               return !stop.stop_requested();
                                           });
        } catch (const std::bad_alloc&) {
            picture.reset();
            error = kNoMemoryText;
            // Marked as done although nothing was drawn, so that the message is posted. A drawing
            // that returned false posts no result.
            done = true;
        } catch (const std::exception& e) {
            error = corvendel::platform::FromBytes(e.what());
            done = true;
        }
        snapshot.reset();
        if (done)
            QMetaObject::invokeMethod(
                this, [this, number, picture, error] { Guard([&] { Finished(number, picture, error); }); },
                Qt::QueuedConnection);
    });
}

void SpaceTimeWindow::Finished(std::uint64_t number, std::shared_ptr<diagrams::SpaceTimePicture> picture,
                               QString error)
{
    // The result waited in the event queue, and a newer job may have replaced it; the newer one
    // brings its own picture.
    if (number != worker_.Current())
        return;
    pending_ = false;
    Progress->setValue(100);
    // An error leaves no picture: hover, zoom and export then do nothing, and the message takes
    // the place of the range text. PictureReady is emitted all the same, so a listener has to
    // expect that picture_ is null.
    if (!error.isEmpty()) {
        picture_.reset();
        View->SetImage(QImage());
        RangeLabel->setText(error);
        ShowLegend();
        emit PictureReady();
        return;
    }
    picture_ = picture;
    ShowImage();
    ShowRangeText();
    ExportButton->setEnabled(true);
    // The boxes get the bounds actually drawn, which may differ from those asked for. Setting the
    // text emits no returnPressed, so it starts no further drawing.
    FromEdit->setText(QString::number(picture->firstTime));
    // Empty while the picture follows the newest step.
    ToEdit->setText(last_ < 0 ? QString() : QString::number(picture->lastTime));
    ShowLegend();
    emit PictureReady();
}

void SpaceTimeWindow::ShowImage()
{
    if (!picture_)
        return;
    const diagrams::RgbImage rgb = diagrams::ImageOf(*picture_, HeadCheck->isChecked());
    // The QImage merely refers to the bytes of the local rgb, so the view must get a deep copy
    // before they are freed. The line length is given because the rows are packed: 5 pixels take
    // 15 bytes, where QImage would by default assume lines padded to 16.
    QImage image(rgb.pixels.data(), rgb.width, rgb.height, rgb.width * 3, QImage::Format_RGB888);
    View->SetImage(image.copy());
}

void SpaceTimeWindow::ShowRangeText()
{
    if (!picture_)
        return;
    // Built from the picture at hand, so a renamed document needs no new drawing. The title is
    // left empty when no document is followed.
    RangeLabel->setText(QStringLiteral("%1: steps %2 to %3, columns %4 to %5")
                            .arg(shown_.Followed() ? shown_.Followed()->windowTitle() : QString())
                            .arg(picture_->firstTime)
                            .arg(picture_->lastTime)
                            .arg(picture_->firstColumn)
                            .arg(picture_->lastColumn));
}

void SpaceTimeWindow::ShowLegend()
{
    // Every colour drawn; a pixel of many cells mixes them in proportion.
    QStringList entries;
    // The name goes in as HTML, so a symbol such as < has to be escaped by the caller. Both
    // arguments are replaced in one pass, so a symbol text like %1 is not taken for a placeholder.
    // The hard spaces keep a colour and its name on the same line.
    const auto entry = [&entries](std::uint32_t colour, const QString& name) {
        entries << QStringLiteral("<span style=\"background-color:%1\">&nbsp;&nbsp;&nbsp;</span>&nbsp;%2")
                       .arg(Colour(colour), name);
    };
    if (HeadCheck->isChecked()) {
        entry(diagrams::kHeadColour, QString::fromLatin1(diagrams::kHeadLabel));
        entry(diagrams::kHeadTimeColour, QString::fromLatin1(diagrams::kHeadTimeLabel).toHtmlEscaped());
    }
    // Symbols and colours run in parallel: the same code indexes both.
    if (picture_)
        for (std::size_t code = 0; code < picture_->symbols.size(); ++code) {
            const std::string& symbol = picture_->symbols[code];
            entry(picture_->colours[code],
                  symbol == " " ? QStringLiteral("blank")
                                : QStringLiteral("\"%1\"").arg(corvendel::platform::FromBytes(symbol).toHtmlEscaped()));
        }
    QString html = entries.join(QStringLiteral("&nbsp;&nbsp; "));
    // The note appears when there are more columns than pixels: columns -300 to 299 are 600 cells,
    // too many for a picture 400 pixels wide. The count is made in 64 bits, so the subtraction
    // cannot overflow.
    if (picture_ && std::int64_t{picture_->lastColumn} - picture_->firstColumn + 1 > picture_->width)
        html += QStringLiteral("&nbsp;&nbsp; (a pixel of several cells mixes their colours)");
    Legend->setText(html);
}

void SpaceTimeWindow::PointAt(int x, int y)
{
    // The view reports -1, -1 when the mouse leaves the picture, which clears the text. The upper
    // bounds are checked against picture_ itself, since it is indexed below.
    if (!picture_ || x < 0 || y < 0 || x >= picture_->width || y >= picture_->height) {
        HoverInfo->clear();
        return;
    }
    const diagrams::SpaceTimeRow& row = picture_->rows[static_cast<std::size_t>(y)];
    const QString state = row.state == corvendel::kHalted ? QStringLiteral("halted") : QString::number(row.state);
    HoverInfo->setText(QStringLiteral("Step %1, state %2, head column %3; column %4 under the mouse; "
                                      "double-click to go to step %5")
                           .arg(row.time)
                           .arg(state)
                           .arg(row.head)
                           .arg(picture_->ColumnAt(x))
                           .arg(FirstStepOf(y)));
}

// Needs a picture and a row within it; the callers check both beforehand.
std::int64_t SpaceTimeWindow::FirstStepOf(int row) const
{
    // A row shows the last of its steps; its first follows the row above.
    const auto& rows = picture_->rows;
    // The top row has no row above it, and in a zoomed picture its steps begin at firstTime, not
    // at 0.
    if (row == 0)
        return picture_->firstTime;
    const std::int64_t time = rows[static_cast<std::size_t>(row)].time;
    const std::int64_t above = rows[static_cast<std::size_t>(row - 1)].time;
    // With rows ending at steps 19 and 29, the lower one begins at step 20. When there are more
    // rows than steps, neighbours can show the same step, say 7 and 7, and the answer is that
    // step.
    return above < time ? above + 1 : time;
}

void SpaceTimeWindow::GoToRow(int row)
{
    TChild* document = shown_.Followed();
    if (!picture_ || !document || row < 0 || row >= picture_->height)
        return;
    // While the machine runs, the request is refused with a beep and the History is left alone.
    if (document->Running()) {
        corvendel::platform::Beep();
        return;
    }
    // Goes to the first step the row covers, not the one it displays; the hover text announces the
    // same step.
    document->GoToStep(static_cast<std::uint64_t>(FirstStepOf(row)));
}

void SpaceTimeWindow::SelectRows(int fromRow, int toRow)
{
    if (!picture_)
        return;
    const auto& rows = picture_->rows;
    fromRow = std::clamp(fromRow, 0, picture_->height - 1);
    // The lower bound is the row clamped just before, so the range cannot turn round.
    toRow = std::clamp(toRow, fromRow, picture_->height - 1);
    const std::int64_t first = FirstStepOf(fromRow);
    // Two rows may show the same step: if both stand for step 7, first is 7 and last becomes 8, so
    // the range spans at least two steps. Its end is fixed, so the picture no longer follows the
    // newest step.
    const std::int64_t last = std::max(rows[static_cast<std::size_t>(toRow)].time, first + 1);
    ShowRange(first, last);
}

void SpaceTimeWindow::ZoomAround(int row, bool in)
{
    if (!picture_)
        return;
    const TChild* document = shown_.Followed();
    // The History's size is also the number of its newest step, as step 0 is the start. Without a
    // document the picture's own last step is the limit.
    const std::int64_t steps =
        document ? static_cast<std::int64_t>(document->Machine().History.Size()) : picture_->lastTime;
    // The row is used as an index unchecked: the wheel gives one within the image, and the keys
    // give the middle row.
    const std::int64_t centre = picture_->rows[static_cast<std::size_t>(row)].time;
    const std::int64_t span = picture_->lastTime - picture_->firstTime + 1;
    // Zooming in halves the number of steps but stops at two; zooming out doubles it. A range that
    // would exceed the run becomes the whole run, which follows the newest step again.
    const std::int64_t next = in ? std::max<std::int64_t>(2, span / 2) : span * 2;
    if (next > steps) {
        ShowRange(0, -1);
        return;
    }
    // The row under the mouse keeps its place in the picture.
    const double at = static_cast<double>(row) / std::max(1, picture_->height);
    // In a picture 100 rows high of steps 100 to 199, row 40 shows step 140. Zooming in gives 50
    // steps, and first becomes 140 - 20 = 120, so step 140 is again two fifths of the way down.
    std::int64_t first = centre - static_cast<std::int64_t>(at * static_cast<double>(next));
    // Keeps the range inside the run: with 1000 steps and 50 shown, first is at most 951 and the
    // last step 1000. As next is no greater than steps here, the upper bound stays above the lower
    // one.
    first = std::clamp<std::int64_t>(first, 0, steps - next + 1);
    ShowRange(first, first + next - 1);
}

void SpaceTimeWindow::ExportButtonClick()
{
    corvendel::platform::FileDialog dialog(corvendel::platform::FileDialog::Kind::Save);
    dialog.Title = QStringLiteral("Export Space-time Diagram");
    dialog.Filter = QStringLiteral("PNG image|*.png");
    dialog.DefaultExt = QStringLiteral("png");
    dialog.OverwritePrompt = true;
    if (dialog.Execute(this))
        ExportTo(dialog.FileName);
}

void SpaceTimeWindow::ExportTo(const QString& path)
{
    // Writes the picture held at this moment, after the dialog has closed, with or without the
    // head as the check box says. Nothing is drawn anew, and without a picture no file is written.
    if (picture_)
        diagrams::WriteSpaceTimePng(QFile::encodeName(path).toStdString(), *picture_, HeadCheck->isChecked());
}
