/*
 * Stores each exception's message as a QString and keeps its UTF-8 bytes beside it, so what() can
 * return a pointer that lives as long as the exception.
 */
#include "Exceptions.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

Exception::Exception(QString message) : fMessage(std::move(message)), fUtf8(fMessage.toUtf8()) {}

Exception::~Exception() = default;

const char *Exception::what() const noexcept
{
    return fUtf8.constData();
}

EAbort::EAbort() : Exception(u"Operation aborted"_s) {}

EFileError::EFileError(QString message, QString path) : Exception(std::move(message)), fPath(std::move(path)) {}

void Abort()
{
    throw EAbort();
}
