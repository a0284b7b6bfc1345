#pragma once
// The small client of the cloud fiscal-document service: it answers a result record instead of raising on a
// reply that is not 200. An error status (outside 2xx) or a transport failure still raises EqzHttp.
#include <QString>

struct TQelRet {
    bool Sucesso = false;
    QString Response;
    QString Erro;
};

class TMongoHTTP {
public:
    // One attempt: a POST that reached the server is never repeated, so a 2xx other than 200 (204) is a
    // failure answered at once.
    static TQelRet DoPost(const QString &JSON, const QString &aUrl);
    // The second client tries again after a 2xx other than 200.
    static TQelRet DoGet(const QString &aUrl);
};
