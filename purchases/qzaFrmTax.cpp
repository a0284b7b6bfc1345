/*
 * Edits one tax record together with the rows that list a group's members, and also deletes taxes
 * and sets the default one. Editar is the way in: it builds the dialog, lets Carrega fill it and
 * runs it, and the save button calls Salvar, which checks the input and writes both tables in one
 * transaction. Carrega leaves the mode, the id and the stored members in FNovo, FTaxId and
 * slItens, and Salvar depends on them, so Carrega must run first. DefinePadrao and Apagar are
 * static and need no dialog.
 */
#include "purchases/qzaFrmTax.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "objects/qzUsuario.h"
#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/DecimalSpinBox.h"
#include "platform/widgets/MessageBoxes.h"
#include "purchases/TaxDataAccess.h"
#include "shell/Dados.h"
#include "shell/Protegido.h"

namespace {

// Runs a count for one tax. The SQL must name its parameter :id; a result without rows counts as
// 0.
std::int64_t taxConta(const QString &aSql, std::uint32_t aId) {
    qz::db::Query q(qz::purchases::StoreDatabase(), aSql);
    q.setParam(QStringLiteral("id"), qz::Variant(std::int64_t(aId)));
    q.open();
    return q.eof() ? 0 : q.field(0).asInt64();
}

} // namespace

TFrmTax::TFrmTax(QWidget *AOwner) : BaseDialog(AOwner) {
    setObjectName(QStringLiteral("FrmTax"));
    setWindowTitle(QStringLiteral("Taxa"));
    auto *l = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    edCodigo = new QLineEdit(this);
    edCodigo->setObjectName(QStringLiteral("edCodigo"));
    edCodigo->setEnabled(false);
    edNome = new QLineEdit(this);
    edNome->setObjectName(QStringLiteral("edNome"));
    edNome->setMaxLength(40);
    f->addRow(QStringLiteral("Código"), edCodigo);
    f->addRow(QStringLiteral("Nome"), edNome);
    l->addLayout(f);
    cbGrupo = new QCheckBox(QStringLiteral("Grupo de Taxas"), this);
    cbGrupo->setObjectName(QStringLiteral("cbGrupo"));
    l->addWidget(cbGrupo);

    panSimples = new QWidget(this);
    auto *ls = new QFormLayout(panSimples);
    edPerc = new qz::widgets::DecimalSpinBox(QChar(), panSimples);
    edPerc->setObjectName(QStringLiteral("edPerc"));
    edPerc->setDecimals(3);
    edPerc->setRange(0, 100);
    edPerc->setSuffix(QStringLiteral("%"));
    ls->addRow(QStringLiteral("Taxa (%)"), edPerc);
    rbIncluido = new QRadioButton(QStringLiteral("Já está incluída no preço de venda"), panSimples);
    rbIncluido->setObjectName(QStringLiteral("rbIncluido"));
    rbAdicionar = new QRadioButton(QStringLiteral("Adicionar ao preço de venda"), panSimples);
    rbAdicionar->setObjectName(QStringLiteral("rbAdicionar"));
    ls->addRow(rbIncluido);
    ls->addRow(rbAdicionar);
    l->addWidget(panSimples);

    panGrupo = new QWidget(this);
    auto *lg = new QVBoxLayout(panGrupo);
    lg->addWidget(
        new QLabel(QStringLiteral("Marque as taxas que fazem parte desse grupo de tributação"), panGrupo));
    lbItens = new QListWidget(panGrupo);
    lbItens->setObjectName(QStringLiteral("lbItens"));
    lg->addWidget(lbItens);
    l->addWidget(panGrupo);

    std::tie(btSalvar, btCancelar) =
        addConfirmRow(l, QStringLiteral("&Salvar - F2"), QStringLiteral("btSalvar"));
    // Salvar reports bad input by throwing, which skips accept and so keeps the dialog open with
    // what was typed.
    connect(btSalvar, &QPushButton::clicked, this, [this] {
        protegido([this] {
            if (Salvar()) accept();
        });
    });
    // The clicked signal comes from the user only, not from setChecked, so code that sets the box
    // must call MostraGrupo itself, as Carrega does.
    connect(cbGrupo, &QCheckBox::clicked, this, [this] { MostraGrupo(); });
}

void TFrmTax::MostraGrupo() {
    panSimples->setVisible(!cbGrupo->isChecked());
    panGrupo->setVisible(cbGrupo->isChecked());
}

// Meant to run once per dialog: slItens is only added to here, never emptied. For a new tax the
// lookups are skipped and the false defaults give a simple tax that is added to the price.
void TFrmTax::Carrega(bool aNovo, std::uint32_t aTaxId) {
    FNovo = aNovo;
    FTaxId = aNovo ? 0 : aTaxId;
    qz::db::Database &db = qz::purchases::StoreDatabase();
    bool grupo = false, incluido = false;
    if (!aNovo) {
        qz::db::Table t(db, QStringLiteral("tax"), QStringLiteral("I_tax_id"));
        t.open();
        // The tax may have been deleted since the caller's list was read.
        if (!t.findKey({qz::Variant(std::int64_t(aTaxId))}))
            throw EVeltrin(QStringLiteral("Essa taxa não existe mais."));
        edCodigo->setText(QString::number(aTaxId));
        edNome->setText(t.field(QStringLiteral("nome")).asString());
        edPerc->setValue(t.field(QStringLiteral("perc")).asDouble());
        incluido = t.field(QStringLiteral("incluido")).asBool();
        grupo = t.field(QStringLiteral("grupo")).asBool();
        qz::db::Table itens(db, QStringLiteral("tax_itens"), QStringLiteral("I_grupo_item"));
        itens.open();
        // The same key at both ends limits the loop to the members of this one tax.
        itens.setRange({qz::Variant(std::int64_t(aTaxId))}, {qz::Variant(std::int64_t(aTaxId))});
        for (itens.first(); !itens.eof(); itens.next())
            slItens << itens.field(QStringLiteral("item")).asString();
    }
    lbItens->clear();
    qz::db::Table todas(db, QStringLiteral("tax"), QStringLiteral("I_tax_id"));
    todas.open();
    for (todas.first(); !todas.eof(); todas.next()) {
        const std::uint32_t id = std::uint32_t(todas.field(QStringLiteral("tax_id")).asInt64());
        // Groups hold simple taxes only, so groups are not offered, nor is the tax being edited,
        // which could otherwise contain itself.
        if (todas.field(QStringLiteral("grupo")).asBool() || (!aNovo && id == aTaxId)) continue;
        auto *item = new QListWidgetItem(todas.field(QStringLiteral("nome")).asString(), lbItens);
        item->setData(Qt::UserRole, id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // slItens holds ids as text, hence the conversion for the comparison.
        item->setCheckState(slItens.contains(QString::number(id)) ? Qt::Checked : Qt::Unchecked);
    }
    // The placeholder has no flags, so it cannot be ticked and Salvar never collects it. It also
    // ensures that item(0) below exists.
    if (lbItens->count() == 0) {
        auto *vazio = new QListWidgetItem(QStringLiteral("<nenhuma taxa cadastrada>"), lbItens);
        vazio->setFlags(Qt::NoItemFlags);
    }
    rbIncluido->setChecked(incluido);
    rbAdicionar->setChecked(!incluido);
    cbGrupo->setChecked(grupo);
    // With no simple tax to put in a group the choice is hidden, unless this tax already is a
    // group and must be able to stop being one.
    cbGrupo->setVisible(grupo || lbItens->item(0)->flags() != Qt::NoItemFlags);
    MostraGrupo();
    edNome->setFocus();
}

// All checks on the input come before the transaction opens. Failures throw, so the only value
// returned is true.
bool TFrmTax::Salvar() {
    if (edNome->text().trimmed().isEmpty()) {
        edNome->setFocus();
        throw EVeltrin(QStringLiteral("É necessário informar um nome para essa taxa"));
    }
    const bool grupo = cbGrupo->isChecked();
    // The field takes three decimals, but the least accepted is 0.01: 0.009 is refused. A group
    // skips this check because its percentage is hidden.
    if (!grupo && edPerc->value() < 0.01) {
        edPerc->setFocus();
        throw EVeltrin(QStringLiteral("É necessário informar o percentual dessa taxa"));
    }
    std::vector<std::uint32_t> marcadas;
    for (int i = 0; i < lbItens->count(); ++i)
        if (lbItens->item(i)->checkState() == Qt::Checked)
            marcadas.push_back(lbItens->item(i)->data(Qt::UserRole).toUInt());
    if (grupo && marcadas.empty())
        throw EVeltrin(QStringLiteral("É necessário marcar as taxas que fazem parte desse grupo"));

    qz::db::Database &db = qz::purchases::StoreDatabase();
    qz::db::Table t(db, QStringLiteral("tax"), QStringLiteral("I_tax_id"));
    qz::db::Table itens(db, QStringLiteral("tax_itens"), QStringLiteral("I_grupo_item"));
    qz::db::TransactionGuard tr(db, {QStringLiteral("tax"), QStringLiteral("tax_itens")});
    tr.watch(t);
    tr.watch(itens);
    t.open();
    itens.open();
    if (FNovo) {
        t.append();
        t.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
        t.field(QStringLiteral("dinc")).setDateTime(qz::DateTime::now());
    } else {
        // Another user may have deleted the tax while the dialog was open. The transaction is
        // rolled back before the message, and nothing has been written yet.
        if (!t.findKey({qz::Variant(std::int64_t(FTaxId))})) {
            tr.rollback();
            throw EVeltrin(QStringLiteral("Essa taxa foi apagada por outro usuário; nada foi salvo."));
        }
        t.edit();
    }
    t.field(QStringLiteral("nome")).setString(edNome->text().trimmed());
    // These two are written for a group too, with whatever the hidden controls hold.
    t.field(QStringLiteral("perc")).setDouble(edPerc->value());
    t.field(QStringLiteral("incluido")).setBool(rbIncluido->isChecked());
    t.field(QStringLiteral("grupo")).setBool(grupo);
    t.post();
    // This code never sets tax_id, so the id of a new tax is known only after post. The member
    // rows need it, which is why the tax is written first.
    const std::uint32_t id = std::uint32_t(t.field(QStringLiteral("tax_id")).asInt64());
    const qz::db::Table::Key chave{qz::Variant(std::int64_t(id))};
    itens.setRange(chave, chave);
    if (grupo) {
        // Removes the members that were unticked. Example: stored 2 and 5, ticked 5 and 7; this
        // loop deletes 2 and keeps 5, and the next one appends 7. There is no next after a delete,
        // because the following record then becomes current.
        for (itens.first(); !itens.eof();) {
            const std::uint32_t item = std::uint32_t(itens.field(QStringLiteral("item")).asInt64());
            // A stored member that the list did not offer, such as a tax that is itself a group,
            // could not be unticked by the user, so it is kept.
            bool candidato = false;
            for (int i = 0; i < lbItens->count(); ++i)
                candidato = candidato || lbItens->item(i)->data(Qt::UserRole).toUInt() == item;
            if (candidato && std::find(marcadas.begin(), marcadas.end(), item) == marcadas.end())
                itens.deleteRecord();
            else
                itens.next();
        }
        for (std::uint32_t m : marcadas)
            if (!slItens.contains(QString::number(m))) {
                itens.append();
                itens.field(QStringLiteral("grupo")).setInt64(id);
                itens.field(QStringLiteral("item")).setInt64(m);
                itens.post();
            }
    } else {
        // A tax that stops being a group loses its members.
        for (itens.first(); !itens.eof();)
            itens.deleteRecord();
    }
    tr.commit();
    // Set only after the commit; Editar passes it on to its caller.
    FTaxId = id;
    return true;
}

// aTaxId changes only when the dialog was saved. For a new tax its incoming value is ignored.
bool TFrmTax::Editar(bool aNovo, std::uint32_t &aTaxId, QWidget *AOwner) {
    TFrmTax dlg(AOwner);
    dlg.Carrega(aNovo, aTaxId);
    if (!dlg.runModal()) return false;
    aTaxId = dlg.FTaxId;
    return true;
}

void TFrmTax::DefinePadrao(std::uint32_t aTaxId, const QString &aNome, bool aPerguntar) {
    TDados *d = TDados::Dados();
    if (!d) throw EVeltrin(QStringLiteral("Não há conexão com o servidor."));
    // One flag governs both the administrator check and the question; passing false skips both.
    if (aPerguntar) {
        if (!d->CM().Ativo() || !d->CM().UsuarioAtual().Admin())
            throw EVeltrin(QStringLiteral(
                "Essa operação é restrita a usuários com direito de administrador do programa Qel"));
        if (!SimNao(QStringLiteral("Definir %1 como padrão?").arg(aNome))) return;
    }
    // cfg is the program's shared configuration object, so the new default shows here before it is
    // stored. If the save fails, Reverte is called and the exception goes on to the caller;
    // without that the program would go on using a default that was not saved.
    TqzConfig &cfg = ConfigGlobal();
    cfg.AtualizaCache();
    cfg.tax_id_def = aTaxId;
    try {
        d->CM().SalvaAlteracoesObj(cfg, false);
    } catch (...) {
        cfg.Reverte();
        throw;
    }
}

// False means the user declined; a refusal throws instead. The default and the uses are checked
// after the question, close to the delete itself.
bool TFrmTax::Apagar(std::uint32_t aTaxId, const QString &aNome, QWidget *aDono) {
    if (!SimNaoWnd(QStringLiteral("Deseja realmente apagar a taxa ") + aNome + QStringLiteral("?"), aDono,
                   true))
        return false;
    if (aTaxId == ConfigGlobal().tax_id_def)
        throw EVeltrin(QStringLiteral("A taxa padrão não pode ser apagada."));
    // Only use by others blocks the delete: products with this tax and groups that have it as a
    // member. A group's own member rows do not count and are deleted with it below.
    if (taxConta(QStringLiteral("select count(*) from Produto where tax_id = :id"), aTaxId) > 0 ||
        taxConta(QStringLiteral("select count(*) from tax_itens where item = :id"), aTaxId) > 0)
        throw EVeltrin(QStringLiteral("Essa taxa está em uso e não pode ser apagada."));
    qz::db::Database &db = qz::purchases::StoreDatabase();
    qz::db::Table t(db, QStringLiteral("tax"), QStringLiteral("I_tax_id"));
    qz::db::Table itens(db, QStringLiteral("tax_itens"), QStringLiteral("I_grupo_item"));
    qz::db::TransactionGuard tr(db, {QStringLiteral("tax"), QStringLiteral("tax_itens")});
    t.open();
    itens.open();
    const qz::db::Table::Key chave{qz::Variant(std::int64_t(aTaxId))};
    // A tax that is already gone is no error; member rows left under its id are still removed.
    if (t.findKey(chave)) t.deleteRecord();
    itens.setRange(chave, chave);
    for (itens.first(); !itens.eof();)
        itens.deleteRecord();
    tr.commit();
    return true;
}
