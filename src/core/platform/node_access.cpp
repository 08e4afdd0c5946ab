/*
 * Decides whether a user may read and write a node by replaying the permission order over its stat
 * mode and its POSIX access list. checkNodeAccess stats the path, fills a NodeAccess, and gets the
 * list through the injected reader: readNodeAcl fetches the extended attribute, and parsePosixAcl
 * decodes it. It then runs decide twice, once for read (4) and once for write (2). Ids are turned
 * into names through the reentrant passwd and group lookups, with the number as the fallback.
 */
#include "core/platform/node_access.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace v38 {

namespace {

constexpr uint32_t kAclVersion = 2;
constexpr size_t kAclEntrySize = 8;
// 4 + 256 * 8 = 2052 bytes. This is both the parse limit and the size of readNodeAcl's buffer, so
// getxattr fails on a larger attribute and the node is treated as having no list.
constexpr size_t kMaxAclBytes = 4 + 256 * kAclEntrySize; // far more entries than a node carries

uint32_t readLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t readLe16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

struct Verdict {
    bool granted = false;
    AccessSource source = AccessSource::None;
};

// The kernel's check for one wanted permission bit (4 read, 2 write).
Verdict decide(const NodeAccess& node, const UserIdentity& user, uint32_t want) {
    if (user.uid == 0)
        return {true, AccessSource::Superuser};
    // Only the owner bits count, with no mask. For example, mode 0460 denies write to the owner
    // even though the group may write.
    if (user.uid == node.ownerUid)
        return {((node.mode >> 6) & want) == want, AccessSource::Owner};
    // Without a Mask entry the mask stays 7, so named entries go unmasked.
    uint32_t mask = 7;
    bool hasMask = false;
    for (const AclEntry& e : node.acl) {
        if (e.tag == AclEntry::Mask) {
            mask = e.perm;
            hasMask = true;
        }
    }
    // A named user entry ends the check before the group class. For example, perm 6 with mask 4
    // gives 6 & 4 & 2 = 0 for write, so write is denied.
    for (const AclEntry& e : node.acl) {
        if (e.tag == AclEntry::User && e.id == user.uid)
            return {(e.perm & mask & want) == want, AccessSource::AclUser};
    }
    // The group class: any matching group entry that grants is enough; matching ones that do not
    // grant deny, without falling through to "other".
    bool matched = false;
    bool granted = false;
    uint32_t groupBits = (node.mode >> 3) & 7;
    if (user.inGroup(node.groupGid)) {
        matched = true;
        uint32_t bits = groupBits;
        for (const AclEntry& e : node.acl) {
            // A GroupObj entry replaces the mode's group bits, and it is masked only when a Mask
            // entry exists.
            if (e.tag == AclEntry::GroupObj)
                bits = e.perm & (hasMask ? mask : 7);
        }
        granted = granted || (bits & want) == want;
    }
    for (const AclEntry& e : node.acl) {
        if (e.tag == AclEntry::Group && user.inGroup(e.id)) {
            matched = true;
            granted = granted || (e.perm & mask & want) == want;
        }
    }
    if (matched)
        return {granted, AccessSource::Group};
    return {(node.mode & want) == want, AccessSource::Other};
}

std::string idName(uint32_t id, bool isUser) {
    // If an entry does not fit this buffer, the lookup fails and the number is returned instead.
    std::vector<char> buffer(16384);
    if (isUser) {
        passwd entry{};
        passwd* result = nullptr;
        if (::getpwuid_r(id, &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_name)
            return result->pw_name;
    } else {
        group entry{};
        group* result = nullptr;
        if (::getgrgid_r(id, &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->gr_name)
            return result->gr_name;
    }
    return std::to_string(id);
}

} // namespace

bool UserIdentity::inGroup(uint32_t group) const {
    return group == gid || std::find(groups.begin(), groups.end(), group) != groups.end();
}

UserIdentity currentUser() {
    UserIdentity user;
    user.uid = ::geteuid();
    user.gid = ::getegid();
    // The second call may report a different count; a result of -1 makes the loop add nothing.
    int count = ::getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> groups(static_cast<size_t>(count));
        count = ::getgroups(count, groups.data());
        for (int i = 0; i < count; ++i)
            user.groups.push_back(groups[static_cast<size_t>(i)]);
    }
    user.name = userName(user.uid);
    return user;
}

bool parsePosixAcl(const uint8_t* data, size_t size, std::vector<AclEntry>& entries) {
    entries.clear();
    // For example, size 20 passes with a 4-byte version header and two entries, while size 18
    // fails because 14 is not a multiple of 8.
    if (!data || size < 4 || size > kMaxAclBytes || (size - 4) % kAclEntrySize != 0 ||
        readLe32(data) != kAclVersion)
        return false;
    for (size_t at = 4; at < size; at += kAclEntrySize) {
        AclEntry e;
        e.tag = readLe16(data + at);
        e.perm = readLe16(data + at + 2) & 7;
        e.id = readLe32(data + at + 4);
        switch (e.tag) {
        case AclEntry::UserObj:
        case AclEntry::User:
        case AclEntry::GroupObj:
        case AclEntry::Group:
        case AclEntry::Mask:
        case AclEntry::Other:
            entries.push_back(e);
            break;
        // One unknown tag rejects the whole list rather than keeping part of it.
        default:
            entries.clear();
            return false;
        }
    }
    return true;
}

bool readNodeAcl(const std::string& path, std::vector<AclEntry>& entries) {
    entries.clear();
    uint8_t buffer[kMaxAclBytes];
    ssize_t n = ::getxattr(path.c_str(), "system.posix_acl_access", buffer, sizeof buffer);
    if (n <= 0)
        return false;
    return parsePosixAcl(buffer, static_cast<size_t>(n), entries);
}

NodeAccess checkNodeAccess(const std::string& path, const UserIdentity& user, const AclReader& readAcl) {
    NodeAccess node;
    struct stat st {};
    // When stat fails, every field keeps its default: missing, unreadable and unwritable.
    if (::stat(path.c_str(), &st) != 0)
        return node;
    node.exists = true;
    node.isCharDevice = S_ISCHR(st.st_mode);
    node.mode = st.st_mode & 07777;
    node.ownerUid = st.st_uid;
    node.groupGid = st.st_gid;
    // If reading the list fails, any partial entries are dropped, so decide falls back to the mode
    // alone.
    if (readAcl && !readAcl(path, node.acl))
        node.acl.clear();
    for (const AclEntry& e : node.acl) {
        if (e.tag == AclEntry::User && e.id == user.uid)
            node.userInAcl = true;
    }
    node.inOwningGroup = user.inGroup(node.groupGid);
    Verdict read = decide(node, user, 4);
    Verdict write = decide(node, user, 2);
    node.readable = read.granted;
    node.writable = write.granted;
    // decide picks its source without looking at the wanted bit, so the read check's source is
    // also the write check's.
    node.source = read.source;
    return node;
}

std::string modeText(const NodeAccess& access) {
    std::string text = access.isCharDevice ? "c" : "-";
    const char letters[] = "rwx";
    for (int shift = 6; shift >= 0; shift -= 3) {
        for (int bit = 0; bit < 3; ++bit)
            text += (access.mode >> (shift + 2 - bit)) & 1 ? letters[bit] : '-';
    }
    if (!access.acl.empty())
        text += '+';
    return text;
}

std::string userName(uint32_t uid) {
    return idName(uid, true);
}

std::string groupName(uint32_t gid) {
    return idName(gid, false);
}

} // namespace v38
