#pragma once

#include <QtGlobal>

#include <cstdint>
#include <unordered_map>

namespace flash {

struct BitmapCharacter;

// The memory one movie's decoded bitmaps may take. Pictures not drawn in the
// current paint give their pixels back, least recently drawn first, to make
// room for new ones (they are decoded again when next drawn); a picture that
// does not fit even then is refused and draws nothing. The first refusal of
// a movie is reported on standard error.
class BitmapMemory {
public:
    static constexpr qint64 kDefaultBudget = qint64(512) << 20;

    explicit BitmapMemory(qint64 budgetBytes = kDefaultBudget) : m_budget(budgetBytes) {}

    // A new paint begins: what was drawn before it may be given back.
    void startPaint() { ++m_paint; }

    // Asks for `bytes` more for `bitmap`, drawn in this paint; false when refused.
    bool charge(const BitmapCharacter& bitmap, qint64 bytes);
    // `bitmap` gives back `bytes` it held.
    void credit(const BitmapCharacter& bitmap, qint64 bytes);
    // `bitmap` is drawn in this paint.
    void touch(const BitmapCharacter& bitmap);
    // `bitmap` is gone.
    void forget(const BitmapCharacter& bitmap);
    // Pixels scripts make (BitmapData) cannot be decoded again, so they are never
    // given back; decoded pictures not drawn in this paint make room for them.
    // False, with nothing reported, when they do not fit.
    bool reserve(qint64 bytes);
    void release(qint64 bytes);

    qint64 used() const { return m_used; }
    qint64 budget() const { return m_budget; }
    int refusals() const { return m_refusals; }

private:
    struct Holding {
        qint64 bytes = 0;
        uint64_t lastPaint = 0;
    };
    // Gives back the pixels of pictures not drawn in this paint until `bytes` fit.
    void makeRoom(qint64 bytes);
    void reportRefusal(const BitmapCharacter& bitmap, qint64 bytes);

    qint64 m_budget;
    qint64 m_used = 0;
    uint64_t m_paint = 0;
    int m_refusals = 0;
    std::unordered_map<const BitmapCharacter*, Holding> m_holdings;
};

}  // namespace flash
