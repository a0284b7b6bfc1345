/*
 * Compares the lookup tables for error codes, messages and transaction types with golden files,
 * and checks the functions built on them. Linhas reads a golden file into rows, and the table
 * tests then walk a whole range of codes, so that codes without a row are checked for their
 * fallback too. Other tests follow a message payload from sender to receiver to see who owns and
 * frees it, and tie transaction types to the rights they need.
 */
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "TestUtil.h"
#include "objects/CatalogoDireitos.h"
#include "objects/ErroVeltrin.h"
#include "objects/TipoTran.h"
#include "objects/qzMsgCom.h"
#include "platform/core/ScopedHook.h"

namespace {

// The tab-separated rows of a golden file, comments left out.
std::vector<QStringList> Linhas(const char *arquivo) {
    QFile f(QStringLiteral(QZ_TEST_DATA_DIR "/") + QString::fromLatin1(arquivo));
    // ASSERT_TRUE cannot be used in a function that returns a value. A file that fails to open
    // gives no rows, which the size checks in the tests then stop.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo;
    std::vector<QStringList> out;
    for (const QString &l : QString::fromUtf8(f.readAll()).split(u'\n'))
        if (!l.isEmpty() && !l.startsWith(u'#')) out.push_back(l.split(u'\t'));
    return out;
}

} // namespace

TEST(ErroVeltrin, TextsMatchTheGoldenTable) {
    std::map<int, QString> golden;
    for (const auto &l : Linhas("result_codes.txt"))
        golden[l[0].toInt()] = l[1];
    // A repeated code would overwrite its earlier row in the map, so the count catches duplicates
    // as well as lost rows.
    ASSERT_EQ(golden.size(), 135u);
    // The range runs past the table on both sides, and a code without a row must give an empty
    // text.
    for (int codigo = -5; codigo <= 1000; ++codigo) {
        const auto it = golden.find(codigo);
        EXPECT_EQ(MensagemErro(codigo), it == golden.end() ? QString() : it->second) << codigo;
    }
}

TEST(ErroVeltrin, ExceptionCarriesCodeAndMessage) {
    const struct {
        int codigo;
        const char *mensagem;
    } casos[] = {
        {41, "Erro Qel (41): Já existe um caixa aberto."},
        {66, "Erro Qel (66): "},
        {600, "Erro Qel (600): "},
        {-3, "Erro Qel (-3): "},
        {50, "Erro Qel (50): Essa transação não pode ser alterada diretamente. Faça a alteração através da "
             "tela de Fim "
             "de Sessão da qual ela faz parte"},
        {543, "Erro Qel (543): Exceção não tratada no servidor (TqzServidor.Login)"},
    };
    // A code without a text of its own, such as 66, still gets the prefix with its number, so the
    // message is not empty.
    for (const auto &c : casos) {
        const EErroVeltrin e(c.codigo);
        EXPECT_EQ(e.CodigoErro(), c.codigo);
        EXPECT_STREQ(e.what(), c.mensagem);
        EXPECT_EQ(e.Mensagem(), QString::fromUtf8(c.mensagem));
    }
}

TEST(MsgCom, NamesKindsAndSizesMatchTheGoldenTable) {
    const auto linhas = Linhas("events.txt");
    ASSERT_EQ(linhas.size(), 20u);
    std::map<int, QStringList> golden;
    for (const auto &l : linhas)
        golden[l[0].toInt()] = l;
    const std::map<QString, TTipoDadoMsg> tipos = {
        {"object", tdmObjeto}, {"block", tdmBloco}, {"none", tdmNenhum}};
    for (int id = 11000; id <= 11060; ++id) {
        const auto it = golden.find(id);
        if (it == golden.end()) {
            // An ID in a gap of the table gets a name made from its number, no data kind and size
            // 0.
            EXPECT_EQ(NomeMsg(id), QStringLiteral("MsgID: %1").arg(id));
            EXPECT_EQ(TipoDadoMsg(id), tdmNenhum);
            EXPECT_EQ(TamDadoMsg(id), 0);
            continue;
        }
        EXPECT_EQ(NomeMsg(id), it->second[1]) << id;
        EXPECT_EQ(TipoDadoMsg(id), tipos.at(it->second[2])) << id;
        EXPECT_EQ(TamDadoMsg(id), it->second[3].toInt()) << id;
    }
    EXPECT_EQ(NomeMsg(11029), QStringLiteral("MsgID: 11029"));
    EXPECT_EQ(TamDadoMsg(11045), 108);
    EXPECT_EQ(TamDadoMsg(11031), 0);
}

namespace {
// A stream payload that tells when it is freed.
struct Sonda : qz::MemoryStream {
    explicit Sonda(bool &marca) : qz::MemoryStream(QByteArray("abc")), liberada(marca) {}
    ~Sonda() override { liberada = true; }
    // This refers to the test's own variable, which must outlive the payload since the destructor
    // writes to it.
    bool &liberada;
};
} // namespace

TEST(MsgCom, PostingToWindowZeroFreesThePayloadAndLogsOneLine) {
    CapturaLog log;
    bool liberada = false;
    // With window 0 nobody receives the payload, so EnviaMsg itself has to free it; the flag shows
    // that this has happened by the time it returns.
    EnviaMsg(0, qzmc_AtualizaObj, 0, std::make_unique<Sonda>(liberada));
    EXPECT_TRUE(liberada);
    const QString texto = log.Texto();
    EXPECT_EQ(texto.count(QStringLiteral("qzMsgCom.EnviaMsg")), 1);
    EXPECT_TRUE(texto.contains(QStringLiteral("qzMsgCom.EnviaMsg - H: 0 - Msg: qzmc_AtualizaObj\n")));
}

TEST(MsgCom, PostingToAWindowHandsThePayloadOver) {
    int recebidas = 0;
    QByteArray conteudo;
    // TDadoMsg can hold a unique_ptr and so cannot be copied. The handler takes it by value and
    // becomes its owner.
    qz::ScopedHook posta(SetPostaMsg, [&](TJanelaMsg h, int msg, std::uintptr_t, TDadoMsg dado) {
        ++recebidas;
        EXPECT_EQ(h, 5u);
        EXPECT_EQ(msg, qzmc_TableUpdatedEv);
        conteudo = std::get<QByteArray>(dado);
    });
    EnviaMsg(5, qzmc_TableUpdatedEv, 0, QByteArray("\x20", 1));
    posta.restore();
    EXPECT_EQ(recebidas, 1);
    EXPECT_EQ(conteudo, QByteArray("\x20", 1));
}

TEST(MsgCom, CopiesAreOwnedAndBlocksHaveTheirFixedSize) {
    auto original = std::make_unique<qz::MemoryStream>(QByteArray("objeto"));
    // Moving the position off 0 shows that the copy holds the whole content, not the rest from 3
    // on, and starts at its beginning.
    original->setPosition(3);
    const TDadoMsg dado = std::move(original);
    const TDadoMsg copia = CopiaDadoMsg(qzmc_NovoObj, dado);
    const auto &s = std::get<std::unique_ptr<qz::MemoryStream>>(copia);
    EXPECT_NE(s.get(), std::get<std::unique_ptr<qz::MemoryStream>>(dado).get());
    EXPECT_EQ(s->data(), QByteArray("objeto"));
    EXPECT_EQ(s->position(), 0);

    // A short block from outside is never read past its end.
    const TDadoMsg curto = QByteArray("\x01\x02", 2);
    // The block for this message has 17 bytes, so the two given are followed by 15 zeros.
    EXPECT_EQ(std::get<QByteArray>(CopiaDadoMsg(qzmc_NFEUpdatedEv, curto)),
              QByteArray("\x01\x02", 2) + QByteArray(15, 0));
    // The message ID decides what is copied: one that carries no data gives an empty result even
    // when a block is passed.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(CopiaDadoMsg(qzmc_ServidorDesativado, curto)));
}

TEST(TipoTran, AllCodesMatchTheGoldenTable) {
    const auto linhas = Linhas("transaction_types.txt");
    // One row for each value of a std::uint8_t, so no code is left without an expectation.
    ASSERT_EQ(linhas.size(), 256u);
    for (const auto &l : linhas) {
        const auto codigo = std::uint8_t(l[0].toInt());
        EXPECT_EQ(TipoTranStr(codigo), l[1]) << int(codigo);
        EXPECT_EQ(TipoTranEstoque(codigo), l[2] == u"1") << int(codigo);
        EXPECT_EQ(FatorEstoqueTran(codigo), l[3].toInt()) << int(codigo);
        EXPECT_EQ(TipoTranCaixa(codigo), l[4] == u"1") << int(codigo);
        EXPECT_EQ(TipoTranPagEsp(codigo), l[5] == u"1") << int(codigo);
    }
}

TEST(TipoTran, FlagsTheEngineReliesOn) {
    EXPECT_EQ(TipoTranStr(4), QStringLiteral("Venda"));
    EXPECT_TRUE(TipoTranEstoque(4) && TipoTranCaixa(4) && TipoTranPagEsp(4));
    EXPECT_EQ(FatorEstoqueTran(4), -1);
    // Code 26 has neither a name nor the stock flag.
    EXPECT_TRUE(TipoTranStr(26).isEmpty());
    EXPECT_FALSE(TipoTranEstoque(26));
    EXPECT_FALSE(TipoTranEstoque(40));
    EXPECT_TRUE(TipoTranEstoque(200));
    // The stock flag and the factor are separate: 200 and 35 are stock types with factor 0, so a
    // factor of 0 does not mean that a type has nothing to do with stock.
    EXPECT_EQ(FatorEstoqueTran(200), 0);
    EXPECT_TRUE(TipoTranEstoque(35) && TipoTranCaixa(35));
    EXPECT_EQ(FatorEstoqueTran(35), 0);
    EXPECT_TRUE(TipoTranCaixa(19));
    EXPECT_FALSE(TipoTranPagEsp(19));
}

TEST(TipoTran, TheTwoFiscalDocumentListsDifferOnlyByReturnsAndComplementaryNFe) {
    std::vector<int> soServidor;
    for (int codigo = 0; codigo < 256; ++codigo) {
        const TInfoTipoTran &t = InfoTipoTran(std::uint8_t(codigo));
        // A type on the screen's list must also be on the wider one; the reverse may fail, and
        // those codes are collected.
        EXPECT_FALSE(t.EmiteNFeTela && !t.EmiteNFe) << codigo;
        if (t.EmiteNFe && !t.EmiteNFeTela) soServidor.push_back(codigo);
    }
    // Codes are collected in ascending order, so the expected list depends on that order as well.
    EXPECT_EQ(soServidor, (std::vector<int>{ttDevolucao, ttNFeComplementar}));
    EXPECT_TRUE(InfoTipoTran(ttVenda).EmiteNFeTela);
    EXPECT_FALSE(InfoTipoTran(ttCompra).EmiteNFe) << "a purchase asks through its own flag";
}

TEST(TipoTran, StockFactorWritesItsDebugLine) {
    CapturaLog log;
    // The calls are made for the log line they write; their results are not used.
    FatorEstoqueTran(4);
    FatorEstoqueTran(5);
    FatorEstoqueTran(16);
    const QString texto = log.Texto();
    EXPECT_TRUE(texto.contains(QStringLiteral("Transacao Fator estoque: 4 Result: -1\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Transacao Fator estoque: 5 Result: 1\n")));
    // Not every call writes a line: type 16 leaves none, while 4 and 5 do.
    EXPECT_FALSE(texto.contains(QStringLiteral("Transacao Fator estoque: 16")));
}

// A terminal posts a transaction with items only of the types that have a right of their own; none is let
// through with no right.
TEST(TipoTran, EveryTypeATerminalPostsNeedsARightOfTheCatalogue) {
    const std::set<int> comItens = {4, 5, 6, 7, 16, 18, 19, 20, 21, 22, 23, 24, 25, 27, 28, 30, 31, 32, 35};
    for (int tipo = 0; tipo < 256; ++tipo) {
        // Whether a right is needed must not depend on the pending state, though which right it is
        // may.
        for (const bool pendente : {false, true}) {
            const int direito = DireitoSalvaTipoTran(std::uint8_t(tipo), pendente);
            EXPECT_EQ(direito != 0, comItens.contains(tipo)) << tipo;
            if (direito != 0) {
                // A number other than 0 is not enough: it must also be found in the catalogue of
                // rights.
                EXPECT_NE(InfoDireito(direito), nullptr) << tipo;
            }
        }
    }
    EXPECT_EQ(DireitoSalvaTipoTran(ttVenda, false), drVendaCaixa);
    // The same sale asks for another right when it is pending: that of placing an order instead of
    // selling at the till.
    EXPECT_EQ(DireitoSalvaTipoTran(ttVenda, true), drRealizarPedido);
    EXPECT_EQ(DireitoSalvaTipoTran(ttAjusteCusto, false), drAlterarCustoMargem);
    // The complementary NFe has no right to itself and shares that of the cost adjustment.
    EXPECT_EQ(DireitoSalvaTipoTran(ttNFeComplementar, false), drAlterarCustoMargem);
}
