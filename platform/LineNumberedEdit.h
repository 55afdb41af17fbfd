#pragma once

#include <QPlainTextEdit>

namespace corvendel::platform {

// A plain-text editor in the fixed font with the line numbers in a margin
// at its left, for texts that are read line by line.
class LineNumberedEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LineNumberedEdit(QWidget* parent = nullptr);

    // Puts the caret at the start of the line (from 1) and shows it.
    void GoToLine(int line);
    // The margin's width for the number of lines the text has.
    int MarginWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Margin;
    friend class Margin;
    void PaintMargin(QPaintEvent* event);

    Margin* margin_;
};

} // namespace corvendel::platform
