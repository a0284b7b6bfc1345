/*
 * Puts a store in the state the payment tests start from: one product to sell, an open cash
 * session and, on request, customers and sales left partly in debt. SetUp prepares the product
 * that vendeEmDebito later sells, so sales can be made only after it. Sales go through the store
 * server, while customers are inserted directly. Message boxes are answered from responde and
 * their texts gathered in mensagens.
 */
#include "LojaDebitos.h"

#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzMovEst.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/MessageBoxes.h"

namespace qz::test {

using widgets::MessageAnswer;
using widgets::MessageRequest;

Currency cents(const char *v) {
    return Currency::fromString(QString::fromLatin1(v));
}

void LojaDebitos::SetUp() {
    LojaAberta::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Information boxes get Ok and the other kinds follow responde, read at the time of the
    // question, so a test may change it midway.
    widgets::setMessageAnswerer([this](const MessageRequest &r) {
        mensagens << r.text;
        if (r.kind == MessageRequest::Kind::Information) return MessageAnswer::Ok;
        return responde ? MessageAnswer::Yes : MessageAnswer::No;
    });
    produtoVenda = produto(QStringLiteral("Caneta azul"));
    abreCaixa();
}

void LojaDebitos::TearDown() {
    widgets::BaseDialog::setDriver({});
    widgets::setMessageAnswerer({});
    LojaAberta::TearDown();
}

std::int32_t LojaDebitos::cliente(const QString &nome) {
    executa(QStringLiteral("INSERT INTO Cliente (Nome, LimiteDebito) VALUES (:n, :l)"),
            {{"n", Variant(nome)}, {"l", Variant(cents("1000"))}});
    return std::int32_t(conta(QStringLiteral("SELECT MAX(ID) FROM Cliente")));
}

std::int64_t LojaDebitos::vendeEmDebito(std::int32_t aCli, const char *aTotal, const char *aPago) {
    TqzMovEst me;
    me.SetOperacao(opTranNova);
    me.SetTipo(4);
    me.SetFunc(QStringLiteral("admin"));
    me.SetCliente(aCli);
    me.CriaUID();
    TqzItemMovEst &im = *me.NewIME();
    im.imProduto = std::uint32_t(produtoVenda);
    im.imQuant = 1;
    im.imUnitario = cents(aTotal);
    im.imTotalSemDesc = cents(aTotal);
    im.imItem = 1;
    im._Operacao = opItemNovo;
    // A sale paid with "0" gets no cash item. With 30.00 and 10.00 the cash item is 10.00 and the
    // debt 20.00.
    if (cents(aPago) > Currency()) {
        TqzPagEspecie &pe = *me.PagEsp().NewItem();
        pe.peEspecie = 1;
        pe.peTipo = 0;
        pe.peValor = cents(aPago);
    }
    me.PagEsp().SetDebito(cents(aTotal) - cents(aPago));
    me.SetTotalBruto(cents(aTotal));
    me.SetPago(cents(aPago));
    dados->CM().SalvaMovEst(me);
    // The movement is found through the UID of its transaction, the one key known before saving.
    return conta(QStringLiteral("SELECT m.ID FROM MovEst m JOIN Tran t ON t.ID = m.Tran WHERE t.UID = :u"),
                 {{"u", Variant(me.UID())}});
}

Currency LojaDebitos::doCliente(std::int32_t aCli, const char *aColuna) {
    return moeda(QStringLiteral("SELECT %1 FROM Cliente WHERE ID = :c").arg(QLatin1String(aColuna)),
                 {{"c", Variant(std::int64_t(aCli))}});
}

} // namespace qz::test
