/*
 * Rethrows the exception in flight to read its text, with a fixed phrase for types not derived
 * from std::exception.
 */
#include "utils/ErrorText.h"

#include <exception>

QString ErrorText::ofCurrentException()
{
    try {
        throw;
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("an exception of an unknown type");
    }
}
