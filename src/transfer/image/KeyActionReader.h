#pragma once

#include "devices/AddressLookup.h"
#include "transfer/image/ImageReading.h"
#include "transfer/image/KeyActionRecord.h"

// The action part of a function-key or global-button record read back: the
// bytes after the action code (record byte 7), decoded into what the key or
// button does and the device address it acts on. The reverse of
// AppendKeyActionBytes.
struct KeyActionRead {
    int action = SetCoilAction;
    int coilOperation = CoilOn;
    int station = 0;
    // A device command gave the station. A jump and code 7 hold none: the
    // key or button takes the panel's (StationlessRecords), never station 0,
    // which every device on the line takes.
    bool stationHeld = false;
    int address = 0;
    int bit = 0;
    int wordSize = 0;     // 0 coil, 16 or 32
    int registerCount = 1;
    int value = 0;        // set register
    int limit = 0;        // increment and decrement
    int step = 0;
    int targetScreen = 0; // the jump's stored reference
    // Without the protocol library (code 7): the key's own address bytes.
    bool withoutLibrary = false;
    int addressByte = 0;
    int lowAddressByte = 0;
};

struct KeyActionFormat {
    std::uint8_t flags = 0;  // record byte 5
    bool functionKey = true; // global buttons carry no bytes for code 7
    int highFront = 0;       // the word order the panel was given for 32-bit values
};

// Reads the action bytes of `code` from `in`. An action code no write
// produces throws FormatError.
KeyActionRead ReadKeyAction(ByteReader& in, int code, const KeyActionFormat& format, const CommandDecoder& decoder);

// What the group that the record's group index names must be for the key or
// button to be bound to it: of the action's word size and, for a coil
// action, of the kind of bits its action code was built for (codes 0, 1 and
// 3 on coils, 4 to 6 on bits of words). A record without the library tells
// neither (its word size is a guess but for a set value): any group; a key
// then binds by its own plain rule (CFuncKeyElement::BindPlainAddress), and a
// global button by its group index alone.
GroupNeed GroupNeedOf(const KeyActionRead& action, int code);

// Without the library a record tells a jump from a coil key only by its
// group index: the write gives the panel no group (0xFF) for a jump alone,
// and refuses any other key or button without its element. Such a record,
// where 0xFF names no group of this table either, is a jump. A record that
// holds a set value, a decrement or a toggle keeps its action, and so does
// one that names a group this PC's table lacks: it comes back unbound, and
// the write refuses it, naming it, until it is bound. A record with the
// library keeps its action.
void TakeJumpWithoutGroup(KeyActionRead& action, const AddressTable& table, int group);
