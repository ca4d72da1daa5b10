#pragma once
// The tutor's source of chance: drawing questions and shuffling answers. The program shares one
// generator seeded from the clock; tests build their own with a fixed seed to repeat a draw.
#include <QRandomGenerator>

class TRandom {
public:
    // A generator with a fixed sequence: Reseed leaves it alone, so a test sees the same draw twice.
    explicit TRandom(quint32 seed);

    static TRandom &Program(); // seeded from the clock at first use

    int Below(int n); // uniform 0 .. n-1; 0 when n <= 0
    // Seeds the program's generator again from the clock. The clock is mixed into the running state
    // rather than replacing it, so two reseeds within one clock tick still give different orders.
    void Reseed();

private:
    TRandom();
    QRandomGenerator m_generator;
    bool m_fromClock = false;
};
