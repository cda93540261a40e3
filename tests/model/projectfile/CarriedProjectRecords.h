#pragma once

// The projects of the carried-project property test: one made on the home
// PC of a case, and ones of growing size for the cost of an open.

#include "CarriedProjectCases.h"
#include "model/CVX50TextDoc.h"

#include <string>

// A project made on the home PC: one to three screens and project-wide
// records with every kind of record that stores an address, each bound to
// an element of one of the device's own groups of the home table.
void FillCarriedProject(CVX50TextDoc& doc, const CarriedCase& carried);

// A project for the cost of an open: `units` times 50 lamps on coils, 50
// lamps on bits of words, 50 16-bit and 50 32-bit registers, each on its own
// element, spread evenly over groups of `tableUnits` times 50 elements (so
// that a lookup that scans a group costs alike for any count), and an alarm
// segment of 8 coils a unit. Its home table lists those groups first; the
// away table lists them one place on, so that no record finds its group at
// its index; both fill up to 255 groups, the away table with a few
// placeholders.
struct CostCase {
    AddressTable home;
    AddressTable away;
    std::string project;
};

CostCase MakeCostCase(int units, int tableUnits);
