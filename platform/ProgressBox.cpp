/*
 * Times long work from construction and, at the first Update after the quiet time, builds a modal
 * progress dialog. The work calls Update repeatedly: it scales the progress to the bar, handles
 * pending events and tells whether to go on. FinalPart removes Cancel from a box already up, or
 * from one still to come.
 */
#include "platform/ProgressBox.h"

#include "platform/Application.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace corvendel::platform {

namespace {
constexpr int kSteps = 1000;
int quietMilliseconds = ProgressBox::kQuietMilliseconds;
} // namespace

void ProgressBox::SetQuietMilliseconds(int milliseconds)
{
    quietMilliseconds = milliseconds;
}

ProgressBox::ProgressBox(QWidget* parent, QString text) : parent_(parent), text_(std::move(text))
{
    clock_.start();
}

// Defined here because the header only declares QProgressDialog, and unique_ptr needs the complete
// type to delete it.
ProgressBox::~ProgressBox() = default;

bool ProgressBox::Update(std::uint64_t done, std::uint64_t total)
{
    if (!dialog_) {
        if (clock_.elapsed() < quietMilliseconds)
            return true;
        dialog_ = std::make_unique<QProgressDialog>(text_, cancellable_ ? QStringLiteral("Cancel") : QString(), 0,
                                                    kSteps, parent_);
        dialog_->setObjectName(QStringLiteral("ProgressBox"));
        dialog_->setWindowTitle(Application::Title());
        dialog_->setWindowModality(Qt::ApplicationModal);
        dialog_->setMinimumDuration(0);
        // Otherwise reaching the maximum would reset and hide the box while the work still runs.
        dialog_->setAutoReset(false);
        dialog_->setAutoClose(false);
        dialog_->show();
    }
    // Done is capped at total, and a total of 0 leaves the bar empty instead of dividing by zero;
    // 3 of 8 gives 375.
    const auto value = total == 0 ? 0 : static_cast<int>(std::min<std::uint64_t>(done, total) * kSteps / total);
    dialog_->setValue(value);
    QCoreApplication::processEvents();
    return !dialog_->wasCanceled();
}

void ProgressBox::FinalPart(const QString& text)
{
    text_ = text;
    cancellable_ = false;
    if (dialog_) {
        dialog_->setLabelText(text);
        dialog_->setCancelButton(nullptr);
    }
    Update(kSteps, kSteps);
}

} // namespace corvendel::platform
