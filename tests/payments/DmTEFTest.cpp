// TdmTEF against a real database and real request and response folders.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "ArquivosTeste.h"
#include "TestDatabases.h"
#include "engine/TefSequence.h"
#include "engine/qzSchema.h"
#include "objects/qzErros.h"
#include "objects/qzLocalIni.h"
#include "payments/TefPrograma.h"
#include "payments/qzDmTEF.h"
#include "platform/core/CodePage.h"
#include "platform/core/Guid.h"
#include "platform/db/Query.h"

using namespace qz::test;

namespace {

// Probe 16's approved sale, with the lines a variant replaces or adds.
QString resposta(const QString &aTroca = {}, const QString &aTira = {}) {
    // Tests depend on these values: 001-000 = 57 is the first number taken after the 56 configured
    // in SetUp, and 003-000 = 1234 is read back as a currency of raw 123400.
    QStringList l{QStringLiteral("000-000 = CRT"),      QStringLiteral("001-000 = 57"),
                  QStringLiteral("009-000 = 0"),        QStringLiteral("003-000 = 1234"),
                  QStringLiteral("010-000 = REDE"),     QStringLiteral("012-000 = 998877"),
                  QStringLiteral("013-000 = AB12"),     QStringLiteral("027-000 = 55443322"),
                  QStringLiteral("030-000 = APROVADA"), QStringLiteral("739-000 = 1")};
    // Parts are separated by '|', so a value passed here cannot contain one. An empty argument
    // gives no parts and leaves the base lines as they are.
    for (const QString &t : aTroca.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        // The key is the first seven characters: "009-000 = 6" gives "009-000" and replaces the
        // status line in place, while "740-000 = ..." matches nothing in the base and is appended.
        const QString chave = t.left(7);
        bool trocou = false;
        for (QString &x : l)
            if (x.startsWith(chave)) x = t, trocou = true;
        if (!trocou) l << t;
    }
    // Removal matches the start of a line, so a bare key such as "012-000" drops that line
    // whatever its value.
    for (const QString &t : aTira.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        l.removeIf([&t](const QString &x) { return x.startsWith(t); });
    // The closing 999-999 line is added after the variants are applied. It is 13 characters long
    // with its CRLF, so a test that cuts 8 characters off the text leaves "999-9" and one that
    // cuts 10 leaves "999", both an unfinished response.
    return l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n999-999 = 0\r\n");
}

// Each test gets an upgraded store database and its own folder tree. Nothing here plays the TEF
// program: the tests write the response files themselves and then look at what TdmTEF leaves in
// the request folder, the table TEF_Tran and the counter TEF_Config.CodSeq.
class DmTEFTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Without a database the setup stops here, because the calls below dereference db.
        if (!db) return;
        upgradeStoreDatabase(*db);
        QDir(dir.path()).mkpath(QStringLiteral("req"));
        QDir(dir.path()).mkpath(QStringLiteral("resp"));
        QDir(dir.path()).mkpath(QStringLiteral("prog"));
        req = dir.filePath(QStringLiteral("req"));
        resp = dir.filePath(QStringLiteral("resp"));
        prog = dir.filePath(QStringLiteral("prog"));
        // The counter starts at 56, so the first reservation gives 57, and a confirmation written
        // after it takes 58. The golden files crt_57.txt and cnf_58.txt depend on this start.
        configuraTef(*db, req, resp, 56);
    }

    // Reads the first column of the first row, so callers pass a COUNT or select from a table that
    // holds a single row.
    std::int64_t numero(const QString &aSql) {
        qz::db::Query q(*db, aSql);
        q.open();
        return q.field(0).asInt64();
    }
    // The response name has a capital P and the request name below does not. On a case-sensitive
    // file system the two spellings are different names, so keep them as they are.
    QString respFile() const { return QDir(resp).filePath(QStringLiteral("intPos.001")); }
    QString reqFile() const { return QDir(req).filePath(QStringLiteral("intpos.001")); }
    // Writes the response first and its .sts file second. A failed ASSERT returns from this helper
    // alone; the calling test goes on with the failure recorded.
    void escreveResposta(const QString &aTexto) {
        ASSERT_TRUE(grava(respFile(), aTexto));
        ASSERT_TRUE(grava(QDir(resp).filePath(QStringLiteral("intPos.sts")), QStringLiteral("1")));
    }

    // The tree is deleted with the fixture. The program folder lies inside it too, so a search
    // from dir.path() also covers the copies saved under TranTef.
    QTemporaryDir dir;
    QString req, resp, prog;
};

} // namespace

// A response left in the folder is read (its row made, its confirmation written) before the request goes.
TEST_P(DmTEFTest, VendaGravaRequisicaoECopia) {
    // The leftover answers request 50, not the sale about to be sent, so its row can be told apart
    // by nIdentificacao.
    grava(respFile(), resposta(QStringLiteral("001-000 = 50")));
    grava(QDir(resp).filePath(QStringLiteral("intPos.sts")), QStringLiteral("x"));
    const std::uint32_t id = qz::engine::reservaCodSeqTef(*db);
    TdmTEF tef(*db, prog);
    // Nothing in the test takes files out of the request folder, so the wait is set to zero; the
    // leftover's confirmation is still there when the sale's request is due.
    tef.setEsperaRequisicaoMs(0);
    tef.geraVenda(id, 1, 0, 67, qz::Currency::fromRaw(123400), QStringLiteral("210"),
                  QStringLiteral("PELLUM"), QStringLiteral("C459"), QStringLiteral("0000"),
                  QStringLiteral("Qel"));
    // Confirmations and requests use the same file name. Finding the sale's request here shows
    // that it was written after the confirmation of 50.
    EXPECT_EQ(leArquivo(reqFile()), golden("crt_57.txt"));
    EXPECT_EQ(leArquivo(QDir(prog).filePath(QStringLiteral("TranTef/intpos.001"))), golden("crt_57.txt"));
    EXPECT_FALSE(QFile::exists(QDir(resp).filePath(QStringLiteral("intPos.sts"))));
    EXPECT_FALSE(QFile::exists(respFile()));
    EXPECT_EQ(
        numero(QStringLiteral("SELECT COUNT(*) FROM TEF_Tran WHERE nIdentificacao = 50 AND StatusCNF = 1")),
        1);
    // The sale reserved 57 before the call and the leftover's confirmation took 58; geraVenda
    // itself uses the number it is given and takes no other.
    EXPECT_EQ(numero(QStringLiteral("SELECT CodSeq FROM TEF_Config")), 58);
}

// The identification texts come from the local settings; an unset sale registration code sends no 738-000.
TEST_P(DmTEFTest, TextosDeIdentificacaoDasConfiguracoes) {
    // The setting is blanked again before the first expectation, so a failure below cannot leave
    // the text behind for other tests. The identification is read between the two writes.
    IniLocal().setValue(QStringLiteral("TEF_EmpresaCRT"), QStringLiteral("Loja Teste"));
    const TefIdentificacao ident = TefIdentificacaoLocal();
    IniLocal().setValue(QStringLiteral("TEF_EmpresaCRT"), QString());
    EXPECT_EQ(ident.EmpresaCRT, QStringLiteral("Loja Teste"));
    EXPECT_EQ(ident.SistemaCRT, QStringLiteral("PELLUM"));
    EXPECT_EQ(ident.RegCert, QStringLiteral("R7KW2MQ9XT4PZ8NV"));
    EXPECT_TRUE(ident.RegCertCRT.isEmpty());
    TdmTEF tef(*db, prog, ident);
    // Raw 5000 is 0.50, sent as 50 hundredths padded to three digits: "050".
    tef.geraVenda(57, 1, 0, 67, qz::Currency::fromRaw(5000), QStringLiteral("210"), ident.SistemaCRT,
                  ident.VersaoCRT, ident.RegCertCRT, ident.EmpresaCRT);
    const QByteArray pedido = leArquivo(reqFile());
    // The line end is part of the searched text, so a longer value that merely begins the same way
    // does not pass.
    EXPECT_TRUE(pedido.contains("003-000 = 050\r\n"));
    EXPECT_TRUE(pedido.contains("716-000 = Loja Teste\r\n"));
    EXPECT_FALSE(pedido.contains("738-000"));
    EXPECT_TRUE(pedido.endsWith("736-000 = C459\r\n999-999 = 0\r\n"));
}

// A sale's approved operation waits: its confirmation (probe 16's CNF) is written by confirma(), once.
TEST_P(DmTEFTest, RespostaAprovadaGravaLinhaCopiaEConfirma) {
    // The sale's request took 57.
    qz::engine::reservaCodSeqTef(*db);
    // The sale passes a transaction and a payment line to verArq, which is what makes the approved
    // operation wait. Tests that pass empty texts see it confirmed at once.
    escreveResposta(resposta());
    const qz::Guid tran = qz::Guid::create(), pag = qz::Guid::create();
    TdmTEF tef(*db, prog);
    ASSERT_TRUE(tef.verArq(tran.toString(), 0, pag.toString()));
    EXPECT_EQ(tef.iStatus, 0);
    EXPECT_EQ(tef.sMensagem, QStringLiteral("APROVADA"));
    qz::db::Query q(*db, QStringLiteral("SELECT * FROM TEF_Tran"));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.field(QStringLiteral("StatusOper")).asInt(), 0);
    EXPECT_EQ(q.field(QStringLiteral("valorVenda")).asCurrency().raw(), 123400);
    EXPECT_EQ(q.field(QStringLiteral("valorAdm")).asCurrency().raw(), 0);
    EXPECT_EQ(q.field(QStringLiteral("NSU")).asString(), QStringLiteral("998877"));
    // Both names come from the single 010-000 line: NomeCartAdm is stored as "Rede", while
    // Adquirente keeps "REDE" as received.
    EXPECT_EQ(q.field(QStringLiteral("NomeCartAdm")).asString(), QStringLiteral("Rede"));
    EXPECT_EQ(q.field(QStringLiteral("Adquirente")).asString(), QStringLiteral("REDE"));
    EXPECT_EQ(q.field(QStringLiteral("nIdentificacao")).asInt(), 57);
    EXPECT_EQ(q.field(QStringLiteral("Tran")).asGuid(), tran);
    EXPECT_EQ(q.field(QStringLiteral("PagEspecie")).asGuid(), pag);
    EXPECT_EQ(q.field(QStringLiteral("ID")).asInt64(), tef.idGravado);
    EXPECT_EQ(q.field(QStringLiteral("StatusCNF")).asInt(), TdmTEF::CnfPendente);
    EXPECT_EQ(q.field(QStringLiteral("CodControle")).asString(), QStringLiteral("55443322"));
    // The copy is named after the NSU in 012-000 and must equal the response byte for byte in
    // Windows-1252.
    EXPECT_EQ(leArquivo(QDir(prog).filePath(QStringLiteral("TranTef/TEF_NSU_998877.txt"))),
              qz::Win1252::encode(resposta()));
    EXPECT_FALSE(QFile::exists(reqFile()));
    // Reading the response takes no number: the counter moves when the confirmation is written,
    // not while the operation waits.
    EXPECT_EQ(numero(QStringLiteral("SELECT CodSeq FROM TEF_Config")), 57);
    EXPECT_FALSE(QFile::exists(respFile()));
    EXPECT_FALSE(QFile::exists(QDir(resp).filePath(QStringLiteral("intPos.sts"))));

    // A second TdmTEF knows nothing of the first, so the confirmation has to be built from the
    // stored row alone.
    TdmTEF depois(*db, prog);
    EXPECT_TRUE(depois.confirma(tef.idGravado));
    EXPECT_EQ(leArquivo(reqFile()), golden("cnf_58.txt"));
    EXPECT_EQ(numero(QStringLiteral("SELECT CodSeq FROM TEF_Config")), 58);
    EXPECT_EQ(numero(QStringLiteral("SELECT StatusCNF FROM TEF_Tran")), TdmTEF::CnfConfirmada);
    // With the first confirmation removed, a second one would show up as a new file. The repeated
    // call must return false, write nothing and leave the counter at 58.
    QFile::remove(reqFile());
    EXPECT_FALSE(depois.confirma(tef.idGravado));
    EXPECT_FALSE(QFile::exists(reqFile()));
    EXPECT_EQ(numero(QStringLiteral("SELECT CodSeq FROM TEF_Config")), 58);
}

// The same response read again (a crash before it was deleted) keeps one row and its sale still waits.
TEST_P(DmTEFTest, UmaIdentificacaoUmaLinha) {
    const qz::Guid tran = qz::Guid::create(), pag = qz::Guid::create();
    // The first pass deletes the response, so the loop writes it again and reads it with a new
    // TdmTEF, as after a restart. Both carry 001-000 = 57, and the second must find the row of the
    // first.
    for (int i = 0; i < 2; ++i) {
        escreveResposta(resposta());
        TdmTEF tef(*db, prog);
        ASSERT_TRUE(tef.verArq(tran.toString(), 0, pag.toString()));
        EXPECT_EQ(tef.iStatus, 0);
    }
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM TEF_Tran")), 1);
    EXPECT_EQ(numero(QStringLiteral("SELECT StatusCNF FROM TEF_Tran")), TdmTEF::CnfPendente);
    EXPECT_FALSE(QFile::exists(reqFile()));
}

// Cancelled before its confirmation, a sale's operation is undone even without a receipt date.
TEST_P(DmTEFTest, CancelamentoDePendenteDesfaz) {
    escreveResposta(resposta());
    {
        TdmTEF tef(*db, prog);
        ASSERT_TRUE(tef.verArq(qz::Guid::create().toString(), 0, qz::Guid::create().toString()));
    }
    const std::int64_t id = numero(QStringLiteral("SELECT ID FROM TEF_Tran"));
    // The cancel has its own number, NSU and control code, and no 022-000 line. The row to cancel
    // is named by the id passed to verArq, not by anything in the response.
    escreveResposta(resposta(QStringLiteral("000-000 = CNC|001-000 = 60|012-000 = 555|027-000 = 8181")));
    TdmTEF tef(*db, prog);
    ASSERT_TRUE(tef.verArq({}, id, {}));
    qz::db::Query q(*db, QStringLiteral("SELECT Cancelado, StatusOper, StatusCNF FROM TEF_Tran"));
    q.open();
    EXPECT_TRUE(q.field(QStringLiteral("Cancelado")).asBool());
    // StatusOper becomes 2 here because the sale was still waiting. In CancelamentoComESemData the
    // sale is already confirmed, and the same kind of response without a date leaves it at 0.
    EXPECT_EQ(q.field(QStringLiteral("StatusOper")).asInt(), 2);
    EXPECT_EQ(q.field(QStringLiteral("StatusCNF")).asInt(), TdmTEF::CnfDesfeita);
    // The cancel itself is confirmed at once, and the undone row never is.
    EXPECT_TRUE(leArquivo(reqFile()).contains("027-000 = 8181"));
    EXPECT_FALSE(tef.confirma(id));
}

// A response left for a noted sale request is read with that sale and line; an incomplete one left behind
// is kept masked and moved out of the way.
TEST_P(DmTEFTest, RespostaDeixadaLidaComAVendaAnotada) {
    const qz::Guid tran = qz::Guid::create(), pag = qz::Guid::create();
    TdmTEF tef(*db, prog);
    // The note carries the same number as 001-000 in the response, 57. That is the link by which
    // the sale and payment line reach the row, since leRespostaDeixada takes no arguments.
    tef.pendencias().anota({57, QStringLiteral("CRT"), tran.toString(), pag.toString(), 0});
    escreveResposta(resposta());
    EXPECT_TRUE(tef.leRespostaDeixada());
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM TEF_Tran WHERE StatusCNF = 0")), 1);
    qz::db::Query q(*db, QStringLiteral("SELECT Tran, PagEspecie FROM TEF_Tran"));
    q.open();
    EXPECT_EQ(q.field(QStringLiteral("Tran")).asGuid(), tran);
    EXPECT_EQ(q.field(QStringLiteral("PagEspecie")).asGuid(), pag);
    q.close();
    EXPECT_FALSE(QFile::exists(respFile()));

    const QString cortada = resposta(QStringLiteral("001-000 = 70|740-000 = 4111111111111111"));
    // Cutting 10 characters leaves the last line as "999". The response counts as handled, so the
    // call returns true and the file goes, but no row is added; the next call finds nothing and
    // returns false.
    escreveResposta(cortada.left(cortada.size() - 10));
    EXPECT_TRUE(tef.leRespostaDeixada());
    EXPECT_FALSE(QFile::exists(respFile()));
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM TEF_Tran")), 1);
    EXPECT_FALSE(tef.leRespostaDeixada());
}

// Each case is one response read with no sale attached, so an approved one is confirmed at once.
// Cancelled and 999 responses leave no row, a refused one leaves a row and is confirmed, and those
// with a missing 027-000 or 010-000 or a bad status leave a copy but no row.
TEST_P(DmTEFTest, VariantesDaResposta) {
    const struct {
        const char *nome;
        QString texto;
        int status;
        QString mensagem;
        int linhas;     // rows in TEF_Tran afterwards
        int statusOper; // of that row
        // True when a confirmation is expected: a request file appears and the counter goes up by
        // one.
        bool cnf;
        // A refusal without NSU is named by number and message. "../NEGADA" gives "TEF_57
        // NEGADA.txt", so the message cannot lead the copy out of TranTef.
        const char *copia; // saved copy under TranTef, or nullptr
    } casos[] = {
        {"cancelada -2006", resposta(QStringLiteral("009-000 = -2006")), 6,
         QStringLiteral("OPERAÇÃO CANCELADA"), 0, 0, false, nullptr},
        {"cancelada 6", resposta(QStringLiteral("009-000 = 6")), 6, QStringLiteral("OPERAÇÃO CANCELADA"), 0,
         0, false, nullptr},
        {"cancelada -9999", resposta(QStringLiteral("009-000 = -9999")), 6,
         QStringLiteral("OPERAÇÃO CANCELADA"), 0, 0, false, nullptr},
        {"999", resposta(QStringLiteral("009-000 = 999|030-000 = AGUARDE")), 999, QStringLiteral("AGUARDE"),
         0, 0, false, nullptr},
        {"negada", resposta(QStringLiteral("009-000 = 1|030-000 = ../NEGADA"), QStringLiteral("012-000")), 1,
         QStringLiteral("../NEGADA"), 1, 1, true, "TEF_57 NEGADA.txt"},
        {"sem 027", resposta({}, QStringLiteral("027-000")), TdmTEF::kRespostaInvalida,
         QStringLiteral("Erro ao ler arquivo de retorno, código de controle invalido."), 0, 0, false,
         "TEF_NSU_998877.txt"},
        {"sem 010", resposta({}, QStringLiteral("010-000")), TdmTEF::kRespostaInvalida,
         QStringLiteral("Erro ao ler arquivo de retorno, rede adquirente invalida."), 0, 0, false,
         "TEF_NSU_998877.txt"},
        {"status não numérico", resposta(QStringLiteral("009-000 = X")), TdmTEF::kRespostaInvalida,
         QStringLiteral("Erro ao ler arquivo de retorno, status invalido."), 0, 0, false,
         "TEF_NSU_998877.txt"},
        {"chave dentro de outra linha", resposta(QStringLiteral("028-000 = 1|029-001 = 012-000 = 111")), 0,
         QStringLiteral("APROVADA"), 1, 0, true, "TEF_NSU_998877.txt"},
        {"valor não numérico", resposta(QStringLiteral("003-000 = 12X4")), 0, QStringLiteral("APROVADA"), 1,
         0, true, "TEF_NSU_998877.txt"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // All cases carry 57, and a number already stored keeps its single row, so the table has
        // to be emptied. The old copy and request file would likewise satisfy the checks of the
        // next case.
        qz::db::Query(*db, QStringLiteral("DELETE FROM TEF_Tran")).exec();
        QDir(QDir(prog).filePath(QStringLiteral("TranTef"))).removeRecursively();
        QFile::remove(reqFile());
        escreveResposta(c.texto);
        // The counter is not reset between cases, so its change is compared instead of its value.
        const std::int64_t antes = numero(QStringLiteral("SELECT CodSeq FROM TEF_Config"));
        TdmTEF tef(*db, prog);
        ASSERT_TRUE(tef.verArq({}, 0, {}));
        EXPECT_EQ(tef.iStatus, c.status);
        EXPECT_EQ(tef.sMensagem, c.mensagem);
        EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM TEF_Tran")), c.linhas);
        if (c.linhas) {
            EXPECT_EQ(numero(QStringLiteral("SELECT StatusOper FROM TEF_Tran")), c.statusOper);
            // In the case with "012-000 = 111" inside another line the NSU must still be 998877: a
            // key counts at the start of a line alone.
            EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM TEF_Tran WHERE NSU = '998877'")),
                      c.texto.contains(QStringLiteral("012-000 = 998877")) ? 1 : 0);
            if (c.statusOper != 0) {
                EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM TEF_Tran WHERE Tran IS NULL")), 1);
            }
        }
        EXPECT_EQ(QFile::exists(reqFile()), c.cnf);
        EXPECT_EQ(numero(QStringLiteral("SELECT CodSeq FROM TEF_Config")), antes + (c.cnf ? 1 : 0));
        if (c.copia) {
            EXPECT_TRUE(
                QFile::exists(QDir(prog).filePath(QStringLiteral("TranTef/") + QString::fromUtf8(c.copia))));
        }
        EXPECT_FALSE(QFile::exists(respFile()));
        EXPECT_FALSE(QFile::exists(QDir(resp).filePath(QStringLiteral("intPos.sts"))));
    }
}

TEST_P(DmTEFTest, RespostaIncompletaFicaParaDepois) {
    const QString inteira = resposta();
    // Cutting 8 characters leaves "999-9", and no .sts file is written. verArq must return false
    // and leave the file where it is, unlike leRespostaDeixada, which moves an incomplete response
    // away.
    grava(respFile(), inteira.left(inteira.size() - 8));
    TdmTEF tef(*db, prog);
    EXPECT_FALSE(tef.verArq({}, 0, {}));
    EXPECT_TRUE(QFile::exists(respFile()));
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM TEF_Tran")), 0);
    EXPECT_FALSE(QFile::exists(reqFile()));
}

TEST_P(DmTEFTest, CartaoSoComSeisEQuatroDigitos) {
    const QString pan = QStringLiteral("4111111111111111");
    // The number appears both in a line of its own and inside receipt text, so masking a single
    // field would not be enough. Six digits, six asterisks and four digits remain of the sixteen.
    escreveResposta(resposta(QStringLiteral("740-000 = ") + pan +
                             QStringLiteral("|712-000 = 1|713-001 = CARTAO ") + pan));
    TdmTEF tef(*db, prog);
    ASSERT_TRUE(tef.verArq({}, 0, {}));
    qz::db::Query q(*db, QStringLiteral("SELECT NroCartao, Retorno, CompCli FROM TEF_Tran"));
    q.open();
    EXPECT_EQ(q.field(QStringLiteral("NroCartao")).asString(), QStringLiteral("411111******1111"));
    EXPECT_FALSE(q.field(QStringLiteral("Retorno")).asString().contains(pan));
    EXPECT_EQ(q.field(QStringLiteral("CompCli")).asString(), QStringLiteral("CARTAO 411111******1111"));
    // Walks the whole tree, so the request, response and program folders are all searched for the
    // full number.
    QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        EXPECT_FALSE(leArquivo(f).contains(pan.toLatin1())) << f.toStdString();
    }
}

TEST_P(DmTEFTest, CancelamentoComESemData) {
    escreveResposta(resposta());
    {
        // Read without a sale, the operation is confirmed at once, so the cancels below meet a
        // confirmed row. That confirmation stays in the request folder, hence the zero wait in the
        // loop.
        TdmTEF tef(*db, prog);
        ASSERT_TRUE(tef.verArq({}, 0, {}));
    }
    const std::int64_t id = numero(QStringLiteral("SELECT ID FROM TEF_Tran"));
    const struct {
        const char *nome;
        QString texto;
        int statusOper;
    } casos[] = {
        {"sem 022", resposta(QStringLiteral("000-000 = CNC|012-000 = 555"), {}), 0},
        {"com 022",
         resposta(QStringLiteral("000-000 = CNC|012-000 = 556|022-000 = 14122026|023-000 = 101500"), {}), 2},
    };
    // Both cases act on the same row, in this order: the first leaves StatusOper at 0 and the
    // second, with 022-000, raises it to 2.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        escreveResposta(c.texto);
        TdmTEF tef(*db, prog);
        tef.setEsperaRequisicaoMs(0);
        ASSERT_TRUE(tef.verArq({}, id, {}));
        EXPECT_EQ(tef.iStatus, 0);
        EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM TEF_Tran")), 1);
        qz::db::Query q(*db,
                        QStringLiteral("SELECT Cancelado, StatusOper, NSU_Canc, HrComp_Canc FROM TEF_Tran"));
        q.open();
        EXPECT_TRUE(q.field(QStringLiteral("Cancelado")).asBool());
        EXPECT_EQ(q.field(QStringLiteral("StatusOper")).asInt(), c.statusOper);
        // Takes the expected NSU from the response itself: the text after "012-000 = " up to the
        // carriage return, 555 and then 556.
        EXPECT_EQ(q.field(QStringLiteral("NSU_Canc")).asString(),
                  c.texto.section(QStringLiteral("012-000 = "), 1).section(QLatin1Char('\r'), 0, 0));
        EXPECT_TRUE(QFile::exists(reqFile()));
    }
}

TEST_P(DmTEFTest, PastasIguaisRecusadasAntesDeGravar) {
    // With one folder for both, a request and its response would land in the same place. The call
    // must throw before it takes a number, so the counter stays at 56.
    qz::db::Query(*db, QStringLiteral("UPDATE TEF_Config SET ArqResp = ArqReq")).exec();
    TdmTEF tef(*db, prog);
    EXPECT_THROW(tef.geraADM(), EVeltrin);
    EXPECT_FALSE(QFile::exists(reqFile()));
    EXPECT_EQ(numero(QStringLiteral("SELECT CodSeq FROM TEF_Config")), 56);
}

TEST_P(DmTEFTest, FalhaAoGravarGuardaARespostaParaDepois) {
    escreveResposta(resposta());
    // Without the table the row cannot be stored. The response must then survive unchanged and no
    // confirmation may go out, so that the operation can still be read later.
    db->execute(QStringLiteral("DROP TABLE TEF_Tran"));
    TdmTEF tef(*db, prog);
    EXPECT_ANY_THROW(tef.verArq(qz::Guid::create().toString(), 0, qz::Guid::create().toString()));
    EXPECT_EQ(leArquivo(respFile()), qz::Win1252::encode(resposta()));
    EXPECT_FALSE(QFile::exists(reqFile()));
}

QZ_DB_BACKENDS(DmTEFTest);
