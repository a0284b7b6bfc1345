// F2 in the transaction editor until the post-sale dialog shows, for a sale of 5 items paid with 2 payment
// kinds (the payment dialog and the post-sale dialog confirmed as soon as they show), against the same sale
// posted by a bare terminal proxy (SalvaMovEst) to the same store server, alternating, in the same run. The
// difference is what the screen adds to the post. On SQLite always; on PostgreSQL too when QZ_TEST_PG names a
// server. A plain program that prints its figures.
//
//   qz_bench_sale_post [--sales N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>

#include "DadosFixture.h"
#include "PostingStore.h"
#include "objects/TipoTran.h"
#include "objects/qzCompCliente.h"
#include "objects/qzEspecie.h"
#include "objects/qzLocalIni.h"
#include "objects/qzMovEst.h"
#include "objects/qzNXServRemoto.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/os/MachineDataDir.h"
#include "platform/widgets/BaseDialog.h"
#include "printing/qzaDMComp.h"
#include "sales/GanchosVendas.h"
#include "sales/ModeloPagamento.h"
#include "sales/RegistraVendas.h"
#include "sales/TotalLinha.h"
#include "sales/qzaFrmAposVenda.h"
#include "sales/qzaFrmME2.h"
#include "sales/qzaFrmPagEspecie.h"
#include "sales/qzaPanVendaProdBase.h"
#include "shell/Dados.h"

using namespace qz;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Itens = 5;
constexpr int Aquecimento = 5;

double ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The items go straight to the editor, as the entry panel hands them over after a scan.
class Painel : public TFrmPanVendaProdBase {
public:
    void Clear() override {}
    void FocusProd(const QString &) override {}
    bool CanCloseForm() override { return true; }
};

struct Mediana {
    std::vector<double> v;
    double operator()() {
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};

std::int64_t umValor(db::Database &db, const QString &sql) {
    db::Query q(db, sql);
    q.open();
    return q.field(0).asInt64();
}

bool roda(test::DbKind kind, const char *nome, int vendas) {
    test::ProgramaAdmin programa;
    test::Loja loja;
    QString motivo;
    if (!loja.inicia(kind, &motivo)) {
        std::printf("%s: not run (%s)\n", nome, qPrintable(motivo));
        return kind == test::DbKind::Postgres;
    }
    auto dados = loja.entra();
    if (!dados->AbreDB()) {
        std::fprintf(stderr, "%s: the store did not open: %s\n", nome,
                     qPrintable(programa.mensagens.join('\n')));
        return false;
    }
    auto db = loja.abreBanco();
    RegistraVendas();
    IniLocal().setValue(QStringLiteral("tutomode"), QStringLiteral("1"));
    Painel *painel = nullptr;
    GanchosVendas().CriaPanVendaProd = [&](QWidget *) {
        auto p = std::make_unique<Painel>();
        painel = p.get();
        return std::unique_ptr<TFrmPanVendaProdBase>(std::move(p));
    };
    CriaDmComp();
    dados->CM().AbrirCaixa(Currency(), 0);
    dados->RefreshCaixaAberto();

    std::vector<std::int64_t> produtos;
    {
        db::Table t(*db, QStringLiteral("Produto"), QStringLiteral("IID"));
        t.open();
        for (int i = 0; i < Itens; ++i) {
            t.append();
            t.field(QStringLiteral("Descricao")).setString(QStringLiteral("Produto %1").arg(i + 1));
            t.field(QStringLiteral("NaoControlaEstoque")).setBool(true);
            t.field(QStringLiteral("CustoUnitario"))
                .setCurrency(Currency::fromString(QStringLiteral("1.37")));
            t.post();
            produtos.push_back(t.field(QStringLiteral("ID")).asInt64());
        }
    }
    const auto dinheiro =
        std::uint16_t(umValor(*db, QStringLiteral("SELECT MIN(ID) FROM Especie WHERE Tipo = 0")));
    // A card kind as a shop adds it (a new store has cash and the payment link only).
    std::uint16_t cartao = 0;
    {
        TqzEspecie e;
        e.SetNome(QStringLiteral("Cartão de Crédito"));
        e.SetTipo(1);
        e.SetTipoPagNFE(3);
        e.SetImg(2);
        dados->CM().SalvaAlteracoesObj(e, true);
        test::espera([&] {
            for (int i = 0; i < gEspecies().Count(); ++i)
                if (gEspecies().GetEspecie(i)->Nome() == e.Nome()) cartao = gEspecies().GetEspecie(i)->ID();
            return cartao != 0;
        });
    }
    if (cartao == 0) {
        std::fprintf(stderr, "%s: the card kind did not reach the terminal\n", nome);
        return false;
    }
    const auto unitario = [](int i) {
        return Currency::fromInt(2 + i) + Currency::fromString(QStringLiteral("0.99"));
    };
    const Currency emDinheiro = Currency::fromInt(5);

    // The bare road: the same sale from a proxy of its own.
    TqzNXServRemoto proxy;
    if (const int r = test::entraComoAdmin(proxy, loja.servidor().port()); r != 0) {
        std::fprintf(stderr, "%s: the bare proxy's login answered %d\n", nome, r);
        return false;
    }
    const auto bare = [&]() -> double {
        std::vector<test::SaleLine> itens;
        Currency total;
        for (int i = 0; i < Itens; ++i) {
            itens.push_back({produtos[size_t(i)], 1, unitario(i)});
            total += unitario(i);
        }
        auto me = test::makeSale(itens, {{dinheiro, emDinheiro}, {cartao, total - emDinheiro}});
        const auto s = Clock::now();
        const int r = proxy.SalvaMovEst(*me);
        const double t = ms(s, Clock::now());
        return r == 0 ? t : -1;
    };

    // The screen: the editor of a new sale, the items launched, F2; the payment dialog splits the amount
    // over the two kinds and saves, the clock stops when the post-sale dialog shows.
    Clock::time_point inicio, fim;
    bool posVenda = false;
    widgets::BaseDialog::setDriver([&](widgets::BaseDialog &d) {
        if (auto *f = qobject_cast<TFrmAposVenda *>(&d)) {
            fim = Clock::now();
            posVenda = true;
            f->btnNovaVenda->click();
            return;
        }
        if (auto *f = qobject_cast<TFrmPagEspecie *>(&d)) {
            TModeloPagamento &m = f->Modelo();
            const Currency total = m.Devido();
            // The automatic distribution may have put the rest in another row: those rows are emptied.
            for (int vez = 0; vez < 2; ++vez)
                for (int l = 0; l < int(m.Linhas().size()); ++l) {
                    const std::uint16_t e = m.Linhas()[size_t(l)].Especie;
                    m.SetValor(l, e == dinheiro ? emDinheiro : e == cartao ? total - emDinheiro : Currency());
                }
            f->btnSalvar->click();
            return;
        }
        auto *e = qobject_cast<TFrmME2 *>(&d);
        if (!e) return d.reject();
        for (int i = 0; i < Itens; ++i)
            painel->DoAddProd(std::uint32_t(produtos[size_t(i)]), 0, unitario(i),
                              TotalLinha(ttVenda, false, 1, unitario(i)), {}, 0, false, 1, QString(), false,
                              0, QString(), QString(), QString(), 0, false, false, false, false);
        posVenda = false;
        inicio = Clock::now();
        e->cmGravar->trigger();
        if (e->isVisible()) e->Fechar();
    });
    const auto tela = [&]() -> double {
        Guid uid;
        dados->NovaVenda(uid, 0, false, false, 0);
        return posVenda ? ms(inicio, fim) : -1;
    };

    const std::int64_t antes = umValor(*db, QStringLiteral("SELECT COUNT(*) FROM Tran"));
    Mediana mTela, mBare;
    for (int n = 0; n < Aquecimento + vendas; ++n) {
        const double a = tela();
        const double b = bare();
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "%s: sale %d was not stored (screen %s, bare %s)\n%s\n", nome, n,
                         a < 0 ? "failed" : "ok", b < 0 ? "failed" : "ok",
                         qPrintable(programa.mensagens.join('\n')));
            widgets::BaseDialog::setDriver({});
            return false;
        }
        if (n >= Aquecimento) {
            mTela.v.push_back(a);
            mBare.v.push_back(b);
        }
    }
    widgets::BaseDialog::setDriver({});
    const std::int64_t gravadas = umValor(*db, QStringLiteral("SELECT COUNT(*) FROM Tran")) - antes;
    LiberaDmComp();
    const double t = mTela(), b = mBare();
    std::printf(
        "%s: %d sales of %d items, 2 kinds (%lld stored)\n"
        "  F2 to the post-sale dialog  median %.2f ms\n"
        "  bare SalvaMovEst            median %.2f ms\n"
        "  the screen adds             %.2f ms (%.2fx the bare post; one screen refresh is 16.7 ms)\n",
        nome, vendas, Itens, static_cast<long long>(gravadas), t, b, t - b, b > 0 ? t / b : 0.0);
    return gravadas == 2LL * (Aquecimento + vendas);
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir maquina;
    os::setMachineDataDir(maquina.path());
    int vendas = 50;
    for (int i = 1; i + 1 < argc; ++i)
        if (QLatin1String(argv[i]) == QLatin1String("--sales")) vendas = std::max(1, std::atoi(argv[i + 1]));
    const bool ok =
        roda(test::DbKind::Sqlite, "SQLite", vendas) && roda(test::DbKind::Postgres, "PostgreSQL", vendas);
    return ok ? 0 : 1;
}
