/*
 * Maintains the Departamento table and lets the user pick a department from it. The list form
 * loads the table into its grid, opens the add/edit dialog for one row and reloads after each
 * change. Rows are found by their ID, while callers of the picker receive the department number.
 * Database work goes through bancoDepto, which throws when the store's database is not open. List
 * forms can be borrowed from a pool and given back, so they are reused and destroyed before the
 * application ends.
 */
#include "products/qzaFrmDepartamentos.h"

#include <memory>
#include <vector>

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "objects/qzErros.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/Dados.h"
#include "shell/Protegido.h"

using qz::Variant;
using qz::widgets::GridColumn;

namespace {

constexpr int kDepartamentoMax = 99; // two digits in the scale file

qz::db::Database &bancoDepto() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) throw EVeltrin(QStringLiteral("O banco de dados da loja não está aberto."));
    return d->Db();
}

// The pool owns the idle forms only; one handed out by GetFrm belongs to its borrower until
// ReleaseFrm. The function-local static is created on first use.
std::vector<std::unique_ptr<TfrmDepartamentos>> &poolDepto() {
    static std::vector<std::unique_ptr<TfrmDepartamentos>> p;
    return p;
}

} // namespace

TFrmDepartamentoInc::TFrmDepartamentoInc(QWidget *AOwner) : BaseDialog(AOwner) {
    setObjectName(QStringLiteral("FrmDepartamentoInc"));
    setWindowTitle(QStringLiteral("Departamentos"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    edDepartamento = new QLineEdit(this);
    // The validator only keeps the input numeric; it lets 0 or 150 through, and the 1 to 99 limit
    // is applied by Grava.
    edDepartamento->setValidator(new QIntValidator(0, 9999, edDepartamento));
    edDescricao = new QLineEdit(this);
    edDescricao->setMaxLength(35);
    edDescricao->setMinimumWidth(260);
    form->addRow(QStringLiteral("Departamento"), edDepartamento);
    form->addRow(QStringLiteral("Descrição"), edDescricao);
    layout->addLayout(form);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btSalvar = new QPushButton(QStringLiteral("&Salvar - F2"), this);
    btCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    botoes->addWidget(btSalvar);
    botoes->addWidget(btCancelar);
    layout->addLayout(botoes);
    setConfirmButton(btSalvar);
    // Grava reports refusals by throwing, so the button and the F2 shortcut both call it through
    // protegido.
    connect(btSalvar, &QPushButton::clicked, this, [this] { protegido([this] { Grava(); }); });
    connect(new QShortcut(QKeySequence(Qt::Key_F2), this), &QShortcut::activated, this,
            [this] { protegido([this] { Grava(); }); });
    connect(btCancelar, &QPushButton::clicked, this, [this] { reject(); });
}

// Everything is reset to a new department first. FEditar and iCod are set only once the row is
// found, so an ID that no longer exists leaves an empty form for a new department.
void TFrmDepartamentoInc::Prepara(std::uint32_t aID) {
    FEditar = false;
    iCod = 0;
    edDepartamento->clear();
    edDescricao->clear();
    if (aID == 0) return;
    qz::db::Table t(bancoDepto(), QStringLiteral("Departamento"), QStringLiteral("IID"));
    t.open();
    if (!t.findKey({Variant(qint64(aID))})) return;
    FEditar = true;
    iCod = aID;
    edDepartamento->setText(t.field(QStringLiteral("Departamento")).asString());
    edDescricao->setText(t.field(QStringLiteral("Descricao")).asString());
}

// The dialog lives only for this call. Grava accepts it after a successful write, which makes
// runModal return true; cancelling gives false.
bool TFrmDepartamentoInc::Editar(std::uint32_t aID, QWidget *AOwner) {
    TFrmDepartamentoInc f(AOwner);
    f.Prepara(aID);
    return f.runModal();
}

// All checks come before the table is touched, and each failed one throws with the dialog still
// open, so the typed values can be corrected.
bool TFrmDepartamentoInc::Grava() {
    bool ok = false;
    const int numero = edDepartamento->text().trimmed().toInt(&ok);
    if (!ok || numero < 1 || numero > kDepartamentoMax) {
        edDepartamento->setFocus();
        throw EVeltrin(QStringLiteral("O número do departamento deve estar entre 1 e 99."));
    }
    qz::db::Database &db = bancoDepto();
    // The row being edited is left out of the count. Saving row ID 7 with its own number 12 finds
    // no other 12 and passes; a new department passes 0 as the ID, so an existing 12 is counted
    // and refused.
    qz::db::Query q(db,
                    QStringLiteral("select count(*) from Departamento where Departamento = :n and ID <> :i"));
    q.setParam(QStringLiteral("n"), numero);
    q.setParam(QStringLiteral("i"), std::int64_t(FEditar ? iCod : 0));
    q.open();
    if (q.value(0).toLongLong() > 0) {
        edDepartamento->setFocus();
        throw EVeltrin(QStringLiteral("Departamento já cadastrado"));
    }
    qz::db::Table t(db, QStringLiteral("Departamento"), QStringLiteral("IID"));
    t.open();
    if (FEditar) {
        // The row is looked up again because another user may have deleted it while the dialog was
        // open.
        if (!t.findKey({Variant(qint64(iCod))}))
            throw EVeltrin(QStringLiteral("Esse departamento foi excluído por outro usuário"));
        t.edit();
    } else {
        t.append();
    }
    t.field(QStringLiteral("Departamento")).setInt(numero);
    t.field(QStringLiteral("Descricao")).setString(edDescricao->text());
    t.post();
    // Closing comes after post, so a write that throws leaves the dialog open with its input.
    accept();
    return true;
}

TfrmDepartamentos::TfrmDepartamentos(QWidget *AOwner) : BaseDialog(AOwner) {
    setObjectName(QStringLiteral("frmDepartamentos"));
    setWindowTitle(QStringLiteral("Departamentos"));
    resize(420, 360);
    auto *layout = new QVBoxLayout(this);
    grid = new qz::widgets::DataGrid(this);
    grid->setObjectName(QStringLiteral("gridDepartamentos"));
    grid->setColumns({GridColumn::make(QStringLiteral("Departamento"), QStringLiteral("Departamento"), 100),
                      GridColumn::make(QStringLiteral("Descricao"), QStringLiteral("Descrição"), 260)});
    grid->setGroupBoxVisible(false);
    grid->setFooterVisible(false);
    const int cNum = grid->columnIndex(QStringLiteral("Departamento"));
    // The column index is captured by value because the grid keeps the hook after the constructor
    // has returned.
    grid->setCellHook([cNum](const qz::widgets::GridModel &, int, int c, qz::widgets::CellStyle &s) {
        if (c == cNum) s.bold = true;
    });
    layout->addWidget(grid, 1);
    auto *botoes = new QHBoxLayout;
    btNovo = new QPushButton(QStringLiteral("&Novo"), this);
    btEditar = new QPushButton(QStringLiteral("&Editar"), this);
    btExcluir = new QPushButton(QStringLiteral("&Excluir"), this);
    btOk = new QPushButton(QStringLiteral("&Ok"), this);
    btOk->setDefault(true);
    for (QPushButton *b : {btNovo, btEditar, btExcluir})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(btOk);
    layout->addLayout(botoes);
    setConfirmButton(btOk);
    connect(btOk, &QPushButton::clicked, this, [this] { accept(); });
    // Activating a row confirms the picker just as OK does.
    connect(grid, &qz::widgets::DataGrid::rowActivated, this, [this] { accept(); });
    connect(btNovo, &QPushButton::clicked, this, [this] {
        protegido([this] {
            TFrmDepartamentoInc::Editar(0, this);
            // The reload does not depend on the dialog's result, so a cancelled entry also
            // refreshes the list.
            Carrega();
        });
    });
    connect(btEditar, &QPushButton::clicked, this, [this] {
        protegido([this] {
            // With no current row, as in an empty list, there is no ID and the click does nothing.
            const QVariant id = grid->currentValue(QStringLiteral("ID"));
            if (!id.isValid() || id.isNull()) return;
            TFrmDepartamentoInc::Editar(std::uint32_t(id.toLongLong()), this);
            Carrega();
        });
    });
    connect(btExcluir, &QPushButton::clicked, this, [this] { protegido([this] { cmExcluirClick(); }); });
}

// Reloads the list by department number and keeps the cursor at the same position, not on the same
// department. If row 4 was current and only 4 rows remain, min(4, 3) selects row 3; with no
// earlier row the first one is taken.
void TfrmDepartamentos::Carrega() {
    qz::db::Table t(bancoDepto(), QStringLiteral("Departamento"), QStringLiteral("IDepartamento"));
    t.open();
    // The position is read before load, which replaces the grid's rows.
    const int atual = grid->currentDataRow();
    grid->load(t);
    const int n = grid->model()->snapshot().rowCount();
    if (n > 0) grid->setCurrentDataRow(atual >= 0 ? std::min(atual, n - 1) : 0);
}

// The list is loaded first because a reused form may still hold rows from an earlier use. A number
// that is not in the list leaves the cursor where Carrega put it, and OK then returns that row's
// number. On cancel aDepartamento keeps its value.
bool TfrmDepartamentos::Pesquisar(std::uint16_t &aDepartamento) {
    Carrega();
    if (aDepartamento != 0) {
        const qz::widgets::GridSnapshot &s = grid->model()->snapshot();
        const int c = s.fieldIndex(QStringLiteral("Departamento"));
        for (int r = 0; r < s.rowCount(); ++r)
            if (s.value(r, c).toInt() == aDepartamento) grid->setCurrentDataRow(r);
    }
    if (!runModal()) return false;
    const QVariant n = grid->currentValue(QStringLiteral("Departamento"));
    if (n.isValid() && !n.isNull()) aDepartamento = std::uint16_t(n.toInt());
    return true;
}

void TfrmDepartamentos::cmExcluirClick() {
    const QVariant id = grid->currentValue(QStringLiteral("ID"));
    if (!id.isValid() || id.isNull()) return;
    const QString nome = grid->currentValue(QStringLiteral("Descricao")).toString();
    if (!SimNaoWnd(QStringLiteral("Confirma a exclusão do departamento") + QStringLiteral(" ") + nome +
                       QStringLiteral("?"),
                   this, true))
        return;
    qz::db::Table t(bancoDepto(), QStringLiteral("Departamento"), QStringLiteral("IID"));
    t.open();
    // If another user has already removed the row, the key is not found and the reload below
    // simply drops it from the list.
    if (t.findKey({Variant(id.toLongLong())})) t.deleteRecord();
    Carrega();
}

// Lends out the form that has waited longest, or a new one without a parent when the pool is
// empty. The borrower owns it and hands it back through ReleaseFrm.
TfrmDepartamentos *TFrmDepartamentosPesqList::GetFrm() {
    auto &p = poolDepto();
    // The flag keeps the quit handler from being connected again on later calls; without an
    // application object the connection waits for a later call.
    static bool ligado = false;
    if (!ligado && qApp) {
        // Widgets go before the application does.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { Limpa(); });
        ligado = true;
    }
    if (p.empty()) return new TfrmDepartamentos;
    // Ownership is released before the entry is erased, since erasing a unique_ptr that still held
    // the form would destroy it.
    TfrmDepartamentos *f = p.front().release();
    p.erase(p.begin());
    return f;
}

// Takes ownership back, so a borrowed form is returned once and not deleted by the borrower; a
// second return would give it two owners. Null is ignored.
void TFrmDepartamentosPesqList::ReleaseFrm(TfrmDepartamentos *aFrm) {
    if (aFrm) poolDepto().emplace_back(aFrm);
}

// Destroys the idle forms; those still on loan are not in the pool and are unaffected.
void TFrmDepartamentosPesqList::Limpa() {
    poolDepto().clear();
}
