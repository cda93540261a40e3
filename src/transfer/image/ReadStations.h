#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

class CScreenElement;
class CVX50TextDoc;

// The station of what a panel image names no station for. A jump, a static
// text or a picture holds none in its record, and an image written without
// the protocol library holds none for any element or global button: they
// all take one station, the one the panel itself talks to, so that a jump
// changed later into a key that sends reaches the device the rest of the
// project reaches, not the one the last device dialog named.
class StationlessRecords {
public:
    void AddElement(const std::shared_ptr<CScreenElement>& element);
    void AddButton(std::size_t index);

    // The panel's station: `controlStation` (the station of the image's
    // control commands) when it names one device (1 to 255); else the one
    // most of the rebuilt elements and global buttons with a station of
    // their own name (the lowest of equals); else `fallback`.
    int PanelStation(const CVX50TextDoc& doc, std::optional<int> controlStation, int fallback) const;

    // Gives every element and global button added `station`.
    void Settle(CVX50TextDoc& doc, int station) const;

private:
    bool Holds(const CScreenElement* element) const { return m_elementSet.contains(element); }

    std::vector<std::shared_ptr<CScreenElement>> m_elements;
    std::unordered_set<const CScreenElement*> m_elementSet;
    std::vector<std::size_t> m_buttons;
};
