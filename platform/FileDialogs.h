#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace corvendel::platform {

// An open or save file dialog that keeps its settings and its file name from
// one use to the next. Filter in the form "Description|*.ext|...", a pattern
// "*.*" standing for every name.
class FileDialog {
public:
    enum class Kind { Open, Save };

    explicit FileDialog(Kind kind) : kind_(kind) {}

    QString Title;          // empty: the dialog's default title
    QString Filter;
    QString DefaultExt;     // appended, with a dot, to a name typed without extension
    QString FileName;       // the starting name; the chosen path after Execute
    bool OverwritePrompt = false;

    // Shows the dialog (under a test Responder: records its title and takes
    // the queued answer). True when the user chose a file, now in FileName.
    bool Execute(QWidget* parent);

private:
    // The caption the dialog shows.
    QString Caption() const;
    // The filter as Qt's name filters: "Description (patterns)".
    QStringList NameFilters() const;

    Kind kind_;
};

} // namespace corvendel::platform
