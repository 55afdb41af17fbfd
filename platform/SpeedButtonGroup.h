#pragma once

#include <QObject>

#include <vector>

class QAbstractButton;

namespace corvendel::platform {

// Speed buttons of which at most one is down: pressing one raises the
// others. With all-up allowed, clicking the button that is down raises it.
class SpeedButtonGroup : public QObject {
    Q_OBJECT
public:
    explicit SpeedButtonGroup(bool allowAllUp, QObject* parent = nullptr);

    // Makes the button checkable and a member of the group.
    void Add(QAbstractButton* button);
    // Puts the button down and the others up, or all up for null, without
    // counting as a click.
    void SetDown(QAbstractButton* button);
    QAbstractButton* Down() const;

signals:
    // A button was clicked; the group has already settled.
    void Click(QAbstractButton* button);

private:
    void Clicked(QAbstractButton* button);

    bool allowAllUp_;
    std::vector<QAbstractButton*> buttons_;
};

} // namespace corvendel::platform
