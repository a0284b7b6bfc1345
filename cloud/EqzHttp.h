#pragma once
// A failed HTTP request of the cloud layer: an error status (StatusCode set, Body the decoded reply) or a
// transport failure (StatusCode 0). RequestSent tells whether the server may have acted on it.
#include <stdexcept>

#include <QString>

class EqzHttp : public std::runtime_error {
public:
    EqzHttp(const QString &aMessage, int aStatusCode, bool aRequestSent, const QString &aBody = {})
        : std::runtime_error(aMessage.toStdString()), FStatusCode(aStatusCode), FRequestSent(aRequestSent),
          FBody(aBody) {}

    int StatusCode() const { return FStatusCode; }
    bool RequestSent() const { return FRequestSent; }
    const QString &Body() const { return FBody; }
    QString Message() const { return QString::fromUtf8(what()); }

    // "HTTP <code> <body>"
    static EqzHttp FromStatus(int aStatusCode, const QString &aBody) {
        return EqzHttp(QStringLiteral("HTTP %1 %2").arg(aStatusCode).arg(aBody), aStatusCode, true, aBody);
    }

private:
    int FStatusCode;
    bool FRequestSent;
    QString FBody;
};
