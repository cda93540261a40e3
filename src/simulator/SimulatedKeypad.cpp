/*
 * Runs the simulated panel's keys on the user-interface thread. A press or replayed key first
 * checks that keys are taken, then waits in m_waitingKeys while KeyDevice has exchanges under way.
 * The idle handler set in the constructor resumes the waiting keys once their outcomes are in.
 * OnKeyCommand routes a key by the current modes: a bound function may take it first, otherwise
 * Perform applies the panel's own rule and redraws. Screen switches rebuild the shared poll plan,
 * and the reset methods clear the modes at the start and stop.
 */
#include "simulator/SimulatedKeypad.h"

#include "StringIds.h"
#include "base/UserInterface.h"
#include "model/CVX50TextDoc.h"
#include "model/elements/CFuncKeyElement.h"
#include "model/elements/CRegisterElement.h"
#include "model/elements/PanelKeys.h"
#include "simulator/PasswordCheck.h"
#include "simulator/ScreenIndex.h"
#include "simulator/SimulatedDisplayState.h"
#include "simulator/SimulationShared.h"
#include "transfer/ProtocolFunctionTable.h"
#include "transfer/ScreenPollPlan.h"

namespace {

// The password is exactly four decimal digits, built up in PasswordValue.
constexpr int kPasswordLength = 4;
// The alarm list scrolls this many lines per key.
constexpr int kAlarmPage = 4;

// Up, Down, Set and Ent act on the displayed screen; ExecuteOrScreenLink reads its links without a
// further check.
bool NeedsDisplayedScreen(int key)
{
    return key == KeyUp || key == KeyDown || key == KeySet || key == KeyEnt;
}

} // namespace

SimulatedKeypad::SimulatedKeypad(CVX50TextDoc& doc, const ProtocolFunctionTable& protocol, SimulationPort& port,
    SimulationShared& shared, SimulationHost& host)
    : m_doc(doc)
    , m_protocol(protocol)
    , m_shared(shared)
    , m_device(protocol, port, host)
{
    // Each time a continuation leaves no exchange under way, the keys that waited run in order.
    m_device.SetIdleHandler([this] { RunWaitingKeys(); });
}

bool SimulatedKeypad::TakesKeys() const
{
    return m_shared.SimulationRequested;
}

bool SimulatedKeypad::WaitForExchanges(std::function<void()> event)
{
    if (!m_device.UnderWay())
        return false;
    m_waitingKeys.push_back(std::move(event));
    return true;
}

void SimulatedKeypad::RunWaitingKeys()
{
    // UnderWay is checked again before each event, because an event may queue exchanges of its
    // own. The rest then stay queued until the next idle call.
    while (!m_device.UnderWay() && !m_waitingKeys.empty()) {
        // The event is moved out and popped before it runs, since running it may push onto the
        // same deque.
        const std::function<void()> event = std::move(m_waitingKeys.front());
        m_waitingKeys.pop_front();
        event();
    }
}

KeypadModes SimulatedKeypad::Modes() const
{
    return {m_shared.AlarmDisplayOn, PasswordEntryMode == 1, ValueEntryMode == 1};
}

ScreenRecord* SimulatedKeypad::CurrentScreen()
{
    return m_doc.FindScreenByNumber(m_doc.CurrentScreenNumber);
}

void SimulatedKeypad::Redraw()
{
    CurrentUi().RedrawCanvas();
}

void SimulatedKeypad::PressKey(int key)
{
    // The link error the display shows now, not the one an exchange still
    // under way may bring before the key's turn.
    Press(key, m_shared.LinkTimeout);
}

void SimulatedKeypad::Press(int key, bool linkErrorShown)
{
    // The kept lambda repeats the call with the same linkErrorShown, so a waiting press is judged
    // by the display as it was at the press.
    if (!TakesKeys() || WaitForExchanges([this, key, linkErrorShown] { Press(key, linkErrorShown); }))
        return;
    m_shared.MomentaryCoilState = 0;
    if (m_shared.AlarmDisplayOn) {
        if (const PanelKeyInfo* info = PanelKey(key))
            m_shared.DeferredKey = DeferredPress{info->deferredCode, linkErrorShown};
        return;
    }
    OnKeyCommand(key, linkErrorShown);
}

void SimulatedKeypad::ReplayDeferredKey(DeferredPress press)
{
    if (!TakesKeys() || WaitForExchanges([this, press] { ReplayDeferredKey(press); }))
        return;
    const int key = KeyFromDeferredCode(press.code);
    // An unknown deferred code is dropped.
    if (key < 0)
        return;
    m_shared.MomentaryCoilState = 0;
    OnKeyCommand(key, press.linkErrorShown);
    ReleaseKey();
}

void SimulatedKeypad::OnKeyCommand(int key, bool linkErrorShown)
{
    if (!PanelKey(key))
        return;
    // Set before ExecuteKey runs, because the bound function acts only when this is false.
    m_linkErrorAtPress = linkErrorShown;
    if (m_beep)
        m_beep();
    const KeyRoute route = RouteKey(key, Modes());
    // When offered first and taken, the key's panel rule is skipped.
    if (route.offerFirst && ExecuteKey(key)) {
        Redraw();
        return;
    }
    // With no displayed screen, these keys do nothing and nothing is redrawn.
    if (NeedsDisplayedScreen(key) && !CurrentScreen())
        return;
    Perform(route.action, key);
}

// Cases that return skip the final Redraw: they either draw nothing or redraw themselves
// (ExecuteOrScreenLink, CheckPassword).
void SimulatedKeypad::Perform(KeyAction action, int key)
{
    switch (action) {
    case KeyAction::Nothing:
        return;
    case KeyAction::Execute:
        ExecuteKey(key);
        break;
    case KeyAction::ExecuteSilently:
        ExecuteKey(key);
        return;
    case KeyAction::ExecuteOrNothing:
        if (!ExecuteKey(key))
            return;
        break;
    case KeyAction::ExecuteOrScreenLink:
        ExecuteOrScreenLink(key);
        return;
    case KeyAction::ExecuteOrStartEntry:
    case KeyAction::ExecuteOrNextEntry:
        if (!ExecuteKey(key))
            OnKeySet();
        break;
    case KeyAction::ExecuteOrMainScreen:
        ExecuteOrMainScreen();
        break;
    case KeyAction::ExecuteOrAlarmDisplay:
        ExecuteOrAlarmDisplay();
        break;
    case KeyAction::CloseAlarmDisplay:
        m_shared.AlarmDisplayOn = false;
        break;
    case KeyAction::ScrollAlarms:
        ScrollAlarms(key);
        break;
    case KeyAction::PasswordDigit:
        // Digits past the fourth are ignored.
        if (PasswordDigits >= kPasswordLength)
            return;
        // The digit is the key's offset from KeyDigit0, so the digit keys must be numbered in
        // order from it.
        TypePasswordDigit(key - KeyDigit0);
        break;
    case KeyAction::PasswordBackspace:
        if (PasswordDigits > 0) {
            // Drops the last decimal digit: for example, 123 with 3 digits becomes 12 with 2.
            PasswordValue /= 10;
            --PasswordDigits;
        }
        break;
    case KeyAction::PasswordCheck:
        CheckPassword();
        return;
    case KeyAction::CancelPrompt:
        PasswordEntryMode = 0;
        if (ValueEntryMode == 1)
            EndEntry();
        break;
    case KeyAction::EndEntry:
        EndEntry();
        break;
    case KeyAction::EndEntryThenAlarm:
        EndEntry();
        ExecuteOrAlarmDisplay();
        break;
    case KeyAction::WriteEntry:
        WriteEntry();
        return;
    default: // typing on the register
        EditEntry(action, key);
        break;
    }
    Redraw();
}

void SimulatedKeypad::ExecuteOrScreenLink(int key)
{
    if (ExecuteKey(key)) {
        Redraw();
        return;
    }
    const ScreenRecord* screen = CurrentScreen();
    // Any key other than KeyUp follows the down link. A failed switch leaves the canvas as it was.
    if (SwitchScreen(key == KeyUp ? screen->UpKeyScreen : screen->DownKeyScreen))
        Redraw();
}

void SimulatedKeypad::ExecuteOrMainScreen()
{
    // Cleared first so that a value left from an earlier ESC cannot stop the jump to the main
    // screen.
    EscFunctionFound = 0;
    ExecuteKey(KeyEsc);
    if (EscFunctionFound == 0)
        GoToMainScreen();
}

void SimulatedKeypad::ExecuteOrAlarmDisplay()
{
    // The alarm display opens only when no function took ALM and the project has alarm blocks.
    // Value entry and SET's position are reset either way.
    if (!ExecuteKey(KeyAlm) && !m_doc.AlarmBlocks.empty())
        m_shared.AlarmDisplayOn = true;
    ValueEntryMode = 0;
    NextEntryIndex = 0;
}

void SimulatedKeypad::ScrollAlarms(int key)
{
    m_shared.WithAlarms([key](AlarmState& alarms) {
        const int lines = static_cast<int>(alarms.ActiveAlarmLines.size());
        // For example, with 10 lines, Down moves the first line from 0 to 4 and then to 8, and
        // stops there because 12 is not below 10. Up moves back by 4 until it reaches 0.
        if (key == KeyDown && alarms.AlarmFirstLine + kAlarmPage < lines)
            alarms.AlarmFirstLine += kAlarmPage;
        else if (key == KeyUp && alarms.AlarmFirstLine - kAlarmPage >= 0)
            alarms.AlarmFirstLine -= kAlarmPage;
    });
}

void SimulatedKeypad::EndEntry()
{
    StopTyping();
    ValueEntryMode = 0;
}

void SimulatedKeypad::StartPrompt(const std::shared_ptr<CScreenElement>& requester)
{
    PasswordEntryMode = 1;
    PasswordValue = 0;
    PasswordDigits = 0;
    PasswordRequester = requester;
}

void SimulatedKeypad::EndPrompt()
{
    PasswordEntryMode = 0;
    PasswordValue = 0;
    PasswordDigits = 0;
}

void SimulatedKeypad::TypePasswordDigit(int digit)
{
    ++PasswordDigits;
    PasswordValue = PasswordValue * 10 + digit;
}

void SimulatedKeypad::CheckPassword()
{
    // Too few digits: the prompt stays and only the canvas is redrawn.
    if (PasswordDigits < kPasswordLength) {
        Redraw();
        return;
    }
    const std::optional<int> level = GrantedPasswordLevel(m_doc.PasswordTable, PasswordValue);
    // An unknown password leaves everything as it was, digits included, without a redraw.
    if (!level)
        return;
    GrantedLevel = *level;
    // What asked for the password resumes when the level now lets it act.
    const std::shared_ptr<CScreenElement> requester = PasswordRequester.lock();
    if (const auto reg = std::dynamic_pointer_cast<CRegisterElement>(requester)) {
        if (LevelGranted(GrantedLevel, reg->PasswordLevel)) {
            EndPrompt();
            // A register resumes typing only if value entry was still on.
            if (ValueEntryMode == 1)
                StartTyping(*reg);
        }
    } else if (const auto key = std::dynamic_pointer_cast<CFuncKeyElement>(requester)) {
        if (LevelGranted(GrantedLevel, key->PasswordLevel)) {
            EndPrompt();
            ExecuteKey(key->GetKey());
        }
    } else if (LevelGranted(GrantedLevel, PendingGlobalButton.UserLevel)) {
        EndPrompt();
        ExecuteKey(KeyFromPanelCode(PendingGlobalButton.KeyCode));
    }
    Redraw();
}

void SimulatedKeypad::GoToMainScreen()
{
    SwitchScreen(m_doc.Panel.MainScreen);
}

bool SimulatedKeypad::SwitchScreen(int target)
{
    const int index = ScreenIndexOf(m_doc, target);
    // A switch to a known screen ends the password prompt and the granted level, which do not
    // carry over to the new screen. A missing screen goes on with index -1.
    if (index >= 0) {
        m_doc.EditScreen(target);
        PasswordEntryMode = 0;
        GrantedLevel = 0;
        PasswordValue = 0;
    }
    PollLists lists;
    // The plan is rebuilt for `target` only when collecting the screen's addresses returns false.
    if (!CollectScreenAddressesSilently(m_doc, index, lists)) {
        m_shared.ReplacePollPlan(BuildPollGroups(m_doc, m_protocol.GetReadCoilPos, std::move(lists.wordBits),
                                     std::move(lists.coils), std::move(lists.words)),
            target);
        return true;
    }
    // The plan stays as it was; the message comes once the simulation is
    // asked to stop.
    m_shared.SimulationRequested = false;
    CurrentUi().ShowMessage(IdsControlElementAddressMissing);
    return false;
}

void SimulatedKeypad::ResetForStart()
{
    PasswordEntryMode = 0;
    ValueEntryMode = 0;
    NextEntryIndex = 0;
}

void SimulatedKeypad::DropWaitingKeys()
{
    m_waitingKeys.clear();
    // Both the kept keys and the continuations of the exchanges still out are dropped, so nothing
    // from before the stop acts afterwards.
    m_device.DropOutcomes();
}

void SimulatedKeypad::ResetForStop()
{
    // The register being typed is let go while ValueEntryMode still shows entry, before
    // ResetForStart clears it.
    if (ValueEntryMode == 1)
        EndEntry();
    ResetForStart();
    PasswordValue = 0;
    GrantedLevel = 0;
}

void SimulatedKeypad::AddDisplayFlags(SimulatedDisplayFlags& flags) const
{
    flags.passwordEntry = PasswordEntryMode == 1;
    flags.passwordDigits = PasswordDigits;
    flags.passwordElement = PasswordRequester.lock();
    // The register is passed to the canvas only while value entry is on, the register still exists
    // and it is being typed.
    if (ValueEntryMode == 1)
        if (std::shared_ptr<CRegisterElement> reg = EntryRegister.lock(); reg && reg->Typing)
            flags.entryRegister = std::move(reg);
}
