#pragma once

#include <QKeyEvent>
#include <QWidget>

#include <vector>

// A window that records the keys its children left unaccepted, as a form
// does before it clicks its default or cancel button.
class KeySink : public QWidget {
public:
    std::vector<int> Keys;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        Keys.push_back(event->key());
        event->accept();
    }
};
