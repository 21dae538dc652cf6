#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// Base of every exception the program raises. Carries a text message, the
// same text the message boxes and logs show.
class Exception : public std::exception {
public:
    explicit Exception(const QString& Msg) : FMessage(Msg), FUtf8(Msg.toUtf8()) {}
    const QString& Message() const { return FMessage; }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// A text that is not the number, date or time it should be.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A file that cannot be opened.
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

// The silent abort: ends the current action without a message (the application's
// handler ignores it).
class EAbort : public Exception {
public:
    using Exception::Exception;
};

// Raises the silent abort.
[[noreturn]] inline void Abort() { throw EAbort(QStringLiteral("Operação abortada")); }
