/*
 * Builds the file of print templates that the store server merges, from a fixed table of rows and
 * the layouts and pictures embedded in the program. GravaModelosEntregues writes a small SQLite
 * database under a temporary name and renames it only when it is complete, so a reader never meets
 * a half-written file. ModeloEntregueFolha searches the same table, which keeps the UIDs it
 * returns in step with those delivered.
 */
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
    bool folha;      // on a sheet of paper, not a roll
    int entrega;     // the delivery that brought it: 1 the first release, 2 this one
    int versao;      // SRECVER: raised whenever the row changes, so that the stores take the change
    const char *obs; // the description the template manager shows under the name
};

// Fixed ids: a later release that changes one of them raises its SRECVER and the stores take the change.
constexpr Entregue Modelos[] = {
    {"{5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A01}", 0, "repWinB", false, "Recibo de venda - bobina", false, 1, 2,
     "Recibo para impressora de bobina de 74 mm ou mais: loja, cliente, vendedor, itens, totais, formas de "
     "pagamento e troco."},
    {"{5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A02}", 0, "repSerial", true, "Recibo de venda - texto", false, 1, 2,
     "Recibo em texto de 40 colunas para impressoras de texto (térmicas ou matriciais): itens, totais e "
     "formas "
     "de pagamento."},
    {"{5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A03}", 6, "repWinB", false, "Pedido - bobina", false, 1, 2,
     "Pedido para impressora de bobina de 74 mm ou mais: loja, cliente, vendedor, itens e total."},
    {"{5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A04}", 6, "repSerial", true, "Pedido - texto", false, 1, 2,
     "Pedido em texto de 40 colunas para impressoras de texto (térmicas ou matriciais): itens e total."},
    {"{5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A05}", 3, "repDebWinB", false, "Pagamento de débito - bobina", false,
     1, 2,
     "Recibo de pagamento de débito para bobina de 74 mm ou mais: cada compra paga com a data, o valor, o "
     "que foi pago e o que resta."},
    {"{5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A06}", 2, "etiqueta", false, "Etiquetas - folha A4", true, 1, 2,
     "Folha A4 com sete colunas de etiquetas: descrição, preço e código de barras do produto."},
    {"{5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A07}", 0, "repWin", false, "Recibo de venda - folha A4", true, 2, 1,
     "Recibo em folha A4: loja, cliente, vendedor, itens em colunas (quantidade, descrição, unitário e "
     "total), "
     "totais e formas de pagamento. Bom para salvar em PDF e enviar ao cliente."},
    {"{5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A08}", 6, "repWin", false, "Pedido - folha A4", true, 2, 1,
     "Pedido em folha A4: loja, cliente, vendedor, itens em colunas (quantidade, descrição, unitário e "
     "total) "
     "e total."},
    {"{5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A09}", 3, "repDebWin", false, "Pagamento de débito - folha A4", true,
     2, 1,
     "Recibo de pagamento de débito em folha A4: cada compra paga com a data, o valor, o que foi pago e o "
     "que "
     "resta."},
    {"{5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A0A}", 3, "repDebSerial", true, "Pagamento de débito - texto", false,
     2, 1,
     "Recibo de pagamento de débito em texto de 40 colunas para impressoras de texto (térmicas ou "
     "matriciais)."},
};
// Rows with a lower entrega count as delivered before, and the store is asked about them; rows
// equal to it always go. A release that adds templates raises this and gives the new rows the same
// number, or a template the shop removed could not be told from a new one.
constexpr int EntregaAtual = 2;

QByteArray layout(const char *nome) {
    QFile f(QStringLiteral(":/templates/%1.xml").arg(QString::fromLatin1(nome)));
    // A missing layout stops the whole delivery, because a template without its Doc would be
    // useless to the store.
    if (!f.open(QIODevice::ReadOnly))
        throw qz::db::Error(
            QStringLiteral("modelo embutido %1 não encontrado").arg(QString::fromLatin1(nome)));
    return f.readAll();
}

// The example picture of the layout, when it has one.
QByteArray exemplo(const char *nome) {
    QFile f(QStringLiteral(":/templates/exemplos/%1.png").arg(QString::fromLatin1(nome)));
    // Unlike a layout, a picture is optional: empty bytes make the caller leave Img unset.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

bool GravaModelosEntregues(const QString &aArquivo, const std::function<bool(const QString &)> &aAindaTem) {
    // A file still there is a delivery the merge has not taken yet.
    if (QFileInfo::exists(aArquivo)) return false;
    const QString temp = aArquivo + QStringLiteral(".novo");
    // A run that threw midway leaves its temporary file behind. Opened again, it would bring its
    // old rows along with the new ones.
    QFile::remove(temp);
    {
        // This block ends before the rename so that the table and the connection are closed by
        // then: the data is fully in the file, and Windows does not refuse to rename it for being
        // open.
        qz::db::ConnectionInfo info;
        info.backend = qz::db::Backend::Sqlite;
        info.path = temp;
        const auto db = qz::db::Database::open(info);
        db->setSchema(&newDocSchema());
        // Creates the newDoc table in the empty database, so it has to come before the table is
        // opened.
        qz::db::SchemaSync::apply(*db, newDocSchema());
        qz::db::Table t(*db, QStringLiteral("newDoc"));
        t.open();
        int id = 0;
        for (const Entregue &m : Modelos) {
            // With EntregaAtual at 2, the roll receipt (entrega 1) is skipped when the store no
            // longer has its UID, while the A4 receipt (entrega 2) goes without asking. With no
            // aAindaTem every row goes.
            if (aAindaTem && m.entrega < EntregaAtual && !aAindaTem(QString::fromLatin1(m.uid))) continue;
            t.append();
            // Numbered after the skip, so the IDs run from 1 without gaps and can differ between
            // stores; the UID is what stays the same for a template.
            t.field(QStringLiteral("ID")).setInt(++id);
            t.field(QStringLiteral("UID")).setString(QString::fromLatin1(m.uid));
            t.field(QStringLiteral("Tipo")).setInt(m.tipo);
            t.field(QStringLiteral("Bobina")).setInt(m.folha ? 0 : 1);
            t.field(QStringLiteral("TextOnly")).setBool(m.texto);
            t.field(QStringLiteral("Nome")).setString(QString::fromUtf8(m.nome));
            t.field(QStringLiteral("Obs")).setString(QString::fromUtf8(m.obs));
            t.field(QStringLiteral("Doc")).setBytes(layout(m.layout));
            if (const QByteArray img = exemplo(m.layout); !img.isEmpty())
                t.field(QStringLiteral("Img")).setBytes(img);
            t.field(QStringLiteral("Custom")).setBool(false);
            t.field(QStringLiteral("SRECVER")).setInt(m.versao);
            t.field(QStringLiteral("MinVer")).setInt(0);
            t.post();
        }
    }
    // Whole or not at all: the merge deletes the file once it has taken it.
    if (!QFile::rename(temp, aArquivo)) {
        // QFile::rename does not overwrite, so a file that appeared under the final name since the
        // first check also ends here and is left untouched.
        QFile::remove(temp);
        throw qz::db::Error(QStringLiteral("não foi possível gravar ") + aArquivo);
    }
    return true;
}

// The first match in table order wins. Type 0 gives the UID ending in 07, since its two earlier
// rows are for rolls; type 2 gives the label sheet, and a type not in the table gives an empty
// string.
QString ModeloEntregueFolha(int aTipo) {
    for (const Entregue &m : Modelos)
        if (m.tipo == aTipo && m.folha && !m.texto) return QString::fromLatin1(m.uid);
    return {};
}
