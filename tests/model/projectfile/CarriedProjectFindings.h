#pragma once

// What the carried-project property test finds: for each rule, the cases
// that break it, the smallest of them told in full; and texts that tell how
// an open bound the records and changed a device file.

#include "model/CVX50TextDoc.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

enum CarriedRule { RuleOpens, RuleOwnBytes, RuleCommands, RuleDeviceFile, RuleSaves, RuleCount };

class CarriedFindings {
public:
    // The case that the notes until EndCase() are of; `size` orders the
    // cases told in full, `header` tells the case.
    void BeginCase(int number, std::size_t size, std::string header);
    // The first note of the case for `rule` is kept; later ones say less.
    void Note(CarriedRule rule, const std::string& text);
    void EndCase();
    // A failure for each rule that a case broke.
    void Report(const char* family) const;

private:
    struct Broken {
        std::vector<int> cases;
        std::vector<std::pair<std::size_t, std::string>> examples; // the smallest, by size
    };

    int m_cases = 0;
    int m_number = 0;
    std::size_t m_size = 0;
    std::string m_header;
    std::array<std::optional<std::string>, RuleCount> m_case;
    std::array<Broken, RuleCount> m_broken;
};

// The records that `to` binds otherwise than `from`, one line each (the
// first six): all of them, or with `toldOtherwiseOnly` those whose group
// kind, word, bit or 32-bit interval differ.
std::string RecordChanges(const CVX50TextDoc& from, const CVX50TextDoc& to, bool toldOtherwiseOnly);

// The groups of `from` whose records `to` binds in several groups, and the
// groups of `to` that take the records of several groups of `from`: the
// panel reads the records of a group together.
std::string GroupingChanges(const CVX50TextDoc& from, const CVX50TextDoc& to);

// How a device file changed: groups added or changed, elements added.
std::string FileChanges(const std::string& before, const std::string& after);
