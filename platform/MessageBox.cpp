/*
 * Shows message boxes and modal dialogs and sounds the beep, or hands them to the newest Responder
 * while one is alive. MessageBox, ExecuteDialog and Beep each test the shared pointer `current`,
 * which the responders' constructors and destructors keep as a stack linked through previous_.
 * Without a responder, Qt's own modal loops and beep are used.
 */
#include "platform/MessageBox.h"

#include "platform/Application.h"

#include <QApplication>
#include <QDialog>
#include <QStyle>

#include <cstdio>
#include <new>

namespace corvendel::platform {

namespace {
Responder* current = nullptr;
} // namespace

Responder::Responder() : previous_(current)
{
    current = this;
}

Responder::~Responder()
{
    // Responders must go in the reverse order of their creation: were an outer one destroyed
    // first, the inner one's destructor would make `current` point to an object already gone.
    current = previous_;
}

Responder* Responder::Current()
{
    return current;
}

QMessageBox::StandardButton Responder::Answer(const BoxRecord& box)
{
    // The box is recorded before OnBox runs, and the queue is read after it, so the handler finds
    // the box at the end of Boxes and can still push the answer to it.
    Boxes.push_back(box);
    if (OnBox)
        OnBox(box);
    if (!Answers.empty()) {
        const QMessageBox::StandardButton answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    if (box.defaultButton != QMessageBox::NoButton)
        return box.defaultButton;
    // Button values are single bits, so "first" means the lowest value, not the place on screen:
    // Ok (0x400) is answered before Cancel (0x400000).
    for (unsigned bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1)
        if (box.buttons.testFlag(static_cast<QMessageBox::StandardButton>(bit)))
            return static_cast<QMessageBox::StandardButton>(bit);
    return QMessageBox::NoButton;
}

QString BreakableText(const QString& text)
{
    // A zero-width space is a place to break a line, and shows nothing.
    constexpr int kLongestRun = 20;
    QString breakable;
    breakable.reserve(text.size() + text.size() / kLongestRun);
    int run = 0;
    for (const QChar c : text) {
        run = c.isSpace() || c == QChar(0x200B) ? 0 : run + 1;
        // The break goes in before the character that makes the run too long, and that character
        // starts the next run at 1. A run of 45 gets breaks after its 20th and 40th characters; a
        // run of exactly 20 gets none.
        if (run > kLongestRun) {
            breakable += QChar(0x200B);
            run = 1;
        }
        breakable += c;
    }
    return breakable;
}

std::unique_ptr<QMessageBox> MakeMessageBox(const QString& caption, const QString& text, QMessageBox::Icon icon,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton)
{
    auto box = std::make_unique<QMessageBox>(icon, caption, BreakableText(text), buttons, QApplication::activeWindow());
    if (defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(defaultButton);
    return box;
}

QMessageBox::StandardButton MessageBox(const QString& caption, const QString& text, QMessageBox::Icon icon,
                                       QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton)
{
    if (current)
        return current->Answer(BoxRecord{caption, text, icon, buttons, defaultButton});
    // A box that finds no memory (its text or its widgets) must not end
    // the program: it writes a line that needs none, beeps and answers with
    // its default button.
    try {
        const std::unique_ptr<QMessageBox> box = MakeMessageBox(caption, text, icon, buttons, defaultButton);
        const int answer = box->exec();
        return static_cast<QMessageBox::StandardButton>(answer);
    } catch (const std::bad_alloc&) {
        std::fputs("Corvendel: out of memory; a message could not be shown\n", stderr);
        QApplication::beep();
        // A caller that named no default gets NoButton here.
        return defaultButton;
    }
}

void PrepareMessageBoxes()
{
    // The icons are drawn once now, into the pixmap cache, so that a box
    // shown when memory is short loads no image.
    QStyle* style = QApplication::style();
    const int size = style->pixelMetric(QStyle::PM_MessageBoxIconSize);
    for (const QStyle::StandardPixmap icon :
         {QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxQuestion})
        style->standardIcon(icon).pixmap(size, size);
}

void ShowWarningBox(const QString& text)
{
    MessageBox(Application::Title(), text, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok);
}

int ExecuteDialog(QDialog& dialog)
{
    if (current) {
        current->Dialogs.push_back(dialog.windowTitle());
        // Set before the handler runs, so that an OnDialog that neither accepts nor rejects leaves
        // Rejected as the result.
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        if (current->OnDialog)
            current->OnDialog(dialog);
        else
            dialog.accept();
        dialog.hide();
        return dialog.result();
    }
    return dialog.exec();
}

void Beep()
{
    if (current) {
        ++current->Beeps;
        return;
    }
    QApplication::beep();
}

} // namespace corvendel::platform
