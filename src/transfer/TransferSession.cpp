/*
 * Holds what one panel command needs while it runs: the user interface, the serial port, whether a
 * progress window is up, and the bar position. ShowProgress, StepTo and SetRange drive the window.
 * OpenPort, Exchange, SendBlock and ReadBlock do the panel exchanges and sort each one into
 * Accepted, NotSent or Refused. Finish runs a caller's clean-up steps in the given order, and the
 * destructor repeats port closing and window removal for any exit that skipped them.
 */
#include "transfer/TransferSession.h"

#include "base/UserInterface.h"
#include "transfer/PanelExchanges.h"
#include "transfer/PanelFrames.h"
#include "transfer/PortOpenReport.h"

#include <algorithm>
#include <vector>

TransferSession::TransferSession(UserInterface& ui)
    : m_ui(ui)
{
}

TransferSession::~TransferSession()
{
    // The port is closed before the window is removed. RemoveProgress only ends a window that is
    // still marked as shown.
    Finish({CleanUp::ClosePort, CleanUp::RemoveProgress});
}

bool TransferSession::ShowProgress(int maximum, int captionId, int textId)
{
    // On failure m_progressShown stays false, so SetRange and Finish leave the window alone.
    if (!m_ui.ProgressBegin(maximum))
        return false;
    m_progressShown = true;
    m_ui.ProgressCaption(captionId, textId);
    return true;
}

void TransferSession::StepTo(int position)
{
    // The position is stored first so that SetRange can put it back under a new range.
    m_position = position;
    m_ui.ProgressStep(m_position);
}

void TransferSession::SetRange(int maximum)
{
    // ProgressBegin restarts the bar with the new maximum, and StepTo puts back the stored
    // position: a bar at 7 stays at 7 under a range of 100. Nothing happens when no window is
    // shown.
    if (m_progressShown && m_ui.ProgressBegin(maximum))
        StepTo(m_position);
}

bool TransferSession::OpenPort(const QString& portName, float stopBits)
{
    // While the session ends, nothing is opened and no failure is shown.
    if (m_ui.SessionEnding())
        return false;
    // The arguments are 8 data bits, parity 0, the given stop bits, and 2048-byte buffers.
    if (m_port.InitComm(portName, kPanelBaud, 8, 0, stopBits, 2048, 2048))
        return true;
    ReportPortOpenFailure(m_port, m_ui);
    return false;
}

TransferSession::Reply TransferSession::Exchange(const std::uint8_t* frame, std::size_t length, int replyLength,
    std::uint8_t function)
{
    // The buffer is sized to the expected reply length.
    std::vector<std::uint8_t> reply(static_cast<std::size_t>(replyLength));
    if (m_port.CommandSend(frame, static_cast<int>(length), reply.data(), replyLength) != kSerialOk)
        return Reply::NotSent;
    // Refused means a reply came but with another function code.
    return ReplyHasFunction(reply.data(), function) ? Reply::Accepted : Reply::Refused;
}

TransferSession::Reply TransferSession::SendBlock(const std::uint8_t* bytes, std::uint8_t block)
{
    if (m_ui.SessionEnding())
        return Reply::NotSent;
    std::array<std::uint8_t, kBlockFrameLength> frame{};
    BuildPageFrame(bytes, frame.data(), block);
    return Exchange(frame, kBlockWriteReplyLength, kFunctionBlockWrite);
}

TransferSession::Reply TransferSession::ReadBlock(std::uint8_t block, std::uint8_t* bytes)
{
    if (m_ui.SessionEnding())
        return Reply::NotSent;
    const std::array<std::uint8_t, 5> frame = BuildBlockReadFrame(block);
    std::array<std::uint8_t, kBlockReadReplyLength> reply{};
    if (m_port.CommandSend(frame.data(), static_cast<int>(frame.size()), reply.data(), kBlockReadReplyLength)
        != kSerialOk)
        return Reply::NotSent;
    // Validation sees the bytes actually received. The echoed block number must match the one
    // asked for: a request for 0x61 answered for 0x62 is Refused.
    if (!DataReplyIsValid(reply.data(), m_port.ReceivedCount(), kFunctionBlockRead) || reply[2] != block)
        return Reply::Refused;
    // The data follows the first three reply bytes, byte 2 being the block number.
    std::copy_n(reply.begin() + 3, kBlockSize, bytes);
    return Reply::Accepted;
}

void TransferSession::Finish(std::initializer_list<CleanUp> steps, int messageId)
{
    for (const CleanUp step : steps) {
        switch (step) {
        case CleanUp::Message:
            // A messageId of 0 means this exit has no message.
            if (messageId != 0)
                m_ui.ShowMessage(messageId);
            break;
        case CleanUp::EndTransfer:
            // The end exchange is skipped once the port is closed.
            if (m_port.IsOpen())
                EndTransfer(m_port, m_ui);
            break;
        case CleanUp::ClosePort:
            m_port.Close();
            break;
        case CleanUp::RemoveProgress:
            if (m_progressShown)
                m_ui.ProgressEnd();
            // The flag is cleared so that a later Finish or the destructor does not end the window
            // a second time.
            m_progressShown = false;
            break;
        }
    }
}
