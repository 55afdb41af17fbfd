#include "tools/Progress.h"

namespace corvendel::tools {

namespace {
constexpr auto kQuietTime = std::chrono::seconds(1);
constexpr auto kRedrawTime = std::chrono::milliseconds(200);
} // namespace

ProgressLine::ProgressLine(std::FILE* out, bool enabled) : out_(out), enabled_(enabled), start_(Clock::now()) {}

void ProgressLine::Update(std::uint64_t steps)
{
    if (!enabled_)
        return;
    const auto now = Clock::now();
    if (now - start_ < kQuietTime || (drawn_ && now - lastDraw_ < kRedrawTime))
        return;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    std::fprintf(out_, "\r\033[K%llu steps, %.0f steps/s", static_cast<unsigned long long>(steps),
                 static_cast<double>(steps) / seconds);
    std::fflush(out_);
    drawn_ = true;
    lastDraw_ = now;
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
