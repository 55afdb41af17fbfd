#pragma once

#include <QMessageBox>

class QDialog;
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace corvendel::platform {

// Every message box of the program goes through here. Returns the button
// that closed the box.
QMessageBox::StandardButton MessageBox(const QString& caption, const QString& text, QMessageBox::Icon icon,
                                       QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// The box MessageBox shows when no responder answers. Its text may break
// inside any long run of characters (a quoted name, a path), so that the
// box wraps it instead of growing past the screen.
std::unique_ptr<QMessageBox> MakeMessageBox(const QString& caption, const QString& text, QMessageBox::Icon icon,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
// The text with a zero-width space after every 20 characters of a run
// without white space.
QString BreakableText(const QString& text);
// Draws the boxes' icons ahead, once the application object exists.
void PrepareMessageBoxes();

// The warning box: caption the application title, warning icon, OK.
void ShowWarningBox(const QString& text);

// Runs a dialog of the program's own modally; returns its result
// (QDialog::Accepted or Rejected). Under a responder the dialog is shown
// without a loop of its own, and OnDialog works it as a user would.
int ExecuteDialog(QDialog& dialog);

// The system's default beep for a refused command.
void Beep();

// What a box showed, as the responder records it.
struct BoxRecord {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Installed by a test for its lifetime (the newest one answers): records
// every box and beep instead of showing or sounding it, and answers each box
// with the next queued answer, or else its default button, or else its first
// button. OnBox, when set, runs while the box is "open", before it answers.
// File dialogs record their captions in FileDialogs and take their answers
// from FileAnswers (an empty text answers as a cancelled dialog), with the
// filter chosen from FilterAnswers (1 for the first; none keeps the
// dialog's); a name without extension takes the chosen filter's. The
// program's own dialogs record their titles in Dialogs and are worked by
// OnDialog, which accepts or rejects them; without it they are accepted.
class Responder {
public:
    Responder();
    ~Responder();
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    static Responder* Current();

    std::vector<BoxRecord> Boxes;
    std::deque<QMessageBox::StandardButton> Answers;
    std::function<void(const BoxRecord&)> OnBox;
    int Beeps = 0;

    std::vector<QString> FileDialogs;
    std::deque<QString> FileAnswers;
    std::deque<int> FilterAnswers;

    std::vector<QString> Dialogs;
    std::function<void(QDialog&)> OnDialog;

    QMessageBox::StandardButton Answer(const BoxRecord& box);

private:
    Responder* previous_;
};

} // namespace corvendel::platform
