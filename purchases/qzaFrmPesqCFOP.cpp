/*
 * Selects a CFOP from a table narrowed by index range and filter. Both searches set the index
 * first, then the range and the filter, refresh, fill the grid and end in Confirma, which shows
 * the dialog and reads the chosen row.
 */
#include "purchases/qzaFrmPesqCFOP.h"

#include <QPushButton>

#include "platform/db/Table.h"
#include "platform/widgets/DataGrid.h"

using qz::widgets::GridColumn;

TFrmPesqCFOP::TFrmPesqCFOP(QWidget *parent)
    : TaxCodePicker(QStringLiteral("FrmPesqCFOP"), QStringLiteral("CFOP"),
                    QStringLiteral("ITipoCodigoOrigem"), parent) {
    setWindowTitle(QStringLiteral("Selecione o CFOP desejado"));
    GridColumn codigo = GridColumn::make(QStringLiteral("Codigo"), QStringLiteral("Código"), 70);
    codigo.alignment = int(Qt::AlignCenter);
    Colunas({codigo, GridColumn::make(QStringLiteral("Descricao"), QStringLiteral("Descrição"), 420)},
            {QStringLiteral("Codigo")});
    btnCancelar->hide();
}

// With iOrigem 1, aFiltro 1 and aPorOrigem true the text is "Origem = 1 and NFCe = true". With no
// condition the filter is switched off, which also removes one left by an earlier search.
void TFrmPesqCFOP::Filtro(int iOrigem, std::uint8_t aFiltro, bool aPorOrigem) {
    // The values are this program's own numbers; the filter binds them.
    QStringList partes;
    if (aPorOrigem) partes << QStringLiteral("Origem = %1").arg(iOrigem);
    if (aFiltro == 1) partes << QStringLiteral("NFCe = true");
    qz::db::Table &t = Tab();
    t.setFilter(partes.join(QStringLiteral(" and ")));
    t.setFiltered(!partes.isEmpty());
}

bool TFrmPesqCFOP::Confirma(std::uint16_t &aCodigo, QWidget *aDono) {
    if (!Mostra(aDono)) return false;
    const QVariant v = Atual(QStringLiteral("Codigo"));
    // With no current row aCodigo keeps the caller's value, though the result is still true.
    if (v.isValid() && !v.isNull()) aCodigo = std::uint16_t(v.toString().trimmed().toUInt());
    return true;
}

bool TFrmPesqCFOP::Pesquisar(int iTipo, int iOrigem, std::uint8_t aFiltro, std::uint16_t &aCodigo,
                             QWidget *aDono) {
    qz::db::Table &t = Tab();
    t.setIndex(QStringLiteral("ITipoCodigoOrigem"));
    // Type 0 stands for all types from 0 to 99; type 2 gives the range 2 to 2.
    t.setRange({qz::Variant(std::int64_t(iTipo))}, {qz::Variant(std::int64_t(iTipo == 0 ? 99 : iTipo))});
    Filtro(iOrigem, aFiltro, true);
    t.refresh();
    // A code passed in is compared as a number, so spaces around the stored text do not matter.
    if (aCodigo != 0)
        Carrega([aCodigo](const QVariant &v) { return v.toString().trimmed().toUInt() == aCodigo; },
                QStringLiteral("Codigo"));
    else
        Carrega();
    return Confirma(aCodigo, aDono);
}

bool TFrmPesqCFOP::PesquisarEsp(int Entrada, int iOrigem, std::uint8_t aFiltro, std::uint16_t &aCodigo,
                                QWidget *aDono) {
    qz::db::Table &t = Tab();
    t.setIndex(QStringLiteral("IEntradaMostrarCFOPOrigem"));
    // The origin is already part of this key, so Filtro is told not to add it again.
    const qz::db::Table::Key chave{qz::Variant(Entrada != 0), qz::Variant(true),
                                   qz::Variant(std::int64_t(iOrigem))};
    t.setRange(chave, chave);
    Filtro(iOrigem, aFiltro, false);
    t.refresh();
    Carrega();
    const bool ok = Confirma(aCodigo, aDono);
    // Puts back the index the picker was constructed with, after the result has been read.
    t.setIndex(QStringLiteral("ITipoCodigoOrigem"));
    return ok;
}
