#pragma once
// The error classes of the system. Errors are exceptions; the application object
// (Application.h) catches them at the event boundary.

#include <QString>
#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(QString message);
    ~Exception() override;
    const QString &Message() const noexcept { return fMessage; }
    const char *what() const noexcept override;

private:
    QString fMessage;
    QByteArray fUtf8;
};

// Silent abort: unwinds the current operation; nobody reports it.
class EAbort : public Exception {
public:
    EAbort();
    using Exception::Exception;
};

// A text that does not read as the asked type (strict conversions).
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// An integer division by zero.
class EDivByZero : public Exception {
public:
    using Exception::Exception;
};

// File system errors; the message names the path.
class EFileError : public Exception {
public:
    EFileError(QString message, QString path);
    const QString &Path() const noexcept { return fPath; }

private:
    QString fPath;
};

class EFOpenError : public EFileError {
public:
    using EFileError::EFileError;
};

class EFCreateError : public EFileError {
public:
    using EFileError::EFileError;
};

class EInOutError : public EFileError {
public:
    using EFileError::EFileError;
};

// A Windows path that has no place on this machine (a drive letter without mapping).
class EPathMappingError : public EFileError {
public:
    using EFileError::EFileError;
};

// The silent abort, as the design raises it.
[[noreturn]] void Abort();
