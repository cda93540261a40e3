#pragma once

#include "transfer/image/ImageReading.h"

#include <functional>

class CVX50TextDoc;
class StationlessRecords;

// What the screens of an image are rebuilt with.
struct ScreenRebuildContext {
    CVX50TextDoc& doc;
    const CommandDecoder& decoder;
    const ImageText& text;
    bool withoutLibrary = false;
    // The word order the panel's 32-bit set values were written in.
    int highFront = 0;
    // The screen number a stored screen reference names.
    std::function<int(int)> screenNumber;
    // Gets every element whose record names no station of its own.
    StationlessRecords& stationless;
};

// Reads the screen record at `in` into screen `screenIndex` of the document
// (which exists, its fields other than the elements already set): the Up and
// Down keys' screens, the port, the poll records and every element record,
// each element made by its kind's builder from a panel record; an element
// whose address no device command gives keeps its builder's station and
// goes to `context.stationless`. Leaves `in`
// after the screen's last element. An element type no write produces, a
// picture whose data does not match its size, or a record that runs past
// the image throws FormatError.
void RebuildScreen(ByteReader& in, int screenIndex, const ScreenRebuildContext& context);
