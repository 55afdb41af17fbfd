/*
 * Shows the state of long work as one terminal line that is overwritten in place. Both updates ask
 * Due before formatting anything, so they can be called often; Draw then notes the time that Due
 * measures the next gap from.
 */
#include "tools/Progress.h"

namespace corvendel::tools {

namespace {
constexpr auto kQuietTime = std::chrono::seconds(1);
constexpr auto kRedrawTime = std::chrono::milliseconds(200);
} // namespace

ProgressLine::ProgressLine(std::FILE* out, bool enabled) : out_(out), enabled_(enabled), start_(Clock::now()) {}

bool ProgressLine::Due()
{
    if (!enabled_)
        return false;
    const auto now = Clock::now();
    // The first draw waits only for the quiet time; lastDraw_ means nothing until drawn_ is set.
    return now - start_ >= kQuietTime && (!drawn_ || now - lastDraw_ >= kRedrawTime);
}

void ProgressLine::Draw(const char* text)
{
    std::fprintf(out_, "\r\033[K%s", text);
    std::fflush(out_);
    drawn_ = true;
    lastDraw_ = Clock::now();
}

void ProgressLine::Update(std::uint64_t steps)
{
    if (!Due())
        return;
    // Due has let at least a second pass, so the division below never meets zero.
    const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    char text[80];
    std::snprintf(text, sizeof text, "%llu steps, %.0f steps/s", static_cast<unsigned long long>(steps),
                  static_cast<double>(steps) / seconds);
    Draw(text);
}

void ProgressLine::UpdateSave(std::uint64_t done, std::uint64_t total)
{
    if (!Due())
        return;
    char text[80];
    // With a total of 0 the share is given as 100%, avoiding 0 / 0.
    std::snprintf(text, sizeof text, "saving: %llu of %llu lines (%.0f%%)", static_cast<unsigned long long>(done),
                  static_cast<unsigned long long>(total),
                  total == 0 ? 100.0 : 100.0 * static_cast<double>(done) / static_cast<double>(total));
    Draw(text);
}

void ProgressLine::Clear()
{
    if (!drawn_)
        return;
    std::fputs("\r\033[K", out_);
    std::fflush(out_);
    drawn_ = false;
}

} // namespace corvendel::tools
