#include "platform/SteadyText.h"

#include <QLabel>
#include <QVariant>

namespace corvendel::platform {

namespace {
// The size limits the label had before it was held, kept on the label.
constexpr const char* kHeldMinimum = "corvendelSteadyMinimum";
constexpr const char* kHeldMaximum = "corvendelSteadyMaximum";

bool Held(const QLabel& label)
{
    return label.property(kHeldMinimum).isValid();
}

void Release(QLabel& label)
{
    const QSize minimum = label.property(kHeldMinimum).toSize();
    const QSize maximum = label.property(kHeldMaximum).toSize();
    label.setProperty(kHeldMinimum, QVariant());
    label.setProperty(kHeldMaximum, QVariant());
    label.setMinimumSize(minimum);
    label.setMaximumSize(maximum);
}
} // namespace

void SetSteadyText(QLabel& label, const QString& text, bool steady)
{
    // A label of a fixed size asks its layout for nothing when its text
    // changes; any other label has its window laid out again.
    label.setText(text);
    // A hidden label has no size of its own to keep.
    const bool fits = label.isVisible() && label.sizeHint().width() <= label.width();
    if (steady && fits) {
        if (!Held(label)) {
            label.setProperty(kHeldMinimum, label.minimumSize());
            label.setProperty(kHeldMaximum, label.maximumSize());
            label.setFixedSize(label.size());
        }
    } else if (Held(label)) {
        Release(label);
    }
}

} // namespace corvendel::platform
