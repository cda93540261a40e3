/*
 * Opens a device protocol library from the protocol folder and fills a function table with its
 * entry points; which ones are required depends on the use. LoadProtocolLibraryQuietly resolves
 * into a copy of the caller's table and copies it back only when every required entry was found,
 * so a failed load leaves the caller's entries as they were. LoadProtocolLibrary is the same load
 * plus a message on failure.
 */
#include "transfer/ProtocolLibrary.h"

#include "StringIds.h"
#include "base/ProgramPaths.h"
#include "base/UserInterface.h"
#include "devices/ProtocolLibraryName.h"

#include <dlfcn.h>

namespace {

// Sets `entry` from the symbol `name` of the open library; false when it is
// missing.
template <typename Fn> bool Resolve(void* library, const char* name, Fn& entry)
{
    void* symbol = dlsym(library, name);
    if (!symbol)
        return false;
    entry = reinterpret_cast<Fn>(symbol);
    return true;
}

bool ResolveEntries(void* library, ProtocolUse use, ProtocolFunctionTable& table)
{
    // Reading a panel needs only GetIDandAddress; every other entry keeps what the table already
    // held.
    if (use == ProtocolUse::Read)
        return Resolve(library, "GetIDandAddress", table.GetIDandAddress);
    // The && chain stops at the first missing symbol, leaving the entries after it unresolved in
    // the copy.
    const bool common = Resolve(library, "ReadBit", table.ReadBit)
        && Resolve(library, "ReadRegister", table.ReadRegister)
        && Resolve(library, "WriteRegister", table.WriteRegister)
        && Resolve(library, "WriteSigleBit", table.WriteSigleBit)
        && Resolve(library, "GetBitStart", table.GetBitStart) && Resolve(library, "GetCheckType", table.GetCheckType)
        && Resolve(library, "GetHeadAndTail", table.GetHeadAndTail)
        && Resolve(library, "GetHexCommIns", table.GetHexCommIns)
        && Resolve(library, "GetReadCoilPos", table.GetReadCoilPos);
    // Optional: a library without it leaves the entry null.
    table.CheckReply = reinterpret_cast<CheckReplyFn>(dlsym(library, "CheckReply"));
    // Compiling or simulating needs the nine common entries; any other use also needs
    // GetALMRetAdd.
    if (use == ProtocolUse::CompileOrSimulate)
        return common;
    return common && Resolve(library, "GetALMRetAdd", table.GetALMRetAdd);
}

// The handle is never closed, as the commands keep using the entry points
// after they return.
void* OpenProtocolLibrary(std::string_view gbkStoredName)
{
    // A name that fails IsSafeProtocolName is never turned into a path or opened.
    if (!IsSafeProtocolName(gbkStoredName))
        return nullptr;
    const std::string path = ProtocolFolder() + ProtocolFileName(gbkStoredName);
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

} // namespace

bool LoadProtocolLibraryQuietly(std::string_view gbkStoredName, ProtocolUse use, ProtocolFunctionTable& table)
{
    void* handle = OpenProtocolLibrary(gbkStoredName);
    ProtocolFunctionTable loaded = table;
    if (!handle || !ResolveEntries(handle, use, loaded))
        return false;
    table = loaded;
    return true;
}

bool LoadProtocolLibrary(std::string_view gbkStoredName, ProtocolUse use, ProtocolFunctionTable& table)
{
    if (LoadProtocolLibraryQuietly(gbkStoredName, use, table))
        return true;
    // A read reports IdsDllOpenFailed; every other use reports IdsDllFault, whether the open or
    // the lookup failed.
    CurrentUi().ShowMessage(use == ProtocolUse::Read ? IdsDllOpenFailed : IdsDllFault);
    return false;
}
