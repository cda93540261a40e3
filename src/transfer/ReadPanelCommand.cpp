/*
 * Runs the read command as one TransferSession, each failure picking which clean-up steps Finish
 * performs and which message, if any, it shows. Run queries the port, the version and the lock,
 * reads the header blocks, asks for a fresh project, then applies the header and rebuilds from the
 * main blocks before the end exchange. The document is written only after freshProject agrees.
 * ReadBlocks is the shared block reader, and the damaged lambda handles a FormatError from either
 * the header settings or the rebuild. Progress starts with a fixed base and is widened once the
 * header gives the highest screen number.
 */
#include "transfer/ReadPanelCommand.h"

#include "StringIds.h"
#include "base/FormatError.h"
#include "base/UserInterface.h"
#include "devices/UnnamedElementMessage.h"
#include "model/CVX50TextDoc.h"
#include "model/ProjectReset.h"
#include "transfer/PanelExchanges.h"
#include "transfer/PanelFrames.h"
#include "transfer/PanelWordOrder.h"
#include "transfer/TransferSession.h"
#include "transfer/image/ImageLayout.h"
#include "transfer/image/ImageRebuild.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using CleanUp = TransferSession::CleanUp;
using Reply = TransferSession::Reply;

// Progress steps counted before the screen total is known; SetRange later adds the highest screen
// number to this base.
constexpr int kProgressBase = 55;
constexpr int kHeaderBlocks = 8;

enum class Lock { Open, Unlocked, Refused, Ended };

// Reads `count` blocks from `first` on into `bytes`, moving the progress on
// after each block when `step`. A failed read ends the transfer before its
// message.
bool ReadBlocks(TransferSession& session, std::vector<std::uint8_t>& bytes, std::uint8_t first, int count, bool step)
{
    // Resizes and zeroes the buffer first; a count of 0 leaves it empty and returns true without
    // any exchange.
    bytes.assign(static_cast<std::size_t>(count) * kBlockSize, 0);
    for (int k = 0; k < count; ++k) {
        // The cast keeps the block number in one byte, so first + k wraps to 0 after 255.
        const Reply reply = session.ReadBlock(static_cast<std::uint8_t>(first + k),
            bytes.data() + static_cast<std::size_t>(k) * kBlockSize);
        if (reply != Reply::Accepted) {
            session.Finish({CleanUp::EndTransfer, CleanUp::Message, CleanUp::ClosePort, CleanUp::RemoveProgress},
                reply == Reply::NotSent ? IdsCommunicationError : IdsReadDataError);
            return false;
        }
        if (step)
            session.Step();
    }
    return true;
}

} // namespace

ReadPanelCommand::ReadPanelCommand(CVX50TextDoc& doc, ProtocolFunctionTable& protocol, UserInterface& ui)
    : m_doc(doc), m_protocol(protocol), m_ui(ui)
{
}

bool ReadPanelCommand::Run(const Options& options)
{
    TransferSession session(m_ui);
    // Nothing has started yet when the window cannot be shown, so there is nothing to clean up.
    if (!session.ShowProgress(kProgressBase, IdsReadPanelCaption, IdsReadPanelProgress))
        return false;
    session.StepTo(1);
    if (!session.OpenPort(options.portName, 1.0f)) {
        session.Finish({CleanUp::RemoveProgress});
        return false;
    }
    // An empty version ends the command; this path adds no message of its own.
    const std::string version = QueryFirmwareVersion(session.Port(), m_ui);
    if (version.empty()) {
        session.Finish({CleanUp::ClosePort, CleanUp::RemoveProgress});
        return false;
    }
    if (options.showVersion)
        options.showVersion(version);

    // The lock query: 09 in byte 1 and 01 in byte 2 ask for the password,
    // 02 refuses reading; any other answer leaves the panel open.
    std::array<std::uint8_t, kLockQueryReplyLength> lock{};
    // Sent on the port directly: any reply that arrives, whatever its bytes, goes on to the checks
    // below, and only a result other than kSerialOk ends here.
    if (session.Port().CommandSend(kLockQueryFrame.data(), static_cast<int>(kLockQueryFrame.size()), lock.data(),
            kLockQueryReplyLength)
        != kSerialOk) {
        session.Finish({CleanUp::Message, CleanUp::ClosePort, CleanUp::RemoveProgress}, IdsCommunicationError);
        return false;
    }
    if (lock[1] == kFunctionLockQuery && lock[2] == kLockRefusesRead) {
        session.Finish({CleanUp::Message, CleanUp::ClosePort, CleanUp::RemoveProgress}, IdsProjectEncrypted);
        return false;
    }
    // A wrong password gives a reply that is neither Accepted nor NotSent, and the loop asks
    // again; only a cancel or a send failure leaves it.
    if (lock[1] == kFunctionLockQuery && lock[2] == kLockAsksPassword) {
        for (;;) {
            // Without an askPassword callback the command ends as if the dialog were cancelled.
            const std::optional<int> password = options.askPassword ? options.askPassword() : std::nullopt;
            if (!password) {
                session.Finish({CleanUp::ClosePort, CleanUp::RemoveProgress});
                return false;
            }
            const Reply reply = session.Exchange(BuildPasswordFrame(*password), kPasswordReplyLength, kFunctionBegin);
            if (reply == Reply::NotSent) {
                session.Finish({CleanUp::Message, CleanUp::ClosePort, CleanUp::RemoveProgress},
                    IdsCommunicationError);
                return false;
            }
            if (reply == Reply::Accepted)
                break;
        }
    }

    std::vector<std::uint8_t> header;
    if (!ReadBlocks(session, header, kFirstHeaderBlock, kHeaderBlocks, false))
        return false;
    // Checked before freshProject, so a project marked not readable leaves the open project
    // untouched.
    if (header[NotReadableAt] == 1) {
        session.Finish({CleanUp::EndTransfer, CleanUp::ClosePort, CleanUp::RemoveProgress, CleanUp::Message},
            IdsProjectNotReadable);
        return false;
    }
    // Without a freshProject callback there is no prompt, and the rebuild writes into the current
    // document.
    if (options.freshProject && !options.freshProject()) {
        session.Finish({CleanUp::EndTransfer, CleanUp::ClosePort, CleanUp::RemoveProgress});
        return false;
    }

    // From here on the document holds the fresh project being rebuilt; a
    // damaged image leaves it fresh again.
    const auto damaged = [&] {
        session.Finish({CleanUp::EndTransfer, CleanUp::Message, CleanUp::ClosePort, CleanUp::RemoveProgress},
            IdsReadDataError);
        // Reached after Finish has ended the transfer, so the document is left as a new project
        // whichever parsing step failed.
        ResetProjectForNew(m_doc);
        m_ui.RebuildProjectTree();
        return false;
    };
    ImageHeaderFacts facts;
    try {
        facts = ApplyHeaderSettings(m_doc, header);
    } catch (const FormatError&) {
        return damaged();
    }
    // The highest screen number is two header bytes, low byte first; for example 0x2C then 0x01
    // give 300, so the range becomes 355.
    session.SetRange(header[HighestScreenAt] + 256 * header[HighestScreenAt + 1] + kProgressBase);

    std::vector<std::uint8_t> main;
    if (!ReadBlocks(session, main, kFirstMainBlock, facts.mainBlockCount, true)) {
        // The header's settings stay, on the image's device where the PC
        // has its files.
        TakeImageDevice(m_doc, facts.deviceName, m_ui);
        return false;
    }
    RebuildOutcome outcome;
    try {
        // The callback lets the rebuild move the same progress window on as it works.
        outcome = RebuildFromImage(m_doc, m_protocol, facts, header, main, m_ui, [&] { session.Step(); });
    } catch (const FormatError&) {
        return damaged();
    }
    if (!outcome.Completed()) {
        // kMessageShown means the rebuild has already shown its message, so 0 is passed in place
        // of a message id.
        session.Finish({CleanUp::EndTransfer, CleanUp::Message, CleanUp::ClosePort, CleanUp::RemoveProgress},
            outcome.messageId == RebuildOutcome::kMessageShown ? 0 : outcome.messageId);
        m_ui.RebuildProjectTree();
        return false;
    }

    // No EndTransfer here, since the failed exchange was itself the end of the transfer.
    if (const Reply end = session.Exchange(kEndFrame, kEndReplyLength, kFunctionEnd); end != Reply::Accepted) {
        session.Finish({CleanUp::Message, CleanUp::ClosePort, CleanUp::RemoveProgress},
            end == Reply::NotSent ? IdsCheckConnectionOrPort : IdsEnsureDeviceRunningAtBegin);
        m_ui.RebuildProjectTree();
        return false;
    }
    session.Finish({CleanUp::ClosePort});
    session.Step();
    session.Finish({CleanUp::RemoveProgress});
    m_doc.ProjectModified = 1;
    m_doc.ResetUndoHistory();
    m_ui.RebuildProjectTree();
    m_ui.ShowScreenPage();
    m_ui.RedrawCanvas();
    m_ui.RefreshElementList(true);
    // Each warning appears only when its check returns text: word order first, then unnamed
    // elements, and IdsPanelRead last.
    if (const std::optional<std::string> note = PanelWordOrderText(m_doc, IdsWordOrderDiffers))
        m_ui.ShowMessageText(*note, MbIconWarning);
    if (const std::optional<std::string> unnamed = UnnamedElementMessage(m_doc.DeviceName, m_doc.AddressTable))
        m_ui.ShowMessageText(*unnamed, MbIconWarning);
    m_ui.ShowMessage(IdsPanelRead);
    return true;
}
