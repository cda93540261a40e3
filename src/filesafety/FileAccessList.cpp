#include "filesafety/FileAccessList.h"

#include "base/ByteOrder.h"
#include "base/ByteWriter.h"
#include "filesafety/FileAttributes.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr char kAccessListAttribute[] = "system.posix_acl_access";
// The attribute's layout: a 4-byte version, then 8-byte entries of a tag,
// permission bits and an id, all little-endian.
constexpr std::uint32_t kAccessListVersion = 2;
constexpr std::size_t kEntryBytes = 8;

enum Tag : std::uint16_t {
    OwnerTag = 0x01,
    UserTag = 0x02,
    GroupTag = 0x04,
    NamedGroupTag = 0x08,
    MaskTag = 0x10,
    OtherTag = 0x20,
};
constexpr std::uint16_t kRead = 4;
constexpr std::uint16_t kWrite = 2;

using AccessEntry = AccessListEntry;

// The entries that the permission bits alone stand for.
std::vector<AccessEntry> EntriesOfMode(mode_t mode)
{
    return {{OwnerTag, static_cast<std::uint16_t>((mode >> 6) & 7)},
        {GroupTag, static_cast<std::uint16_t>((mode >> 3) & 7)}, {OtherTag, static_cast<std::uint16_t>(mode & 7)}};
}

// The entries of the ACL attribute `value` of a file of status `info`; the
// entries its permission bits stand for when it has none, or one that cannot
// be read, and where its mode's group bits (the mask) grant nothing: the
// system then decides by the bits alone, so that its named entries neither
// grant nor deny.
std::vector<AccessEntry> AccessListIn(const std::optional<std::string>& value, const struct stat& info)
{
    if (!value || value->size() < 4 || (value->size() - 4) % kEntryBytes != 0
        || LittleEndianAt(*value, 0, 4) != kAccessListVersion || (info.st_mode & S_IRWXG) == 0)
        return EntriesOfMode(info.st_mode);
    std::vector<AccessEntry> entries;
    for (std::size_t at = 4; at < value->size(); at += kEntryBytes)
        entries.push_back({static_cast<std::uint16_t>(LittleEndianAt(*value, at, 2)),
            static_cast<std::uint16_t>(LittleEndianAt(*value, at + 2, 2)),
            static_cast<std::uint32_t>(LittleEndianAt(*value, at + 4, 4))});
    return entries;
}

// The open file's ACL.
std::vector<AccessEntry> AccessListOf(int fd, const struct stat& info)
{
    return AccessListIn(ExtendedAttribute(fd, kAccessListAttribute), info);
}

std::string AttributeValueOf(std::vector<AccessEntry> entries)
{
    // The order the system keeps: by tag, then by id.
    std::sort(entries.begin(), entries.end(), [](const AccessEntry& a, const AccessEntry& b) {
        return std::tie(a.tag, a.id) < std::tie(b.tag, b.id);
    });
    ByteWriter out;
    out.U32Le(kAccessListVersion);
    for (const AccessEntry& entry : entries) {
        out.U16Le(entry.tag);
        out.U16Le(entry.permissions);
        out.U32Le(entry.id);
    }
    return out.Take();
}

std::uint16_t PermissionsOf(const std::vector<AccessEntry>& entries, Tag tag)
{
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const AccessEntry& e) { return e.tag == tag; });
    return entry == entries.end() ? 0 : entry->permissions;
}

// The bits that the mask leaves to the named entries and the file's group.
std::uint16_t MaskOf(const std::vector<AccessEntry>& entries)
{
    const bool masked
        = std::any_of(entries.begin(), entries.end(), [](const AccessEntry& e) { return e.tag == MaskTag; });
    return masked ? PermissionsOf(entries, MaskTag) : 7;
}

// The groups the user database gives `user`: its own and its supplementary
// groups; none for a user it does not know.
std::vector<gid_t> GroupsOf(uid_t user)
{
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    std::vector<gid_t> groups(64);
    for (;;) {
        int count = static_cast<int>(groups.size());
        if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) >= 0) {
            groups.resize(static_cast<std::size_t>(count));
            return groups;
        }
        groups.resize(static_cast<std::size_t>(count) > groups.size() ? static_cast<std::size_t>(count)
                                                                        : groups.size() * 2);
    }
}

// Whether the entries grant `user` of `groups` the permission `wanted`, the
// way the system checks them: the owner's entry for the owner, a named
// entry for a user it names, the group entries for a member of one of their
// groups, the others' entry for anybody else.
bool Grants(const std::vector<AccessEntry>& entries, const struct stat& info, uid_t user,
            const std::vector<gid_t>& groups, std::uint16_t wanted)
{
    if (user == info.st_uid)
        return (PermissionsOf(entries, OwnerTag) & wanted) != 0;
    const std::uint16_t mask = MaskOf(entries);
    for (const AccessEntry& entry : entries)
        if (entry.tag == UserTag && entry.id == user)
            return (entry.permissions & mask & wanted) != 0;
    bool member = false;
    for (const AccessEntry& entry : entries) {
        const gid_t group = entry.tag == GroupTag ? info.st_gid : entry.id;
        if ((entry.tag == GroupTag || entry.tag == NamedGroupTag)
            && std::find(groups.begin(), groups.end(), group) != groups.end()) {
            member = true;
            if (entry.permissions & mask & wanted)
                return true;
        }
    }
    return !member && (PermissionsOf(entries, OtherTag) & wanted) != 0;
}

// An entry's permission bits as the mask leaves them.
std::uint16_t EffectivePermissions(const AccessEntry& entry, std::uint16_t mask)
{
    const bool masked = entry.tag == UserTag || entry.tag == GroupTag || entry.tag == NamedGroupTag;
    return entry.permissions & (masked ? mask : 7);
}

bool IsGroupEntry(const AccessEntry& entry)
{
    return entry.tag == GroupTag || entry.tag == NamedGroupTag;
}

// The group that a group entry of a file of status `info` is for.
gid_t GroupOf(const AccessEntry& entry, const struct stat& info)
{
    return entry.tag == GroupTag ? info.st_gid : entry.id;
}

// Whether the entries name `user` in an entry of their own.
bool NamesUser(const std::vector<AccessEntry>& entries, uid_t user)
{
    return std::any_of(entries.begin(), entries.end(),
                       [&](const AccessEntry& entry) { return entry.tag == UserTag && entry.id == user; });
}

// Whether the entries have a group entry for `group`.
bool HasGroupEntry(const std::vector<AccessEntry>& entries, const struct stat& info, gid_t group)
{
    return std::any_of(entries.begin(), entries.end(),
                       [&](const AccessEntry& entry) { return IsGroupEntry(entry) && GroupOf(entry, info) == group; });
}

// Whether the entries grant `wanted` to anybody besides the file's owner.
bool GrantsOthers(const std::vector<AccessEntry>& entries, std::uint16_t wanted)
{
    const std::uint16_t mask = MaskOf(entries);
    return std::any_of(entries.begin(), entries.end(), [&](const AccessEntry& entry) {
        return entry.tag != OwnerTag && entry.tag != MaskTag && (EffectivePermissions(entry, mask) & wanted) != 0;
    });
}

// Whether every member of `group`, which no group entry of `entries` (of a
// file of status `info`) names, may do one of `wanted` but for the users
// named there: as others may, and as each group entry lets. A member whom
// group entries reach gets what any of them grants, others' entry no
// longer: each must grant it too.
bool MembersOfUnnamedGroupMay(const std::vector<AccessEntry>& entries, const struct stat& info, gid_t group,
                              std::uint16_t wanted)
{
    const std::uint16_t mask = MaskOf(entries);
    return !HasGroupEntry(entries, info, group) && (PermissionsOf(entries, OtherTag) & wanted) != 0
        && std::all_of(entries.begin(), entries.end(), [&](const AccessEntry& entry) {
               return !IsGroupEntry(entry) || (EffectivePermissions(entry, mask) & wanted) != 0;
           });
}

// The permission bits that stand for `entries` where the file system keeps
// no ACLs: nobody gains by the loss of the named entries, so the group's
// bits keep only what every named user has too (a named user may be a
// member), and others' only what every named user and group has.
mode_t ModeWithoutNamedEntries(const std::vector<AccessEntry>& entries)
{
    std::uint16_t group = PermissionsOf(entries, GroupTag);
    std::uint16_t other = PermissionsOf(entries, OtherTag);
    for (const AccessEntry& entry : entries) {
        if (entry.tag == UserTag)
            group &= entry.permissions;
        if (entry.tag == UserTag || entry.tag == NamedGroupTag)
            other &= entry.permissions;
    }
    return static_cast<mode_t>(PermissionsOf(entries, OwnerTag) << 6 | group << 3 | other);
}

// Gives the open file `fd` the ACL `entries`; where the file system keeps
// no ACLs, the permission bits that grant nobody more than they would.
void SetAccessList(int fd, const std::vector<AccessEntry>& entries)
{
    const std::string value = AttributeValueOf(entries);
    if (::fsetxattr(fd, kAccessListAttribute, value.data(), value.size(), 0) != 0)
        ::fchmod(fd, ModeWithoutNamedEntries(entries));
}

} // namespace

bool EffectiveUserMayWrite(const std::string& path, const struct stat& info)
{
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        return false;
    if (::geteuid() != 0 || (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0)
        return true;
    errno = EACCES;
    return false;
}

WriteAccess::WriteAccess(int fd, const struct stat& info) : m_info(info), m_entries(AccessListOf(fd, info)) {}

bool WriteAccess::MayWrite(uid_t user)
{
    return UserMay(user, kWrite);
}

bool WriteAccess::UserMay(uid_t user, std::uint16_t wanted)
{
    if (user == 0 || user == m_info.st_uid)
        return true;
    if (!GrantsOthers(m_entries, wanted))
        return false;
    const auto decided = m_decided.find({user, wanted});
    if (decided != m_decided.end())
        return decided->second;
    return m_decided[{user, wanted}] = Grants(m_entries, m_info, user, GroupsOf(user), wanted);
}

bool WriteAccess::GroupMay(gid_t group, std::uint16_t wanted) const
{
    const std::uint16_t mask = MaskOf(m_entries);
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const AccessEntry& entry) {
        return IsGroupEntry(entry) && GroupOf(entry, m_info) == group
            && (EffectivePermissions(entry, mask) & wanted) != 0;
    });
}

bool WriteAccess::MembersMayAsOthers(gid_t group, std::uint16_t wanted) const
{
    return MembersOfUnnamedGroupMay(m_entries, m_info, group, wanted);
}

bool WriteAccess::OpensNoWiderThanThisFile(const std::string& path, const struct stat& info)
{
    const std::vector<AccessEntry> other = AccessListIn(ExtendedAttribute(path, kAccessListAttribute), info);
    const std::uint16_t mask = MaskOf(m_entries);
    // Whether each user (and, with `groups`, each group) whose own entry
    // here grants none of `wanted` has an entry of its own there too, so
    // that a wider entry there does not reach him.
    const auto namesTheDenied = [&](std::uint16_t wanted, bool groups) {
        return std::all_of(m_entries.begin(), m_entries.end(), [&](const AccessEntry& entry) {
            if ((EffectivePermissions(entry, mask) & wanted) != 0)
                return true;
            if (entry.tag == UserTag)
                return entry.id == m_info.st_uid || NamesUser(other, entry.id);
            return !groups || !IsGroupEntry(entry) || HasGroupEntry(other, info, GroupOf(entry, m_info));
        });
    };
    const std::uint16_t otherMask = MaskOf(other);
    for (const AccessEntry& entry : other) {
        const std::uint16_t opens = EffectivePermissions(entry, otherMask);
        // Writing there needs writing here; reading there, either here.
        for (const std::uint16_t wanted : {static_cast<std::uint16_t>(opens & kWrite),
                                           static_cast<std::uint16_t>(opens & kRead ? kRead | kWrite : 0)}) {
            if (wanted == 0)
                continue;
            switch (entry.tag) {
            case UserTag:
                if (!UserMay(entry.id, wanted))
                    return false;
                break;
            case GroupTag:
            case NamedGroupTag: {
                const gid_t group = GroupOf(entry, info);
                if (!(GroupMay(group, wanted) || MembersMayAsOthers(group, wanted)) || !namesTheDenied(wanted, false))
                    return false;
                break;
            }
            case OtherTag:
                if ((PermissionsOf(m_entries, OtherTag) & wanted) == 0 || !namesTheDenied(wanted, true))
                    return false;
                break;
            default: break; // its owner, whom the caller judges; the mask
            }
        }
    }
    return true;
}

void WriteAccess::GiveLockFileAccess(int fd)
{
    constexpr std::uint16_t kOpen = kRead | kWrite;
    const std::uint16_t mask = MaskOf(m_entries);
    // Writers open it to read and to write, readers to read.
    const auto lockAccess = [](std::uint16_t permissions) {
        return static_cast<std::uint16_t>((permissions & kWrite) != 0 ? kOpen : permissions & kRead);
    };
    const uid_t maker = ::geteuid();
    // The file's group where the maker may give it; its own entry stands for
    // it otherwise.
    ::fchown(fd, static_cast<uid_t>(-1), m_info.st_gid);
    struct stat made {};
    ::fstat(fd, &made);
    std::uint16_t group = 0;
    for (const std::uint16_t wanted : {kRead, kWrite})
        if (GroupMay(made.st_gid, wanted) || MembersMayAsOthers(made.st_gid, wanted))
            group |= wanted;
    std::vector<AccessEntry> entries = {{OwnerTag, kOpen}, {GroupTag, lockAccess(group)},
        {OtherTag, lockAccess(PermissionsOf(m_entries, OtherTag))}};
    if (m_info.st_uid != maker)
        entries.push_back({UserTag, kOpen, m_info.st_uid});
    for (const AccessEntry& entry : m_entries) {
        const std::uint16_t access = lockAccess(EffectivePermissions(entry, mask));
        if (entry.tag == UserTag && entry.id != maker && entry.id != m_info.st_uid)
            entries.push_back({UserTag, access, entry.id});
        else if (IsGroupEntry(entry) && GroupOf(entry, m_info) != made.st_gid)
            entries.push_back({NamedGroupTag, access, GroupOf(entry, m_info)});
    }
    if (entries.size() > 3)
        entries.push_back({MaskTag, kOpen});
    SetAccessList(fd, entries);
}

void GiveReadAccessOf(int fd, const struct stat& info, int copy)
{
    const std::vector<AccessEntry> file = AccessListOf(fd, info);
    const std::uint16_t mask = MaskOf(file);
    const auto readOf = [&](const AccessEntry& entry) {
        return static_cast<std::uint16_t>(EffectivePermissions(entry, mask) & kRead);
    };
    const uid_t maker = ::geteuid();
    // The copy's group: the file's where the maker may give it, else the
    // maker's own, and the file's group is named instead. The maker's group
    // then grants its members what the file gives each of them as others
    // where that is the same for all (the file names no group of theirs
    // that denies it), and nothing else: they get what the file gives them
    // by name or by their other groups.
    const bool fileGroup = ::fchown(copy, static_cast<uid_t>(-1), info.st_gid) == 0;
    struct stat made {};
    const bool makersGroupReads
        = !fileGroup && ::fstat(copy, &made) == 0 && MembersOfUnnamedGroupMay(file, info, made.st_gid, kRead);
    std::vector<AccessEntry> entries = {{OwnerTag, kRead | kWrite}, {GroupTag, makersGroupReads ? kRead : 0},
        {OtherTag, static_cast<std::uint16_t>(PermissionsOf(file, OtherTag) & kRead)}};
    if (info.st_uid != maker)
        entries.push_back({UserTag, static_cast<std::uint16_t>(PermissionsOf(file, OwnerTag) & kRead), info.st_uid});
    // Every entry counts as it is, a denial as much as a grant: a user or
    // group the file names without read, or its group without read, would
    // otherwise reach the copy through a wider entry.
    for (const AccessEntry& entry : file) {
        if (entry.tag == UserTag && entry.id != maker && entry.id != info.st_uid)
            entries.push_back({UserTag, readOf(entry), entry.id});
        else if (entry.tag == GroupTag && fileGroup)
            entries[1].permissions = readOf(entry);
        else if (IsGroupEntry(entry) && !(fileGroup && entry.tag == NamedGroupTag && entry.id == info.st_gid))
            entries.push_back({NamedGroupTag, readOf(entry), GroupOf(entry, info)});
    }
    if (entries.size() > 3)
        entries.push_back({MaskTag, kRead});
    SetAccessList(copy, entries);
}
