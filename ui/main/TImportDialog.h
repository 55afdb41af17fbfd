#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks where an imported machine's tape goes: the start column, and whether
// the machine is mirrored; and the state it starts in. The start column
// shows the default for the mirror choice until the user types one.
class TImportDialog : public QDialog {
    Q_OBJECT
public:
    // defaultStart gives the default column for a mirror choice.
    // startState is the state the file starts in, or that its reader chose.
    TImportDialog(QWidget* parent, const QString& fileName, std::function<std::int32_t(bool mirror)> defaultStart,
                  const QString& startState);

    QLabel* FileLabel;       // the file imported
    QLineEdit* StartEdit;    // "Start column"
    QCheckBox* MirrorCheck;  // "Mirror"
    QLineEdit* StateEdit;    // "Start state"
    QPushButton* OkButton;
    QPushButton* CancelButton;

    std::int32_t Start() const;
    bool Mirror() const;
    QString StartState() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::function<std::int32_t(bool)> defaultStart_;
    bool typed_ = false;
};
