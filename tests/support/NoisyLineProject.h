#pragma once

// For the simulation's noisy-line test and benchmark: a project on the test
// slave whose device chooses the screen through control register R50 (1 at
// the start; a second screen exists and the register is cleared after a
// switch) and whose screen shows three registers read apart, each holding a
// value of its own; the first holds the other screen's number, so that the
// control register taking its reply would switch. Header-only.

#include "modbusslave/ModbusSlave.h"
#include "model/elements/CRegisterElement.h"
#include "support/SimulationProject.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace noisy_line {

constexpr int ControlRegister = 50;
// Register addresses and the values they hold.
constexpr std::pair<int, int> Values[] = {{10, 2}, {40, 4040}, {70, 7070}};

// The text a register of the project shows for `value`.
inline std::string Shown(int value)
{
    std::string text = std::to_string(value);
    return std::string(5 - text.size(), '0') + text;
}

// Sets up `doc` and `slave`; the registers' elements, in the order of Values.
inline std::vector<std::shared_ptr<CRegisterElement>> SetUp(CVX50TextDoc& doc, ModbusSlave& slave, int comPort)
{
    UseModbusSlave(doc, comPort);
    ScreenRecord second;
    second.Number = 2;
    doc.Screens.push_back(second);
    doc.Panel.AutoScreenSwitch = 1;
    doc.Panel.ClearAfterSwitch = 1;
    doc.Panel.ControlGroupName = "Reg";
    doc.Panel.ControlElementName = NumberedName("R", ControlRegister);
    slave.SetRegister(ControlRegister, 1);
    std::vector<std::shared_ptr<CRegisterElement>> registers;
    for (const auto& [address, value] : Values) {
        slave.SetRegister(address, static_cast<std::uint16_t>(value));
        registers.push_back(
            AddBound(doc, 0, std::make_shared<CRegisterElement>(), "Reg", NumberedName("R", address)));
    }
    return registers;
}

} // namespace noisy_line
