/*
 * Converts between C++ values and the raw bytes the store keeps, each reader checking type and
 * length before it decodes.
 */
#include "platform/registry/RegValue.h"

namespace registry {

RegValue RegValue::string(const QString& text, uint32_t type)
{
    QByteArray data = text.toUtf8();
    data.append('\0');
    return {type, data};
}

RegValue RegValue::dword(uint32_t value)
{
    // Lowest byte first: 0x12345678 becomes 78 56 34 12.
    QByteArray data(4, '\0');
    for (int i = 0; i < 4; ++i)
        data[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return {REG_DWORD, data};
}

RegValue RegValue::multiString(const QStringList& texts)
{
    QByteArray data;
    for (const QString& text : texts)
        data.append(text.toUtf8()).append('\0');
    // The extra NUL ends the list: "a" and "b" give 61 00 62 00 00.
    data.append('\0');
    return {REG_MULTI_SZ, data};
}

std::optional<QString> RegValue::toText() const
{
    const bool terminated = (type == REG_SZ || type == REG_EXPAND_SZ) && data.endsWith('\0');
    const bool multiTerminated = type == REG_MULTI_SZ && data.size() >= 2 && data.endsWith(QByteArray(2, '\0'));
    if (!terminated && !multiTerminated)
        return std::nullopt;
    // The checks above guarantee a NUL, so indexOf finds one; the text stops at the first.
    return QString::fromUtf8(data.constData(), data.indexOf('\0'));
}

std::optional<uint32_t> RegValue::toDword() const
{
    if (type != REG_DWORD || data.size() != 4)
        return std::nullopt;
    uint32_t value = 0;
    // The cast to uint8_t keeps bytes from 0x80 up from being sign-extended over the higher bits.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(data[i]);
    return value;
}

}  // namespace registry
