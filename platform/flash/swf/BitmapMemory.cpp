/*
 * Keeps a running total of one movie's picture bytes against a fixed budget. A charge or reserve
 * that does not fit has makeRoom call releasePixels on idle bitmaps, and each of those calls comes
 * back through credit, which lowers m_used. Bytes taken by reserve have no holding, so makeRoom
 * cannot win them back.
 */
#include "platform/flash/swf/BitmapMemory.h"

#include "platform/flash/swf/Characters.h"

#include <QDebug>

#include <algorithm>
#include <vector>

namespace flash {

bool BitmapMemory::charge(const BitmapCharacter& bitmap, qint64 bytes)
{
    // Marked as drawn first, so that makeRoom passes over the bitmap that is asking.
    touch(bitmap);
    if (m_used + bytes > m_budget)
        makeRoom(bytes);
    if (m_used + bytes > m_budget) {
        reportRefusal(bitmap, bytes);
        return false;
    }
    m_used += bytes;
    m_holdings[&bitmap].bytes += bytes;
    return true;
}

void BitmapMemory::credit(const BitmapCharacter& bitmap, qint64 bytes)
{
    auto found = m_holdings.find(&bitmap);
    if (found == m_holdings.end())
        return;
    // Capped at what the bitmap holds, so crediting the same pixels twice cannot lower m_used
    // twice.
    bytes = std::min(bytes, found->second.bytes);
    found->second.bytes -= bytes;
    m_used -= bytes;
}

void BitmapMemory::touch(const BitmapCharacter& bitmap)
{
    m_holdings[&bitmap].lastPaint = m_paint;
}

void BitmapMemory::forget(const BitmapCharacter& bitmap)
{
    auto found = m_holdings.find(&bitmap);
    if (found == m_holdings.end())
        return;
    m_used -= found->second.bytes;
    m_holdings.erase(found);
}

bool BitmapMemory::reserve(qint64 bytes)
{
    if (m_used + bytes > m_budget)
        makeRoom(bytes);
    if (m_used + bytes > m_budget)
        return false;
    m_used += bytes;
    return true;
}

void BitmapMemory::release(qint64 bytes)
{
    m_used -= std::min(bytes, m_used);
}

void BitmapMemory::makeRoom(qint64 bytes)
{
    std::vector<std::pair<uint64_t, const BitmapCharacter*>> idle;
    // Before the first startPaint m_paint is 0, and no holding counts as idle.
    for (const auto& [bitmap, holding] : m_holdings)
        if (holding.bytes > 0 && holding.lastPaint < m_paint)
            idle.emplace_back(holding.lastPaint, bitmap);
    std::sort(idle.begin(), idle.end());
    for (const auto& [lastPaint, bitmap] : idle) {
        if (m_used + bytes <= m_budget)
            break;
        bitmap->releasePixels();
    }
}

void BitmapMemory::reportRefusal(const BitmapCharacter& bitmap, qint64 bytes)
{
    if (m_refusals++ > 0)
        return;
    // The picture's size is rounded up to whole MiB, so 1.5 MiB reads as 2.
    qWarning().noquote() << QStringLiteral("bitmap %1 (%2 x %3) is not drawn: with its %4 MiB the movie's pictures "
                                           "would take more than %5 MiB")
                                .arg(bitmap.id)
                                .arg(bitmap.size().width())
                                .arg(bitmap.size().height())
                                .arg((bytes + (1 << 20) - 1) >> 20)
                                .arg(m_budget >> 20);
}

}  // namespace flash
