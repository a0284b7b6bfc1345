/*
 * Checks user rights: numbered permissions whose values come from a text of "number=value" lines,
 * with the catalogue's default for a right that has no line. The first tests run the lookup on
 * plain text, on a user and on a string list, including the administrator who passes every check.
 * The others hold the catalogue itself, its groups, captions, defaults and editor order, against a
 * data file and against the named constants. The catalogue and the lookup are tied together, since
 * an empty text must give exactly the defaults listed.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "objects/CatalogoDireitos.h"
#include "objects/qzDireitos.h"
#include "objects/qzUsuario.h"

TEST(Direitos, TheTextDecidesAndAMissingLineTakesTheDefault) {
    // Right 20 is granted by default and right 5 is not, so "20=N" and "5=S" each turn the default
    // around, and a line that is ignored shows up as the default answer.
    const struct {
        const char *texto;
        int direito;
        bool tem;
    } casos[] = {
        {"20=N", 20, false}, // denied although the default grants it
        {"", 20, true},      // empty text: the default set
        {"", 5, false},
        {"5=s", 5, false}, // values compare exactly
        {"5=S", 5, true},
        {"5=T", 5, true},
        {"5=SIM", 5, false},
        {"5=", 5, false}, // an empty value is no line: default
        {"20=", 20, true},
        {" 20=N", 20, true},          // a line that starts with a blank is not its line
        {"120=N\r\n20=N", 20, false}, // "120=" is not the line of 20
        {"120=N", 20, true},
        {"1=S\r\n20=N\r\n5=S", 5, true},
        {"1=S\n20=N\r5=S", 20, false}, // CR or LF alone end a line too
        {"5=S\r\n5=N", 5, true},       // the first line counts
        {"", 7, false},                // not in the default set
        {"", 110, true},
        {"", 300, false}, // outside the catalogue
        {"300=S", 300, true},
        {"", 0, false},
        {"", -1, false},
    };
    for (const auto &c : casos) {
        const QString texto = QString::fromLatin1(c.texto);
        EXPECT_EQ(TemDireito(texto, c.direito), c.tem) << '"' << c.texto << "\" " << c.direito;
        TqzUsuario u;
        // The same text goes through a user object, so both ways of asking must agree. The
        // administrator flag is set only afterwards, because it overrides the text.
        u.SetDireitos(texto);
        EXPECT_EQ(PermitidoUsuario(u, c.direito), c.tem) << c.texto << " " << c.direito;
        u.SetAdmin(true);
        EXPECT_TRUE(PermitidoUsuario(u, c.direito)) << "an administrator passes " << c.direito;
    }
    TqzUsuario admin;
    admin.SetAdmin(true);
    admin.SetDireitos(QStringLiteral("20=N"));
    // Numbers outside the catalogue pass as well: the administrator check does not depend on the
    // right being known.
    for (int n : {-5, 0, 1, 20, 111, 112, 999})
        EXPECT_TRUE(PermitidoUsuario(admin, n)) << n;
}

TEST(Direitos, TextListNamesIgnoreCaseValuesDoNot) {
    qz::StringList l;
    l.setText(QStringLiteral("20=N\r\n5=s\r\n37=S"));
    EXPECT_FALSE(TemDireitoSL(l, 20));
    // The lower-case value is not accepted here either, as with plain text.
    EXPECT_FALSE(TemDireitoSL(l, 5));
    EXPECT_TRUE(TemDireitoSL(l, 37));
    // Neither 21 nor 22 has a line, so both answers are defaults: one granted, the other not.
    EXPECT_TRUE(TemDireitoSL(l, 21));
    EXPECT_FALSE(TemDireitoSL(l, 22));
}

TEST(Direitos, ValueOfALine) {
    // The value runs from the first "=" to the end of the line, so "x=a=b" gives "a=b". The text
    // also has a blank line in the middle and no line break after the last value.
    const QString t = QStringLiteral("Abc=1\r\nabc=2\r\nx=a=b\r\n\r\nfim=ultimo");
    EXPECT_EQ(ValorLinhaTexto(t, QStringLiteral("Abc")), QStringLiteral("1"));
    EXPECT_EQ(ValorLinhaTexto(t, QStringLiteral("abc")), QStringLiteral("2")) << "names compare exactly";
    EXPECT_EQ(ValorLinhaTexto(t, QStringLiteral("x")), QStringLiteral("a=b"));
    EXPECT_EQ(ValorLinhaTexto(t, QStringLiteral("fim")), QStringLiteral("ultimo"));
    // A beginning of a name is not the name: "Ab" must not match "Abc=1".
    EXPECT_EQ(ValorLinhaTexto(t, QStringLiteral("Ab")), QString());
    EXPECT_EQ(ValorLinhaTexto(QString(), QStringLiteral("a")), QString());
}

// The catalogue against its table in data/rights.txt: groups, then every right in editor order.
TEST(Direitos, CatalogueMatchesTheGoldenTable) {
    QFile f(QStringLiteral(QZ_TEST_DATA_DIR "/rights.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    auto sn = [](const QString &s) { return s == QLatin1String("S"); };
    // A row whose first cell is G is a group: number, Brazil-only flag, caption. The other rows
    // are rights: number, group, default, shown, Brazil-only flag, caption.
    std::vector<QStringList> grupos, direitos;
    for (const QString &l : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (l.isEmpty() || l.startsWith(u'#')) continue;
        (l.startsWith(QLatin1String("G\t")) ? grupos : direitos).push_back(l.split(u'\t'));
    }

    // Stops the test on a difference, because the loop uses one index for both lists.
    ASSERT_EQ(GruposDireitos().size(), grupos.size());
    for (std::size_t i = 0; i < grupos.size(); ++i) {
        const TGrupoDireitosInfo &g = GruposDireitos()[i];
        EXPECT_EQ(g.Grupo, grupos[i][1].toInt());
        EXPECT_EQ(g.SoBrasil, sn(grupos[i][2])) << g.Grupo;
        EXPECT_EQ(CaptionGrupoDireitos(g.Grupo), grupos[i][3]);
        EXPECT_TRUE(GrupoVisivel(g, true));
        // With false, a group marked as Brazil-only is hidden; with true, every group shows.
        EXPECT_EQ(GrupoVisivel(g, false), !g.SoBrasil);
    }

    ASSERT_EQ(direitos.size(), 111u);
    ASSERT_EQ(CatalogoDireitos().size(), 111u);
    // Rebuilds the editor's sequence by walking the groups in order and the rights inside each, to
    // compare it with the row order of the file.
    std::vector<int> ordemEditor;
    for (const TGrupoDireitosInfo &g : GruposDireitos())
        for (const TDireitoInfo *d : DireitosDoGrupo(g.Grupo))
            ordemEditor.push_back(d->Numero);
    std::vector<int> padrao;
    for (std::size_t i = 0; i < direitos.size(); ++i) {
        const QStringList &c = direitos[i];
        const int n = c[0].toInt();
        const TDireitoInfo *d = InfoDireito(n);
        // Must stop the test here, since the lines below read through the pointer.
        ASSERT_NE(d, nullptr) << n;
        EXPECT_EQ(d->Numero, n);
        EXPECT_EQ(d->Grupo, c[1].toInt()) << n;
        EXPECT_EQ(d->Padrao, sn(c[2])) << n;
        EXPECT_EQ(DireitoPadrao(n), sn(c[2])) << n;
        // Asks the lookup itself with no text, so a default changed in only one place would be
        // noticed.
        EXPECT_EQ(TemDireito(QString(), n), sn(c[2])) << n;
        EXPECT_EQ(d->Mostrado, sn(c[3])) << n;
        EXPECT_EQ(d->SoBrasil, sn(c[4])) << n;
        EXPECT_EQ(CaptionDireito(n), c[5]) << n;
        // A right that is not shown stays hidden in both cases; the Brazil-only flag matters only
        // when the argument is false.
        EXPECT_EQ(DireitoVisivel(*d, true), d->Mostrado) << n;
        EXPECT_EQ(DireitoVisivel(*d, false), d->Mostrado && !d->SoBrasil) << n;
        // Rights of group 0 are in no editor group and so are absent from ordemEditor. As i counts
        // rows of the file, those rows must stand after the grouped ones; one placed earlier would
        // shift the comparison.
        if (d->Grupo != 0) {
            ASSERT_LT(i, ordemEditor.size());
            EXPECT_EQ(ordemEditor[i], n) << "editor order at " << i;
        }
        if (d->Padrao) padrao.push_back(n);
    }
    EXPECT_EQ(padrao.size(), 38u);
    // 0 and 112 lie just outside the catalogue: no entry, and an empty caption rather than a
    // failure.
    EXPECT_EQ(InfoDireito(0), nullptr);
    EXPECT_EQ(InfoDireito(112), nullptr);
    EXPECT_EQ(CaptionDireito(112), QString());
    EXPECT_TRUE(DireitosDoGrupo(0).empty());
}

TEST(CatalogoDireitosNomes, EachNamedRightIsTheOneItsCaptionSays) {
    // Ties each constant used in code to the caption the user sees, so a constant with a wrong
    // number would be caught even if the catalogue itself is right.
    const std::pair<int, const char *> nomes[] = {
        {drCorrigirCredito, "Corrigir Crédito dos Clientes"},
        {drSuprimento, "Lançar Suprimento (entrada de dinheiro) no Caixa"},
        {drSangria, "Lançar Sangria (saída de dinheiro) no Caixa"},
        {drAbrirFecharCaixa, "Abrir / Fechar Caixa"},
        {drOpcoes, "Alterar Opções de funcionamento do sistema"},
        {drCancelarTran, "Cancelar Transações"},
        {drCorrigirPontos, "Corrigir quantidade de pontos de fidelidade dos clientes"},
        {drImprimirExportar, "Usar opção de imprimir e exportar do menu principal"},
        {drReceberDebitos, "Receber pagamento de débitos"},
        {drAbrirGaveta, "Abrir gaveta de dinheiro sem realizar venda"},
        {drBaixarCP, "Dar Baixar"},
        {drReabrirCaixa, "Reabrir Caixa"},
        {drCatalogoOnline, "Acessar Catálogo Online"},
    };
    for (const auto &[numero, caption] : nomes) {
        const TDireitoInfo *info = InfoDireito(numero);
        ASSERT_NE(info, nullptr) << numero;
        // Both sides are C strings, so the text is compared and not the pointers.
        EXPECT_STREQ(info->Caption, caption) << numero;
    }
}
