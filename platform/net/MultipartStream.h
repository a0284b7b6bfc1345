#pragma once
// A multipart/form-data body held in memory, built part by part in order. Text fields go as UTF-8 with
// "charset=utf-8" and "Content-Transfer-Encoding: 8bit"; file parts carry their file name and content type.
// Every addition rewrites the whole body and leaves the position at 0.
#include <QByteArray>
#include <QList>
#include <QString>

#include "platform/core/ByteStream.h"

namespace qz::net {

class MultipartStream : public qz::MemoryStream {
public:
    MultipartStream();

    void addFormField(const QString &name, const QString &value);
    void addFile(const QString &name, const QString &fileName, const QByteArray &contentType,
                 const QByteArray &data);

    const QByteArray &boundary() const { return m_boundary; }
    // "multipart/form-data; boundary=..."
    QByteArray contentType() const;

private:
    struct Part {
        QByteArray headers;
        QByteArray data;
    };
    void render();

    QByteArray m_boundary;
    QList<Part> m_parts;
};

} // namespace qz::net
