#pragma once

#include <QStringView>

#include <vector>

// Dense numbers for the UTF-16 units that occur in a trigger list, so the phrase index and the
// fuzzy patterns keep small tables indexed by them. Every unit that no phrase contains is 0: it
// can only break a match, never make one.
class Alphabet
{
public:
    Alphabet();
    void add(QStringView text);

    quint16 operator[](QChar unit) const { return m_numbers[unit.unicode()]; }
    // Count of numbers in use, 0 included.
    int size() const { return m_size; }

private:
    std::vector<quint16> m_numbers; // one entry for each of the 65,536 units
    int m_size = 1;
};
