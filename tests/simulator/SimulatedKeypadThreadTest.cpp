// The simulated keypad against a libmodbus RTU slave on a pseudo-terminal,
// through the program folder's Modbus protocol library: the key executor's
// coil, register, step and jump functions, momentary keys, the link down,
// the password prompt, the panel's own screen keys, the alarm display and
// value entry on settable registers.

#include "StringIds.h"
#include "model/AlarmBlocks.h"
#include "model/elements/CFuncKeyElement.h"
#include "model/elements/CRegisterElement.h"
#include "model/elements/PanelKeys.h"
#include "modbusslave/ModbusSlave.h"
#include "simulator/CoilAction.h"
#include "simulator/SimulatedDisplayState.h"
#include "simulator/SimulatedKeypad.h"
#include "simulator/SimulationPort.h"
#include "simulator/SimulationShared.h"
#include "support/AlarmFixtures.h"
#include "support/ImageReadBack.h"
#include "support/QueuedSimulationHost.h"
#include "support/RecordingUserInterface.h"
#include "support/SimulationProject.h"
#include "support/TableGroups.h"
#include "transfer/ProtocolFunctionTable.h"
#include "transfer/ProtocolLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <utility>

namespace {

// The station the one slave answers as; Bind, Settable and the slave are all built with it, so
// every request a key sends is addressed to this slave.
constexpr int Station = 1;
// The port number written into the project by UseModbusSlave; the fixture opens the serial side
// directly on the slave's client path.
constexpr int ComPort = 7;

// The slave's "Bits" group: B<n> is bit n mod 16 of register 300 + n / 16.
constexpr int BitsWord = 302;
// B37 lands in word 302 at bit 5, since 37 / 16 is 2 and 37 mod 16 is 5; the word-bit tests mask
// the word with 1 << BitInWord, which is 0x20.
constexpr int BitInWord = 5;
const char* const BitName = "B37"; // 2 * 16 + 5

// Builds a function key that is not yet bound; binding it to a device element is left to AddBound,
// so the same helper serves the fixture's project and the project written in the read-back test.
std::shared_ptr<CFuncKeyElement> FunctionKey(int key, int action)
{
    auto element = std::make_shared<CFuncKeyElement>();
    element->SetKey(key);
    element->SetAction(action);
    return element;
}

// Builds a global button bound by group and element name. The function code is shifted two places
// left, which keeps the low two bits of Function clear; the deferred-press test puts the coil
// action in at shift 5, above it.
GlobalButton Button(int key, int function, const char* group, const char* name)
{
    GlobalButton button;
    button.KeyCode = GlobalKeyCode(key);
    button.Function = static_cast<std::uint8_t>(function << 2);
    button.GroupName = group;
    button.ElementName = name;
    return button;
}

// Each test gets a fresh slave, project, port and keypad. The keypad is built from doc, protocol,
// port, shared and host, so those members must stay declared before it.
class Keypad : public ::testing::Test {
protected:
    // Sets up a project on the slave's port with three screens. It loads the protocol library,
    // opens the port on the slave and hands the port the library's reply check.
    Keypad()
    {
        UseModbusSlave(doc, ComPort);
        // Screens 2 and 3 are added so that screen 1's Up and Down links, and the jump targets,
        // name screens that exist.
        for (int number : {2, 3}) {
            ScreenRecord screen;
            screen.Number = number;
            doc.Screens.push_back(screen);
        }
        // Up goes to 2 and Down to 3 from screen 1; the missing-link test overwrites Up with a
        // screen that does not exist.
        doc.Screens[0].UpKeyScreen = 2;
        doc.Screens[0].DownKeyScreen = 3;
        // Esc shows the main screen, so with it at 1 an Esc from screen 2 comes back to 1.
        doc.Panel.MainScreen = 1;
        // Only records a failure: gtest's fatal assertions cannot be used in a constructor, so the
        // test body still runs after a failed load.
        EXPECT_TRUE(LoadProtocolLibrary(doc.ProtocolLibraryName, ProtocolUse::CompileOrSimulate, protocol));
        // Opens the serial side on the slave's pseudo-terminal at 115200 baud with eight data
        // bits.
        EXPECT_TRUE(port.Serial().InitComm(QString::fromStdString(slave.ClientPath()), 115200, 8, 0, 1.0f, 2048,
            2048));
        // protocol.CheckReply is filled in by LoadProtocolLibrary, so this line must come after
        // the load or the port would be given an empty check.
        port.CheckRepliesWith(protocol.CheckReply);
        // Marks the simulation as running; the screen tests expect a failed address lookup to
        // clear this flag.
        shared.SimulationRequested = true;
        // Counts beeps; each key action that is taken beeps once, so the tests read this count as
        // the number of actions taken, such as four after four coil-key clicks.
        keypad.SetBeeper([this] { ++beeps; });
    }

    // A function key on screen 1 bound to `name` of `group`.
    std::shared_ptr<CFuncKeyElement> Bind(int key, int action, const char* group, const char* name)
    {
        // Screen index 0 is screen 1, the screen the keypad starts on.
        return AddBound(doc, 0, FunctionKey(key, action), group, name, Station);
    }
    std::shared_ptr<CFuncKeyElement> BindCoil(int key, int coilAction, const char* group, const char* name)
    {
        // Every coil key is a SetCoil function key; the coil operation decides whether it sets,
        // clears, toggles or holds.
        auto element = Bind(key, CFuncKeyElement::SetCoil, group, name);
        element->SetCoilOperation(coilAction);
        return element;
    }
    std::shared_ptr<CRegisterElement> Settable(const char* name, int screenIndex = 0)
    {
        // SetSettable(1) puts the register in the Set key's walk; a register bound without it,
        // such as R61 in the walk test, is skipped.
        auto reg = AddBound(doc, screenIndex, std::make_shared<CRegisterElement>(), "Reg", name, Station);
        reg->SetSettable(1);
        return reg;
    }

    // A worker makes the exchanges the keys queued and the test's thread
    // takes their outcomes, which may queue more, until no key's exchange is
    // under way and no key waits.
    void Settle()
    {
        // Each round runs the queued exchanges on another thread, as the running simulation would,
        // then takes their outcomes on this thread. An outcome can start the next exchange, such
        // as a key that waited, so the loop repeats until none is under way. After 20 rounds it
        // fails instead of hanging.
        for (int round = 0; keypad.ExchangesUnderWay(); ++round) {
            ASSERT_LT(round, 20) << "a key's exchange never came back";
            // The worker is joined before RunPosted, so all of this round's outcomes have been
            // posted before they are taken.
            std::thread worker([this] { port.RunQueuedExchanges(); });
            worker.join();
            host.RunPosted();
        }
    }
    // A click on the key: its press and its release, and their exchanges.
    void Click(int key)
    {
        // The release is queued right after the press, before either exchange runs; Settle then
        // carries both out in order.
        keypad.PressKey(key);
        keypad.ReleaseKey();
        Settle();
    }
    void Type(const std::string& digits)
    {
        // Each digit character becomes KeyDigit0 plus its value, so '7' clicks KeyDigit0 + 7; only
        // the characters '0' to '9' give a digit key.
        for (char c : digits)
            Click(KeyDigit0 + (c - '0'));
    }
    // Reads the slave's coil table directly, not over the line, so it shows what the keys wrote.
    bool Coil(int address) { return slave.Coils()[address] != 0; }
    void UseAlarms(const std::vector<AlarmSegment>& segments)
    {
        // The blocks are derived from the segments through the address table, so both are replaced
        // together.
        doc.AlarmSegments = segments;
        doc.AlarmBlocks = BuildAlarmBlocks(doc.AlarmSegments, doc.AddressTable);
    }
    int Messages(int id) const
    {
        // Counts the messages the recording interface got with this string id; the screen tests
        // expect exactly one address-missing message.
        return static_cast<int>(std::count_if(ui.messages.begin(), ui.messages.end(),
            [id](const RecordingUserInterface::Message& m) { return m.stringId == id; }));
    }

    ModbusSlave slave{Station};
    RecordingUserInterface ui;
    CVX50TextDoc doc;
    ProtocolFunctionTable protocol;
    SimulationShared shared;
    SimulationPort port;
    QueuedSimulationHost host;
    // Built last from the members above it; its beeper is set in the constructor.
    SimulatedKeypad keypad{doc, protocol, port, shared, host};
    int beeps = 0;
};

} // namespace

// ---------------------------------------------------------------- coils

TEST_F(Keypad, CoilKeysSetResetAndToggleTheirCoil)
{
    // Three keys share coil C37, so each click's effect is seen on the same coil.
    BindCoil(KeyF1, CoilOn, "Coil", "C37");
    BindCoil(KeyF1 + 1, CoilOff, "Coil", "C37");
    BindCoil(KeyF1 + 2, CoilToggle, "Coil", "C37");
    // The toggle reads the 16 coils from 32; its neighbours differ from it.
    slave.SetCoil(36, true);
    slave.SetCoil(38, true);

    // The clicks set, clear, then toggle twice: on, off, on, off.
    Click(KeyF1);
    EXPECT_TRUE(Coil(37));
    Click(KeyF1 + 1);
    EXPECT_FALSE(Coil(37));
    Click(KeyF1 + 2);
    EXPECT_TRUE(Coil(37));
    Click(KeyF1 + 2);
    EXPECT_FALSE(Coil(37));
    // Coils 36 and 38 still being set shows that the toggle wrote back only coil 37, although it
    // read the sixteen coils around it.
    EXPECT_TRUE(Coil(36));
    EXPECT_TRUE(Coil(38));
    // Four clicks, four beeps: one for each key action taken.
    EXPECT_EQ(beeps, 4);
}

TEST_F(Keypad, WordBitKeysChangeOnlyTheirBit)
{
    BindCoil(KeyF1, CoilOn, "Bits", BitName);
    BindCoil(KeyF1 + 1, CoilOff, "Bits", BitName);
    BindCoil(KeyF1 + 2, CoilToggle, "Bits", BitName);
    BindCoil(KeyF1 + 3, CoilMomentaryOn, "Bits", BitName);
    // 0xA50A has bit 5 clear, so setting it gives 0xA52A and clearing it gives back 0xA50A; the
    // other set bits show that the key writes only its own bit.
    const std::uint16_t others = 0xA50A;
    slave.SetRegister(BitsWord, others);
    const std::uint16_t withBit = others | (1u << BitInWord);

    Click(KeyF1);
    EXPECT_EQ(slave.Register(BitsWord), withBit);
    Click(KeyF1 + 1);
    EXPECT_EQ(slave.Register(BitsWord), others);
    Click(KeyF1 + 2);
    EXPECT_EQ(slave.Register(BitsWord), withBit);
    Click(KeyF1 + 2);
    EXPECT_EQ(slave.Register(BitsWord), others);

    // A momentary press sets the bit while it is held; the release clears it again.
    keypad.PressKey(KeyF1 + 3);
    Settle();
    EXPECT_EQ(slave.Register(BitsWord), withBit);
    slave.SetRegister(BitsWord - 1, 0x1234); // the release writes its own word only
    keypad.ReleaseKey();
    Settle();
    EXPECT_EQ(slave.Register(BitsWord), others);
    EXPECT_EQ(slave.Register(BitsWord - 1), 0x1234);
}

// A key of a project without the protocol library on bit 5 of word 100,
// written to the panel and read back on a PC whose table holds every bit of
// that word: its panel record holds the word and the bit, and the read key
// acts on both, in the simulation as on the panel, and names its own bit.
TEST_F(Keypad, AKeyReadWithoutTheLibraryActsOnItsOwnBitOfTheWord)
{
    std::vector<DeviceElement> bits;
    for (int bit = 0; bit < 16; ++bit)
        bits.push_back({"M100." + std::to_string(bit), 100, bit});
    // The table keeps the fixture's first group and adds group M, whose sixteen elements M100.0 to
    // M100.15 sit at word 100 with bits 0 to 15.
    const AddressTable table{doc.AddressTable[0], MakeGroup("M", BitElementType, SingleWriteMode, bits)};
    const ReadingProgramFolder folder(doc.DeviceName, table);

    CVX50TextDoc written;
    UseModbusSlave(written, ComPort);
    written.AddressTable = table;
    // The written project does not use the protocol library, so the key's word and bit come from
    // the two fields set below.
    written.UseProtocolLibrary = 0;
    auto key = AddBound(written, 0, FunctionKey(KeyF1, CFuncKeyElement::SetCoil), "M", "M100.5", Station);
    // The key records the word as text and the bit as its raw low address.
    key->AddressText = "100";
    key->RawLowAddress = 5;
    written.WorkingElements = written.Screens[0].Elements;
    // The read-back fills the fixture's doc, which the keypad acts on, so the clicks below use the
    // key as it was read back.
    ASSERT_TRUE(folder.ReadBack(PanelImageOf(written, protocol, ui), doc));

    // The read-back key is the first element of screen 1, and it must name bit 5, not just the
    // word.
    const auto& read = static_cast<const CFuncKeyElement&>(*doc.Screens[0].Elements.at(0).element);
    EXPECT_EQ(read.ElementName, "M100.5");
    slave.SetRegister(100, 0x0101);
    Click(KeyF1);
    // 0x0101 | 32 is 0x0121: the key sets bit 5 and keeps bits 0 and 8. From 0 it gives just 32.
    EXPECT_EQ(slave.Register(100), 0x0101 | 32);
    slave.SetRegister(100, 0);
    Click(KeyF1);
    EXPECT_EQ(slave.Register(100), 32);
}

TEST_F(Keypad, MomentaryKeysHoldTheirCoilUntilTheRelease)
{
    BindCoil(KeyF1, CoilMomentaryOn, "Coil", "C5");
    BindCoil(KeyF1 + 1, CoilMomentaryOff, "Coil", "C6");
    // Coil 6 starts on, so the momentary-off press can be seen clearing it and the release setting
    // it again.
    slave.SetCoil(6, true);

    keypad.PressKey(KeyF1);
    Settle();
    EXPECT_TRUE(Coil(5));
    // The shared state is 3 while the on key is held and 4 while the off key is held, and it goes
    // back to 0 on release.
    EXPECT_EQ(shared.MomentaryCoilState, 3);
    keypad.ReleaseKey();
    Settle();
    EXPECT_FALSE(Coil(5));
    // Released: alarms may rise again.
    EXPECT_EQ(shared.MomentaryCoilState, 0);

    keypad.PressKey(KeyF1 + 1);
    Settle();
    EXPECT_FALSE(Coil(6));
    EXPECT_EQ(shared.MomentaryCoilState, 4);
    keypad.ReleaseKey();
    Settle();
    EXPECT_TRUE(Coil(6));
    EXPECT_EQ(shared.MomentaryCoilState, 0);
    // A second release writes nothing.
    slave.SetCoil(6, false);
    // With nothing held, the release sends no request, so the coil cleared by hand stays cleared.
    keypad.ReleaseKey();
    Settle();
    EXPECT_FALSE(Coil(6));
}

TEST_F(Keypad, AMomentaryPressTheDeviceRefusesLeavesNothingToRelease)
{
    // A coil past the slave's table: the slave answers with an exception.
    doc.AddressTable[0].elements.push_back({"C1280", 0x500, 0});
    BindCoil(KeyF1, CoilMomentaryOn, "Coil", "C1280");
    // Counted after binding, so the difference below counts only this press's requests.
    const int before = slave.RequestCount();
    keypad.PressKey(KeyF1);
    Settle();
    // Exactly one request: the press, which the slave refused.
    EXPECT_EQ(slave.RequestCount(), before + 1);
    EXPECT_EQ(shared.MomentaryCoilState, 0);
    keypad.ReleaseKey();
    Settle();
    // Still one request: a refused press leaves the state at 0, so the release sends nothing.
    EXPECT_EQ(slave.RequestCount(), before + 1);
}

TEST_F(Keypad, KeysPressedWhileAnExchangeIsUnderWayWaitTheirTurn)
{
    BindCoil(KeyF1, CoilOn, "Coil", "C7");
    BindCoil(KeyF1 + 1, CoilOff, "Coil", "C7");
    // A momentary press that the device refuses (past the slave's table).
    doc.AddressTable[0].elements.push_back({"C1280", 0x500, 0});
    BindCoil(KeyF1 + 2, CoilMomentaryOn, "Coil", "C1280");

    // Three quick clicks: the second and third wait for the first's
    // exchange, the third's release for its press.
    for (int key : {static_cast<int>(KeyF1), KeyF1 + 1, KeyF1 + 2}) {
        keypad.PressKey(key);
        keypad.ReleaseKey();
    }
    // Only the first press is taken at once; the other two wait their turn, so there is one beep
    // before Settle and three after.
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(keypad.ExchangesUnderWay());
    Settle();
    EXPECT_EQ(beeps, 3);
    EXPECT_FALSE(Coil(7));
    // The refused press leaves nothing to release.
    EXPECT_EQ(shared.MomentaryCoilState, 0);
    // Function 5 to coil 7 twice, for the on and off keys, then function 5 to 0x500 once. The
    // refused momentary press sends no release, so there are three requests in all.
    EXPECT_EQ(slave.Requests(), (std::vector<ModbusSlave::Request>{{5, 7}, {5, 7}, {5, 0x500}}));
}

TEST_F(Keypad, MomentaryOffReleasedInsideAnAlarmBlockOpensTheAlarmDisplay)
{
    const ElementGroup& coils = doc.AddressTable[0];
    UseAlarms({AlarmSegmentOf(coils, 40, AlarmTexts(4))});
    BindCoil(KeyF1, CoilMomentaryOff, "Coil", "C44"); // the block's start + its count
    BindCoil(KeyF1 + 1, CoilMomentaryOff, "Coil", "C45");

    // C45 goes first, so that the display is seen still closed before C44's release opens it;
    // nothing in the test closes it again.
    Click(KeyF1 + 1);
    EXPECT_FALSE(shared.AlarmDisplayOn);
    Click(KeyF1);
    EXPECT_TRUE(shared.AlarmDisplayOn);
}

// ---------------------------------------------------------------- registers

TEST_F(Keypad, SetRegisterWritesSixteenAndThirtyTwoBitsInTheDevicesWordOrder)
{
    auto narrow = Bind(KeyF1, CFuncKeyElement::SetRegister, "Reg", "R20");
    narrow->WordSize = 16;
    narrow->SetValue = 0x1234;
    auto wide = Bind(KeyF1 + 1, CFuncKeyElement::SetRegister, "Reg32", "D400");
    wide->WordSize = 32; // one 32-bit register: two words
    wide->SetValue = 0x12345678;
    auto pair = Bind(KeyF1 + 2, CFuncKeyElement::SetRegister, "Reg", "R30");
    pair->WordSize = 16;
    // Two 16-bit registers hold the 32-bit value, so this key writes two words, like the one
    // 32-bit register D400.
    pair->RegisterCount = 2;
    pair->SetValue = static_cast<int>(0x9ABCDEF0);

    Click(KeyF1);
    // A 16-bit write touches R20 only; R21 stays 0.
    EXPECT_EQ(slave.Register(20), 0x1234);
    EXPECT_EQ(slave.Register(21), 0);
    using Words = std::pair<int, int>;
    const auto words = [this](int address) { return Words(slave.Register(address), slave.Register(address + 1)); };
    // HighFront 1 puts the high word at the lower address, so 0x12345678 gives 0x1234 at 400 and
    // 0x5678 at 401; with 0 the two words swap.
    for (int highFront : {1, 0}) {
        SCOPED_TRACE(highFront);
        doc.HighFront = highFront;
        Click(KeyF1 + 1);
        Click(KeyF1 + 2);
        EXPECT_EQ(words(400), highFront ? Words(0x1234, 0x5678) : Words(0x5678, 0x1234));
        EXPECT_EQ(words(30), highFront ? Words(0x9ABC, 0xDEF0) : Words(0xDEF0, 0x9ABC));
    }
}

TEST_F(Keypad, IncrementAndDecrementStopAtTheirLimit)
{
    auto up = Bind(KeyF1, CFuncKeyElement::Increment, "Reg", "R40");
    up->WordSize = 16;
    up->SetDataFormat(1);
    up->StepValue = 3;
    up->Limit = 10;
    auto down = Bind(KeyF1 + 1, CFuncKeyElement::Decrement, "Reg", "R40");
    down->WordSize = 16;
    down->SetDataFormat(2);
    down->StepValue = 4;
    down->Limit = -5;
    slave.SetRegister(40, 4);

    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        Click(KeyF1);
        seen.push_back(slave.Register(40));
    }
    // Stepping by 3 from 4 gives 7, then 10; a further step would pass the limit of 10, so the
    // register stays at 10.
    EXPECT_EQ(seen, (std::vector<int>{7, 10, 10}));
    seen.clear();
    for (int i = 0; i < 5; ++i) {
        Click(KeyF1 + 1);
        // Read as a signed 16-bit value, so that 0xFFFE counts as -2.
        seen.push_back(static_cast<std::int16_t>(slave.Register(40)));
    }
    // Stepping down by 4 from 10 gives 6, 2, -2; the next step would pass -5, so the value stays
    // at -2 rather than being set to the limit.
    EXPECT_EQ(seen, (std::vector<int>{6, 2, -2, -2, -2}));
}

TEST_F(Keypad, ThirtyTwoBitIncrementReadsAndWritesInTheDevicesWordOrder)
{
    doc.HighFront = 0;
    auto up = Bind(KeyF1, CFuncKeyElement::Increment, "Reg32", "D410");
    up->WordSize = 32;
    up->SetDataFormat(1);
    up->StepValue = 1;
    up->Limit = static_cast<int>(0x00020000);
    slave.SetRegister(410, 0xFFFF); // low word first: 0x0001FFFF
    slave.SetRegister(411, 0x0001);

    // 0x0001FFFF + 1 is 0x00020000, written low word first: 0x0000 at 410 and 0x0002 at 411. The
    // carry into the high word shows that both words are read and written.
    Click(KeyF1);
    EXPECT_EQ(slave.Register(410), 0x0000);
    EXPECT_EQ(slave.Register(411), 0x0002);
    // The value now equals the limit, so a second click changes nothing.
    Click(KeyF1);
    EXPECT_EQ(slave.Register(410), 0x0000);
    EXPECT_EQ(slave.Register(411), 0x0002);
}

// ---------------------------------------------------------------- binding

TEST_F(Keypad, TheScreensFunctionKeyBeatsTheGlobalButtonOnItsKey)
{
    BindCoil(KeyF1, CoilOn, "Coil", "C1");
    // A global button on F1 loses to the screen's own F1 key; the one on F2 has no rival and acts.
    doc.GlobalButtons.push_back(Button(KeyF1, 1, "Coil", "C2"));
    doc.GlobalButtons.push_back(Button(KeyF1 + 1, 1, "Coil", "C3"));

    Click(KeyF1);
    Click(KeyF1 + 1);
    EXPECT_TRUE(Coil(1));
    EXPECT_FALSE(Coil(2));
    EXPECT_TRUE(Coil(3));
}

TEST_F(Keypad, WhileTheAlarmDisplayShowsOnlyGlobalButtonsActAndCloseIt)
{
    BindCoil(KeyF1, CoilOn, "Coil", "C1");
    doc.GlobalButtons.push_back(Button(KeyF1 + 1, 1, "Coil", "C2"));
    shared.AlarmDisplayOn = true;

    // While the alarm display shows, the screen key is not taken and writes nothing.
    EXPECT_FALSE(keypad.ExecuteKey(KeyF1));
    EXPECT_FALSE(Coil(1));
    EXPECT_TRUE(keypad.ExecuteKey(KeyF1 + 1));
    Settle();
    EXPECT_TRUE(Coil(2));
    EXPECT_FALSE(shared.AlarmDisplayOn);
}

TEST_F(Keypad, BoundKeysAreTakenWhileTheLinkIsDown)
{
    BindCoil(KeyF1, CoilOn, "Coil", "C1");
    BindCoil(KeyEsc, CoilOn, "Coil", "C2");
    BindCoil(KeyUp, CoilOn, "Coil", "C3");
    doc.Screens[0].UpKeyScreen = 2;
    // Esc would go to screen 3 and Up to screen 2, so staying on screen 1 below shows that all
    // three bound keys were taken without acting.
    doc.Panel.MainScreen = 3;
    shared.LinkTimeout = true;
    const int before = slave.RequestCount();

    for (int key : {KeyF1, KeyEsc, KeyUp})
        Click(key);
    // No requests while the link is down: the bound keys are swallowed, not sent.
    EXPECT_EQ(slave.RequestCount(), before);
    EXPECT_FALSE(Coil(1));
    // Neither the main screen nor the Up link: the keys are bound.
    EXPECT_EQ(doc.CurrentScreenNumber, 1);

    shared.LinkTimeout = false;
    Click(KeyF1);
    EXPECT_TRUE(Coil(1));
}

// Keys wait for the exchange under way; each acts as the link error was
// shown at its press, whatever the link is by its turn.
TEST_F(Keypad, AWaitingKeyActsAsTheLinkErrorWasShownAtItsPress)
{
    for (int k = 0; k < 4; ++k)
        BindCoil(KeyF1 + k, CoilOn, "Coil", NumberedName("C", 20 + k).c_str());

    // Pressed without the link error, their turns with it.
    keypad.PressKey(KeyF1);
    keypad.PressKey(KeyF1 + 1);
    // The link error rises only after both presses, yet both act in their turns.
    shared.LinkTimeout = true;
    Settle();
    EXPECT_TRUE(Coil(20));
    EXPECT_TRUE(Coil(21));

    // F4 pressed while the link error shows, its turn after it has gone.
    shared.LinkTimeout = false;
    // F3 is pressed without the error and acts; F4 is pressed with it and, though the error has
    // gone by its turn, does not write its coil.
    keypad.PressKey(KeyF1 + 2);
    shared.LinkTimeout = true;
    keypad.PressKey(KeyF1 + 3);
    shared.LinkTimeout = false;
    Settle();
    EXPECT_TRUE(Coil(22));
    EXPECT_FALSE(Coil(23));
    EXPECT_EQ(beeps, 4);
}

TEST_F(Keypad, AFailedExchangeStillTakesTheKey)
{
    BindCoil(KeyUp, CoilOn, "Coil", "C3");
    slave.SetSilent(true);
    EXPECT_TRUE(keypad.ExecuteKey(KeyUp));
    Click(KeyUp);
    // Screen 1's Up link points at screen 2, so staying on screen 1 shows the bound Up key was
    // taken although the silent slave never answered.
    EXPECT_EQ(doc.CurrentScreenNumber, 1);
}

TEST_F(Keypad, AJumpShowsItsScreen)
{
    auto jump = Bind(KeyF1, CFuncKeyElement::ScreenJump, "Reg", "R0");
    jump->TargetScreen = 3;
    Click(KeyF1);
    EXPECT_EQ(doc.CurrentScreenNumber, 3);
    // The jump sets both the document's screen and the screen the simulation shares.
    EXPECT_EQ(shared.DisplayedScreen, 3);
}

// ---------------------------------------------------------------- screens

TEST_F(Keypad, UpAndDownShowTheLinkedScreensAndEscTheMainScreen)
{
    auto reg = AddBound(doc, 1, std::make_shared<CRegisterElement>(), "Reg", "R12", Station);
    Click(KeyUp);
    EXPECT_EQ(doc.CurrentScreenNumber, 2);
    EXPECT_EQ(shared.DisplayedScreen, 2);
    ASSERT_EQ(doc.GetWorkingElements().size(), 1u);
    EXPECT_EQ(doc.GetWorkingElements()[0].element, reg);
    // The new screen's register is polled.
    const std::vector<PollGroup> plan = shared.CopyPollPlan();
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].startAddress, 12);

    Click(KeyEsc);
    EXPECT_EQ(doc.CurrentScreenNumber, 1);
    Click(KeyDown);
    EXPECT_EQ(doc.CurrentScreenNumber, 3);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Keypad, AMissingLinkStopsTheSimulationWithItsMessage)
{
    // Screen 9 does not exist, so Up finds no screen to show.
    doc.Screens[0].UpKeyScreen = 9;
    Click(KeyUp);
    EXPECT_EQ(Messages(IdsControlElementAddressMissing), 1);
    EXPECT_FALSE(shared.SimulationRequested);
    EXPECT_EQ(doc.CurrentScreenNumber, 1);
}

TEST_F(Keypad, AScreenWhoseAddressesFailStopsWithoutGoingToTheElement)
{
    // An element bound to a name the address table lacks makes the new screen's addresses fail.
    AddBound(doc, 1, std::make_shared<CRegisterElement>(), "Reg", "NoSuchName", Station);
    Click(KeyUp);
    EXPECT_EQ(Messages(IdsControlElementAddressMissing), 1);
    EXPECT_FALSE(shared.SimulationRequested);
    // The address failure stops the simulation without calling GoToElement on the interface.
    EXPECT_EQ(std::count_if(ui.calls.begin(), ui.calls.end(),
                  [](const std::string& call) { return call.starts_with("GoToElement"); }),
        0);
}

// ---------------------------------------------------------------- password

TEST_F(Keypad, APromptResumesTheFunctionKeyOnceItsLevelIsGranted)
{
    doc.PasswordTable = {{0, 1, "1111"}, {1, 2, "2222"}};
    auto key = BindCoil(KeyF1, CoilOn, "Coil", "C9");
    key->SetPasswordProtected(1);
    key->PasswordLevel = 1; // middle

    Click(KeyF1);
    EXPECT_EQ(keypad.PasswordEntryMode, 1);
    // Only four digits are taken, so "11111" enters "1111"; the level it grants is not the one the
    // key needs, and the prompt stays.
    Type("11111"); // the fifth digit is ignored
    EXPECT_EQ(keypad.PasswordDigits, 4);
    Click(KeyEnt);
    EXPECT_EQ(keypad.GrantedLevel, 1);
    EXPECT_EQ(keypad.PasswordEntryMode, 1); // too low: the prompt stays
    EXPECT_FALSE(Coil(9));
    // Five Clr clicks clear the four digits; the fifth finds nothing left to clear.
    for (int i = 0; i < 5; ++i)
        Click(KeyClr);
    EXPECT_EQ(keypad.PasswordDigits, 0);
    Type("2222");
    Click(KeyEnt);
    EXPECT_EQ(keypad.PasswordEntryMode, 0);
    EXPECT_TRUE(Coil(9));

    // The level lasts until the screen changes.
    slave.SetCoil(9, false);
    Click(KeyF1);
    EXPECT_TRUE(Coil(9));
    // Up and then Esc leave screen 1 and come back; the screen change drops the granted level to
    // 0.
    Click(KeyUp);
    Click(KeyEsc);
    EXPECT_EQ(keypad.GrantedLevel, 0);
}

TEST_F(Keypad, APromptDuringValueEntryResumesTheKeyThatAskedAndKeepsTheEntry)
{
    doc.PasswordTable = {{0, 3, "4321"}};
    auto reg = Settable("R50");
    auto key = BindCoil(KeyF1, CoilOn, "Coil", "C8");
    key->SetPasswordProtected(1);

    Click(KeySet);
    // Value entry is open on R50 before the protected key asks for its password.
    EXPECT_EQ(reg->Typing, 1);
    Click(KeyF1);
    EXPECT_EQ(keypad.PasswordEntryMode, 1);
    Type("4321");
    Click(KeyEnt);
    EXPECT_TRUE(Coil(8));
    EXPECT_EQ(keypad.PasswordEntryMode, 0);
    // Once the key has acted, value entry is back on the same register, still typing.
    EXPECT_EQ(keypad.ValueEntryMode, 1);
    EXPECT_EQ(reg->Typing, 1);
}

TEST_F(Keypad, APromptResumesThePendingGlobalButton)
{
    doc.PasswordTable = {{0, 1, "0007"}};
    GlobalButton button = Button(KeyDigit0 + 5, 1, "Coil", "C11");
    button.Flags = GlobalButton::ProtectedFlag;
    button.UserLevel = 0;
    doc.GlobalButtons.push_back(button);

    // The digit-5 key is a protected global button; clicking it opens the prompt and keeps the
    // button as pending.
    Click(KeyDigit0 + 5);
    EXPECT_EQ(keypad.PasswordEntryMode, 1);
    // The pending button is compared whole, so the one resumed is the one that asked.
    EXPECT_EQ(keypad.PendingGlobalButton, button);
    Type("0007");
    Click(KeyEnt);
    EXPECT_TRUE(Coil(11));
    EXPECT_EQ(keypad.PasswordEntryMode, 0);
}

TEST_F(Keypad, AWrongPasswordChangesNothingAndEscEndsThePrompt)
{
    doc.PasswordTable = {{0, 1, "1234"}};
    auto key = BindCoil(KeyF1, CoilOn, "Coil", "C9");
    key->SetPasswordProtected(1);
    Click(KeyF1);
    Type("9999");
    Click(KeyEnt);
    EXPECT_EQ(keypad.PasswordEntryMode, 1);
    EXPECT_EQ(keypad.GrantedLevel, 0);
    Click(KeyAlm); // nothing at all at the prompt
    EXPECT_EQ(keypad.PasswordEntryMode, 1);
    Click(KeyEsc);
    EXPECT_EQ(keypad.PasswordEntryMode, 0);
    EXPECT_FALSE(Coil(9));
}

TEST_F(Keypad, AProtectedEscWithoutTheLevelGoesToTheMainScreen)
{
    doc.PasswordTable = {{0, 1, "1234"}};
    doc.CurrentScreenNumber = 2;
    AddBound(doc, 1, FunctionKey(KeyEsc, CFuncKeyElement::SetCoil), "Coil", "C9", Station)
        ->SetPasswordProtected(1);

    // ESC's own function needs a level that has not been granted, so it is not found and Esc falls
    // back to showing the main screen.
    Click(KeyEsc);
    EXPECT_EQ(keypad.EscFunctionFound, 0);
    EXPECT_EQ(doc.CurrentScreenNumber, 1);
    // The switch also ended the prompt the ESC function started.
    EXPECT_EQ(keypad.PasswordEntryMode, 0);
}

// ---------------------------------------------------------------- alarms

TEST_F(Keypad, APressDuringTheAlarmDisplayWaitsForThePass)
{
    GlobalButton momentary = Button(KeyF1 + 2, 1, "Coil", "C6");
    // The coil action is put in above the function code, making this global button momentary.
    momentary.Function |= CoilMomentaryOn << 5;
    doc.GlobalButtons.push_back(momentary);
    shared.AlarmDisplayOn = true;

    keypad.PressKey(KeyF1 + 2);
    // The press is only recorded for the next pass, with no beep and no write; false marks it as
    // pressed without the link error.
    EXPECT_EQ(shared.DeferredKey.load(), (DeferredPress{PanelKey(KeyF1 + 2)->deferredCode, false}));
    EXPECT_EQ(beeps, 0);
    EXPECT_FALSE(Coil(6));
    keypad.ReleaseKey();
    const int requests = slave.RequestCount();

    // The replay presses the momentary button and lets it go at once.
    keypad.ReplayDeferredKey(shared.DeferredKey.exchange({}));
    Settle();
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(shared.AlarmDisplayOn);
    EXPECT_FALSE(Coil(6));
    EXPECT_EQ(shared.MomentaryCoilState, 0);
    // Two requests: the momentary press and the release that the replay sends at once.
    EXPECT_EQ(slave.RequestCount(), requests + 2);
}

// The pass that replays a key pressed during the alarm display may have
// found the link the other way: the press decides.
TEST_F(Keypad, AReplayedKeyActsAsTheLinkErrorWasShownAtItsPress)
{
    doc.GlobalButtons.push_back(Button(KeyF1, 1, "Coil", "C12"));
    for (const bool shownAtPress : {false, true}) {
        SCOPED_TRACE(shownAtPress);
        slave.SetCoil(12, false);
        shared.AlarmDisplayOn = true;
        shared.LinkTimeout = shownAtPress;
        // The press records whether the link error was shown; the change just after it must not
        // decide the outcome.
        keypad.PressKey(KeyF1);
        keypad.ReleaseKey();
        // The link is flipped between press and replay; the coil is written only when no error
        // showed at the press.
        shared.LinkTimeout = !shownAtPress;
        keypad.ReplayDeferredKey(shared.DeferredKey.exchange({}));
        Settle();
        EXPECT_EQ(Coil(12), !shownAtPress);
    }
}

TEST_F(Keypad, AlmOpensTheAlarmDisplayArrowsScrollItEscClosesIt)
{
    Click(KeyAlm);
    EXPECT_FALSE(shared.AlarmDisplayOn); // no alarm blocks
    UseAlarms({AlarmSegmentOf(doc.AddressTable[0], 40, AlarmTexts(4))});
    Click(KeyAlm);
    ASSERT_TRUE(shared.AlarmDisplayOn);
    // Ten active lines give something to scroll through; the alarm blocks alone do not fill the
    // list.
    shared.WithAlarms([](AlarmState& alarms) { alarms.ActiveAlarmLines.resize(10); });

    const auto firstLine = [this] { return shared.WithAlarms([](AlarmState& a) { return a.AlarmFirstLine; }); };
    std::vector<int> lines;
    for (int key : {KeyDown, KeyDown, KeyDown, KeyUp, KeyUp, KeyUp}) {
        keypad.OnKeyCommand(key, false);
        lines.push_back(firstLine());
    }
    // Each arrow moves four lines: down gives 4 then 8 and stops there with ten lines, and up
    // gives 4 then 0 and stops.
    EXPECT_EQ(lines, (std::vector<int>{4, 8, 8, 4, 0, 0}));
    keypad.OnKeyCommand(KeyEsc, false);
    EXPECT_FALSE(shared.AlarmDisplayOn);
}

// ---------------------------------------------------------------- value entry

TEST_F(Keypad, SetAndEntWalkThroughTheSettableRegisters)
{
    auto a = Settable("R60");
    AddBound(doc, 0, std::make_shared<CRegisterElement>(), "Reg", "R61", Station); // not settable
    auto b = Settable("R62");
    auto c = Settable("R63");

    Click(KeySet);
    EXPECT_EQ(keypad.EntryRegister.lock(), a);
    Type("123");
    // The typed digits show right-aligned in five places.
    EXPECT_EQ(a->GetEntryText(), "00123");
    Click(KeyEnt);
    EXPECT_EQ(slave.Register(60), 123);
    EXPECT_EQ(a->Typing, 0);
    EXPECT_EQ(keypad.EntryRegister.lock(), b);
    EXPECT_EQ(b->Typing, 1);
    Click(KeyClr);
    Type("456");
    Click(KeyEnt);
    EXPECT_EQ(slave.Register(62), 456);
    EXPECT_EQ(keypad.EntryRegister.lock(), c);
    Click(KeyClr);
    Type("789");
    Click(KeyEnt);
    EXPECT_EQ(slave.Register(63), 789);
    EXPECT_EQ(keypad.ValueEntryMode, 0);
    EXPECT_EQ(c->Typing, 0);

    Click(KeySet); // wraps to the first one
    EXPECT_EQ(keypad.EntryRegister.lock(), a);
    EXPECT_EQ(keypad.ValueEntryMode, 1);

    // The display flags carry the register being entered, so the screen can mark it.
    SimulatedDisplayFlags flags;
    keypad.AddDisplayFlags(flags);
    EXPECT_EQ(flags.entryRegister, a);
}

TEST_F(Keypad, ARefusedValueOrAFailedWriteKeepsTheEntryOpen)
{
    auto a = Settable("R70");
    // 101 falls outside the range set on R70, so Ent refuses it and writes nothing.
    a->SetRawRange(100, 0);
    doc.AddressTable[1].elements.push_back({"R1280", 0x500, 0}); // past the slave's table
    auto far = Settable("R1280");

    Click(KeySet);
    Type("101");
    Click(KeyEnt);
    // Nothing is written and the entry stays open on the same register, still typing.
    EXPECT_EQ(slave.Register(70), 0);
    EXPECT_EQ(keypad.EntryRegister.lock(), a);
    EXPECT_EQ(a->Typing, 1);

    Click(KeySet); // drops the text, on to the next register
    EXPECT_EQ(a->Typing, 0);
    EXPECT_EQ(keypad.EntryRegister.lock(), far);
    Type("5");
    Click(KeyEnt); // the slave answers with an exception
    EXPECT_EQ(keypad.ValueEntryMode, 1);
    EXPECT_EQ(keypad.EntryRegister.lock(), far);
    EXPECT_EQ(far->Typing, 1);
    // Neither the refused value nor the refused write shows a message.
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Keypad, SetWithoutASettableRegisterEndsValueEntry)
{
    auto a = Settable("R80");
    auto jump = Bind(KeyF1, CFuncKeyElement::ScreenJump, "Reg", "R0");
    jump->TargetScreen = 2;

    Click(KeySet);
    ASSERT_EQ(keypad.ValueEntryMode, 1);
    Click(KeyF1); // a bound jump keeps value entry on
    EXPECT_EQ(doc.CurrentScreenNumber, 2);
    EXPECT_EQ(keypad.ValueEntryMode, 1);
    // Screen 2 has no settable register, so Set ends value entry and stops R80's typing.
    Click(KeySet);
    EXPECT_EQ(keypad.ValueEntryMode, 0);
    EXPECT_EQ(a->Typing, 0);
}

TEST_F(Keypad, AProtectedRegisterAsksOnlyWhenItsLevelIsNotGranted)
{
    doc.PasswordTable = {{0, 2, "5555"}};
    auto a = Settable("R90");
    auto b = Settable("R91");
    b->SetPasswordProtected(1);
    b->PasswordLevel = 1;
    auto c = Settable("R92");
    c->SetPasswordProtected(1);
    c->PasswordLevel = 0;

    Click(KeySet);
    Click(KeyEnt); // A written, on to B behind the prompt
    EXPECT_EQ(keypad.EntryRegister.lock(), b);
    EXPECT_EQ(keypad.PasswordEntryMode, 1);
    // B waits behind the prompt and does not start typing until its level is granted.
    EXPECT_EQ(b->Typing, 0);
    SimulatedDisplayFlags flags;
    keypad.AddDisplayFlags(flags);
    EXPECT_TRUE(flags.passwordEntry);
    EXPECT_EQ(flags.passwordElement, b);

    Type("5555");
    Click(KeyEnt);
    EXPECT_EQ(keypad.PasswordEntryMode, 0);
    EXPECT_EQ(b->Typing, 1);
    Type("7");
    Click(KeyEnt);
    EXPECT_EQ(slave.Register(91), 7);
    // The granted level covers C.
    EXPECT_EQ(keypad.EntryRegister.lock(), c);
    EXPECT_EQ(keypad.PasswordEntryMode, 0);
    // C needs a level the password already granted, so it opens with no second prompt.
    EXPECT_EQ(c->Typing, 1);
}

TEST_F(Keypad, TheStopLetsTheRegisterGoAndEndsEveryMode)
{
    auto a = Settable("R95");
    Click(KeySet);
    keypad.GrantedLevel = 2;
    // The stop ends value entry and lets the register go, resets the walk to its start and drops
    // the granted level.
    keypad.ResetForStop();
    EXPECT_EQ(a->Typing, 0);
    EXPECT_EQ(keypad.ValueEntryMode, 0);
    EXPECT_EQ(keypad.NextEntryIndex, 0);
    EXPECT_EQ(keypad.GrantedLevel, 0);
}
