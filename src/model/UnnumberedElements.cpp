/*
 * Numbers every element whose Number is 0, in the working list and in each screen. Numbers are
 * unique per number class within one list: each unnumbered element takes the smallest positive
 * number its class has not used, and the result says whether any list changed.
 */
#include "model/UnnumberedElements.h"

#include "model/CVX50TextDoc.h"

#include <algorithm>
#include <array>
#include <set>

namespace {

bool NumberList(const ElementList& elements)
{
    // Loading calls this for every screen; almost always nothing is
    // unnumbered, so the used-number sets are built only when needed.
    if (std::none_of(elements.begin(), elements.end(),
                     [](const ElementRef& ref) { return ref.element->Number == 0; }))
        return false;
    // Zeros land in the sets too; the search starts at 1, so they never matter.
    std::array<std::set<int>, kNumberClassCount> used;
    for (const ElementRef& ref : elements)
        used[static_cast<std::size_t>(ref.element->NumberClass())].insert(ref.element->Number);
    bool numbered = false;
    for (const ElementRef& ref : elements) {
        if (ref.element->Number != 0)
            continue;
        std::set<int>& numbers = used[static_cast<std::size_t>(ref.element->NumberClass())];
        // Example: a class using {1, 2, 4} gives its first unnumbered element 3 and the next 5.
        int number = 1;
        while (numbers.count(number))
            ++number;
        ref.element->Number = static_cast<std::uint16_t>(number);
        numbers.insert(number);
        numbered = true;
    }
    return numbered;
}

} // namespace

bool NumberUnnumberedElements(CVX50TextDoc& document)
{
    bool numbered = NumberList(document.GetWorkingElements());
    for (const ScreenRecord& screen : document.GetScreens())
        numbered = NumberList(screen.Elements) || numbered;
    return numbered;
}
