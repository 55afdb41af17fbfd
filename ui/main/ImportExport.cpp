// File > Import... and File > Export...: machines from and to the formats
// other tools share them in, through the converters of formats/.
#include "core/Error.h"
#include "formats/Formats.h"
#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "platform/ReportDialog.h"
#include "platform/Text1252.h"
#include "ui/child/TChild.h"
#include "ui/main/PathText.h"
#include "ui/main/TImportDialog.h"
#include "ui/main/TMain.h"

namespace platform = corvendel::platform;
namespace formats = corvendel::formats;

namespace {

const QString kOtherFormats = QStringLiteral(
    "Machines of Other Tools|*.bb;*.lines;*.txt;*.yaml;*.yml|Busy Beaver Text|*.bb|Line Format|*.lines;*.txt|"
    "YAML Table|*.yaml;*.yml|All Files (*.*)|*.*");

// The format of a file of another tool, by its extension.
formats::Format OtherFormatOf(const QString& path)
{
    const std::optional<formats::Format> format = formats::FormatOfPath(PathBytes(path));
    if (!format || *format == formats::Format::Machine)
        throw corvendel::Error("The format of " + PathBytes(FileNameOf(path)) +
                               " is told by its extension: .bb, .lines, .txt, .yaml or .yml");
    return *format;
}

QString Lines(const std::vector<std::string>& lines)
{
    QString text;
    for (const std::string& line : lines)
        text += platform::FromBytes(line) + QLatin1Char('\n');
    return text;
}

} // namespace

void TMain::CreateImportExport()
{
    ImportFileDialog.Filter = kOtherFormats;
    ImportFileDialog.Title = QStringLiteral("Import");
    ExportFileDialog.Filter = kOtherFormats;
    ExportFileDialog.Title = QStringLiteral("Export");
    ExportFileDialog.OverwritePrompt = true;
}

void TMain::FileImportClick()
{
    if (!ImportFileDialog.Execute(this))
        return;
    const QString path = ImportFileDialog.FileName;
    const formats::Program program = formats::ReadProgramFile(PathBytes(path), OtherFormatOf(path));

    TImportDialog dialog(this, FileNameOf(path),
                         [&program](bool mirror) { return formats::DefaultStart(program, mirror); },
                         platform::FromBytes(program.start));
    if (platform::ExecuteDialog(dialog) != QDialog::Accepted)
        return;

    TChild* child = CreateChild();
    formats::ImportReport report;
    try {
        // A name typed that has no single-byte form names no state.
        const std::string state = platform::ToBytes(dialog.StartState()).value_or(std::string());
        child->Document().Update(corvendel::Change::Replaced, [&] {
            report = formats::ImportProgram(program, formats::ImportOptions{dialog.Start(), dialog.Mirror(), state},
                                            child->Machine());
        });
    } catch (const corvendel::Error& e) {
        child->close();
        throw corvendel::Error(PathBytes(path) + ": " + e.what());
    } catch (...) {
        child->close();
        throw;
    }
    // The machine is new work: it has no file of its own until saved, and
    // the save dialog offers the imported name as a Machine file.
    child->Document().Edit(corvendel::Change::None, [] {});
    child->setWindowTitle(FileNameOf(path));
    const QFileInfo info(path);
    SaveDialog.FileName = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".tm");
    child->Machine().ShowHead(child->Machine().HeadPos);
    // A machine of many states has a long report: it scrolls, OK in view.
    platform::ShowReport(this, QStringLiteral("Import"), QStringLiteral("Imported %1.").arg(FileNameOf(path)),
                         Lines(report.lines));
}

void TMain::FileExportClick()
{
    TChild* child = ActiveDocument();
    if (!child)
        return;
    if (!ExportFileDialog.Execute(this))
        return;
    const QString path = ExportFileDialog.FileName;
    const std::vector<std::string> notes =
        formats::ExportFile(child->Machine(), OtherFormatOf(path), false, PathBytes(path));
    if (!notes.empty())
        platform::MessageBox(QStringLiteral("Export"),
                             QStringLiteral("Exported to %1; not all of it could be written as it is:\n\n").arg(FileNameOf(path)) +
                                 Lines(notes),
                             QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok);
}
