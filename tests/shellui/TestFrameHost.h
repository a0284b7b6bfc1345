#pragma once
// The frames' host over a real SQLite store made from the store schema: grid layouts kept in table Layout
// (key: the owning frame's name, with the grid's name in front when the frame asks), rights from a set, and
// per-form settings in memory. Every layout call is recorded as "salva|carrega <name> <user> <key>".
#include <memory>
#include <optional>
#include <set>

#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/core/ScopedHook.h"
#include "platform/db/Database.h"
#include "shell/IFrameHost.h"

namespace qz::test {

class TestFrameHost : public IFrameHost {
public:
    TestFrameHost();
    ~TestFrameHost() override;

    bool Permitido(int direito) override { return Direitos.count(direito) > 0; }
    QString UsuarioAtual() override { return QStringLiteral("maria"); }
    qz::db::Database &Db() override { return *m_db; }
    void SalvaLayoutGrid(qz::widgets::DataGrid &grid, const QString &Nome, const QString &Usuario,
                         bool IncluiNomeGrid) override;
    void CarregaLayoutGrid(qz::widgets::DataGrid &grid, const QString &Nome, const QString &Usuario,
                           bool IncluiNomeGrid) override;
    QString LeCfgForm(const QString &Form, const QString &Chave, const QString &Padrao) override;
    void GravaCfgForm(const QString &Form, const QString &Chave, const QString &Valor) override {
        Cfg[Form + u'_' + Chave] = Valor;
    }

    static QString Chave(const qz::widgets::DataGrid &grid, bool IncluiNomeGrid);
    // The rows of table Layout as "Grid/Nome/Usuario", read with a query of its own.
    QStringList LinhasLayout();

    std::set<int> Direitos;
    QMap<QString, QString> Cfg;
    QStringList Chamadas;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<qz::db::Database> m_db;
    std::optional<qz::ScopedHook<IFrameHost *>> m_gancho;
};

} // namespace qz::test
