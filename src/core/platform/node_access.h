// Whether a user may read and write a device node, and why: its mode, owner and group, and the
// POSIX access list that udev's "uaccess" tag has logind add for the user at the seat.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace v38 {

struct UserIdentity {
    uint32_t uid = 0;
    uint32_t gid = 0;
    std::vector<uint32_t> groups; // supplementary groups; the primary one may repeat here
    std::string name;

    bool inGroup(uint32_t group) const;
};

// The user this process runs as.
UserIdentity currentUser();

// One entry of a POSIX access list, as the "system.posix_acl_access" attribute stores it.
struct AclEntry {
    enum Tag : uint16_t {
        UserObj = 0x01,
        User = 0x02,
        GroupObj = 0x04,
        Group = 0x08,
        Mask = 0x10,
        Other = 0x20
    };
    uint16_t tag = 0;
    uint16_t perm = 0; // 4 read, 2 write, 1 execute
    uint32_t id = 0;   // uid or gid for User and Group entries
};

// Parses the attribute's bytes (version 2 header, then 8-byte entries). False on anything else.
bool parsePosixAcl(const uint8_t* data, size_t size, std::vector<AclEntry>& entries);

// Reads a node's access list; false when it has none (or it cannot be read). Tests inject their own.
using AclReader = std::function<bool(const std::string& path, std::vector<AclEntry>& entries)>;
bool readNodeAcl(const std::string& path, std::vector<AclEntry>& entries);

// What granted (or would grant) access, in the order the kernel looks.
enum class AccessSource { None, Superuser, Owner, AclUser, Group, Other };

struct NodeAccess {
    bool exists = false;
    bool isCharDevice = false;
    uint32_t mode = 0; // permission bits only
    uint32_t ownerUid = 0;
    uint32_t groupGid = 0;
    std::vector<AclEntry> acl; // empty without an access list
    bool readable = false;
    bool writable = false;
    AccessSource source = AccessSource::None; // the entry the kernel's check stopped at
    bool userInAcl = false;                   // a named entry for the user
    bool inOwningGroup = false;
};

NodeAccess checkNodeAccess(const std::string& path, const UserIdentity& user, const AclReader& readAcl);

// "crw-rw----"-style text of a mode; "+" appended when there is an access list.
std::string modeText(const NodeAccess& access);
// A user or group name for an id, or the number when the system has no name for it.
std::string userName(uint32_t uid);
std::string groupName(uint32_t gid);

} // namespace v38
