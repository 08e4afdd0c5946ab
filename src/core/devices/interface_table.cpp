/*
 * Keeps a fixed array of supported-interface rows, seeded from SupportedInterfaceTable() at
 * construction, and a list of denied rows, and takes the one mutex in every method, so readers get
 * copies rather than references into the rows. A row is claimed by matching all six identifying
 * values against a free row, which sets attached and stores the path; release clears both, making
 * the row free again. Methods that take an index answer an index outside the table with an empty
 * value, false or nothing done.
 */
#include "core/devices/interface_table.h"

#include <algorithm>

namespace v38 {

InterfaceTable::InterfaceTable() : rows_(SupportedInterfaceTable()) {}

SupportedInterface InterfaceTable::row(size_t index) const {
    std::lock_guard lock(mutex_);
    // Returning by value means the caller never holds a reference into rows_ once the lock is
    // released.
    return index < rows_.size() ? rows_[index] : SupportedInterface{};
}

bool InterfaceTable::isAttached(size_t index) const {
    std::lock_guard lock(mutex_);
    return index < rows_.size() && rows_[index].attached != 0;
}

std::string InterfaceTable::path(size_t index) const {
    std::lock_guard lock(mutex_);
    return index < rows_.size() ? rows_[index].path : std::string();
}

std::vector<int> InterfaceTable::attachedRows() const {
    std::lock_guard lock(mutex_);
    std::vector<int> rows;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].attached)
            rows.push_back(static_cast<int>(i));
    return rows;
}

bool InterfaceTable::hasFreeRow() const {
    std::lock_guard lock(mutex_);
    // A row counts as free only when attached is 0 and its path is empty, so a row with attached 0
    // but a leftover path is not free.
    return std::any_of(rows_.begin(), rows_.end(), isFree);
}

bool InterfaceTable::hasFreeRowFor(uint16_t vendorId, uint16_t productId, uint16_t interfaceNumber,
                                   uint16_t collectionNumber) const {
    std::lock_guard lock(mutex_);
    return std::any_of(rows_.begin(), rows_.end(), [&](const SupportedInterface& row) {
        return isFree(row) && row.vendorId == vendorId && row.productId == productId &&
               row.interfaceNumber == interfaceNumber && row.collectionNumber == collectionNumber;
    });
}

// Identical interfaces take successive rows: each call fills the lowest free matching row, so a
// second identical claim gets the next free match, or -1 when none is left.
int InterfaceTable::claim(uint16_t vendorId, uint16_t productId, uint16_t interfaceNumber,
                          uint16_t collectionNumber, uint16_t usagePage, uint16_t usage,
                          const std::string& path) {
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < rows_.size(); ++i) {
        SupportedInterface& row = rows_[i];
        if (isFree(row) && row.vendorId == vendorId && row.productId == productId &&
            row.interfaceNumber == interfaceNumber && row.collectionNumber == collectionNumber &&
            row.usagePage == usagePage && row.usage == usage) {
            row.attached = 1;
            row.path = path;
            return static_cast<int>(i);
        }
    }
    return -1;
}

void InterfaceTable::release(size_t index) {
    std::lock_guard lock(mutex_);
    if (index >= rows_.size())
        return;
    rows_[index].attached = 0;
    rows_[index].path.clear();
}

// Unlike claim, this ignores whether the row is free and does not compare usage page or usage, so
// it still finds the row while it is claimed.
int InterfaceTable::rowFor(uint16_t vendorId, uint16_t productId, uint16_t interfaceNumber,
                           uint16_t collectionNumber) const {
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < rows_.size(); ++i) {
        const SupportedInterface& row = rows_[i];
        if (row.vendorId == vendorId && row.productId == productId &&
            row.interfaceNumber == interfaceNumber && row.collectionNumber == collectionNumber)
            return static_cast<int>(i);
    }
    return -1;
}

// Sorting and dropping duplicates makes the comparison independent of order and repeats: {5, 2, 2}
// is stored as {2, 5}, and a later call with {2, 5} returns false. This work runs on the caller's
// copy before the lock is taken.
bool InterfaceTable::setDeniedRows(std::vector<int> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::lock_guard lock(mutex_);
    if (rows == deniedRows_)
        return false;
    deniedRows_ = std::move(rows);
    return true;
}

std::vector<int> InterfaceTable::deniedRows() const {
    std::lock_guard lock(mutex_);
    return deniedRows_;
}

} // namespace v38
