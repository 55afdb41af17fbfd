#pragma once

// Shared by the document window tests: a recording frame, a shown window in
// an MDI area, real key events to the focused widget, and sample machines.

#include "core/Machine.h"
#include "platform/StringGrid.h"
#include "ui/child/ChildFrame.h"
#include "ui/child/TChild.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QPointer>
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

namespace childtest {

// Records what the window asks of its frame.
class RecordingFrame : public ChildFrame {
public:
    std::vector<std::string> events; // "started", "ended", "saved"
    std::vector<std::string> warnings;
    bool saveResult = true;

    void RunStarted(TChild&) override { events.push_back("started"); }
    void RunEnded(TChild&) override { events.push_back("ended"); }
    void ShowWarning(const std::string& text) override { warnings.push_back(text); }
    bool SaveForClose(TChild&) override
    {
        events.push_back("saved");
        return saveResult;
    }
};

// A document window shown and active in an MDI area of its own.
struct ShownChild {
    RecordingFrame frame;
    QMdiArea area;
    QPointer<TChild> child;

    ShownChild() : child(new TChild(&frame))
    {
        area.resize(800, 600);
        area.addSubWindow(child);
        child->show();
        area.show();
        area.activateWindow();
        area.setActiveSubWindow(child);
        QVERIFY(QTest::qWaitForWindowActive(&area));
        QTRY_VERIFY(QApplication::focusWidget());
    }
    // Activates this window's area and gives the widget the focus.
    void Focus(QWidget* widget)
    {
        area.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&area));
        widget->setFocus();
        QTRY_VERIFY(widget->hasFocus());
    }
};

// A key as the platform delivers it, sent to the widget with the focus.
inline void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(QApplication::focusWidget(), &release);
}

inline void Type(char c)
{
    Press(0, Qt::NoModifier, QString(QChar(static_cast<char16_t>(static_cast<unsigned char>(c)))));
}

inline QPoint CellCentre(const corvendel::platform::StringGrid& grid, std::int32_t column)
{
    return QPoint((column - grid.LeftCol()) * corvendel::platform::StringGrid::kColWidth + 12, 12);
}

inline void AddRule(corvendel::Machine& m, const std::string& state, const std::string& input,
                    const std::string& output, const std::string& movement, const std::string& next)
{
    m.Rules().Add(state, {input, output, movement, next});
}

// Writes "1" on three blank cells and halts: three steps.
inline void AddThreeOnes(corvendel::Machine& m)
{
    AddRule(m, "0", " ##", "1##", "R", "1");
    AddRule(m, "1", " ##", "1##", "R", "2");
    AddRule(m, "2", " ##", "1##", "S", "0");
}

// Steps right and left for ever.
inline void AddEndless(corvendel::Machine& m)
{
    AddRule(m, "0", "###", "###", "R", "1");
    AddRule(m, "1", "###", "###", "L", "0");
}

} // namespace childtest
