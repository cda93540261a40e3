#pragma once

// The cases of the carried-project property test: a built-in device's file
// on the PC a project was made on ("home") and on another PC ("away"), which
// differ in any of the ways two device files of one device can differ, all
// at once. Drawn from a case number alone, with draws that every standard
// library makes alike, so that every machine makes the same cases.

#include "devices/ElementGroup.h"
#include "support/TableGroups.h"

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

// Draws from a Mersenne Twister, whose numbers the standard fixes; the
// standard library's distributions and shuffle are its own.
class CaseDraws {
public:
    explicit CaseDraws(std::uint32_t seed) : m_rng(seed) {}

    // `low` to `high`, both included.
    int Between(int low, int high)
    {
        return low + static_cast<int>(m_rng() % static_cast<std::uint32_t>(high - low + 1));
    }
    bool OneIn(int n) { return Between(1, n) == 1; }
    template <class T> const T& Pick(const std::vector<T>& items)
    {
        return items[static_cast<std::size_t>(Between(0, static_cast<int>(items.size()) - 1))];
    }
    template <class T> void Shuffle(std::vector<T>& items)
    {
        for (std::size_t i = items.size(); i > 1; --i)
            std::swap(items[i - 1], items[static_cast<std::size_t>(Between(0, static_cast<int>(i) - 1))]);
    }

private:
    std::mt19937 m_rng;
};

// How a PC's file differs from the file of the device as the home PC lists
// it; a case takes any of them together.
enum TableDifference : unsigned {
    OtherOrder = 1u << 0,       // the groups in another order
    GroupsMissing = 1u << 1,    // some groups, or all, missing
    OtherNames = 1u << 2,       // groups named otherwise: freshly, as the open's repair names groups
                                // ("WORD5", "BIT5", "DWORD3", "WORD4_2"), as another group, or not at all
    OtherModes = 1u << 3,       // bits of words in the other word.bit mode, or as coils, and coils as
                                // bits of words; 16-bit words in any mode
    OtherIntervals = 1u << 4,   // 32-bit groups that number their registers the other way
    Placeholders = 1u << 5,     // placeholder groups, as a repair of an earlier open leaves them
    FullTable = 1u << 6,        // 255 groups (with Placeholders: some of them placeholders)
    MixedIntervals = 1u << 7,   // of the home table: 32-bit groups of both intervals
};

// How the file that home made stores the 32-bit interval of its flags byte:
// as the file format says and the builds before the last did (the table's
// last 32-bit group's), or as the last build did (the last 32-bit group its
// records name).
enum class StoredInterval { OfTheTable, OfTheRecords };

// The families of differences that the property test runs apart.
enum class CaseFamily { OrdersSubsetsAndNames, ModesAndIntervals, FullTables, EverythingAtOnce, WritersAndIntervals };

struct CarriedCase {
    int number = 0;
    AddressTable home; // as the home PC's file reads back
    AddressTable away; // as the other PC's file reads back
    bool homeWritable = true; // whether the open may write the PC's program folder
    bool awayWritable = true;
    unsigned homeShape = 0; // Placeholders and FullTable, and OtherNames for the repair's forms
    unsigned awayDifferences = 0;
    // The device's own groups of the home table, which the project's
    // records name (the others pad the table).
    std::vector<std::string> ownGroups;
    // Whether every record can keep its commands on the away PC: false for a
    // full table without placeholders that lacks a group of a kind some
    // record needs (see the test).
    bool awayHoldsEveryKind = true;
    StoredInterval stored = StoredInterval::OfTheTable;
};

CarriedCase MakeCarriedCase(int number, CaseFamily family);

// The table as its file reads back.
AddressTable AsFileReadsBack(const AddressTable& table);

// For failure messages: a group's name, kind and first and last elements;
// a table's groups, one line each with its index, runs of padding groups
// and placeholders in one line.
std::string DescribeGroup(const ElementGroup& group);
std::string DescribeTable(const AddressTable& table);
std::string DescribeDifferences(unsigned differences);
