#include "uRandom.h"

#include <chrono>

namespace {
quint64 clockSeed()
{
    const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
    const auto fine = std::chrono::steady_clock::now().time_since_epoch().count();
    return quint64(wall) * 1000003u ^ quint64(fine);
}
} // namespace

TRandom::TRandom(quint32 seed)
    : m_generator(seed)
{
}

TRandom::TRandom()
    : m_generator(quint32(clockSeed())), m_fromClock(true)
{
}

TRandom &TRandom::Program()
{
    static TRandom random;
    return random;
}

int TRandom::Below(int n)
{
    if (n <= 0)
        return 0;
    return int(m_generator.bounded(quint32(n)));
}

void TRandom::Reseed()
{
    if (!m_fromClock)
        return;
    const quint64 mixed = clockSeed() ^ m_generator.generate64();
    m_generator.seed(quint32(mixed ^ (mixed >> 32)));
}
