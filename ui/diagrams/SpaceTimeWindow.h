#pragma once

#include "diagrams/SpaceTime.h"
#include "platform/Worker.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <memory>
#include <vector>

class DocumentFollower;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QThread;
class QToolButton;
class SpaceTimeView;

// The space-time diagram of the document the follower follows: one row per
// step, one column per cell, a colour per symbol of the chosen Track and
// the head's path over it, from the whole History or a range of it. The
// picture is drawn by a worker thread from a copy of the run, at the
// view's size, and replaced when the machine changes.
class SpaceTimeWindow : public QWidget {
    Q_OBJECT
public:
    SpaceTimeWindow(DocumentFollower& shown, QWidget* parent);
    ~SpaceTimeWindow() override;

    QComboBox* TrackBox;
    QToolButton* WholeRunButton;
    QToolButton* ExportButton;
    QCheckBox* HeadCheck; // the head's path and time shown
    QLabel* RangeLabel;
    QLineEdit* FromEdit; // the first step shown
    QLineEdit* ToEdit;   // the last, empty for the newest
    SpaceTimeView* View;
    QLabel* Legend;
    QProgressBar* Progress;
    QLabel* HoverInfo;

    // The picture shown, once a drawing has finished.
    const corvendel::diagrams::SpaceTimePicture* Picture() const { return picture_.get(); }
    // True while a drawing is under way.
    bool Drawing() const { return pending_; }

    // Shows the steps from first to last (last -1: to the newest).
    void ShowRange(std::int64_t first, std::int64_t last);
    // The steps typed in FromEdit and ToEdit.
    void ShowTypedRange();
    void ExportTo(const QString& path);
    void ExportButtonClick();

signals:
    void PictureReady();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Starts a drawing from a snapshot of the followed document.
    void Redraw();
    void MachineChanged();
    void Finished(std::uint64_t number, std::shared_ptr<corvendel::diagrams::SpaceTimePicture> picture,
                  QString error);
    void PointAt(int x, int y);
    void ZoomAround(int row, bool in);
    void SelectRows(int fromRow, int toRow);
    // The first step a row of the picture shows.
    std::int64_t FirstStepOf(int row) const;
    // The document goes to the row's first step.
    void GoToRow(int row);
    // The document and the steps and columns of the picture shown.
    void ShowRangeText();
    void ShowLegend();
    // The picture in the view, with the head's path and time when shown.
    void ShowImage();

    DocumentFollower& shown_;
    std::shared_ptr<const corvendel::diagrams::SpaceTimePicture> picture_;
    std::int64_t first_ = 0;
    std::int64_t last_ = -1;
    bool pending_ = false;
    // A redraw asked while one is not allowed yet: during a run, drawings
    // are spaced so that the worker does not replay the History on end.
    QTimer later_;
    QElapsedTimer sinceDrawing_;
    // Last: its thread ends before anything it draws for goes.
    corvendel::platform::Worker worker_;
};
