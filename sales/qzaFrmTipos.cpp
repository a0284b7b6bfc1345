/*
 * Lets the user tick transaction types and turns the ticks into a filter list and back. The
 * constructor makes one box per row of a static table and files it in Caixas under its type code;
 * loading, saving and the two mark-all buttons then walk that map. Selecionar ties the steps
 * together: Ler sets the boxes from the caller's list and Salvar writes them back on confirmation.
 */
#include "sales/qzaFrmTipos.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "objects/TipoTran.h"

namespace {

struct TTipoOferecido {
    int Codigo;
    const char *Caption;
};

// The order here sets the place in the grid, while the code is the key in Caixas. A code may
// appear only once: a repeated one would replace the earlier box in the map, leaving that box on
// screen but unread.
const TTipoOferecido kTipos[] = {
    {ttCreditoMais, "Adicionar crédito para o cliente"},
    {ttCreditoMenos, "Remover crédito do cliente"},
    {ttVenda, "Venda"},
    {ttCompra, "Compra"},
    {ttAjusteMais, "Ajuste de Estoque +"},
    {ttAjusteMenos, "Ajuste de Estoque  -"},
    {ttPagDebito, "Pagamento de Débito"},
    {ttSuprimento, "Adicionar Dinheiro"},
    {ttSangria, "Retirar Dinheiro"},
    {ttCorrecaoDataCaixa, "Correção de Data do Caixa"},
    {ttCorrecaoFid, "Ajuste de pontuação do Fidelidade"},
    {ttAjusteCusto, "Ajuste de Custo de Produto"},
    {ttZerarEstoque, "Zerar estoque de produto"},
    {ttDevolucao, "Devolução de venda"},
};

} // namespace

TFrmTipos::TFrmTipos(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmTipos"));
    setWindowTitle(QStringLiteral("Selecione os Tipos de Transação a serem mostrados"));
    auto *lay = new QVBoxLayout(this);
    auto *grade = new QGridLayout;
    int i = 0;
    for (const TTipoOferecido &t : kTipos) {
        auto *cb = new QCheckBox(QString::fromUtf8(t.Caption), this);
        cb->setObjectName(QStringLiteral("tr") + QString::number(t.Codigo));
        Caixas[t.Codigo] = cb;
        // Fills columns of seven from the top: box 6 lands in row 6, column 0, and box 7 in row 0,
        // column 1.
        grade->addWidget(cb, i % 7, i / 7);
        ++i;
    }
    lay->addLayout(grade);
    btnTodos = new QPushButton(QStringLiteral("&Todos"), this);
    btnNenhum = new QPushButton(QStringLiteral("&Nenhum"), this);
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnTodos);
    botoes->addWidget(btnNenhum);
    botoes->addStretch();
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancelar);
    lay->addLayout(botoes);
    setConfirmButton(btnOk);
    // Captures only this, so the copies held by the two buttons stay valid after the constructor
    // returns.
    const auto marca = [this](bool on) {
        for (auto &[codigo, cb] : Caixas)
            cb->setChecked(on);
    };
    connect(btnTodos, &QPushButton::clicked, this, [marca] { marca(true); });
    connect(btnNenhum, &QPushButton::clicked, this, [marca] { marca(false); });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmTipos::Ler(const qz::StringList &aLista) {
    // Only the exact text "1" ticks a box, so an empty list, which filters nothing, opens with no
    // box ticked.
    for (auto &[codigo, cb] : Caixas)
        cb->setChecked(aLista.value(QString::number(codigo)) == QLatin1String("1"));
}

void TFrmTipos::Salvar(qz::StringList &aLista) const {
    int marcadas = 0;
    for (const auto &[codigo, cb] : Caixas)
        marcadas += cb->isChecked() ? 1 : 0;
    // None and all both mean "no filter" and are stored as the empty list. With 14 boxes, only 1
    // to 13 ticks write lines.
    if (marcadas == 0 || marcadas == int(Caixas.size())) {
        aLista.clear();
        return;
    }
    // Unticked boxes get an explicit "0", which replaces a "1" left by an earlier choice. The list
    // is not cleared on this path, so lines for codes without a box stay.
    for (const auto &[codigo, cb] : Caixas)
        aLista.setValue(QString::number(codigo), cb->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TFrmTipos::Selecionar(qz::StringList &aLista, QWidget *parent) {
    return editWith<TFrmTipos>(
        parent, [&aLista](TFrmTipos &d) { d.Ler(aLista); }, [&aLista](TFrmTipos &d) { d.Salvar(aLista); });
}
