/*
 * Draws a run's space-time diagram by walking its History backwards twice from the machine's
 * present state. The first pass, SurveyRun, collects the symbols and the head's range, since the
 * legend and the columns must be fixed before a pixel is drawn. The second restores one Track step
 * by step and hands each time shown to a drawer, from the last to the first. A Ticker shared by
 * both passes reports progress and abandons the work by an exception. ToRgb later blends the
 * finished picture's layers into pixels.
 */
#include "diagrams/SpaceTime.h"

#include "core/Error.h"
#include "core/History.h"
#include "diagrams/SpaceTimeDrawer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace corvendel::diagrams {

namespace {

// Well told apart, none near the head's red nor the empty cells' grey.
constexpr std::array<std::uint32_t, 10> kSymbolColours = {
    0x1f77b4, 0x2ca02c, 0xff7f0e, 0x9467bd, 0x8c564b, 0xe377c2, 0x7f7f7f, 0xbcbd22, 0x17becf, 0x000000,
};

// A colour of its own for the symbols beyond the table: hues a golden angle
// apart, kept away from red.
std::uint32_t GeneratedColour(std::size_t index)
{
    // Hues fall in 30 up to 330 degrees, which leaves out the reds around 0. Index 0 gives 70,
    // index 1 gives 207.508, and index 2 wraps round to 45.016.
    const double hue = std::fmod(40.0 + 137.508 * static_cast<double>(index), 300.0) + 30.0;
    const double s = 0.65, v = 0.75;
    const double c = v * s;
    const double h = hue / 60.0;
    const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
    }
    // Lifts the channels so that the largest equals v: here they run from 67 to 191.
    const double m = v - c;
    const auto channel = [m](double value) { return static_cast<std::uint32_t>(std::lround((value + m) * 255)); };
    return channel(r) << 16 | channel(g) << 8 | channel(b);
}

} // namespace

std::int32_t SpaceTimePicture::ColumnAt(int x) const
{
    // Computed in 64 bits because x times the columns can exceed 32. With 10 columns on 4 pixels,
    // x = 1 gives 13 / 4 = 3, since cell 2 still falls on pixel 0. With 4 columns on 10 pixels, x
    // = 5 gives column 2.
    const std::int64_t columns = std::int64_t{lastColumn} - firstColumn + 1;
    // The first cell whose pixel is x: a ceiling when cells outnumber pixels.
    const std::int64_t k = columns >= width ? (std::int64_t{x} * columns + width - 1) / width
                                            : std::int64_t{x} * columns / width;
    return static_cast<std::int32_t>(firstColumn + k);
}

std::uint32_t SymbolColour(std::size_t index)
{
    return index < kSymbolColours.size() ? kSymbolColours[index] : GeneratedColour(index - kSymbolColours.size());
}

std::uint8_t HeadOpacity(std::uint32_t times, std::uint32_t rowTimes)
{
    // Returning early also keeps a row without times from dividing by zero.
    if (times == 0)
        return 0;
    // One of 64 times has a cube root of 0.25, hence 127.5, rounded up to 128.
    const double share = static_cast<double>(times) / static_cast<double>(rowTimes);
    return static_cast<std::uint8_t>(std::min(255.0, std::ceil(2 * 255 * std::cbrt(share))));
}

std::vector<std::uint8_t> ToRgb(const SpaceTimePicture& picture, bool showHead)
{
    std::vector<std::uint8_t> rgb(picture.band.size() * 3);
    std::uint8_t* out = rgb.data();
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * picture.width + x;
            // A path pixel skips the blend. Without the head, neither the path nor the head layer
            // is read.
            if (showHead && picture.OnPath(x, y)) {
                for (const int shift : {16, 8, 0})
                    *out++ = static_cast<std::uint8_t>(kHeadColour >> shift & 0xff);
                continue;
            }
            const std::uint32_t colour = picture.band[i];
            const std::uint32_t share = showHead ? picture.head[i] : 0;
            for (const int shift : {16, 8, 0}) {
                // A weighted mean in integers; the 127 rounds to nearest. Over white, a share of
                // 128 turns blue from 255 to (255 * 127 + 0 + 127) / 255 = 127.
                const std::uint32_t under = colour >> shift & 0xff;
                const std::uint32_t time = kHeadTimeColour >> shift & 0xff;
                *out++ = static_cast<std::uint8_t>((under * (255 - share) + time * share + 127) / 255);
            }
        }
    return rgb;
}

namespace {

// Counts the entries visited and tells progress now and then; thrown out of
// a visit of the History to abandon the drawing when progress asks.
struct Abandoned {};
class Ticker {
public:
    Ticker(const DrawProgress& progress, double totalWork) : progress_(progress), total_(totalWork) {}
    void Tick()
    {
        // The mask works because kEvery is a power of two: progress is asked at 65536, 131072 and
        // so on.
        if ((++work_ & (kEvery - 1)) == 0 && progress_ && !progress_(static_cast<double>(work_) / total_))
            throw Abandoned{};
    }

private:
    static constexpr std::int64_t kEvery = std::int64_t{1} << 16;
    // Held by reference, so the caller's function must outlive the Ticker.
    const DrawProgress& progress_;
    double total_;
    std::int64_t work_ = 0;
};

// What the first pass finds: every symbol the Track holds at some time and
// the head's columns over the times shown.
struct Survey {
    detail::SymbolCodes codes;
    std::int64_t headMin = 0;
    std::int64_t headMax = 0;
};

Survey SurveyRun(const HistoryStack& history, const Band& band, std::int32_t headPos, int track, std::int64_t t0,
                 std::int64_t t1, Ticker& ticker)
{
    Survey survey;
    // The blank is entered first, even if the Track never holds it.
    survey.codes.SeeText(" ");
    const std::int32_t bandWidth = band.Width();
    for (std::int32_t c = 0; c < bandWidth; ++c)
        survey.codes.SeeText(band[track].Cell(c));
    std::int64_t head = headPos;
    std::int64_t t = static_cast<std::int64_t>(history.Size());
    // If the present lies after t1, the range starts inverted, so the first time shown sets both
    // ends.
    std::int64_t headMin = t <= t1 ? head : std::int64_t{bandWidth};
    std::int64_t headMax = t <= t1 ? head : -1;
    history.ForEachNewestFirst([&](const HistoryEntryView& entry) {
        // This skips the one entry; the visit still runs through the older ones.
        if (t <= t0)
            return;
        ticker.Tick();
        // Entries later than t1 count too, so symbols seen only after the last time shown are also
        // entered.
        if (entry.Symbols.size() > static_cast<std::size_t>(track))
            survey.codes.SeeByte(static_cast<unsigned char>(entry.Symbols[static_cast<std::size_t>(track)]));
        head -= entry.Move;
        --t;
        // Checked here for both passes: the second walks the same entries without a test of its
        // own.
        if (head < 0 || head >= bandWidth)
            throw Error(kGridIndexOutOfRange);
        if (t <= t1) {
            headMin = std::min(headMin, head);
            headMax = std::max(headMax, head);
        }
    });
    survey.headMin = headMin;
    survey.headMax = headMax;
    return survey;
}

} // namespace

bool DrawSpaceTime(const HistoryStack& history, const Band& band, std::int32_t headPos, std::int32_t state,
                   const SpaceTimeRequest& request, SpaceTimePicture& picture, const DrawProgress& progress)
{
    const std::int64_t steps = static_cast<std::int64_t>(history.Size());
    const int track = request.track;
    const int width = std::max(1, request.width);
    const int height = std::max(1, request.height);
    // With 100 steps, a lastTime of -1 or 500 becomes 100, and a firstTime of 150 is then cut to
    // 100, so 0 <= t0 <= t1 <= steps holds below.
    const std::int64_t t1 = request.lastTime < 0 || request.lastTime > steps ? steps : request.lastTime;
    const std::int64_t t0 = std::clamp<std::int64_t>(request.firstTime, 0, t1);
    // Each pass ticks once per step back to t0. The extra 1 avoids a division by zero when there
    // are none and keeps the share below 1 until the end.
    Ticker ticker(progress, 2.0 * static_cast<double>(steps - t0) + 1.0);
    try {
        Survey survey = SurveyRun(history, band, headPos, track, t0, t1, ticker);
        // Cleared only after the survey, so an Error or an abandonment there leaves the caller's
        // picture as it was; one during the second pass leaves it partly drawn.
        picture = SpaceTimePicture{};
        picture.width = width;
        picture.height = height;
        picture.track = track;
        picture.firstTime = t0;
        picture.lastTime = t1;
        picture.symbols = survey.codes.Assign(picture.colours);
        picture.band.assign(static_cast<std::size_t>(width) * height, kBlankColour);
        picture.head.assign(static_cast<std::size_t>(width) * height, 0);
        picture.rows.assign(static_cast<std::size_t>(height), SpaceTimeRow{});

        // Second pass: step back from the machine as it stands to the first
        // time shown; the drawer starts at the last, the columns fixed then.
        detail::TrackCodes cells(band[track], survey.codes);
        std::optional<detail::SpaceTimeDrawer> drawer;
        std::int64_t head = headPos;
        std::int64_t t = steps;
        std::int32_t stateNow = state;
        // Runs once, when t equals t1: before the visit if the present is shown, otherwise during
        // it.
        const auto reachLast = [&] {
            drawer.emplace(picture, detail::ColumnMap::Shown(cells, survey.headMin, survey.headMax, headPos, width),
                           detail::RowMap(t0, t1, height));
            drawer->At(t, stateNow, head, cells);
        };
        if (t == t1)
            reachLast();
        const std::size_t symbolAt = static_cast<std::size_t>(track);
        history.ForEachNewestFirst([&](const HistoryEntryView& entry) {
            if (t <= t0)
                return;
            ticker.Tick();
            // The move is undone before the symbol is put back, because the entry's symbol belongs
            // to the cell the head stood on before the step. A head at 5 after a move of +1
            // returns to 4, and cell 4 gets its old symbol.
            head -= entry.Move;
            --t;
            if (entry.Symbols.size() > symbolAt)
                cells.Write(head, static_cast<unsigned char>(entry.Symbols[symbolAt]));
            stateNow = entry.StateBefore;
            if (t < t1)
                drawer->At(t, stateNow, head, cells);
            else if (t == t1)
                reachLast();
        });
        // The walk has passed t1 by now, so the drawer exists.
        drawer->TracePath();
    } catch (const Abandoned&) {
        return false;
    }
    // The answer is ignored, as the picture is already complete.
    if (progress)
        progress(1.0);
    return true;
}

} // namespace corvendel::diagrams
