#pragma once
// Exception types that take the place of the class library's errors. Their
// what() texts are shown as they stand by the application's error handler.
#include <QString>
#include <stdexcept>
#include <string>

class EQvError : public std::runtime_error {
public:
    explicit EQvError(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString Text() const { return QString::fromStdString(what()); }
};

// "'%s' is not a valid integer value"
class EConvertError : public EQvError {
public:
    explicit EConvertError(const QString& value)
        : EQvError(QStringLiteral("'%1' is not a valid integer value").arg(value)) {}
};

// A file that cannot be opened, read or written.
class EFileError : public EQvError {
public:
    using EQvError::EQvError;
    // The run time's text followed by the file it concerns:
    // File not found: "/home/user/template.xml".
    EFileError(const QString& text, const QString& fileName)
        : EQvError(QStringLiteral("%1: \"%2\"").arg(text, fileName)) {}
};

// Serial port errors (open failure, write to a closed port).
class EComPort : public EQvError {
public:
    using EQvError::EQvError;
};

// Converts text as the class library's StrToInt does ("$" prefix = hex);
// throws EConvertError quoting the text.
int StrToInt(const QString& text);
