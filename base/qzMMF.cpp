#include "base/qzMMF.h"

#include <cstring>

#include "base/qzDebugLog.h"
#include "platform/core/CodePage.h"
#include "platform/os/SharedMemory.h"

TqzMMF::TqzMMF(const QString &name, qsizetype size) : m_block(std::make_unique<qz::os::SharedMemory>(name)) {
    if (!m_block->createOrAttach(size))
        LogDebug(QStringLiteral("TqzMMF.create - ") + name + QStringLiteral(": ") + m_block->errorString());
}

TqzMMF::~TqzMMF() = default;

bool TqzMMF::hasView() const {
    return m_block->isAttached();
}

qsizetype TqzMMF::size() const {
    return m_block->size();
}

bool TqzMMF::write(const QString &text) {
    char *view = m_block->data();
    if (!view) return false;
    const QByteArray body = qz::Win1252::encode(text);
    // The prefix counts the characters a reader decodes: one per byte.
    const QByteArray bytes = QByteArray::number(body.size()) + '|' + body;
    if (bytes.size() > m_block->size()) {
        LogDebug(QStringLiteral("TqzMMF.write - texto de %1 bytes não cabe no bloco de %2 bytes")
                     .arg(bytes.size())
                     .arg(m_block->size()));
        return false;
    }
    std::memcpy(view, bytes.constData(), size_t(bytes.size()));
    return true;
}

QString TqzMMF::get() const {
    const char *view = m_block->constData();
    if (!view) return {};
    const qsizetype size = m_block->size();
    // The content ends at the first 16-bit zero unit at an even offset; the prefix cuts what is taken.
    qsizetype end = 0;
    while (end + 1 < size && !(view[end] == 0 && view[end + 1] == 0))
        end += 2;
    if (end + 1 >= size) end = size;
    QString content = qz::Win1252::decode(QByteArrayView(view, end));
    // The scan by 16-bit units may take the zero byte after a text of odd length.
    while (content.endsWith(QChar(u'\0')))
        content.chop(1);
    const qsizetype sep = content.indexOf(u'|');
    if (sep < 0) return content;
    bool ok = false;
    const qsizetype n = content.left(sep).toLongLong(&ok);
    if (ok && n > 0) return content.mid(sep + 1, n);
    // "0|": an empty text was written.
    if (ok && n == 0 && sep == 1) return {};
    return content;
}
