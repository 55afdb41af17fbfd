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
    // Appended, with a dot, to a name typed without extension when the
    // chosen filter is not the one pattern "*.ext"; otherwise that ext.
    QString DefaultExt;
    int FilterIndex = 1;    // the filter chosen, from 1; the one used after Execute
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
    // The extension a name without one takes under the filter chosen: the
    // filter's own when it is the one pattern "*.ext", else DefaultExt.
    QString ExtensionFor(int filterIndex) const;

    Kind kind_;
};

} // namespace corvendel::platform
