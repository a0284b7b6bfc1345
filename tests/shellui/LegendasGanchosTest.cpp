// An empty slot that a user reaches says which feature is missing in the user's words: every slot name the
// program's sources pass to a slot check has its wording in the one table, and no wording (nor any literal
// message of the other slot checks) holds a class, slot or member name.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "shell/DialogosDados.h"
#include "shell/LegendasGanchos.h"

namespace qz::test {
namespace {

// A programmer's name: a capital inside a word (cmGravarClick, TdmCaixa), a class prefix (TFrmLeXML), a dot
// or an underscore between letters (TqzConfigRecibo.GetImpSerial, TfrmEmi_NFeRef2).
bool temIdentificador(const QString &aTexto) {
    static const QRegularExpression re(QStringLiteral("[a-z][A-Z]|\\w\\.\\w|\\w_\\w|\\bT[A-Z][a-z]"));
    return re.match(aTexto).hasMatch();
}

// The program's own sources, without tests, build trees and tools.
QStringList fontes() {
    const QDir raiz(QStringLiteral(QZ_FONTES));
    static const QSet<QString> fora{QStringLiteral("tests"),   QStringLiteral("bench"),
                                    QStringLiteral("scripts"), QStringLiteral("docs"),
                                    QStringLiteral("data"),    QStringLiteral("cmake")};
    QStringList textos;
    for (const QString &pasta : raiz.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (fora.contains(pasta) || pasta.startsWith(u'.') || pasta.startsWith(QLatin1String("build")))
            continue;
        QDirIterator it(raiz.filePath(pasta), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly)) textos << QString::fromUtf8(f.readAll());
        }
    }
    return textos;
}

QStringList capturas(const QStringList &aTextos, const QString &aPadrao) {
    const QRegularExpression re(aPadrao);
    QStringList l;
    for (const QString &t : aTextos)
        for (auto it = re.globalMatch(t); it.hasNext();)
            l << it.next().captured(1);
    return l;
}

TEST(LegendasGanchos, EverySlotAUserReachesIsNamedInTheUsersWords) {
    const QStringList textos = fontes();
    ASSERT_FALSE(textos.isEmpty()) << QZ_FONTES;
    QStringList nomes;
    for (const char *padrao :
         {R"re(\bDialogo\([^;"]*?,\s*"([^"]+)"\s*\))re", R"re(\bdialogoAusente\(\s*"([^"]+)")re",
          R"re(\bchamaGancho\([^;"]*?,\s*"([^"]+)")re"})
        nomes << capturas(textos, QLatin1String(padrao));
    nomes.removeDuplicates();
    ASSERT_GE(nomes.size(), 40) << "the scan found the slot checks";
    const QStringList tabela = GanchosComLegenda();
    for (const QString &n : nomes)
        EXPECT_TRUE(tabela.contains(n)) << n.toStdString() << " has no wording";
    for (const QString &n : tabela) {
        const QString msg = QString::fromUtf8(EDialogoIndisponivel(n).what());
        EXPECT_FALSE(temIdentificador(msg)) << msg.toStdString();
        EXPECT_TRUE(msg.endsWith(QStringLiteral(" ainda não está disponível neste programa.")));
        EXPECT_NE(LegendaGancho(n), LegendaGancho(QStringLiteral("?"))) << n.toStdString();
    }
    EXPECT_FALSE(temIdentificador(MensagemIndisponivel(QStringLiteral("TFrmQueNaoExiste.Editar"))));

    // The checks that take the wording itself.
    const QStringList mensagens = capturas(
        textos,
        QLatin1String(
            R"re(\b(?:naoDisponivel|ComandoIndisponivel|ExigeGancho)\([^;"]*?"((?:[^"\\]|\\.)*)")re"));
    ASSERT_GE(mensagens.size(), 10);
    for (const QString &m : mensagens)
        EXPECT_FALSE(temIdentificador(m)) << m.toStdString();
}

TEST(LegendasGanchos, TheCheckSpotsProgrammersNames) {
    for (const char *nome : {"O diálogo TFrmEditDesc.Editar", "A balança (TfrmBalanca)", "cmGravarClick",
                             "TdmCaixa.mPeriodo", "TfrmEmi_NFeRef2"})
        EXPECT_TRUE(temIdentificador(QString::fromUtf8(nome))) << nome;
    for (const char *texto : {"A pesquisa de clientes", "A NF-e de devolução ao fornecedor",
                              "Os dados do "
                              "consumidor na NFC-e",
                              "O arquivo TXITENS para balança", "A tela \"Clientes\""})
        EXPECT_FALSE(temIdentificador(QString::fromUtf8(texto))) << texto;
}

} // namespace
} // namespace qz::test
