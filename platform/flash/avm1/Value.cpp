/*
 * Converts script numbers to text and to 32-bit integers, and text to numbers. The functions keep
 * no state and do not call each other. Each deals with special values first, so the arithmetic
 * after that sees only finite numbers or non-blank text.
 */
#include "platform/flash/avm1/Value.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace flash::avm1 {

int32_t wrappedInt32(double value)
{
    if (!std::isfinite(value))
        return 0;
    // fmod keeps the sign, so negative results are moved up by 2^32 before the unsigned cast: -1
    // becomes 4294967295 and then -1 again, and 4294967297 becomes 1.
    const double wrapped = std::fmod(std::trunc(value), 4294967296.0);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(wrapped < 0 ? wrapped + 4294967296.0 : wrapped)));
}

QString numberToString(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == 0.0)
        return QStringLiteral("0");
    if (std::abs(value) < 1e15 && value == std::trunc(value))
        return QString::number(static_cast<long long>(value));
    char buffer[40];
    const double magnitude = std::abs(value);
    // %g may also write an exponent, as in 2e-05, so the tidying below serves both branches.
    if (magnitude >= 1e-5 && magnitude < 1e15)
        std::snprintf(buffer, sizeof buffer, "%.15g", value);
    else
        std::snprintf(buffer, sizeof buffer, "%.14e", value);
    QString text = QString::fromLatin1(buffer);
    // Mantissa without trailing zeros; exponent without leading zeros.
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    QString mantissa = e < 0 ? text : text.left(e);
    if (mantissa.contains(QLatin1Char('.'))) {
        while (mantissa.endsWith(QLatin1Char('0')))
            mantissa.chop(1);
        if (mantissa.endsWith(QLatin1Char('.')))
            mantissa.chop(1);
    }
    if (e < 0)
        return mantissa;
    // Going through an integer drops the padding: 1e15 is printed with exponent +15 and gives
    // "1e+15", and "-07" becomes "-7".
    const int exponent = text.mid(e + 1).toInt();
    return mantissa + QLatin1Char('e') + (exponent < 0 ? QLatin1String("-") : QLatin1String("+"))
           + QString::number(std::abs(exponent));
}

double stringToNumber(const QString& text, int swfVersion)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return swfVersion >= 5 ? std::numeric_limits<double>::quiet_NaN() : 0.0;
    if (trimmed.size() > 2 && trimmed[0] == QLatin1Char('0') && (trimmed[1] == QLatin1Char('x') || trimmed[1] == QLatin1Char('X'))) {
        bool ok = false;
        // The digits are cut to 32 bits and read as signed, so "0xFFFFFFFF" is -1.
        const qlonglong v = trimmed.mid(2).toLongLong(&ok, 16);
        return ok ? static_cast<double>(static_cast<int32_t>(v)) : std::numeric_limits<double>::quiet_NaN();
    }
    bool ok = false;
    const double v = trimmed.toDouble(&ok);
    if (ok)
        return v;
    if (trimmed == QLatin1String("Infinity") || trimmed == QLatin1String("+Infinity"))
        return std::numeric_limits<double>::infinity();
    if (trimmed == QLatin1String("-Infinity"))
        return -std::numeric_limits<double>::infinity();
    return swfVersion >= 5 ? std::numeric_limits<double>::quiet_NaN() : 0.0;
}

}  // namespace flash::avm1
