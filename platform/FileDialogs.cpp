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
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        filters.append(QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(QLatin1Char(' '))));
    }
    return filters;
}

bool FileDialog::Execute(QWidget* parent)
{
    if (Responder* responder = Responder::Current()) {
        responder->FileDialogs.push_back(Caption());
        if (responder->FileAnswers.empty())
            return false;
        const QString answer = responder->FileAnswers.front();
        responder->FileAnswers.pop_front();
        if (answer.isEmpty())
            return false;
        FileName = answer;
        return true;
    }

    QFileDialog dialog(parent, Caption());
    dialog.setAcceptMode(kind_ == Kind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Any name may be typed, also one that does not exist: the caller reports it.
    dialog.setFileMode(QFileDialog::AnyFile);
    // The patterns stay out of sight: the descriptions name them already.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !OverwritePrompt);
    dialog.setNameFilters(NameFilters());
    dialog.setDefaultSuffix(DefaultExt);
    if (!FileName.isEmpty()) {
        const QFileInfo info(FileName);
        dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = dialog.selectedFiles().constFirst();
    return true;
}

} // namespace corvendel::platform
