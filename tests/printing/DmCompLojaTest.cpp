// The receipt module on a real store: a sale posted through the store server printed on a graphic queue
// (read back from its PDF), raw on a text queue and on a serial printer; the data sets of a sale with taxes,
// a delivery address and a deleted product read back; the preview report and the template import; the
// slots that create the module and load the print options.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "FakeHttpServer.h"
#include "FilaImpressaoTeste.h"
#include "LojaAberta.h"
#include "PdfTeste.h"
#include "PseudoTerminalTeste.h"
#include "TestHelpers.h"
#include "Wait.h"
#include "cloud/qelUrls.h"
#include "objects/FormatSettings.h"
#include "objects/PastaPrograma.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzDebito.h"
#include "objects/qzEspecie.h"
#include "objects/qzItemDebito.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzItensMovEst.h"
#include "objects/qzLang.h"
#include "objects/qzLocalIni.h"
#include "objects/qzMovEst.h"
#include "objects/qzPagEspecie.h"
#include "objects/qzUsuario.h"
#include "platform/core/CodePage.h"
#include "platform/core/Guid.h"
#include "platform/db/Query.h"
#include "platform/report/PdfExport.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "printing/InstalaImpressao.h"
#include "printing/PerfilImpressora.h"
#include "printing/qzaConfigRecibo.h"
#include "printing/qzaDMComp.h"
#include "printing/qzaFrmSendEmail.h"
#include "shell/GanchosPri.h"
#include "shell/SaveDialog.h"
#include "shell/TabelasDados.h"

namespace qz::test {
namespace {

// Reads the amount from decimal text, so 2.35 is exact and does not pass through a floating-point
// number.
Currency cents(const char *v) {
    return Currency::fromString(QString::fromLatin1(v));
}

// The delivered templates of a new store: type 0 on a roll, and as text.
const QString ModeloBobina = QStringLiteral("{5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A01}");
const QString ModeloTexto = QStringLiteral("{5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A02}");

// QZ_SOURCE_DIR has to be a string literal, since it is joined to the path when compiling. The
// templates are read from the source tree, not from the store's table Doc.
QString layout(const char *nome) {
    return QStringLiteral(QZ_SOURCE_DIR "/data/templates/") + QString::fromLatin1(nome) +
           QStringLiteral(".xml");
}

// The printed lines of a PDF, runs of blanks shortened to one, the run's own time and number as the golden
// files name them.
QString linhasImpressas(const QString &arquivo, const DateTime &quando, const QString &id) {
    // Splits at form feeds as well as line ends, so the last line of a page does not run into the
    // first of the next. Empty lines are dropped, which leaves the golden files free of vertical
    // spacing.
    QStringList linhas;
    for (const QString &l :
         textoDoPdf(readFile(arquivo)).split(QRegularExpression(QStringLiteral("[\\n\\f]"))))
        if (!l.simplified().isEmpty()) linhas << l.simplified();
    QString texto = linhas.join(u'\n') + u'\n';
    const QString hora = quando.format(QStringLiteral("dd/mm/yyyy hh:nn"));
    // Checked before the replacement, so a receipt without its time fails here with its whole text
    // shown.
    EXPECT_TRUE(texto.contains(hora)) << texto.toStdString();
    texto.replace(hora, QStringLiteral("<data>"));
    // Only the number right after "Nº " or "N. " is replaced, and the word boundary keeps sale 12
    // from matching inside 123. The same digits elsewhere, such as a quantity, stay and are
    // compared.
    texto.replace(QRegularExpression(QStringLiteral("(N[.º]) ") + id + QStringLiteral("\\b")),
                  QStringLiteral("\\1 <n>"));
    return texto;
}

// The text against tests/printing/data/<nome>.txt (written there instead when QZ_GRAVA_OURO is set).
void confereOuro(const QString &texto, const char *nome) {
    const QString golden = QStringLiteral(QZ_SOURCE_DIR "/tests/printing/data/") + QString::fromLatin1(nome) +
                           QStringLiteral(".txt");
    // With the variable set, the file is written first and then compared with itself, so such a
    // run passes and its result has to be read by a person before it is kept. An ASSERT here
    // leaves this function, not the test that called it.
    if (qEnvironmentVariableIsSet("QZ_GRAVA_OURO")) {
        QFile g(golden);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write(texto.toUtf8());
    }
    EXPECT_EQ(texto, QString::fromUtf8(readFile(golden)));
}

// A 40-column text line: the left text, blanks, the right text ending at the last column.
QByteArray linha40(const char *esquerda, const char *direita) {
    // The width is counted in characters before encoding, so an accented letter takes one column
    // and then one byte. "Troco" with "0,58" is filled to 36 characters and the four of the amount
    // follow. A left text that is too long is not cut, and the line would pass 40.
    const QString e = QString::fromUtf8(esquerda), d = QString::fromUtf8(direita);
    return Win1252::encode(e.leftJustified(40 - d.size(), u' ') + d);
}

// Opens a store with known settings, two products and the receipt module. The print options, the
// number format and parts of the configuration are shared by the process, so SetUp saves them
// before changing them and TearDown puts them back. The helpers post sales and debt payments
// through the store server, and the tests then print or read back the transaction by its UID.
class ReciboLoja : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // The base SetUp may have skipped or failed, and its return does not end this one. Without
        // this test the code below would use a store that is not open.
        if (IsSkipped() || HasFatalFailure()) return;
        opcoesAntes = gRecibo().text();
        cfgAntes = std::tuple(ConfigGlobal().RecImprimeMeioPagto, ConfigGlobal().RecPrefixoMeioPagto,
                              ConfigGlobal().RecAddObsItem);
        ConfigGlobal().RecImprimeMeioPagto = true;
        ConfigGlobal().RecPrefixoMeioPagto.clear();
        ConfigGlobal().RecAddObsItem = true;
        // A Brazilian store: two decimals and a comma, for the item texts and the money memos; no symbol, on
        // a PC with pt_BR as on one without.
        formatoAntes = programFormat();
        FormatSettings br = formatoAntes;
        br.currencySymbol.clear();
        br.currencyFormat = 0;
        br.negCurrencyFormat = 1;
        br.currencyDecimals = 2;
        br.decimalSeparator = u',';
        br.thousandSeparator = u'.';
        setProgramFormat(br);
        // Also marks how far SetUp came: TearDown restores the shared settings only when this
        // holds a value. After an early return there is nothing saved that could be put back.
        moedaAntes =
            std::tuple(ConfigGlobal().fmt_moeda, ConfigGlobal().fmt_decimais, ConfigGlobal().fmt_sep_decimal);
        ConfigGlobal().fmt_moeda = true;
        ConfigGlobal().fmt_decimais = 2;
        ConfigGlobal().fmt_sep_decimal = QStringLiteral(",");
        caneta = produto(QStringLiteral("Caneta azul"));
        caderno = produto(QStringLiteral("Caderno 96 folhas"));
        // Only the pens get a unit, so the two items cover both texts: "3 (un)" for the pens and a
        // plain "1" for the notebook.
        executa(QStringLiteral("update Produto set Unid = 'un' where ID = :id"), {{"id", Variant(caneta)}});
        executa(QStringLiteral("update Config set RecNomeLoja = 'Papelaria Boa Vista'"));
        // The update went straight to the database. The open table must be read again, or the
        // receipts would show the old store name.
        dados->Tab().tbConfig.refresh();
        abreCaixa();
        CriaDmComp();
        ASSERT_NE(dmComp(), nullptr);
    }
    void TearDown() override {
        // The module goes first, while the store it works on is still open. The base class closes
        // the store last.
        LiberaDmComp();
        if (moedaAntes) {
            gRecibo().setText(opcoesAntes);
            std::tie(ConfigGlobal().RecImprimeMeioPagto, ConfigGlobal().RecPrefixoMeioPagto,
                     ConfigGlobal().RecAddObsItem) = cfgAntes;
            setProgramFormat(formatoAntes);
            std::tie(ConfigGlobal().fmt_moeda, ConfigGlobal().fmt_decimais, ConfigGlobal().fmt_sep_decimal) =
                *moedaAntes;
        }
        LojaAberta::TearDown();
    }

    // A new counter sale by admin with the two items (3 × 2.35 of Caneta azul, 1 × 12.37 of Caderno).
    void novaVenda(TqzMovEst &me, std::int32_t cliente) {
        me.SetOperacao(opTranNova);
        me.SetTipo(4);
        me.SetFunc(QStringLiteral("admin"));
        me.SetCliente(cliente);
        me.CriaUID();
        // Each entry is the product, then its quantity and unit price.
        const std::pair<std::int64_t, std::pair<double, const char *>> itens[] = {{caneta, {3, "2.35"}},
                                                                                  {caderno, {1, "12.37"}}};
        for (const auto &[prod, qu] : itens) {
            TqzItemMovEst &im = *me.NewIME();
            im.imProduto = std::uint32_t(prod);
            im.imQuant = qu.first;
            im.imUnitario = cents(qu.second);
            im.imTotalSemDesc = cents(qu.second) * qu.first;
            // Read after NewIME has added the item, so the lines of the sale take successive
            // numbers.
            im.imItem = std::uint16_t(me.Itens().Count());
            im._Operacao = opItemNovo;
        }
    }

    // 3 × 2.35 of Caneta azul and 1 × 12.37 of Caderno (19.42), by default 20.00 cash with 0.58 change,
    // through the store server; its UID.
    QString vende(std::int32_t cliente = 0, const char *pago = "20.00", const char *troco = "0.58",
                  const char *debito = nullptr) {
        // The gross total is fixed at 19.42 (7.05 + 12.37), so the caller's amounts have to match
        // it: 20.00 paid less 0.58 change, or 9.42 paid and 10.00 put on the customer's account.
        TqzMovEst me;
        novaVenda(me, cliente);
        TqzPagEspecie &pe = *me.PagEsp().NewItem();
        pe.peEspecie = 1;
        pe.peTipo = 0;
        pe.peValor = cents(pago);
        pe.peTroco = cents(troco);
        // Without this argument the sale has no part on account. A debt also needs a customer,
        // which the callers that use it pass.
        if (debito) me.PagEsp().SetDebito(cents(debito));
        me.SetTotalBruto(cents("19.42"));
        me.SetPago(cents(pago));
        dados->CM().SalvaMovEst(me);
        return me.UID();
    }

    // A debt payment through the store server of the customer's debts (stock row, amount), 10.00 in cash;
    // its UID.
    QString pagaDebito(std::int32_t cliente, const std::vector<std::pair<std::int64_t, Currency>> &debitos) {
        TqzDebito d;
        for (const auto &[m, v] : debitos) {
            // An item that owes nothing gets no line in the payment. The test of the debt items
            // counts on this when it works out how many lines it should meet.
            if (v == Currency()) continue;
            TqzItemDebito &l = *d.Itens().NewItem();
            l.idTipoItem = 1;
            l.idItemID = std::uint32_t(m);
            l.idTotal = v;
        }
        d.Cliente = cliente;
        // The amount is fixed, so the debts passed in have to add up to 10.00, as they do after a
        // sale that left 10.00 on the account.
        d.Pago = cents("10.00");
        d.Total = cents("10.00");
        d.CreateGuid();
        TqzPagEspecie &pe = *d.PagEsp().NewItem();
        pe.peEspecie = 1;
        pe.peValor = cents("10.00");
        dados->CM().SalvaDebito(d);
        return d.UID();
    }

    // Turns the UID the module works with into the row number that receipts, file names and
    // attachments show.
    std::int64_t tranID(const QString &uid) {
        return conta(QStringLiteral("select ID from Tran where UID = :u"), {{"u", Variant(uid)}});
    }

    QString opcoesAntes;
    FormatSettings formatoAntes;
    // Empty until SetUp has saved the settings.
    std::optional<std::tuple<bool, std::uint8_t, QString>> moedaAntes;
    std::tuple<bool, QString, bool> cfgAntes;
    std::int64_t caneta = 0, caderno = 0;
};

TEST_P(ReciboLoja, SaleThroughTheServerPrintsOnTheGraphicQueueWithItsItemsTotalsAndChange) {
    FilaImpressaoTeste fila;
    QZ_FILA_OU_PULA(fila);
    const QString uid = vende();
    ASSERT_GT(tranID(uid), 0);
    // A print needs both a template and a printer for the type. The end of this test takes the
    // template away again to show that nothing is printed without it.
    gRecibo().SetModelo(0, ModeloBobina);
    gRecibo().SetImpressora(0, fila.nome());
    dmComp()->Imprime(uid, true);
    ASSERT_TRUE(fila.esperaTrabalhos(1));
    const QByteArray pdf = fila.trabalhos().at(0);
    // Stops here when the job is no PDF, since the text could not be read from it.
    ASSERT_TRUE(pdf.startsWith("%PDF")) << pdf.left(40).toStdString();
    const QString texto = textoDoPdf(pdf);
    for (const char *t : {"Papelaria Boa Vista", "Caneta azul", "3 X 2,35", "7,05", "Caderno 96 folhas",
                          "12,37", "Total a Pagar", "19,42", "Dinheiro", "20,00", "Troco", "0,58"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << " in:\n" << texto.toStdString();
    // The words alone would also be found in a wrong order: the total has to come before the
    // change.
    EXPECT_LT(texto.indexOf(QStringLiteral("Total a Pagar")), texto.indexOf(QStringLiteral("Troco")));

    // The Japanese-style receipt goes the same way, with its own layout.
    dmComp()->ImprimeRyoshusho(uid, false);
    ASSERT_TRUE(fila.esperaTrabalhos(2));
    const QString recibo = textoDoPdf(fila.trabalhos().at(1));
    EXPECT_TRUE(recibo.contains(QStringLiteral("19,42"))) << recibo.toStdString();
    // The receipt carries the number of the row in Tran, not the sale's UID.
    EXPECT_TRUE(recibo.contains(QStringLiteral("Nº %1").arg(tranID(uid)))) << recibo.toStdString();

    // No template chosen for the type, or a transaction that is not there: nothing printed.
    gRecibo().SetModelo(0, QString());
    dmComp()->Imprime(uid, false);
    gRecibo().SetModelo(0, ModeloBobina);
    dmComp()->Imprime(Guid::create().toString(), false);
    // Two jobs are already there. The wait for a third covers both calls above, the one without a
    // template and the one with an unknown transaction.
    EXPECT_FALSE(fila.esperaTrabalhos(3, 1500));
}

// A stopped queue would hold a graphic receipt without a word: the print says why and sends nothing.
TEST_P(ReciboLoja, AGraphicReceiptOnAStoppedQueueIsAnErrorAndNothingWaitsInIt) {
    FilaImpressaoTeste fila;
    QZ_FILA_OU_PULA(fila);
    const QString uid = vende();
    gRecibo().SetModelo(0, ModeloBobina);
    gRecibo().SetImpressora(0, fila.nome());
    ASSERT_TRUE(fila.para(QStringLiteral("Tampa aberta")));
    // The whole message is compared, with the printer's name and the reason given when the queue
    // was stopped, so the exception is caught by hand and a print without an error is reported as
    // a failure.
    try {
        dmComp()->Imprime(uid, false);
        ADD_FAILURE() << "no error";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("A impressora \"%1\" está parada no sistema de impressão: Tampa aberta.")
                      .arg(fila.nome()));
    }
    // Once the queue runs again it would print whatever had been waiting in it. The empty second
    // that follows shows the refused receipt was not left there.
    ASSERT_TRUE(fila.retoma());
    EXPECT_FALSE(fila.esperaTrabalhos(1, 1000));
    // The same receipt prints now, so the state of the queue is asked again at each print and the
    // refusal does not last.
    dmComp()->Imprime(uid, false);
    ASSERT_TRUE(fila.esperaTrabalhos(1));
    EXPECT_TRUE(fila.trabalhos().at(0).startsWith("%PDF"));
}

TEST_P(ReciboLoja, TextTemplatePrintsItsLinesRawOnTheQueueAndOnTheSerialPrinter) {
    FilaImpressaoTeste fila;
    QZ_FILA_OU_PULA(fila);
    const QString uid = vende();
    gRecibo().SetModelo(0, ModeloTexto);
    gRecibo().SetImpressora(0, fila.nome());
    gRecibo().SetDirectPrintFormat(QStringLiteral("RAW"));
    dmComp()->Imprime(uid, false);
    ASSERT_TRUE(fila.esperaTrabalhos(1));
    const QByteArray raw = fila.trabalhos().at(0);
    // Splitting at the line feed leaves the carriage return on each piece, and tem adds one to the
    // text it looks for. A match therefore means a whole line, with its exact blanks, ended by CR
    // LF.
    const QList<QByteArray> linhas = raw.split('\n');
    const auto tem = [&](const QByteArray &l) { return linhas.contains(l + '\r'); };
    for (const QByteArray &l :
         {QByteArray("Caneta azul"), linha40("3 X 2,35", "7,05"), QByteArray("Caderno 96 folhas"),
          linha40("1 X 12,37", "12,37"), linha40("Total a Pagar", "19,42"), linha40("Dinheiro", "20,00"),
          linha40("Troco", "0,58"), linha40("Qtd X Unitário", "Total")})
        EXPECT_TRUE(tem(l)) << l.toStdString() << " in:\n" << raw.toStdString();
    // The text goes in the code page, one byte per letter.
    EXPECT_TRUE(raw.contains("Unit\xe1rio"));

    // The same receipt on the serial printer of port 1, wrapped in the profile's codes.
    PseudoTerminalTeste pty;
    ASSERT_TRUE(pty.pronto());
    // Points the name COM1 at the pseudo terminal, so port 1 of the options ends in a device the
    // test can read. It is cleared right after the read, before the checks.
    IniLocal().setValue(QStringLiteral("COM1"), pty.dispositivo());
    gRecibo().SetImpressora(0, ImpressoraSerialNome());
    gRecibo().SetPortaSerial(1);
    gRecibo().SetSaltoFimRecibo(2);
    gRecibo().SetCortarPapel(true);
    dmComp()->Imprime(uid, false);
    // A serial line does not mark the end of a job, so the read is given a number of bytes, based
    // on the raw job of the same receipt plus the codes and feeds this road adds.
    const QByteArray serial = pty.le(int(raw.size()) + 8);
    IniLocal().setValue(QStringLiteral("COM1"), QString());
    EXPECT_TRUE(serial.startsWith("\x1b\x74\x08")) << serial.left(8).toHex(' ').toStdString();
    EXPECT_TRUE(serial.contains("\r\n" + linha40("3 X 2,35", "7,05") + "\r\n"));
    EXPECT_TRUE(serial.contains("\r\n" + linha40("Troco", "0,58") + "\r\n"));
    // Of the three line ends, one closes the last printed line and two are the feed asked for with
    // SetSaltoFimRecibo(2). The cut code comes last, after the feed has moved the text past the
    // blade.
    EXPECT_TRUE(serial.endsWith("\r\n\r\n\r\n\x1b\x77")) << serial.right(12).toHex(' ').toStdString();
    EXPECT_FALSE(serial.contains('\f'));
    // The queue still has its one job from the raw print: the serial receipt went to the port
    // alone.
    EXPECT_FALSE(fila.esperaTrabalhos(2, 1000));
}

// What an ESC/POS printer at its factory settings makes of a byte stream, from the public command reference
// (written here, apart from the program's encoder): each command with its length, text bytes in the code
// table that ESC t selects.
struct LeituraEscPos {
    QStringList comandos;       // in order, with their parameters ("ESC t 16")
    QList<QByteArray> linhas;   // the text of each line, as sent
    QStringList desconhecidos;  // bytes the reference does not define as a command
    int textoAntesDaTabela = 0; // text bytes printed before any ESC t
};

LeituraEscPos leEscPos(const QByteArray &b) {
    // prefixo is what has to match, and tamanho is the length of the whole command with its
    // parameters, which is how far the reader moves on.
    struct Comando {
        QByteArray prefixo;
        int tamanho;
        const char *nome;
    };
    // The lengths are given because some prefixes hold a zero byte. GS V is told apart by its
    // third byte, as some forms of the cut end there and others take one more parameter.
    static const Comando tabela[] = {
        {QByteArray("\x1b\x40", 2), 2, "ESC @"},    {QByteArray("\x1b\x74", 2), 3, "ESC t"},
        {QByteArray("\x1b\x21", 2), 3, "ESC !"},    {QByteArray("\x1b\x45", 2), 3, "ESC E"},
        {QByteArray("\x1b\x70", 2), 5, "ESC p"},    {QByteArray("\x1b\x64", 2), 3, "ESC d"},
        {QByteArray("\x1d\x56\x00", 3), 3, "GS V"}, {QByteArray("\x1d\x56\x01", 3), 3, "GS V"},
        {QByteArray("\x1d\x56\x30", 3), 3, "GS V"}, {QByteArray("\x1d\x56\x31", 3), 3, "GS V"},
        {QByteArray("\x1d\x56\x41", 3), 4, "GS V"}, {QByteArray("\x1d\x56\x42", 3), 4, "GS V"},
    };
    LeituraEscPos r;
    QByteArray linha;
    bool tabelaEscolhida = false;
    // No step in the loop's head: a command moves i on by its length, while text, line ends and
    // unknown bytes move it by one.
    for (qsizetype i = 0; i < b.size();) {
        const auto c = std::uint8_t(b[i]);
        if (c == 0x1b || c == 0x1d || c == 0x1c) {
            const Comando *achou = nullptr;
            for (const Comando &k : tabela)
                if (b.mid(i, k.prefixo.size()) == k.prefixo && i + k.tamanho <= b.size()) achou = &k;
            // A command cut short at the end of the stream also lands here, because the search
            // wants all its bytes present. Three bytes are noted for the message but only one is
            // passed over, so what follows is read again as text or as a new command.
            if (!achou) {
                r.desconhecidos.append(QString::fromLatin1(b.mid(i, 3).toHex(' ')));
                ++i;
                continue;
            }
            QString texto = QString::fromLatin1(achou->nome);
            // Starts after the two command bytes and adds the rest in decimal: 1b 74 10 reads as
            // "ESC t 16" and 1d 56 01 as "GS V 1".
            for (int k = 2; k < achou->tamanho; ++k)
                texto += u' ' + QString::number(std::uint8_t(b[i + k]));
            r.comandos.append(texto);
            if (texto.startsWith(QLatin1String("ESC t"))) tabelaEscolhida = true;
            i += achou->tamanho;
            continue;
        }
        // An empty line is kept as an empty entry, so feeds can be seen too. Carriage returns are
        // passed over, and other control bytes, a form feed for instance, count as unknown.
        if (c == '\n') {
            r.linhas.append(linha);
            linha.clear();
        } else if (c != '\r') {
            if (c < 0x20)
                r.desconhecidos.append(QString::number(c, 16));
            else {
                linha.append(char(c));
                if (!tabelaEscolhida) ++r.textoAntesDaTabela;
            }
        }
        ++i;
    }
    // Keeps text that was not closed by a line feed, so nothing sent goes unseen.
    if (!linha.isEmpty()) r.linhas.append(linha);
    return r;
}

// Table 16 of the reference (WPC1252) for the letters a Brazilian receipt uses beyond ASCII.
QString textoTabela16(const QByteArray &l) {
    // Written out by hand because Latin-1 is not enough: byte 96 is a dash in this table and a
    // control character there.
    static const QHash<std::uint8_t, QChar> altos = {{0xe7, u'ç'}, {0xe3, u'ã'}, {0xe9, u'é'}, {0xd3, u'Ó'},
                                                     {0x96, u'–'}, {0xe1, u'á'}, {0xed, u'í'}};
    QString s;
    for (char ch : l) {
        const auto c = std::uint8_t(ch);
        // A byte above ASCII that is not in the list becomes the replacement character, and the
        // test checks that none is left. A receipt with further accented letters needs them added
        // to the list.
        s += c < 0x80 ? QChar(c) : altos.value(c, QChar(0xfffd));
    }
    return s;
}

TEST_P(ReciboLoja, TheEscPosProfileSendsWhatAFactorySetReceiptPrinterPrintsOnBothRoads) {
    FilaImpressaoTeste fila;
    QZ_FILA_OU_PULA(fila);
    PseudoTerminalTeste pty;
    ASSERT_TRUE(pty.pronto());
    // Chosen for its letters: accents in both cases and a dash, each outside ASCII, so a wrong
    // code table would show in the printed name.
    const QString nomeLoja = QStringLiteral("Açaí São José – Ótica");
    executa(QStringLiteral("update Config set RecNomeLoja = :n"), {{"n", Variant(nomeLoja)}});
    dados->Tab().tbConfig.refresh();
    const QString uid = vende();
    gRecibo().SetModelo(0, ModeloTexto);
    gRecibo().SetSaltoFimRecibo(4);
    gRecibo().SetCortarPapel(true);
    gRecibo().SetPortaSerial(1);
    IniLocal().setValue(QStringLiteral("COM1"), pty.dispositivo());
    struct Estrada {
        const char *nome;
        QString impressora;
    };
    // The order matters: the serial round reads as many bytes as the first queue job holds, so the
    // raw print has to be made before it.
    for (const Estrada &e : {Estrada{"raw", fila.nome()}, Estrada{"serial", ImpressoraSerialNome()}}) {
        SCOPED_TRACE(e.nome);
        // The profile is stored under the printer's name, so the queue and the serial printer each
        // need their own.
        TPerfilImpressora::GravaPerfil(e.impressora, TipoPerfil::EscPos);
        gRecibo().SetImpressora(0, e.impressora);
        dmComp()->Imprime(uid, false);
        QByteArray bytes;
        if (e.impressora == fila.nome()) {
            ASSERT_TRUE(fila.esperaTrabalhos(1));
            bytes = fila.trabalhos().at(0);
        } else {
            bytes = pty.le(int(fila.trabalhos().at(0).size()));
        }
        const LeituraEscPos l = leEscPos(bytes);
        EXPECT_TRUE(l.desconhecidos.isEmpty()) << l.desconhecidos.join(u'|').toStdString();
        // The exact list of commands: reset, choice of table 16, cut. Anything more, such as a
        // font or feed command, would fail here.
        EXPECT_EQ(l.comandos, (QStringList{"ESC @", "ESC t 16", "GS V 1"}));
        // Text sent before the table is chosen would print in the printer's own table, with wrong
        // accents.
        EXPECT_EQ(l.textoAntesDaTabela, 0);
        EXPECT_TRUE(bytes.endsWith(QByteArray("\r\n\r\n\r\n\r\n\x1d\x56\x01")))
            << bytes.right(12).toHex(' ').toStdString();
        QStringList texto;
        for (const QByteArray &linha : l.linhas) {
            texto.append(textoTabela16(linha));
            // One byte is one column here, so no line may be longer than the 40 columns of the
            // roll or the printer would wrap it.
            EXPECT_LE(linha.size(), 40) << texto.last().toStdString();
        }
        // Compared without the blanks at either end, so the place of the name within its line does
        // not matter.
        EXPECT_TRUE(std::any_of(texto.begin(), texto.end(), [&](const QString &t) {
            return t.trimmed() == nomeLoja;
        })) << texto.join(u'\n').toStdString();
        EXPECT_TRUE(texto.contains(QString::fromLatin1(linha40("Total a Pagar", "19,42"))));
        EXPECT_TRUE(texto.contains(QStringLiteral("Qtd X Unitário                     Total")));
        // Sold by the store's first administrator, who has no name of their own.
        EXPECT_TRUE(texto.contains(QStringLiteral("Vendedor: admin"))) << texto.join(u'\n').toStdString();
        EXPECT_FALSE(texto.join(QString()).contains(QChar(0xfffd)));
    }
    IniLocal().setValue(QStringLiteral("COM1"), QString());
}

// A receipt template (one from the template server included) reads the store's name, formats and print
// parameters, never an account, an identity or a service address of Config.
TEST_P(ReciboLoja, TemplatesSeeOnlyTheAllowedStoreSettings) {
    executa(QStringLiteral("update Config set Conta = 'conta-secreta', EmailIdent = 'ident', "
                           "DocParam_Tel = '(19) 3232-0101'"));
    const QString uid = vende();
    TdmComp &m = *dmComp();
    // Localiza finds the transaction and PreparaDados fills the tables from it, so they are called
    // in this order before a field is read.
    ASSERT_TRUE(m.Localiza(uid));
    m.PreparaDados();
    // Builds a small template around one memo. The text sits in an XML attribute in double quotes,
    // so the quotes of the field names have to be written as &#34;.
    const auto modelo = [](const char *texto) {
        return QByteArrayLiteral(
                   R"(<Report Name="r"><Page><Band Kind="MasterData" Name="B" DataSet="dbTran" )"
                   R"(Height="10"><Memo Name="m" Width="60" Height="5" Text=")") +
               QByteArray(texto) + QByteArrayLiteral(R"("/></Band></Page></Report>)");
    };
    report::Report bom;
    bom.load(modelo("[dbConfig.&#34;RecNomeLoja&#34;] [dbConfig.&#34;DocParam_Tel&#34;]"));
    m.LoadCustomPrepare(bom);
    // Asks the table for its columns. A setting that is not allowed must be missing as a column,
    // not just empty.
    const QStringList campos = m.mtConfig.fieldNames();
    m.mtConfig.first();
    EXPECT_EQ(m.mtConfig.field(QStringLiteral("RecNomeLoja")).asString(),
              QStringLiteral("Papelaria Boa Vista"));
    EXPECT_EQ(m.mtConfig.field(QStringLiteral("DocParam_Tel")).asString(), QStringLiteral("(19) 3232-0101"));
    for (const char *campo : {"fmt_decimais", "RecRodape", "RecPrefixoMeioPagto", "DocParam_Logo"})
        EXPECT_TRUE(campos.contains(QString::fromLatin1(campo), Qt::CaseInsensitive)) << campo;
    for (const char *segredo : {"Conta", "EmailIdent", "IDLoja", "Urls", "StoreData"})
        EXPECT_FALSE(campos.contains(QString::fromLatin1(segredo), Qt::CaseInsensitive)) << segredo;

    // A template that names a column left out of the table is refused with an error while it is
    // being prepared, instead of printing an empty text.
    report::Report intruso;
    intruso.load(modelo("[dbConfig.&#34;Conta&#34;]"));
    EXPECT_THROW(m.LoadCustomPrepare(intruso), report::ReportError);
}

TEST_P(ReciboLoja, DataSetsOfASaleWithTaxesDeliveryAndADeletedProductReadBack) {
    executa(QStringLiteral("insert into Cliente (Nome) values ('Ana Souza')"));
    // The customer just inserted is the newest, so the highest ID is this one.
    const auto cliente = std::int32_t(conta(QStringLiteral("select max(ID) from Cliente")));
    const QString uid = vende(cliente);
    const std::int64_t tran = tranID(uid);
    // The stock row of a product in this sale. The two items have different products, so one row
    // fits.
    const auto movEst = [&](std::int64_t prod) {
        return conta(QStringLiteral("select ID from MovEst where Tran = :t and Produto = :p"),
                     {{"t", Variant(tran)}, {"p", Variant(prod)}});
    };
    // Two taxes on the pens (5 % and 7.25 %), one on the notebook, all in the prices.
    const std::tuple<std::int64_t, int, const char *, double, const char *> taxas[] = {
        {movEst(caneta), 1, "ICMS", 5, "0.35"},
        {movEst(caneta), 2, "ISS", 7.25, "0.51"},
        {movEst(caderno), 1, "ICMS", 5, "0.62"}};
    // The amounts are the rates applied to the item totals and rounded: 5 % of 7.05 is 0.35, 7.25
    // % of 7.05 is 0.51 and 5 % of 12.37 is 0.62.
    for (const auto &[me, id, nome, perc, valor] : taxas)
        executa(QStringLiteral("insert into movest_tax (movest, tax_id, nome, incluido, perc, valor) "
                               "values (:m, :t, :n, :i, :p, :v)"),
                {{"m", Variant(me)},
                 {"t", Variant(id)},
                 {"n", Variant(nome)},
                 {"i", Variant(true)},
                 {"p", Variant(perc)},
                 {"v", Variant(cents(valor))}});
    // Delivered to an address of the customer's.
    const QString endereco = Guid::create().toString();
    executa(
        QStringLiteral("insert into endereco (endereco_id, cliente_id, pos, end_dest, endereco, end_numero, "
                       "endereco2, bairro, cidade, uf, cep, end_obs) values (:e, :c, 1, 'Ana', "
                       "'Rua das Flores', ' 12 ', 'ap 3', 'Centro', 'Campinas', 'SP', '13010-000', "
                       ":o)"),
        {{"e", Variant(endereco)}, {"c", Variant(cliente)}, {"o", Variant(QStringLiteral("Portão azul"))}});
    executa(QStringLiteral("update Tran set Entregar = :s, endereco_entrega = :e where ID = :t"),
            {{"s", Variant(true)}, {"e", Variant(endereco)}, {"t", Variant(tran)}});

    TdmComp &m = *dmComp();
    ASSERT_TRUE(m.Localiza(uid));
    m.PreparaDados();
    // Type 0 is the sale. The debt payment further down gives 3.
    EXPECT_EQ(m.TipoDocTran(), 0);
    EXPECT_EQ(m.tTran.field(QStringLiteral("NomeTipo")).asString(), QStringLiteral("Venda"));
    EXPECT_EQ(m.tCliente.field(QStringLiteral("Nome")).asString(), QStringLiteral("Ana Souza"));

    struct Item {
        const char *descr, *quant, *quantUnid, *unitStr, *totalStr, *taxPerc, *taxValor;
        int qtdVendida;
    };
    // The two taxes of the pens are added up in one line: 5 + 7.25 gives 12.25% and 0.35 + 0.51
    // gives 0.86. The prices are texts with the store's comma, while the rate keeps its point.
    const Item itens[] = {{"Caneta azul", "3", "3 (un)", "2,35", "7,05", "12.25%", "0.86", 3},
                          {"Caderno 96 folhas", "1", "1", "12,37", "12,37", "5%", "0.62", 1}};
    db::MemTable &it = m.mtITran;
    ASSERT_EQ(it.recordCount(), 2);
    it.first();
    for (const Item &e : itens) {
        EXPECT_EQ(it.field(QStringLiteral("DescrItem")).asString(), QString::fromUtf8(e.descr));
        EXPECT_EQ(it.field(QStringLiteral("NomeTipoItem")).asString(), QStringLiteral("PRODUTO"));
        EXPECT_EQ(it.field(QStringLiteral("Quant")).asString(), QString::fromLatin1(e.quant));
        EXPECT_EQ(it.field(QStringLiteral("QuantUnid")).asString(), QString::fromLatin1(e.quantUnid));
        EXPECT_EQ(it.field(QStringLiteral("UnitarioStr")).asString(), QString::fromLatin1(e.unitStr));
        EXPECT_EQ(it.field(QStringLiteral("TotalStr")).asString(), QString::fromLatin1(e.totalStr));
        EXPECT_EQ(it.field(QStringLiteral("tax_perc")).asString(), QString::fromLatin1(e.taxPerc));
        EXPECT_EQ(it.field(QStringLiteral("TaxValor")).asCurrency(), cents(e.taxValor));
        EXPECT_EQ(it.field(QStringLiteral("qtdVendida")).asInt(), e.qtdVendida);
        // dbProduto follows the item.
        m.PosicionaProduto();
        EXPECT_EQ(m.tPro.field(QStringLiteral("Descricao")).asString(), QString::fromUtf8(e.descr));
        it.next();
    }

    // The tax summary in the order the taxes were met, and the totals starting with the taxes.
    struct Tax {
        const char *nome, *valor, *com, *sem;
    };
    // One row for each tax over the whole sale. ICMS is 0.35 + 0.62 = 0.97 on both items, 19.42
    // with it and 18.45 without. ISS is on the pens alone: 0.51 of 7.05 leaves 6.54.
    const Tax taxEsperadas[] = {{"ICMS", "0.97", "19.42", "18.45"}, {"ISS", "0.51", "7.05", "6.54"}};
    ASSERT_EQ(m.mtTax.recordCount(), 2);
    m.mtTax.first();
    for (const Tax &t : taxEsperadas) {
        EXPECT_EQ(m.mtTax.field(QStringLiteral("nome")).asString(), QString::fromLatin1(t.nome));
        EXPECT_TRUE(m.mtTax.field(QStringLiteral("incluido")).asBool());
        EXPECT_EQ(m.mtTax.field(QStringLiteral("valor_tax")).asCurrency(), cents(t.valor));
        EXPECT_EQ(m.mtTax.field(QStringLiteral("valor_prod_com_tax")).asCurrency(), cents(t.com));
        EXPECT_EQ(m.mtTax.field(QStringLiteral("valor_prod_sem_tax")).asCurrency(), cents(t.sem));
        m.mtTax.next();
    }
    // After the taxes come the total, the payment and the change. The taxes are already in the
    // prices, so they do not raise the 19.42.
    const std::pair<const char *, const char *> totPag[] = {{"ICMS", "0.97"},
                                                            {"ISS", "0.51"},
                                                            {"Total a Pagar", "19.42"},
                                                            {"Dinheiro", "20.00"},
                                                            {"Troco", "0.58"}};
    QStringList lidas;
    // The rows are joined into one list, so a missing row, an extra one or a wrong order shows in
    // a single comparison.
    for (m.mtPag.first(); !m.mtPag.eof(); m.mtPag.next())
        lidas << m.mtPag.field(QStringLiteral("Descr")).asString() + u'=' +
                     m.mtPag.field(QStringLiteral("Valor")).asCurrency().toString();
    QStringList esperadas;
    for (const auto &[d, v] : totPag)
        esperadas << QString::fromUtf8(d) + u'=' + cents(v).toString();
    EXPECT_EQ(lidas, esperadas);

    ASSERT_EQ(m.mtEntrega.recordCount(), 1);
    // The number was stored with blanks around it, and they are gone here. The postal code is not
    // part of this text and has its own field.
    EXPECT_EQ(m.mtEntrega.field(QStringLiteral("endereco_completo")).asString(),
              QStringLiteral("Ana\r\nRua das Flores 12 ap 3\r\nCentro\r\nCampinas-SP\r\nPortão azul"));
    EXPECT_EQ(m.mtEntrega.field(QStringLiteral("cep")).asString(), QStringLiteral("13010-000"));

    // A product deleted after the sale prints as an error line; the other item is unchanged.
    executa(QStringLiteral("delete from Produto where ID = :id"), {{"id", Variant(caderno)}});
    // The tables hold what was read earlier, so the sale has to be found and prepared again for
    // the deletion to show.
    ASSERT_TRUE(m.Localiza(uid));
    m.PreparaDados();
    it.first();
    EXPECT_EQ(it.field(QStringLiteral("DescrItem")).asString(), QStringLiteral("Caneta azul"));
    it.next();
    EXPECT_EQ(it.field(QStringLiteral("DescrItem")).asString(),
              QStringLiteral("## Erro: produto não existe"));
    // The amount comes from the sale's own row, so the receipt still adds up without the product.
    EXPECT_EQ(it.field(QStringLiteral("TotalStr")).asString(), QStringLiteral("12,37"));
}

TEST_P(ReciboLoja, DebtPaymentItemsShowWhatWasPaidBeforeAndTheirPurchaseDate) {
    executa(QStringLiteral("insert into Cliente (Nome, LimiteDebito) values ('Ana Souza', :l)"),
            {{"l", Variant(cents("500"))}});
    const auto cliente = std::int32_t(conta(QStringLiteral("select max(ID) from Cliente")));
    // 19.42 bought, 9.42 paid in cash, 10.00 left on the account.
    const QString venda = vende(cliente, "9.42", "0", "10.00");
    const std::int64_t tran = tranID(venda);
    ASSERT_GT(tran, 0);
    const auto movEst = [&](std::int64_t prod) {
        return conta(QStringLiteral("select ID from MovEst where Tran = :t and Produto = :p"),
                     {{"t", Variant(tran)}, {"p", Variant(prod)}});
    };
    // The debt of an item is found by its stock row's ID together with type 1, the same type
    // pagaDebito gives its lines.
    const auto debitoDe = [&](std::int64_t m) {
        return moeda(QStringLiteral("select Valor from Debito where Tipo = 1 and ID = :id"),
                     {{"id", Variant(m)}});
    };
    const std::int64_t mCaneta = movEst(caneta), mCaderno = movEst(caderno);
    const Currency devCaneta = debitoDe(mCaneta), devCaderno = debitoDe(mCaderno);
    // How the 10.00 is shared between the two items is left to the server. The test fixes the sum
    // alone and works out the rest from the shares it reads.
    ASSERT_EQ(devCaneta + devCaderno, cents("10.00"));

    // The debts were read before this call, while the items still owed them. The checks below
    // depend on those earlier amounts.
    const QString pagamento = pagaDebito(cliente, {{mCaneta, devCaneta}, {mCaderno, devCaderno}});

    TdmComp &m = *dmComp();
    ASSERT_TRUE(m.Localiza(pagamento));
    m.PreparaDados();
    EXPECT_EQ(m.TipoDocTran(), 3);
    // The date of the purchase, read from the sale and not from the payment, in the same text form
    // the module prints.
    const QString data =
        consulta(*db, QStringLiteral("select DataHora from Tran where ID = :t"), {{"t", Variant(tran)}})
            .field(0)
            .asDateTime()
            .toDateText();
    // Per item: its value at purchase and, when part of it was paid before this payment, that amount.
    const std::pair<std::int64_t, const char *> itens[] = {{mCaneta, "Caneta azul"},
                                                           {mCaderno, "Caderno 96 folhas"}};
    int vistos = 0, comAnterior = 0;
    for (m.mtITran.first(); !m.mtITran.eof(); m.mtITran.next()) {
        const std::int64_t item = m.mtITran.field(QStringLiteral("ItemID")).asInt64();
        for (const auto &[me, nome] : itens) {
            if (me != item) continue;
            ++vistos;
            const Currency total =
                moeda(QStringLiteral("select Total from MovEst where ID = :id"), {{"id", Variant(me)}});
            // What the item cost less what it still owed before this payment: an item of 12.37
            // that owed 10.00 had 2.37 paid already.
            const Currency antes = total - (me == mCaneta ? devCaneta : devCaderno);
            EXPECT_EQ(m.mtITran.field(QStringLiteral("ValorOriginal")).asCurrency(), total) << nome;
            EXPECT_EQ(m.mtITran.field(QStringLiteral("PgAnt")).asCurrency(), antes) << nome;
            const QString descr = QString::fromUtf8(nome);
            // The purchase date has two places. When part was paid before, DescrPg shows that
            // amount and the date goes behind the item's name. Otherwise DescrPg holds the date
            // and the name stands alone.
            if (antes > Currency()) {
                ++comAnterior;
                EXPECT_EQ(m.mtITran.field(QStringLiteral("DescrPg")).asString(),
                          MoedaStr(antes) + QStringLiteral(" Pg/Desc Ant"));
                EXPECT_EQ(m.mtITran.field(QStringLiteral("DescrItem")).asString(),
                          descr + QStringLiteral(" - ") + data);
            } else {
                EXPECT_EQ(m.mtITran.field(QStringLiteral("DescrPg")).asString(), data);
                EXPECT_EQ(m.mtITran.field(QStringLiteral("DescrItem")).asString(), descr);
            }
        }
    }
    // Each comparison counts as 0 or 1, so the sum is the number of items that had a debt. An item
    // without one has no line in the payment.
    EXPECT_EQ(vistos, (devCaneta > Currency()) + (devCaderno > Currency()));
    // 9.42 was paid at the sale: some item shows a part paid before.
    EXPECT_GE(comAnterior, 1) << devCaneta.toString().toStdString() << " "
                              << devCaderno.toString().toStdString();
}

TEST_P(ReciboLoja, PreviewReportAndTemplateImportCases) {
    QTemporaryDir pasta;
    const QString quebrado = pasta.filePath(QStringLiteral("quebrado.xml"));
    {
        QFile f(quebrado);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Well-formed as far as it goes, but the elements are not closed. The block around it
        // closes the file, so the text is on disk before the module reads it.
        f.write("<Report Name=\"x\"><Page PaperWidth=\"74\">");
    }
    const QString sumido = pasta.filePath(QStringLiteral("nao-existe.xml"));
    // The preview shows the transaction last found, so a sale is placed first.
    ASSERT_TRUE(dmComp()->Localiza(vende()));

    // The preview: types 0, 3 and 6 only; any error frees the report and reaches the caller.
    const std::tuple<QString, int, const char *> previas[] = {
        {layout("repSerial"), 0, nullptr},
        {layout("repDebWinB"), 3, nullptr},
        {layout("repWinB"), 6, nullptr},
        {layout("repWinB"), 4, "O módulo de recibos não imprime modelos do tipo \"NFC-e\""},
        {layout("repWinB"), 1, "O módulo de recibos não imprime modelos do tipo \"Orçamento\""},
        {quebrado, 0, "quebrado.xml"},
        {sumido, 0, "nao-existe.xml"}};
    for (const auto &[arq, tipo, erro] : previas) {
        SCOPED_TRACE(arq.toStdString() + " " + std::to_string(tipo));
        if (!erro) {
            const auto rep = dmComp()->CreateReport(arq, std::uint8_t(tipo));
            // The report comes back already laid out, with at least one page, and remembers the
            // file it was made from.
            ASSERT_FALSE(rep->prepared().pages.empty());
            EXPECT_EQ(rep->fileName, arq);
        } else {
            try {
                dmComp()->CreateReport(arq, std::uint8_t(tipo));
                ADD_FAILURE() << "no error";
            } catch (const std::exception &e) {
                // Only part of the message is compared: the type's name when the type is not
                // printed here, and the file's name when the file is broken or missing.
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(erro))) << e.what();
            }
        }
    }

    // The import: a new row each time the text is new for the type, the stored one's UID otherwise.
    const auto docs = [&] { return conta(QStringLiteral("select count(*) from Doc")); };
    // A new store already has templates, so the counts and IDs below are measured from these
    // starting values.
    const std::int64_t antes = docs();
    const std::int64_t maiorID = conta(QStringLiteral("select max(ID) from Doc"));
    enum Resultado { Vazio, Novo, ComoOPrimeiro, Erro };
    struct Caso {
        QString arq;
        int tipo;
        Resultado res;
        int bobina;
    };
    // A missing file gives an empty UID and no row. The same text for the same type gives the
    // stored row, while for type 6 it is new again, so both text and type decide. The broken file
    // throws and must leave no row behind.
    const Caso casos[] = {{sumido, 0, Vazio, 0},
                          {layout("repWinB"), 0, Novo, 1},
                          {layout("repWinB"), 0, ComoOPrimeiro, 1},
                          {layout("repWinB"), 6, Novo, 1},
                          {layout("repWin"), 3, Novo, 0},
                          {quebrado, 0, Erro, 0}};
    QString primeiro;
    std::int64_t novos = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.arq.toStdString() + " " + std::to_string(c.tipo));
        // Starts as true on purpose: in the cases that add no row, ImportRep has to set it to
        // false itself.
        bool novo = true;
        if (c.res == Erro) {
            EXPECT_THROW(dmComp()->ImportRep(c.arq, std::uint8_t(c.tipo), QStringLiteral("X"), novo),
                         qz::report::ReportError);
            EXPECT_EQ(docs(), antes + novos);
            continue;
        }
        const QString nome = QStringLiteral("Importado %1").arg(novos + 1);
        const QString uid = dmComp()->ImportRep(c.arq, std::uint8_t(c.tipo), nome, novo);
        EXPECT_EQ(novo, c.res == Novo);
        if (c.res == Vazio) {
            EXPECT_TRUE(uid.isEmpty());
        } else if (c.res == ComoOPrimeiro) {
            EXPECT_EQ(uid, primeiro);
        } else {
            ++novos;
            if (primeiro.isEmpty()) primeiro = uid;
            QFile f(c.arq);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const Params porUid{{"u", Variant(uid)}};
            // A new row takes the next free ID, so the first import gets the old highest plus 1,
            // the second plus 2.
            EXPECT_EQ(conta(QStringLiteral("select ID from Doc where UID = :u"), porUid), maiorID + novos);
            EXPECT_EQ(conta(QStringLiteral("select Tipo from Doc where UID = :u"), porUid), c.tipo);
            EXPECT_EQ(conta(QStringLiteral("select Bobina from Doc where UID = :u"), porUid), c.bobina);
            EXPECT_TRUE(valor(QStringLiteral("select Custom from Doc where UID = :u"), porUid).toBool());
            EXPECT_EQ(valor(QStringLiteral("select Nome from Doc where UID = :u"), porUid).toString(), nome);
            // The template is stored byte for byte as it is in the file, which is also what allows
            // a later import to recognise the same text.
            EXPECT_EQ(consulta(*db, QStringLiteral("select Doc from Doc where UID = :u"), porUid)
                          .field(0)
                          .asBytes(),
                      f.readAll());
        }
        // Checked after each case, so a row added by mistake is reported with the case that added
        // it.
        EXPECT_EQ(docs(), antes + novos);
    }
}

TEST_P(ReciboLoja, SlotsCreateTheModuleWithTheDatabaseLoadTheOptionsAndOpenTheDrawer) {
    FilaImpressaoTeste fila;
    QZ_FILA_OU_PULA(fila);
    // SetUp has already created the module. It is released so that the one seen later can only
    // come from the installed slots.
    LiberaDmComp();
    InstalaImpressao();
    entraNaLojaComo(dados, QStringLiteral("admin"));
    EXPECT_NE(dmComp(), nullptr);
    // Closing the database must release the module, and entering the store again must create a new
    // one. The steps below need that second one.
    dados->FecharDB();
    EXPECT_EQ(dmComp(), nullptr);
    entraNaLojaComo(dados, QStringLiteral("admin"));
    ASSERT_NE(dmComp(), nullptr);

    // Loading the options also runs the one-time template import, whose mark is then found in the
    // terminal's row.
    GanchosPri().CarregaConfigRecibo();
    EXPECT_TRUE(valor(QStringLiteral("select Opcoes from Terminal where Opcoes is not null"))
                    .toString()
                    .contains(QStringLiteral("importoumodelos=1")));
    gRecibo().setValue(QStringLiteral("imp_gaveta"), fila.nome());
    // The main window shows the drawer command (and takes Alt+F11) when the options show it and have bytes.
    ASSERT_TRUE(GanchosPri().GavetaDisponivel);
    EXPECT_FALSE(GanchosPri().GavetaDisponivel());
    gRecibo().SetMostrarGaveta(true);
    EXPECT_TRUE(GanchosPri().GavetaDisponivel());
    // This text holds commas and blanks only, so it gives no bytes, and the command disappears
    // although the option to show it is still on.
    gRecibo().SetCmdAbreGaveta(QStringLiteral(" , ,"));
    EXPECT_FALSE(GanchosPri().GavetaDisponivel());
    gRecibo().SetCmdAbreGaveta(QStringLiteral("#27,#118,#140"));
    GanchosPri().AbreGaveta();
    ASSERT_TRUE(fila.esperaTrabalhos(1));
    EXPECT_EQ(fila.trabalhos().at(0).toHex(' '), QByteArray("1b 76 8c"));
    // A drawer printer with the ESC/POS profile gets that profile's pulse, ESC p 0 25 250.
    TPerfilImpressora::GravaPerfil(fila.nome(), TipoPerfil::EscPos);
    // The options still hold the earlier command. The printer's profile comes first and its own
    // pulse is sent instead.
    GanchosPri().AbreGaveta();
    ASSERT_TRUE(fila.esperaTrabalhos(2));
    EXPECT_EQ(fila.trabalhos().at(1).toHex(' '), QByteArray("1b 70 00 19 fa"));
    // The slots belong to the process. Left in place, they would act in the tests that come after
    // this one.
    TDados::GanchosPadrao() = {};
    GanchosPri().CarregaConfigRecibo = nullptr;
    GanchosPri().AbreGaveta = nullptr;
    GanchosPri().GavetaDisponivel = nullptr;
}

// The interface language for the length of a test: English through its files beside the program.
class LinguaInglesa {
public:
    // The files have to be written before Init reads them. From then on the texts come out in
    // English until the object goes out of scope.
    LinguaInglesa() {
        QDir().mkpath(CaminhoPrograma(QStringLiteral("Language")));
        escreve(QStringLiteral("Language/Language.ini"), "Language=EN\r\n");
        escreve(QStringLiteral("Language/vuzuruzi.en.lng"), "x=y\r\n");
        TqzLang::Get().Init(false);
    }
    ~LinguaInglesa() {
        // Removes the whole folder, which only works while the test's own files are all it holds.
        // Init comes after it, so the program goes back to its own language.
        QDir(CaminhoPrograma(QStringLiteral("Language"))).removeRecursively();
        TqzLang::Get().Init(false);
    }
    // A copy would remove the files and switch the language back while the first object is still
    // in use.
    LinguaInglesa(const LinguaInglesa &) = delete;
    LinguaInglesa &operator=(const LinguaInglesa &) = delete;

private:
    static void escreve(const QString &relativo, const QByteArray &texto) {
        QFile f(CaminhoPrograma(relativo));
        if (f.open(QIODevice::WriteOnly)) f.write(texto);
    }
};

TEST_P(ReciboLoja, PdfTakesItsNameByLanguageTypeAndFiscalDocument) {
    const QString uid = vende();
    const QString id = QString::number(tranID(uid));
    gRecibo().SetModelo(0, ModeloBobina);
    gRecibo().SetModelo(6, QStringLiteral("{5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A03}"));
    QStringList mostrados;
    auto mostraAntes = TdmComp::MostraArquivo();
    // Replaces the step that shows the finished file, so no viewer opens and the test sees which
    // paths would have been shown. The former function is put back at the end.
    TdmComp::MostraArquivo() = [&](const QString &a) { mostrados << a; };
    // The user takes the proposed file.
    const auto dialogoAntes = TSaveDialog::SetExecutor([](TSaveDialog &) { return true; });
    const QString pasta = CaminhoPrograma(QStringLiteral("PDF"));

    const QString venda = dmComp()->GeraPDF(uid, 0);
    // The name is made of the word for the type and the transaction's number: Venda for type 0 and
    // Pedido for type 6, in the program's PDF folder.
    EXPECT_EQ(venda, QDir(pasta).filePath(QStringLiteral("Venda_") + id + QStringLiteral(".pdf")));
    const QString texto = textoDoPdf(readFile(venda));
    for (const char *t : {"Caneta azul", "Caderno 96 folhas", "19,42"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << " in:\n" << texto.toStdString();
    EXPECT_EQ(mostrados, QStringList{venda});
    EXPECT_EQ(dmComp()->GeraPDF(uid, 6),
              QDir(pasta).filePath(QStringLiteral("Pedido_") + id + QStringLiteral(".pdf")));
    {
        // Lives for this block only. The Pedido_ name expected further down needs the language
        // back as it was.
        LinguaInglesa ingles;
        EXPECT_EQ(dmComp()->GeraPDF(uid, 0),
                  QDir(pasta).filePath(QStringLiteral("Sale_") + id + QStringLiteral(".pdf")));
        EXPECT_EQ(dmComp()->GeraPDF(uid, 6),
                  QDir(pasta).filePath(QStringLiteral("Order_") + id + QStringLiteral(".pdf")));
    }
    // An unknown transaction gives an empty path instead of an error.
    EXPECT_TRUE(dmComp()->GeraPDF(Guid::create().toString(), 0).isEmpty());

    // An authorised NFC-e goes to the fiscal modules under its key; as an order it is still the template.
    const QString chave = QStringLiteral("35241211222333000181650010000001231000001234");
    executa(QStringLiteral("update Tran set TipoNFE = 1, ChaveNFE = :c where UID = :u"),
            {{"c", Variant(chave)}, {"u", Variant(uid)}});
    QStringList fiscais;
    auto salvaAntes = TdmComp::SalvaNF();
    // Stands in for the fiscal modules: it notes the UID and path it was given and writes no file.
    // GeraPDF still returns that path.
    TdmComp::SalvaNF() = [&](const QString &u, const QString &a) { fiscais << u + u'|' + a; };
    const QString nfce = QDir(pasta).filePath(QStringLiteral("NFCe_") + chave + QStringLiteral(".pdf"));
    EXPECT_EQ(dmComp()->GeraPDF(uid, 0), nfce);
    EXPECT_EQ(fiscais, QStringList{uid + u'|' + nfce});
    EXPECT_EQ(dmComp()->GeraPDF(uid, 6),
              QDir(pasta).filePath(QStringLiteral("Pedido_") + id + QStringLiteral(".pdf")));
    // Still one entry: the order was made from the template, though the sale has a fiscal key.
    EXPECT_EQ(fiscais.size(), 1);
    TdmComp::SalvaNF() = salvaAntes;
    TdmComp::MostraArquivo() = mostraAntes;
    TSaveDialog::SetExecutor(dialogoAntes);
}

// "Salvar PDF" on a terminal that chose nothing (a new store, print options never set): the delivered A4
// sale template, a file where the user says (the folder remembered for the next one), the user told where.
TEST_P(ReciboLoja, PdfOfANewTerminalAsksWhereWithTheDeliveredSheetAndSaysWhereItWent) {
    const QString uid = vende();
    const QString id = QString::number(tranID(uid));
    // Takes the choice of template away, which leaves GeraPDF to find the delivered one by itself.
    gRecibo().SetModelo(0, QString());
    gRecibo().SetImprimir(0, false);
    auto mostraAntes = TdmComp::MostraArquivo();
    TdmComp::MostraArquivo() = [](const QString &) {};
    QTemporaryDir escolhida;
    QStringList propostos;
    QString resposta;
    // Plays the user: notes the proposed name, then cancels while resposta is empty or answers
    // with the path it holds. The test changes resposta between the calls.
    const auto dialogoAntes = TSaveDialog::SetExecutor([&](TSaveDialog &d) {
        propostos << d.FileName;
        if (resposta.isEmpty()) return false;
        d.FileName = resposta;
        return true;
    });
    // Several ASSERTs can leave this test early, and the replaced functions refer to its local
    // variables, so they must be put back in every case.
    const auto volta = qScopeGuard([&] {
        TSaveDialog::SetExecutor(dialogoAntes);
        TdmComp::MostraArquivo() = mostraAntes;
    });

    // Cancelled: nothing written, nothing said.
    programa.mensagens.clear();
    EXPECT_TRUE(dmComp()->GeraPDF(uid, 0).isEmpty());
    ASSERT_EQ(propostos.size(), 1);
    EXPECT_EQ(propostos[0], QDir(CaminhoPrograma(QStringLiteral("PDF")))
                                .filePath(QStringLiteral("Venda_") + id + QStringLiteral(".pdf")));
    // The dialog only proposes a name. After a cancel there must be no file under it.
    EXPECT_FALSE(QFile::exists(propostos[0]));
    EXPECT_TRUE(programa.mensagens.isEmpty()) << programa.mensagens.join(u'\n').toStdString();

    resposta = escolhida.filePath(QStringLiteral("venda do João"));
    const QString arquivo = dmComp()->GeraPDF(uid, 0);
    // The name was typed without an ending and gets .pdf. The later answer outra.pdf already has
    // it and is left as it is.
    EXPECT_EQ(arquivo, resposta + QStringLiteral(".pdf"));
    EXPECT_EQ(programa.mensagens,
              QStringList{QStringLiteral("PDF salvo em ") + QDir::toNativeSeparators(arquivo)});
    const QString texto = textoDoPdf(readFile(arquivo));
    for (const char *t : {"Venda Nº ", "Descrição", "Unitário", "Caneta azul", "Total a Pagar"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << " in:\n" << texto.toStdString();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {arquivo});
    ASSERT_TRUE(info.waitForFinished(60000));
    const QString meta = QString::fromUtf8(info.readAllStandardOutput());
    // The line end after the number makes the match exact, so sale 1 is not taken for sale 12.
    EXPECT_TRUE(meta.contains(QRegularExpression(QStringLiteral("Title:\\s+Venda ") + id + u'\n')))
        << meta.toStdString();
    EXPECT_TRUE(meta.contains(QStringLiteral("(A4)"))) << "an A4 sheet: " << meta.toStdString();

    // The next one opens in the folder the last went to, remembered in the local settings.
    resposta = escolhida.filePath(QStringLiteral("outra.pdf"));
    EXPECT_EQ(dmComp()->GeraPDF(uid, 0), resposta);
    // Both sides are made absolute before they are compared, since the dialog gives a file and the
    // folder is known by its path.
    EXPECT_EQ(QFileInfo(propostos.last()).absolutePath(), QFileInfo(escolhida.path()).absoluteFilePath());
    EXPECT_EQ(IniLocal().value(QStringLiteral("pastapdf")), QFileInfo(escolhida.path()).absoluteFilePath());

    // No template of the type at all: the user is told, nothing is asked.
    executa(QStringLiteral("delete from Doc where Tipo = 0"));
    programa.mensagens.clear();
    // The number of dialogs so far. It must not change, which shows that the missing template is
    // noticed before the user is asked for a file.
    const qsizetype perguntas = propostos.size();
    EXPECT_TRUE(dmComp()->GeraPDF(uid, 0).isEmpty());
    EXPECT_EQ(propostos.size(), perguntas);
    // Stops here if there is no message, because the next check reads the first one.
    ASSERT_EQ(programa.mensagens.size(), 1);
    EXPECT_TRUE(
        programa.mensagens[0].startsWith(QStringLiteral("Não há modelo de impressão de \"Recibo de venda\"")))
        << programa.mensagens[0].toStdString();
}

// Every field the delivered sale templates show, filled from a sale with a salesperson, a customer, a
// discount and two payment kinds (cash and the debit card a new store has): the text each prints (its PDF
// read back) against its golden file in data/. The sale's number and time change from run to run and are
// compared apart.
TEST_P(ReciboLoja, EachDeliveredSaleTemplatePrintsTheWholeSale) {
    {
        TqzUsuario marcia;
        marcia.SetUsername(QStringLiteral("marcia"));
        marcia.SetNome(QStringLiteral("Márcia Lima"));
        dados->CM().SalvaAlteracoesObj(marcia, true);
    }
    // This terminal learns of the new user from the server, as another terminal would.
    ASSERT_TRUE(waitUntil([&] {
        const TqzUsuario *u = dados->CM().Usuarios().GetUsuarioPorUsername(QStringLiteral("marcia"));
        return u && u->Nome() == QStringLiteral("Márcia Lima");
    }));
    const auto idCartao = std::uint16_t(conta(QStringLiteral("select ID from Especie where Nome = :n"),
                                              {{"n", Variant(QStringLiteral("Cartão de Débito"))}}));
    // Kind 1 is the cash used in the first payment. The card has to be another one, or the receipt
    // would not show two kinds.
    ASSERT_GT(idCartao, 1);
    executa(QStringLiteral("insert into Cliente (Nome) values ('Ana Souza')"));
    const auto cliente = std::int32_t(conta(QStringLiteral("select max(ID) from Cliente")));
    executa(QStringLiteral("update Config set RecRodape = 'Obrigado pela preferência!'"));
    dados->Tab().tbConfig.refresh();

    // 3 × 2,35 + 1 × 12,37 = 19,42 less 1,42 = 18,00: 10,00 in cash and 8,00 by card.
    TqzMovEst me;
    novaVenda(me, cliente);
    me.SetVendedor(QStringLiteral("marcia"));
    for (const auto &[especie, tipo, valor] : {std::tuple(std::uint16_t(1), std::uint8_t(0), "10.00"),
                                               std::tuple(idCartao, std::uint8_t(1), "8.00")}) {
        TqzPagEspecie &pe = *me.PagEsp().NewItem();
        pe.peEspecie = especie;
        pe.peTipo = tipo;
        pe.peValor = cents(valor);
    }
    me.SetTotalBruto(cents("19.42"));
    // The discount is given for the whole sale and not on the items, so their lines keep full
    // prices: 19.42 - 1.42 = 18.00.
    me.SetDescRat(cents("1.42"));
    me.SetPago(cents("18.00"));
    dados->CM().SalvaMovEst(me);
    const QString uid = me.UID();
    const QString id = QString::number(tranID(uid));
    // Makes sure the discount was stored before the golden files are compared, so a fault in
    // saving is not mistaken for one in a template.
    ASSERT_EQ(moeda(QStringLiteral("select Desconto from Tran where UID = :u"), {{"u", Variant(uid)}}),
              cents("1.42"));
    const DateTime quando =
        valor(QStringLiteral("select DataHora from Tran where UID = :u"), {{"u", Variant(uid)}}).toDateTime();

    QTemporaryDir saida;
    // Keeps the proposed file name and changes only its folder, so the PDFs go to a temporary
    // place that is removed at the end.
    const auto dialogoAntes = TSaveDialog::SetExecutor([&](TSaveDialog &d) {
        d.FileName = QDir(saida.path()).filePath(QFileInfo(d.FileName).fileName());
        return true;
    });
    auto mostraAntes = TdmComp::MostraArquivo();
    TdmComp::MostraArquivo() = [](const QString &) {};
    const auto volta = qScopeGuard([&] {
        TSaveDialog::SetExecutor(dialogoAntes);
        TdmComp::MostraArquivo() = mostraAntes;
    });
    const std::pair<const char *, const char *> modelos[] = {
        {"{5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A01}", "venda-bobina"},
        {"{5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A02}", "venda-texto"},
        {"{5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A07}", "venda-folha"}};
    for (const auto &[modelo, ouro] : modelos) {
        SCOPED_TRACE(ouro);
        gRecibo().SetModelo(0, QString::fromLatin1(modelo));
        // The three rounds get the same name, as it depends on the sale and not on the template.
        // Each file is therefore read before the next round replaces it.
        const QString arquivo = dmComp()->GeraPDF(uid, 0);
        ASSERT_FALSE(arquivo.isEmpty()) << programa.mensagens.join(u'\n').toStdString();
        confereOuro(linhasImpressas(arquivo, quando, id), ouro);
    }
}

// The delivered debt-payment templates on a payment of a sale's debt: each paid item with its purchase date,
// value, what was paid and what is left, then the totals, against their golden files.
TEST_P(ReciboLoja, EachDeliveredDebtTemplatePrintsThePayment) {
    executa(QStringLiteral("insert into Cliente (Nome, LimiteDebito) values ('Ana Souza', :l)"),
            {{"l", Variant(cents("500"))}});
    const auto cliente = std::int32_t(conta(QStringLiteral("select max(ID) from Cliente")));
    const std::int64_t venda = tranID(vende(cliente, "9.42", "0", "10.00"));
    std::vector<std::pair<std::int64_t, Currency>> debitos;
    // The debts are read item by item as the server shared them out. pagaDebito leaves out one
    // that is zero.
    for (std::int64_t prod : {caneta, caderno}) {
        const std::int64_t m = conta(QStringLiteral("select ID from MovEst where Tran = :t and Produto = :p"),
                                     {{"t", Variant(venda)}, {"p", Variant(prod)}});
        debitos.emplace_back(m, moeda(QStringLiteral("select Valor from Debito where Tipo = 1 and ID = :id"),
                                      {{"id", Variant(m)}}));
    }
    const QString pagamento = pagaDebito(cliente, debitos);
    const QString id = QString::number(tranID(pagamento));
    const DateTime quando =
        valor(QStringLiteral("select DataHora from Tran where UID = :u"), {{"u", Variant(pagamento)}})
            .toDateTime();
    // The purchase date shows on the items: the golden files name it too.
    const QString compra =
        valor(QStringLiteral("select DataHora from Tran where ID = :t"), {{"t", Variant(venda)}})
            .toDateTime()
            .format(QStringLiteral("dd/mm/yyyy"));

    QTemporaryDir pasta;
    const std::pair<const char *, const char *> modelos[] = {
        {"{5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A05}", "debito-bobina"},
        {"{5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A0A}", "debito-texto"},
        {"{5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A09}", "debito-folha"}};
    for (const auto &[modelo, ouro] : modelos) {
        SCOPED_TRACE(ouro);
        const QString arq = pasta.filePath(QString::fromLatin1(ouro) + QStringLiteral(".xml"));
        {
            // CreateReport takes a file, so the template is first written from its row in Doc. The
            // block closes the file before it is read.
            QFile f(arq);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(consulta(*db, QStringLiteral("select Doc from Doc where UID = :u"),
                             {{"u", Variant(QString::fromLatin1(modelo))}})
                        .field(0)
                        .asBytes());
        }
        ASSERT_TRUE(dmComp()->Localiza(pagamento));
        // Type 3, as this transaction is a debt payment. The report owns the laid-out pages and
        // has to live until they are written to the PDF.
        const std::unique_ptr<report::Report> rep = dmComp()->CreateReport(arq, 3);
        const QString pdf = pasta.filePath(QString::fromLatin1(ouro) + QStringLiteral(".pdf"));
        report::PdfExport::write(rep->prepared(), pdf);
        QString texto = linhasImpressas(pdf, quando, id);
        // Has to come after linhasImpressas: purchase and payment usually fall on the same day,
        // and replacing the date first would break the "date and time" text looked for there.
        texto.replace(compra, QStringLiteral("<compra>"));
        confereOuro(texto, ouro);
    }
}

TEST_P(ReciboLoja, SaleMailGoesWithItsFieldsInOrderAndLeavesNoAttachment) {
    const QString uid = vende();
    const QString id = QString::number(tranID(uid));
    gRecibo().SetModelo(0, ModeloBobina);
    FakeHttpServer mailer;
    // Sends the mail service's address to the local test server. The ending of the path is the
    // route answered below.
    TqelUrls::Instance().SetString(QStringLiteral("mailer=") + mailer.baseUrl() + QStringLiteral("/mailer/"));
    const QDir email(CaminhoPrograma(QStringLiteral("Email")));
    // The same mail for every case. What changes between the calls is the server's answer, the
    // language or the template.
    const auto envia = [&] {
        return dmComp()->EnviarEmail(
            uid, QStringLiteral("Papelaria Boa Vista <loja@exemplo.com.br>"),
            QStringLiteral("loja@exemplo.com.br"), QString(), QStringLiteral("cliente@exemplo.com.br"),
            QStringLiteral("Venda Realizada"), QStringLiteral("Olá\r\nObrigado\r\n"));
    };

    mailer.route(QStringLiteral("/mailer/"), FakeReply::text(QStringLiteral("ok")));
    ASSERT_TRUE(envia());
    ASSERT_EQ(mailer.callCount(QStringLiteral("/mailer/")), 1);
    const FakeRequest pedido = mailer.lastRequest(QStringLiteral("/mailer/"));
    EXPECT_EQ(pedido.query.queryItemValue(QStringLiteral("lang")), QStringLiteral("pt"));
    const QList<ParteForm> partes = partesDoForm(pedido);
    QStringList nomes;
    for (const ParteForm &p : partes)
        nomes << p.nome;
    // The order of the parts is compared as well as their names, with the file as the last one.
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("from_name"), QStringLiteral("from_email"),
                                  QStringLiteral("to[][email]"), QStringLiteral("to[][name]"),
                                  QStringLiteral("subject"), QStringLiteral("body"), QStringLiteral("tags"),
                                  QStringLiteral("file")}));
    const auto campos = camposDoForm(pedido);
    // The line ends of the message travel as a backslash followed by an n, two characters, and not
    // as real line ends.
    EXPECT_EQ(campos.value(QStringLiteral("body")), QStringLiteral("Olá\\nObrigado\\n"));
    EXPECT_EQ(campos.value(QStringLiteral("tags")), QStringLiteral("orcamento"));
    EXPECT_EQ(campos.value(QStringLiteral("to[][email]")), QStringLiteral("cliente@exemplo.com.br"));
    ASSERT_EQ(partes.size(), 8);
    EXPECT_EQ(partes.last().arquivo, QStringLiteral("Transacao") + id + QStringLiteral(".pdf"));
    EXPECT_TRUE(pedido.body.contains("Content-Type: application/pdf"));
    EXPECT_TRUE(pedido.body.contains("%PDF"));
    // The PDF passes through this folder on its way out and has to be removed once the mail is
    // sent.
    EXPECT_TRUE(email.entryList(QDir::Files).isEmpty());
    {
        LinguaInglesa ingles;
        ASSERT_TRUE(envia());
        EXPECT_EQ(partesDoForm(mailer.lastRequest(QStringLiteral("/mailer/"))).last().arquivo,
                  QStringLiteral("Transaction") + id + QStringLiteral(".pdf"));
    }

    // A refusal in the reply, a server error or no server: the error reaches the caller, no attachment stays.
    struct Falha {
        const char *nome;
        std::optional<FakeReply> resposta;
        const char *trecho;
    };
    const Falha falhas[] = {
        {"error body", FakeReply::json(R"({"success":false,"message":"Destinatário inválido"})"),
         "Destinatário inválido"},
        {"HTTP 500", FakeReply::text(QStringLiteral("falhou"), 500), "HTTP 500"},
    };
    for (const Falha &f : falhas) {
        SCOPED_TRACE(f.nome);
        // Replaces the earlier answer of the route, so the same mail now fails in the way this
        // case describes.
        mailer.route(QStringLiteral("/mailer/"), *f.resposta);
        try {
            envia();
            ADD_FAILURE() << "no error";
        } catch (const std::exception &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(f.trecho))) << e.what();
        }
        // The attachment has to go on the error road too, where the exception leaves the sending
        // early.
        EXPECT_TRUE(email.entryList(QDir::Files).isEmpty());
    }
    // Taken before the next two cases. Neither may reach the test server: the first has an address
    // where nothing answers, the second has no template.
    const int antes = mailer.totalCalls();
    TqelUrls::Instance().SetString(QStringLiteral("mailer=http://127.0.0.1:1/mailer/"));
    EXPECT_ANY_THROW(envia());
    EXPECT_TRUE(email.entryList(QDir::Files).isEmpty());

    // No template for the type: false, nothing sent.
    TqelUrls::Instance().SetString(QStringLiteral("mailer=") + mailer.baseUrl() + QStringLiteral("/mailer/"));
    // The address leads to the test server again, so a mail sent by mistake would be counted
    // below.
    gRecibo().SetModelo(0, QString());
    EXPECT_FALSE(envia());
    EXPECT_EQ(mailer.totalCalls(), antes);
}

TEST(SendEmail, OnlyA2xxReplyThatReportsNoFailureCountsAsSent) {
    struct Caso {
        int status;
        const char *corpo;
        const char *erro;
    };
    // The status is looked at first: 500 and 302 are errors whatever the body says, and the body
    // is added to the message when there is one. With a 2xx status the body decides: success false
    // or an error text counts as a failure, while an error of 0, plain text or nothing at all
    // counts as sent.
    const Caso casos[] = {
        {200, "ok", ""},
        {201, "", ""},
        {200, R"({"success":true})", ""},
        {200, R"({"success":false,"message":"Sem créditos"})", "Sem créditos"},
        {200, R"({"error":"conta bloqueada"})", "conta bloqueada"},
        {200, R"({"error":0})", ""},
        {500, "falhou", "HTTP 500 falhou"},
        {302, "", "HTTP 302"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(TFrmSendEmail::ErroResposta(c.status, QByteArray(c.corpo)), QString::fromUtf8(c.erro))
            << c.status << " " << c.corpo;
}

// The store tests run on both database kinds. The mail reply test above is a plain TEST and runs
// once.
INSTANTIATE_TEST_SUITE_P(Backends, ReciboLoja, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
