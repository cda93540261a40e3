#pragma once

// For the Qt Tests that run Write and Read in the window: the panel emulated
// on a pseudo-terminal, reached as COM `port`, which the program's COM-port
// number names for the helper's lifetime, and a program folder with the
// shipped device and the build's protocol libraries. Header-only.

#include "emulator/ComPortOverride.h"
#include "emulator/PanelEmulator.h"
#include "support/ShippedDeviceFolder.h"
#include "transfer/ComPortNumber.h"

#include <memory>

class PanelOnComPort {
public:
    explicit PanelOnComPort(int port) : m_port(port) {}
    ~PanelOnComPort() { SetComPortNumber(1); }
    PanelOnComPort(const PanelOnComPort&) = delete;
    PanelOnComPort& operator=(const PanelOnComPort&) = delete;

    // Makes `programFolder` the program folder and starts the panel.
    bool Start(const QString& programFolder)
    {
        if (!UseProgramFolderWithShippedDeviceAndProtocols(programFolder) || !panel.Start())
            return false;
        m_override = std::make_unique<ComPortOverride>(m_port, panel.DevicePath());
        SetComPortNumber(m_port);
        return true;
    }

    PanelEmulator panel;

private:
    int m_port;
    std::unique_ptr<ComPortOverride> m_override;
};
