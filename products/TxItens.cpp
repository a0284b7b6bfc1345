/*
 * Builds the scale's product file in memory and writes it in one go. Executa calls Gera with the
 * program's folder and shows the text of Mensagem. Gera turns each exported product into a Produto
 * and hands it to Registro, which returns the record or a reason for refusal. Accepted records are
 * joined and counted, refused ones are listed in the Resultado, and one bad product does not stop
 * the run.
 */
#include "products/TxItens.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "objects/PastaPrograma.h"
#include "objects/qzErros.h"
#include "platform/core/CodePage.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/widgets/MessageBoxes.h"

namespace {
constexpr int kLarguraDescricao = 50;

// An empty string passes, so Registro tests for emptiness first. Comparing with 0 to 9 also
// rejects the other Unicode digits.
bool soDigitos(const QString &s) {
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// Padding never shortens: a text longer than largura comes back whole and would shift the later
// columns, so Registro checks its ranges before calling this.
QByteArray zeros(const QString &digitos, int largura) {
    return digitos.rightJustified(largura, u'0').toLatin1();
}
} // namespace

std::optional<QByteArray> TxItens::Registro(const Produto &p, QString *motivo) {
    auto recusa = [motivo](const char *texto) -> std::optional<QByteArray> {
        if (motivo) *motivo = QString::fromUtf8(texto);
        return std::nullopt;
    };
    if (p.departamento > 99) return recusa("departamento acima de 99");
    if (!p.tipoVenda || (*p.tipoVenda != 0 && *p.tipoVenda != 1))
        return recusa("tipo de venda da balança não informado");
    if (p.codigo.isEmpty() || p.codigo.size() > 6 || !soDigitos(p.codigo))
        return recusa("código deve ter de 1 a 6 dígitos numéricos");
    // Rounding comes before the range check, so that 9999.995 becomes 10000.00 and is refused
    // instead of producing seven digits.
    const qz::Currency preco = p.preco.rounded(2, qz::Rounding::HalfAwayFromZero);
    if (preco < qz::Currency() || preco > qz::Currency::fromString(QStringLiteral("9999.99")))
        return recusa("preço fora da faixa de 0,00 a 9999,99");

    // The price goes out in cents without a separator: 12.5 becomes 12.50, then 1250, then 001250
    // in its six columns.
    QString centavos = preco.toString(2);
    centavos.remove(u'.');
    QByteArray r;
    r.reserve(70);
    r += zeros(QString::number(p.departamento), 2);
    r += "00";
    r += QByteArray::number(*p.tipoVenda);
    r += zeros(p.codigo, 6);
    r += zeros(centavos, 6);
    r += "000";
    // The widths add up to 2+2+1+6+6+3+50 = 70. The description is cut and padded before encoding,
    // since Windows-1252 takes one byte per character.
    r += qz::Win1252::encode(p.descricao.left(kLarguraDescricao).leftJustified(kLarguraDescricao, u' '));
    return r;
}

TxItens::Resultado TxItens::Gera(qz::db::Database &db, const QString &pasta) {
    Resultado r;
    const QString dir = QDir(pasta).filePath(QStringLiteral("TxItens"));
    if (!QDir().mkpath(dir)) throw EVeltrin(QStringLiteral("Não foi possível criar a pasta %1").arg(dir));
    r.arquivo = QDir(dir).filePath(QStringLiteral("TXITENS.TXT"));

    qz::db::Query q(db,
                    QStringLiteral("select ID, Codigo, Descricao, Exportar, BalTipoVenda, DepartamentoID, "
                                   "Preco from Produto where Exportar = :e order by Codigo"));
    q.setTimeout(240000);
    q.setParam(QStringLiteral("e"), true);
    q.open();

    qz::db::Table dep(db, QStringLiteral("Departamento"), QStringLiteral("IDepartamento"));
    dep.open();
    QByteArray conteudo;
    for (q.first(); !q.eof(); q.next()) {
        Produto p;
        const int numero = q.field(QStringLiteral("DepartamentoID")).asInt();
        // A department without its row goes to the scale's first department.
        p.departamento = dep.findKey({qz::Variant(numero)}) ? std::uint32_t(numero) : 1;
        // A null stays an empty optional, so Registro refuses the product instead of taking it for
        // type 0, sold by weight.
        if (!q.field(QStringLiteral("BalTipoVenda")).isNull())
            p.tipoVenda = q.field(QStringLiteral("BalTipoVenda")).asInt();
        p.codigo = q.field(QStringLiteral("Codigo")).asString();
        p.preco = q.field(QStringLiteral("Preco")).asCurrency();
        p.descricao = q.field(QStringLiteral("Descricao")).asString();
        QString motivo;
        if (auto reg = Registro(p, &motivo)) {
            conteudo += *reg;
            conteudo += "\r\n";
            ++r.gravados;
        } else {
            r.ignorados << QStringLiteral("%1 - %2: %3").arg(p.codigo, p.descricao, motivo);
        }
    }
    q.close();

    // Written aside and renamed, so the scale program never reads half a file.
    QSaveFile f(r.arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size() || !f.commit())
        throw EVeltrin(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(r.arquivo, f.errorString()));
    return r;
}

QString TxItens::Mensagem(const Resultado &r) {
    QString texto = QStringLiteral("O arquivo de exportação da balança foi gerado em: ") +
                    QDir::toNativeSeparators(QFileInfo(r.arquivo).absolutePath() + u'/') +
                    QStringLiteral("TXITENS.TXT");
    if (!r.ignorados.isEmpty())
        texto +=
            QStringLiteral("\r\n\r\nProdutos não exportados, por não caberem no formato da balança:\r\n") +
            r.ignorados.join(QStringLiteral("\r\n"));
    return texto;
}

void TxItens::Executa(qz::db::Database &db) {
    MsgInfo(Mensagem(Gera(db, PastaPrograma())));
}
