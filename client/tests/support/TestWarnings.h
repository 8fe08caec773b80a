#pragma once

#include <QRegularExpression>
#include <QTest>

namespace TestWarnings {

// Makes every warning fail the running test: QML reports its faults (an unknown property, a
// failed binding, a missing file) as warnings and carries on drawing. Qt forgets the rule when
// the test function returns, and a view that breaks while it is torn down warns in cleanup(), so
// call it at the start of both init() and cleanup(). A warning a test expects is announced with
// QTest::ignoreMessage, which takes precedence.
inline void failOnAny()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

} // namespace TestWarnings
