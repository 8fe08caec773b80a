/*
 * Numbers UTF-16 units 1, 2, 3… in order of first appearance, leaving 0 for units never added.
 */
#include "safetyfilter/Alphabet.h"

Alphabet::Alphabet()
    : m_numbers(0x10000, 0)
{}

void Alphabet::add(QStringView text)
{
    for (const QChar unit : text) {
        quint16 &number = m_numbers[unit.unicode()];
        if (number == 0)
            number = quint16(m_size++);
    }
}
