#pragma once

#include <QObject>
#include <QString>

class QMenu;
class QWidget;

namespace corvendel::platform {

// A hint has a short part and a long part, separated by the first "|".
// Widgets and actions carry their whole hint in a property of this name.
inline constexpr const char* kHintProperty = "hint";

void SetHint(QObject* object, const QString& hint);
QString HintOf(const QObject* object);
// The text after the first "|", leading blanks kept; the whole hint when it
// has no "|".
QString LongHint(const QString& hint);

// Keeps the application's current hint: the long hint of the control under
// the mouse (or of its nearest enclosing control that has one, disabled
// controls included), and while a menu is open that of its highlighted item.
// Emits HintChanged only when the text changes.
class HintRouter : public QObject {
    Q_OBJECT
public:
    explicit HintRouter(QObject* parent = nullptr);
    ~HintRouter() override;

    QString CurrentHint() const { return current_; }

signals:
    void HintChanged(const QString& longHint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetCurrent(const QString& longHint);
    void PointAt(QWidget* widget);
    void WatchMenu(QMenu* menu);

    QString current_;
};

} // namespace corvendel::platform
