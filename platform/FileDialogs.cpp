/*
 * Runs a file dialog from a filter string of descriptions and patterns separated by bars, and
 * keeps the chosen name and filter in the object. Execute takes its answers from a current
 * Responder if there is one and otherwise shows a QFileDialog. Both ways complete a name without
 * extension through ExtensionFor.
 */
#include "platform/FileDialogs.h"

#include "platform/MessageBox.h"

#include <QFileDialog>
#include <QFileInfo>

namespace corvendel::platform {

QString FileDialog::Caption() const
{
    if (!Title.isEmpty())
        return Title;
    return kind_ == Kind::Open ? QFileDialog::tr("Open") : QFileDialog::tr("Save As");
}

QStringList FileDialog::NameFilters() const
{
    QStringList filters;
    const QStringList parts = Filter.split(QLatin1Char('|'));
    // The parts go in pairs: "Text|*.txt;*.log|All|*.*" becomes "Text (*.txt *.log)" and "All
    // (*)". A last part without a partner is left out.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        filters.append(QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(QLatin1Char(' '))));
    }
    return filters;
}

QString FileDialog::ExtensionFor(int filterIndex) const
{
    const QStringList parts = Filter.split(QLatin1Char('|'));
    // Filter indexes start at 1, so filter 2 has its pattern in part 3. Index 0 gives -1 and falls
    // back to DefaultExt.
    const qsizetype at = 2 * (qsizetype{filterIndex} - 1) + 1;
    if (at < 1 || at >= parts.size())
        return DefaultExt;
    const QString& pattern = parts[at];
    if (!pattern.startsWith(QLatin1String("*.")))
        return DefaultExt;
    const QString extension = pattern.mid(2);
    // "*.txt" yields txt, while "*.htm;*.html" leaves a semicolon in the rest and so names no
    // single extension.
    for (const QChar c : {QLatin1Char('*'), QLatin1Char('?'), QLatin1Char(';'), QLatin1Char('[')})
        if (extension.contains(c))
            return DefaultExt;
    return extension;
}

bool FileDialog::Execute(QWidget* parent)
{
    if (Responder* responder = Responder::Current()) {
        responder->FileDialogs.push_back(Caption());
        // No answer left counts as a cancelled dialog, though its caption is already recorded.
        if (responder->FileAnswers.empty())
            return false;
        const QString answer = responder->FileAnswers.front();
        responder->FileAnswers.pop_front();
        // The filter answer is taken before the name is looked at, so an empty name, which
        // cancels, uses one up too.
        if (!responder->FilterAnswers.empty()) {
            FilterIndex = responder->FilterAnswers.front();
            responder->FilterAnswers.pop_front();
        }
        if (answer.isEmpty())
            return false;
        // As the dialog completes a name typed without extension.
        const QString extension = ExtensionFor(FilterIndex);
        // With extension txt, "report" becomes "report.txt" and "report.md" stays.
        FileName = QFileInfo(answer).suffix().isEmpty() && !extension.isEmpty()
                       ? answer + QLatin1Char('.') + extension
                       : answer;
        return true;
    }

    QFileDialog dialog(parent, Caption());
    dialog.setAcceptMode(kind_ == Kind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Any name may be typed, also one that does not exist: the caller reports it.
    dialog.setFileMode(QFileDialog::AnyFile);
    // The patterns stay out of sight: the descriptions name them already.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !OverwritePrompt);
    const QStringList filters = NameFilters();
    dialog.setNameFilters(filters);
    if (FilterIndex >= 1 && FilterIndex <= filters.size())
        dialog.selectNameFilter(filters[FilterIndex - 1]);
    dialog.setDefaultSuffix(ExtensionFor(FilterIndex));
    // The dialog names a filter by its description alone, since the
    // patterns are hidden.
    const auto indexOf = [this, &filters](const QString& filter) {
        const QStringList parts = Filter.split(QLatin1Char('|'));
        // Both forms of the name are compared, and the first match wins. The 0 for no match makes
        // ExtensionFor return DefaultExt.
        for (qsizetype i = 0; i < filters.size(); ++i)
            if (filter == filters[i] || filter == parts[2 * i])
                return static_cast<int>(i) + 1;
        return 0;
    };
    // A name typed without extension takes the filter's chosen at the end.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [this, &dialog, indexOf](const QString& filter) { dialog.setDefaultSuffix(ExtensionFor(indexOf(filter))); });
    // An earlier name opens the dialog in its directory with the file selected.
    if (!FileName.isEmpty()) {
        const QFileInfo info(FileName);
        dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    // Cancelling leaves FileName and FilterIndex as they were.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = dialog.selectedFiles().constFirst();
    FilterIndex = indexOf(dialog.selectedNameFilter());
    return true;
}

} // namespace corvendel::platform
