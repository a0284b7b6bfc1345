// A sale whose item list or payment lines do not read whole, or whose quantity or amount is no finite number,
// is refused by the store server with nothing stored: read by the lenient rule it would be stored with items
// or payments missing and answered as a success.
#include <functional>

#include <gtest/gtest.h>

#include <QtEndian>

#include "PostingFixture.h"
#include "objects/ObjectWriter.h"
#include "objects/RegistrosServidor.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzBaseRegistros.h"
#include "objects/qzMovEst.h"
#include "objects/qzPagEspecie.h"
#include "platform/core/ByteStream.h"
#include "server/RequestIds.h"

using namespace qz;

namespace {

QByteArray textoNoFluxo(const QString &texto) {
    MemoryStream s;
    ObjectWriter w(s);
    w.writeString(texto);
    return s.data();
}

// The sale's stream with one of its list texts replaced as it stands on the wire.
QByteArray comTexto(const QByteArray &fluxo, const QString &original, const QString &danificado) {
    const QByteArray de = textoNoFluxo(original);
    EXPECT_EQ(fluxo.count(de), 1) << "the list text is in the stream once";
    QByteArray out = fluxo;
    return out.replace(de, textoNoFluxo(danificado));
}

QString semUltimo(QString texto, const QString &delim) {
    const qsizetype p = texto.lastIndexOf(delim);
    EXPECT_GE(p, 0);
    return texto.remove(p, delim.size());
}

QString trocaPrimeiro(QString texto, const QString &de, const QString &para) {
    const qsizetype p = texto.indexOf(de);
    EXPECT_GE(p, 0) << de.toStdString();
    return texto.replace(p, de.size(), para);
}

} // namespace

class DamagedList : public qz::test::PostingServer {};

TEST_P(DamagedList, ASaleWhoseListsOrNumbersDoNotReadWholeIsRefusedWithNothingStored) {
    // Two pens at 2.50 and a notebook at 7.35: 12.35, paid 5.00 in cash and 7.35 by card.
    TqzMovEst me;
    venda(me, "12.35", "12.35");
    item(me, p10, 2, "2.5");
    item(me, p11, 1, "7.35");
    linhaPag(me.PagEsp(), 1, 0, din("5"));
    linhaPag(me.PagEsp(), 3, 1, din("7.35"));
    MemoryStream s;
    me.SalvaStream(s, false);
    const QByteArray fluxo = s.data();
    const QString itens = me.StrItens();
    const QString pag = me.PagEspStr();
    const QString fimItem = DelimLista(21);
    const QString fimLinha = DelimLista(14);
    const QString duas = FloatToStrPonto(2);
    const QString unitario = FloatToStrPonto(2.5);

    struct Caso {
        const char *oque;
        QByteArray dados;
    };
    const std::vector<Caso> casos = {
        {"the last item lost its delimiter", comTexto(fluxo, itens, semUltimo(itens, fimItem))},
        {"the only item left lost its delimiter",
         comTexto(fluxo, itens, semUltimo(itens.left(itens.indexOf(fimItem) + fimItem.size()), fimItem))},
        {"the last payment line lost its delimiter", comTexto(fluxo, pag, semUltimo(pag, fimLinha))},
        {"a quantity of NaN", comTexto(fluxo, itens, trocaPrimeiro(itens, duas, "NaN"))},
        {"a quantity of Inf", comTexto(fluxo, itens, trocaPrimeiro(itens, duas, "Inf"))},
        {"a quantity whose exponent is past a double",
         comTexto(fluxo, itens, trocaPrimeiro(itens, duas, " 2.00000000000000E+9999"))},
        {"a quantity that is no number", comTexto(fluxo, itens, trocaPrimeiro(itens, duas, "dois"))},
        {"a unit price whose exponent is past money",
         comTexto(fluxo, itens, trocaPrimeiro(itens, unitario, " 2.50000000000000E+0030"))},
        {"a payment amount that is no number",
         comTexto(fluxo, pag, trocaPrimeiro(pag, FloatToStrPonto(5), "cinco"))},
    };

    test::EventClient c;
    ASSERT_TRUE(c.openTcp(server->port()));
    ASSERT_GT(qFromLittleEndian<std::int32_t>(
                  c.request(qz::ReqLogin, RegLogin("admin", {}, false, 0)).payload.constData()),
              0);
    const QString antes = dump();
    for (const Caso &caso : casos) {
        EXPECT_EQ(c.request(qz::ReqSalvaMovEst, caso.dados).result, qz::ResRegistroInvalido) << caso.oque;
        EXPECT_EQ(dump(), antes) << caso.oque;
    }

    // The same stream undamaged posts whole: both items and both payment lines.
    ASSERT_EQ(c.request(qz::ReqSalvaMovEst, fluxo).result, qz::ResOk);
    const std::int64_t id = idDe(me.UID());
    ASSERT_GT(id, 0);
    const test::Parametros tran{{"t", Variant(id)}};
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MovEst WHERE Tran = :t"), tran),
              QStringLiteral("2"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT SUM(Valor) FROM PagEspecies WHERE Tran = :t"), tran),
              din("12.35"));
    EXPECT_DOUBLE_EQ(estoque(p10), 18);
}

QZ_DB_BACKENDS(DamagedList);
