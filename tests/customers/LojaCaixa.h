#pragma once
// The cash lists' store: the debt tests' store with the cash frames registered, money moved in and out of the
// open session through the store server, users with rights made at once, and the rows a grid shows read back.
#include <QStringList>

#include "LojaDebitos.h"
#include "customers/RegistraCaixa.h"
#include "objects/qzCompCliente.h"
#include "objects/qzLancExtra.h"
#include "platform/widgets/DataGrid.h"
#include "shell/Dados.h"

namespace qz::test {

class LojaCaixa : public LojaDebitos {
protected:
    void SetUp() override {
        LojaDebitos::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        RegistraCaixa();
    }
    std::int64_t ultimaTran(int aTipo) {
        return conta(QStringLiteral("SELECT MAX(ID) FROM Tran WHERE Tipo = :t"), {{"t", Variant(aTipo)}});
    }
    // A deposit (9) or a withdrawal (10) of the admin.
    void lanca(int aTipo, const char *aValor) {
        TqzLancExtra le;
        le.Tipo = aTipo;
        le.Func = QStringLiteral("admin");
        le.Vendedor = QStringLiteral("admin");
        le.Total = cents(aValor);
        dados->CM().SalvaLancExtra(le);
    }
    // Users "<prefixo>1", "<prefixo>2", … with these rights, saved while the admin is still the user.
    void usuarios(const QString &aPrefixo, const QStringList &aDireitos) {
        int n = 0;
        for (const QString &d : aDireitos)
            usuario(aPrefixo + QString::number(++n), d);
    }
    static int linhas(const widgets::DataGrid &g) { return int(g.model()->orderedRows().size()); }
    static QVariant valorEm(const widgets::DataGrid &g, int aLinha, const QString &aCampo) {
        const auto &s = g.model()->snapshot();
        return s.value(g.model()->orderedRows()[size_t(aLinha)], s.fieldIndex(aCampo));
    }
    static QString texto(const widgets::DataGrid &g, int aLinha, const char *aColuna) {
        return g.model()->displayText(g.model()->orderedRows()[size_t(aLinha)],
                                      g.columnIndex(QString::fromLatin1(aColuna)));
    }
    static int linhaDe(const widgets::DataGrid &g, std::int64_t aID) {
        for (int r = 0; r < linhas(g); ++r)
            if (valorEm(g, r, QStringLiteral("ID")).toLongLong() == aID) return r;
        return -1;
    }
};

} // namespace qz::test
