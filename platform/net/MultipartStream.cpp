/*
 * Encodes form fields and files into one body by keeping each part's headers and data and joining
 * them all again after each addition. The boundary is drawn once, in the constructor, because the
 * body and contentType() must carry the same one for the receiver to split the parts.
 */
#include "platform/net/MultipartStream.h"

#include <QRandomGenerator>

namespace qz::net {

namespace {

// Quotes and line breaks would end the header value early.
QByteArray quoted(const QString &text) {
    QByteArray b = text.toUtf8();
    // The name a"b becomes "a%22b", so the only bare quotes left are the two added around it.
    b.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + b + '"';
}

} // namespace

MultipartStream::MultipartStream() {
    m_boundary = "--------" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    // With no parts yet this writes just the closing delimiter, so the stream is never without an
    // end mark.
    render();
}

void MultipartStream::addFormField(const QString &name, const QString &value) {
    Part p;
    p.headers = "Content-Disposition: form-data; name=" + quoted(name) +
                "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n";
    p.data = value.toUtf8();
    m_parts.append(p);
    render();
}

void MultipartStream::addFile(const QString &name, const QString &fileName, const QByteArray &contentType,
                              const QByteArray &data) {
    Part p;
    p.headers = "Content-Disposition: form-data; name=" + quoted(name) + "; filename=" + quoted(fileName) +
                "\r\nContent-Type: " +
                (contentType.isEmpty() ? QByteArray("application/octet-stream") : contentType) +
                "\r\nContent-Transfer-Encoding: binary\r\n";
    p.data = data;
    m_parts.append(p);
    render();
}

QByteArray MultipartStream::contentType() const {
    return "multipart/form-data; boundary=" + m_boundary;
}

void MultipartStream::render() {
    QByteArray all;
    for (const Part &p : m_parts)
        all += "--" + m_boundary + "\r\n" + p.headers + "\r\n" + p.data + "\r\n";
    all += "--" + m_boundary + "--\r\n";
    // The old body ends in a closing delimiter, so it is replaced, not extended.
    clear();
    write(all.constData(), all.size());
    setPosition(0);
}

} // namespace qz::net
