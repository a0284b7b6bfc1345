/*
 * Edits one acquirer record, or creates one when no UID is given. Executa fills the boxes from the
 * table and runs the dialog, and FUID carries the choice between adding and editing over to
 * btnSalvarClick. Saving validates first, then writes inside a transaction and closes the dialog
 * last, so an error leaves it open with the typed values.
 */
#include "payments/qzaFrmCadCredenciadora.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "objects/qzBaseDocumentos.h"
#include "objects/qzErros.h"
#include "platform/core/Guid.h"
#include "platform/db/Table.h"
#include "platform/db/Transaction.h"
#include "shell/Dados.h"
#include "shell/MostraExcecao.h"

TfrmCadCredenciadora::TfrmCadCredenciadora(qz::db::Database &aDb, QWidget *AOwner)
    : BaseDialog(AOwner), FDb(aDb) {
    setObjectName(QStringLiteral("frmCadCredenciadora"));
    setWindowTitle(QStringLiteral("Cadastro de Adquirente / Credenciadora"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    edNome = new QLineEdit(this);
    edNome->setObjectName(QStringLiteral("edNome"));
    edNome->setMaxLength(20);
    edCNPJ = new QLineEdit(this);
    edCNPJ->setObjectName(QStringLiteral("edCNPJ"));
    // A CNPJ with its punctuation has 18 characters, so both the bare and the formatted form fit.
    edCNPJ->setMaxLength(20);
    form->addRow(QStringLiteral("Adquirente / Credenciadora:"), edNome);
    form->addRow(QStringLiteral("CNPJ:"), edCNPJ);
    layout->addLayout(form);
    std::tie(btnSalvar, btnCancelar) =
        addConfirmRow(layout, QStringLiteral("Salvar - F2"), QStringLiteral("btnSalvar"));
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
}

bool TfrmCadCredenciadora::editar(const QString &aUID) {
    TDados *d = TDados::Dados();
    // The dialog keeps a reference to the database, so it must be open before the form is built.
    if (!d || !d->DBAberto()) throw EVeltrin(QStringLiteral("O banco de dados da loja não está aberto."));
    TfrmCadCredenciadora frm(d->Db());
    return frm.Executa(aUID);
}

bool TfrmCadCredenciadora::Executa(const QString &aUID) {
    FUID = aUID.trimmed();
    if (!FUID.isEmpty()) {
        // The text is parsed and written out again, so the key is searched in one uniform
        // spelling; text that is no GUID ends in the same message as an unknown one.
        const std::optional<qz::Guid> uid = qz::Guid::tryParse(FUID);
        qz::db::Table t(FDb, QStringLiteral("TefCredenciadora"), QStringLiteral("IUID"));
        t.open();
        if (!uid || !t.findKey({qz::Variant(uid->toString())}))
            throw EVeltrin(QStringLiteral("A Adquirente / Credenciadora não foi encontrada."));
        edNome->setText(t.field(QStringLiteral("Nome")).asString());
        edCNPJ->setText(t.field(QStringLiteral("CNPJ")).asString());
    }
    return runModal();
}

void TfrmCadCredenciadora::btnSalvarClick() {
    try {
        if (edNome->text().trimmed().isEmpty()) {
            edNome->setFocus();
            throw EVeltrin(QStringLiteral("O nome da Adquirente / Credenciadora deve ser preenchido."));
        }
        if (edCNPJ->text().trimmed().isEmpty()) {
            edCNPJ->setFocus();
            throw EVeltrin(QStringLiteral("O CNPJ da Adquirente / Credenciadora deve ser preenchido."));
        }
        if (!CNPJValido(edCNPJ->text())) {
            edCNPJ->setFocus();
            throw EVeltrin(QStringLiteral("O CNPJ informado não é válido"));
        }
        qz::db::Table t(FDb, QStringLiteral("TefCredenciadora"), QStringLiteral("IUID"));
        // The guard is created, and the table put under its watch, before the table is opened and
        // changed.
        qz::db::TransactionGuard tr(FDb, {QStringLiteral("TefCredenciadora")});
        tr.watch(t);
        t.open();
        // The empty test comes first, so parse is not called on an empty text. If the record being
        // edited has vanished in the meantime, a new one is inserted with a fresh UID.
        if (FUID.isEmpty() || !t.findKey({qz::Variant(qz::Guid::parse(FUID).toString())})) {
            t.insert();
            t.field(QStringLiteral("UID")).setGuid(qz::Guid::create());
        } else {
            t.edit();
        }
        // The name is trimmed and put in capitals, so " loja a " is stored as "LOJA A".
        t.field(QStringLiteral("Nome")).setString(edNome->text().trimmed().toUpper());
        t.field(QStringLiteral("CNPJ")).setString(edCNPJ->text());
        t.post();
        tr.commit();
        accept();
    } catch (const std::exception &e) {
        MostraExcecao(this, QStringLiteral("btnSalvarClick"), e);
    }
}
