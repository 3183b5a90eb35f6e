#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace registry {

enum ValueType : uint32_t {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_MULTI_SZ = 7,
};

// A typed value as the store keeps it: the type and the raw data bytes
// (strings as UTF-8 with their terminating NUL, DWORDs as 4 little-endian bytes).
struct RegValue {
    uint32_t type = REG_NONE;
    QByteArray data;

    static RegValue string(const QString& text, uint32_t type = REG_SZ);
    static RegValue dword(uint32_t value);
    static RegValue multiString(const QStringList& texts);

    // The text of a REG_SZ or REG_EXPAND_SZ whose data ends with a NUL, or the
    // first string of a REG_MULTI_SZ whose data ends with two NULs; else nothing.
    std::optional<QString> toText() const;
    // The number of a REG_DWORD of exactly four bytes; else nothing.
    std::optional<uint32_t> toDword() const;

    bool operator==(const RegValue&) const = default;
};

}  // namespace registry
