/*
 * Collects the elements and global buttons whose read image gave them no station, then picks one
 * station for all of them and gives it out. Records are added while screens are rebuilt.
 * PanelStation is asked afterwards, and its answer goes to Settle, so the count sees only stations
 * the image itself named.
 */
#include "transfer/image/ReadStations.h"

#include "model/CVX50TextDoc.h"

#include <algorithm>
#include <map>

namespace {

constexpr int kFirstStation = 1;
constexpr int kLastStation = 255;

bool NamesOneDevice(int station)
{
    return station >= kFirstStation && station <= kLastStation;
}

} // namespace

void StationlessRecords::AddElement(const std::shared_ptr<CScreenElement>& element)
{
    // The pointer set keeps an element added twice from being listed twice.
    if (m_elementSet.insert(element.get()).second)
        m_elements.push_back(element);
}

void StationlessRecords::AddButton(std::size_t index)
{
    m_buttons.push_back(index);
}

int StationlessRecords::PanelStation(const CVX50TextDoc& doc, std::optional<int> controlStation, int fallback) const
{
    if (controlStation && NamesOneDevice(*controlStation))
        return *controlStation;
    // Station 0 (a register that is not polled) names no device.
    std::map<int, int> named;
    for (const ScreenRecord& screen : doc.Screens)
        for (const ElementRef& ref : screen.Elements)
            if (!Holds(ref.element.get()) && NamesOneDevice(ref.element->GetStation()))
                ++named[ref.element->GetStation()];
    for (std::size_t b = 0; b < doc.GlobalButtons.size(); ++b)
        if (std::find(m_buttons.begin(), m_buttons.end(), b) == m_buttons.end()
            && NamesOneDevice(doc.GlobalButtons[b].Station))
            ++named[doc.GlobalButtons[b].Station];
    // std::map walks its keys in ascending order and max_element keeps the first of equal counts,
    // so a tie goes to the lowest station: counts {3:2, 7:2} give 3.
    const auto most = std::max_element(
        named.begin(), named.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == named.end() ? fallback : most->first;
}

void StationlessRecords::Settle(CVX50TextDoc& doc, int station) const
{
    for (const std::shared_ptr<CScreenElement>& element : m_elements)
        element->SetStation(station);
    for (const std::size_t b : m_buttons)
        if (b < doc.GlobalButtons.size())
            doc.GlobalButtons[b].Station = station;
}
