// The program updater: fetched without a cache breaker, started with "autoupdate" only once its signature
// by the publisher key holds, and made executable only then; anything else is deleted and never runs.
#include <QFileInfo>

#include "DownloadTeste.h"
#include "shell/FrmQelLogin.h"
#include "shell/GanchosPri.h"
#include "shell/InstalaDownloads.h"
#include "shell/dm_update_qel.h"
#include "tests/support/Wait.h"

using qz::test::FakeReply;

using UpdateQelTest = DownloadTeste;

namespace {

// Downloads the updater from a fake site and checks which programs may start, using scripts that
// write their argument to saida.txt. Coletor keeps the notifications of one request in order; a
// test hands its handler() to Tdm_update_qel::Atualizar and turns the event loop until terminou().
// Only then are the last notification, the file on disk and the script's output compared. The last
// test reaches the same service through the main window's and the login dialog's hooks.
struct Coletor {
    QList<Notificacao> lista;
    TProgressoDownload handler() {
        // Captures this, so the Coletor must stay alive and in place until the download has ended.
        return [this](std::uint8_t e, std::uint8_t p, const QString &m, std::int32_t erro) {
            lista.append({e, p, m, erro});
        };
    }
    // False while nothing has arrived. A last entry of stage 1 with error 0 means still running;
    // stage 4, or any error above 0, means finished.
    bool terminou() const { return !lista.isEmpty() && (lista.last().etapa == 4 || lista.last().erro > 0); }
};

} // namespace

TEST_F(UpdateQelTest, SignedUpdaterRunsWithAutoupdateAndWasExecutableOnlyAfterTheCheck) {
    const QByteArray script = Script(QStringLiteral("saida.txt"));
    ServeAssinado(QStringLiteral("/latest/update_qel.exe"), script);
    // When the signature is asked for, the program is whole on disk: it must not be executable yet.
    bool executavelAntes = true;
    const QByteArray sig = Assina(script);
    // Replaces the signature route set by ServeAssinado with a handler that looks at the file at
    // that moment. The flag starts as true, so the test also fails if the signature is never asked
    // for.
    site.routeHandler(QStringLiteral("/latest/update_qel.exe.sig"), [&](const qz::test::FakeRequest &) {
        executavelAntes = QFileInfo(Caminho(QStringLiteral("update_qel.exe"))).isExecutable();
        FakeReply r;
        r.body = sig;
        return r;
    });
    QFile velho(Caminho(QStringLiteral("update_qel.exe")));
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    // An older updater is already in place, so the download must replace it; the old text could
    // not write "autoupdate" to saida.txt.
    velho.write("velho");
    velho.close();

    Coletor c;
    // The number picks the folder on the site: 0 reads from /latest/, 600 from /600/ and 468 from
    // /468/.
    Tdm_update_qel::Atualizar(0, c.handler());
    Tdm_update_qel::Atualizar(0, c.handler()); // a second request while one runs does nothing
    ASSERT_TRUE(qz::test::waitUntil([&] { return c.terminou(); }));
    // The final notification and the script's output come from different processes, so the output
    // needs a wait of its own.
    ASSERT_TRUE(qz::test::waitUntil([&] { return Le(Caminho("saida.txt")) == "autoupdate"; }));
    EXPECT_FALSE(executavelAntes);
    EXPECT_EQ(c.lista.last().etapa, 4);
    EXPECT_EQ(c.lista.last().percent, 100);
    EXPECT_EQ(c.lista.last().erro, 0);
    // Stops one short of the end: every entry before the last must be a stage 1 download message.
    for (int i = 0; i + 1 < c.lista.size(); ++i) {
        EXPECT_EQ(c.lista[i].etapa, 1);
        EXPECT_EQ(c.lista[i].mensagem, "Baixando atualização do programa QEL)");
    }
    EXPECT_EQ(site.callCount(QStringLiteral("/latest/update_qel.exe")), 1);
    const QFileInfo exe(Caminho(QStringLiteral("update_qel.exe")));
    // Group and others may neither run nor write the file. Owner and read bits are not compared,
    // so mode 0744 would pass and 0755 would not.
    EXPECT_EQ(exe.permissions() & (QFile::ExeGroup | QFile::ExeOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_TRUE(site.lastRequest(QStringLiteral("/latest/update_qel.exe")).query.isEmpty())
        << "programs are fetched without a cache breaker";
    EXPECT_EQ(site.lastRequest(QStringLiteral("/latest/update_qel.exe")).header("User-Agent"),
              "Mozilla/4.0 (compatible; MSIE 5.01; Windows NT 5.0)");
    EXPECT_EQ(Tdm_update_qel::Instancia(), nullptr);
}

TEST_F(UpdateQelTest, TamperedUnsignedOrUnkeyedUpdaterIsDeletedAndNeverRuns) {
    const QByteArray script = Script(QStringLiteral("saida.txt"));
    struct Caso {
        const char *nome;
        std::function<void()> prepara;
    };
    // Each case lays its routes over those of the one before. Nothing restores the key after
    // SemChave(), so cases that depend on the key belong before "sem chave".
    const Caso casos[] = {
        {"adulterado",
         [&] {
             ServeAssinado(QStringLiteral("/600/update_qel.exe"), script);
             FakeReply r;
             // The signature was made for script alone, while the served body has an extra line.
             r.body = script + "\n# outro\n";
             site.route(QStringLiteral("/600/update_qel.exe"), r);
         }},
        {"sem assinatura",
         [&] {
             ServeAssinado(QStringLiteral("/600/update_qel.exe"), script);
             site.route(QStringLiteral("/600/update_qel.exe.sig"), FakeReply::text("", 404));
         }},
        {"sem chave",
         [&] {
             ServeAssinado(QStringLiteral("/600/update_qel.exe"), script);
             SemChave();
         }},
        {"não encontrado",
         [&] { site.route(QStringLiteral("/600/update_qel.exe"), FakeReply::text("", 404)); }},
    };
    for (const Caso &caso : casos) {
        caso.prepara();
        Coletor c;
        Tdm_update_qel::Atualizar(600, c.handler());
        ASSERT_TRUE(qz::test::waitUntil([&] { return c.terminou(); })) << caso.nome;
        EXPECT_EQ(c.lista.last().etapa, 1) << caso.nome;
        EXPECT_GE(c.lista.last().erro, 1) << caso.nome;
        EXPECT_FALSE(QFileInfo::exists(Caminho(QStringLiteral("update_qel.exe")))) << caso.nome;
        // Only error 1 has a fixed start of message; other codes need just to be above 0.
        if (c.lista.last().erro == 1) {
            EXPECT_TRUE(c.lista.last().mensagem.startsWith("Falha no download do arquivo \"update_qel.exe\""))
                << caso.nome << ": " << c.lista.last().mensagem.toStdString();
        }
        EXPECT_EQ(Tdm_update_qel::Instancia(), nullptr);
    }
    // The condition never holds, so this turns the loop until its limit of 50 runs out, giving a
    // wrongly started script time to write its file.
    qz::test::waitUntil([] { return false; }, 50);
    EXPECT_FALSE(QFileInfo::exists(Caminho(QStringLiteral("saida.txt"))));
}

TEST_F(UpdateQelTest, MainWindowAndLoginDialogSlotsReachTheServices) {
    InstalaDownloads();
    ASSERT_TRUE(GanchosPri().IniciaAutoUpdate);
    ASSERT_TRUE(GanchosPri().TemNovaVersao);
    // The two replies are served in order, 65535 and then 0, so the differing results show that
    // each call asks the site again.
    site.routeSequence(QStringLiteral("/latest/update_info.ini"),
                       {FakeReply::text("Ver=65535"), FakeReply::text("Ver=0")});
    EXPECT_TRUE(GanchosPri().TemNovaVersao());
    EXPECT_FALSE(GanchosPri().TemNovaVersao());

    // The setter returns the slot it replaces, so the installed one is read by setting an empty
    // slot and then put back.
    const auto slot = TFrmQelLogin::SetAtualizaPrograma({});
    TFrmQelLogin::SetAtualizaPrograma(slot);
    ASSERT_TRUE(slot);
    ServeAssinado(QStringLiteral("/468/update_qel.exe"), Script(QStringLiteral("saida.txt")));
    QList<QPair<int, int>> vistos;
    slot(468, [&](int aPercent, int aErro, const QString &) { vistos.append({aPercent, aErro}); });
    // This slot passes on percent and error but no stage, so 100 percent marks the end.
    ASSERT_TRUE(qz::test::waitUntil([&] { return !vistos.isEmpty() && vistos.last().first == 100; }));
    EXPECT_EQ(vistos.last().second, 0);
    EXPECT_TRUE(qz::test::waitUntil([&] { return Le(Caminho("saida.txt")) == "autoupdate"; }));
}
