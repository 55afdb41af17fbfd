#pragma once

#include <QLabel>

namespace corvendel::platform {

// A one-line label that never widens its window: narrower than its text,
// it shows the text cut in the middle with "...", and the whole text as its
// tool tip.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    // The text as it shows at the label's width.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

} // namespace corvendel::platform
