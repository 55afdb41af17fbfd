// File > Import... and File > Export...: machines from and to the formats
// other tools share them in, through the converters of formats/.
#include "core/Error.h"
#include "formats/Formats.h"
#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "platform/ProgressBox.h"
#include "platform/ReportDialog.h"
#include "platform/Text1252.h"
#include "ui/child/TChild.h"
#include "ui/main/PathText.h"
#include "ui/main/TImportDialog.h"
#include "ui/main/TMain.h"

namespace platform = corvendel::platform;
namespace formats = corvendel::formats;
namespace files = corvendel::files;

namespace {

const QString kOtherFormats = QStringLiteral(
    "Machines of Other Tools|*.bb;*.lines;*.txt;*.yaml;*.yml|Busy Beaver Text|*.bb|Line Format|*.lines;*.txt|"
    "YAML Table|*.yaml;*.yml|All Files (*.*)|*.*");

// The format of a file of another tool, by its extension.
formats::Format OtherFormatOf(const QString& path)
{
    const std::optional<formats::Format> format = formats::FormatOfPath(PathBytes(path));
    if (!format || *format == formats::Format::Machine)
        throw corvendel::Error::WithPath("The format of ", PathBytes(FileNameOf(path)),
                                         " is told by its extension: .bb, .lines, .txt, .yaml or .yml");
    return *format;
}

// At most this many lines of notes in a box, which must fit on the screen,
// and of a report in its scrolling view, which must stay quick to show.
constexpr std::size_t kBoxLines = 40;
constexpr std::size_t kReportLines = 10'000;

// The lines for a box or a report: the first `shown`, then how many more
// there are.
QString Lines(const std::vector<std::string>& lines, std::size_t shown)
{
    QString text;
    for (std::size_t i = 0; i < std::min(lines.size(), shown); ++i)
        text += platform::FromBytes(lines[i]) + QLatin1Char('\n');
    if (lines.size() > shown)
        text += QStringLiteral("... and %1 more lines\n").arg(lines.size() - shown);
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
    const formats::Format format = OtherFormatOf(path);
    formats::Program program;
    try {
        // A long read shows its progress with Cancel, as Open does.
        platform::ProgressBox progress(this, QStringLiteral("Importing %1").arg(FileNameOf(path)));
        program = formats::ReadProgramFile(PathBytes(path), format, [&progress](std::uint64_t done, std::uint64_t total) {
            if (!progress.Update(done, total))
                throw files::Cancelled();
        });
    } catch (const files::Cancelled&) {
        return;
    }

    TImportDialog dialog(this, FileNameOf(path),
                         [&program](bool mirror) { return formats::DefaultStart(program, mirror); },
                         platform::FromBytes(program.start));
    if (platform::ExecuteDialog(dialog) != QDialog::Accepted)
        return;

    TChild* child = CreateChild();
    formats::ImportReport report;
    try {
        platform::ProgressBox progress(this, QStringLiteral("Importing %1").arg(FileNameOf(path)));
        const auto tell = [&progress](std::uint64_t done, std::uint64_t total) {
            if (!progress.Update(done, total))
                throw files::Cancelled();
        };
        // A name typed that has no single-byte form names no state.
        const std::string state = platform::ToBytes(dialog.StartState()).value_or(std::string());
        child->Document().Update(corvendel::Change::Replaced, [&] {
            report = formats::ImportProgram(program, formats::ImportOptions{dialog.Start(), dialog.Mirror(), state, tell},
                                            child->Machine());
        });
    } catch (const files::Cancelled&) {
        child->close();
        return;
    } catch (const corvendel::Error& e) {
        child->close();
        throw corvendel::Error::WithPath("", PathBytes(path), ": " + std::string(e.what()));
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
                         Lines(report.lines, kReportLines));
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
                                 Lines(notes, kBoxLines),
                             QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok);
}
