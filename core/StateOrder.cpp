#include "core/StateOrder.h"

namespace corvendel {

namespace {

unsigned char Folded(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

} // namespace

int CompareStateTexts(std::string_view a, std::string_view b)
{
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    int caseOrder = 0;
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char fa = Folded(a[i]);
        const unsigned char fb = Folded(b[i]);
        if (fa != fb)
            return fa < fb ? -1 : 1;
        // Same letter in another case: remember the first such place; it
        // decides only when the texts are otherwise equal. Lower case first.
        if (caseOrder == 0 && a[i] != b[i])
            caseOrder = static_cast<unsigned char>(a[i]) > static_cast<unsigned char>(b[i]) ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return caseOrder;
}

} // namespace corvendel
