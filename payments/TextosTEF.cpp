/*
 * Maps the numeric codes of card operations and fiscal documents to the Portuguese texts shown on
 * screen, and reduces a typed amount to the characters that carry its value. The code functions
 * that use a table hold it as a constant and pass it to one shared lookup, so a new code needs
 * just a new row. SoDigitosValor stands apart from them and depends on the program's current
 * number format.
 */
#include "payments/TextosTEF.h"

#include <utility>

#include "objects/FormatSettings.h"

namespace {

// Codes the tables do not name show as their number; an empty column stays empty.
template <size_t N> QString texto(const std::pair<int, const char *> (&aTabela)[N], int aCodigo) {
    // The texts hold accented letters as UTF-8 bytes, so they go through fromUtf8; a Latin-1
    // conversion would garble them.
    for (const auto &[codigo, nome] : aTabela)
        if (codigo == aCodigo) return QString::fromUtf8(nome);
    // An operation code of 7, for example, is in no row of its table and shows as "7".
    return QString::number(aCodigo);
}

} // namespace

QString TextoStatusOperTEF(int aStatus) {
    static constexpr std::pair<int, const char *> t[] = {
        {0, "Aprovada"}, {1, "Erro Operação"}, {2, "Cancelado"}};
    return texto(t, aStatus);
}

QString TextoTipoCartTEF(int aTipo) {
    static constexpr std::pair<int, const char *> t[] = {{0, "Não definido"}, {1, "Crédito"}, {2, "Débito"}};
    return texto(t, aTipo);
}

QString TextoTipoNFeTEF(int aTipo) {
    static constexpr std::pair<int, const char *> t[] = {{1, "NFC-e"}, {2, "SAT"}, {3, "NF-e"}};
    // Zero is caught before the lookup, which would otherwise print "0" for a record without a
    // fiscal document type.
    return aTipo == 0 ? QString() : texto(t, aTipo);
}

QString TextoTipoOperTEF(int aOperacao) {
    static constexpr std::pair<int, const char *> t[] = {{1, "Pagamento com cartão"},
                                                         {2, "Pré-autorização"},
                                                         {3, "Consulta Cartão (saldo, financiamento)"},
                                                         {4, "Consulta de cheque"},
                                                         {5, "Garantia de cheque"},
                                                         {6, "Saque"},
                                                         {8, "Doação (Dinheiro)"},
                                                         {9, "Doação (Cartão)"},
                                                         {10, "Pgto de conta (dinheiro)"},
                                                         {11, "Pgto de conta (cartão)"},
                                                         {12, "Recarga celular (dinheiro)"},
                                                         {13, "Recarga celular (cartão)"},
                                                         {48, "Fechamento finalização"},
                                                         {49, "Outra operação administrativa"},
                                                         {51, "Cancelamento de venda / reembolso"},
                                                         {52, "Cancelamento"},
                                                         {60, "Canc. de pgto de conta (dinheiro)"},
                                                         {62, "Canc. de pgto de conta (cartão)"}};
    return texto(t, aOperacao);
}

QString TextoCanceladoTEF(bool aCancelado) {
    return aCancelado ? QStringLiteral("Cancelado com sucesso") : QString();
}

QString SoDigitosValor(const QString &aTexto) {
    const QChar milhar = qz::programFormat().thousandSeparator;
    QString r;
    // The separator test comes on top of the character test because the separator may itself be a
    // comma or a point: with "," as separator, "1,234.56" becomes "1234.56". Spaces, currency
    // symbols and minus signs drop out as well.
    for (const QChar c : aTexto)
        if ((c.isDigit() || c == u',' || c == u'.') && c != milhar) r += c;
    return r;
}
