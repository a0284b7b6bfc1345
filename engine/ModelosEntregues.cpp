#include "engine/ModelosEntregues.h"

#include <QFile>
#include <QFileInfo>

#include "engine/qzSchema.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

namespace {

struct Entregue {
    const char *uid;
    int tipo;
    const char *layout;
    bool texto;
    const char *nome;
    bool folha = false; // on a sheet of paper, not a roll
};

// Fixed ids: a later release that changes one of them raises its SRECVER and the stores take the change.
constexpr Entregue Modelos[] = {
    {"{5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A01}", 0, "repWinB", false, "Recibo de venda - bobina"},
    {"{5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A02}", 0, "repSerial", true, "Recibo de venda - texto"},
    {"{5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A03}", 6, "repWinB", false, "Pedido - bobina"},
    {"{5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A04}", 6, "repSerial", true, "Pedido - texto"},
    {"{5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A05}", 3, "repDebWinB", false, "Pagamento de débito - bobina"},
    {"{5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A06}", 2, "etiqueta", false, "Etiquetas - folha A4", true},
};

QByteArray layout(const char *nome) {
    QFile f(QStringLiteral(":/templates/%1.xml").arg(QString::fromLatin1(nome)));
    if (!f.open(QIODevice::ReadOnly))
        throw qz::db::Error(
            QStringLiteral("modelo embutido %1 não encontrado").arg(QString::fromLatin1(nome)));
    return f.readAll();
}

} // namespace

bool GravaModelosEntregues(const QString &aArquivo) {
    if (QFileInfo::exists(aArquivo)) return false;
    const QString temp = aArquivo + QStringLiteral(".novo");
    QFile::remove(temp);
    {
        qz::db::ConnectionInfo info;
        info.backend = qz::db::Backend::Sqlite;
        info.path = temp;
        const auto db = qz::db::Database::open(info);
        db->setSchema(&newDocSchema());
        qz::db::SchemaSync::apply(*db, newDocSchema());
        qz::db::Table t(*db, QStringLiteral("newDoc"));
        t.open();
        int id = 0;
        for (const Entregue &m : Modelos) {
            t.append();
            t.field(QStringLiteral("ID")).setInt(++id);
            t.field(QStringLiteral("UID")).setString(QString::fromLatin1(m.uid));
            t.field(QStringLiteral("Tipo")).setInt(m.tipo);
            t.field(QStringLiteral("Bobina")).setInt(m.folha ? 0 : 1);
            t.field(QStringLiteral("TextOnly")).setBool(m.texto);
            t.field(QStringLiteral("Nome")).setString(QString::fromUtf8(m.nome));
            t.field(QStringLiteral("Doc")).setBytes(layout(m.layout));
            t.field(QStringLiteral("Custom")).setBool(false);
            t.field(QStringLiteral("SRECVER")).setInt(1);
            t.field(QStringLiteral("MinVer")).setInt(0);
            t.post();
        }
    }
    // Whole or not at all: the merge deletes the file once it has taken it.
    if (!QFile::rename(temp, aArquivo)) {
        QFile::remove(temp);
        throw qz::db::Error(QStringLiteral("não foi possível gravar ") + aArquivo);
    }
    return true;
}
