/*
 * Asks for the store's CNPJ or the buyer's CPF and stores its digits in NFCONFIG. Editar runs the
 * dialog modally, and the save button calls Salva, which checks the text, then the user, then
 * writes. The dialog is accepted only if Salva returns true, so a failed check leaves the typed
 * text in place for correction.
 */
#include "purchases/qzafrmCadCNPJ.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "objects/qzBaseDocumentos.h"
#include "objects/qzErros.h"
#include "platform/db/Query.h"
#include "shell/Dados.h"
#include "shell/MostraExcecao.h"
#include "shell/qzaFrmBaseOpcao.h"

TfrmCadCNPJ::TfrmCadCNPJ(QWidget *parent) : BaseDialog(parent) {
    setWindowTitle(QStringLiteral("Cadastra CNPJ"));
    auto *l = new QVBoxLayout(this);
    lbTexto =
        new QLabel(QStringLiteral("Informe o CNPJ da sua loja, ou o CPF do comprador para validar com os "
                                  "dados informados pelo seu fornecedor na Nota Fiscal de Compra"),
                   this);
    lbTexto->setWordWrap(true);
    l->addWidget(lbTexto);
    l->addWidget(new QLabel(QStringLiteral("CNPJ Loja / CPF Comprador"), this));
    edCNPJ = new QLineEdit(this);
    edCNPJ->setObjectName(QStringLiteral("edCNPJ"));
    edCNPJ->setMaxLength(20);
    l->addWidget(edCNPJ);
    std::tie(btnSalvar, btnCancelar) =
        addConfirmRow(l, QStringLiteral("Salvar - F2"), QStringLiteral("btnSalvar"));
    connect(btnSalvar, &QPushButton::clicked, this, [this] {
        if (Salva()) accept();
    });
    // Enter in the field clicks the button, so it passes through the same checks.
    connect(edCNPJ, &QLineEdit::returnPressed, btnSalvar, &QPushButton::click);
    setSwallowEnter(true);
}

bool TfrmCadCNPJ::Salva() {
    try {
        QString digitos = edCNPJ->text();
        // Drops punctuation before the length test: 00.000.000/0000-00 is reduced to its 14
        // digits.
        digitos.remove(QRegularExpression(QStringLiteral("\\D")));
        // Tests the typed text, not the digits, so "abc" is reported below as invalid rather than
        // as missing.
        if (edCNPJ->text().trimmed().isEmpty()) {
            edCNPJ->setFocus();
            throw EVeltrin(
                QStringLiteral("Para dar entrada de XML é necessário configurar o CNPJ da sua loja ou "
                               "CPF do comprador."));
        }
        // The store's fiscal identity: only a real document, and only an administrator sets it.
        if (!(digitos.size() == 14 ? CNPJValido(digitos) : digitos.size() == 11 && CPFValido(digitos))) {
            edCNPJ->setFocus();
            throw EVeltrin(QStringLiteral("O CNPJ ou CPF informado não é válido."));
        }
        // Comes after the document check, so a user without the right still sees an invalid number
        // reported first.
        if (!TFrmBaseOpcao::UsuarioAdmin())
            throw EVeltrin(QStringLiteral("Apenas um administrador pode configurar o CNPJ da loja."));
        qz::db::Database &db = TDados::Dados()->Db();
        qz::db::Query conta(db, QStringLiteral("SELECT COUNT(*) FROM NFCONFIG"));
        conta.open();
        // An existing configuration is updated in the row with the lowest qz_rid; a row is
        // inserted only when the table is empty, so saving again adds none.
        qz::db::Query w(
            db, conta.field(0).asInt64() > 0
                    ? QStringLiteral("UPDATE NFCONFIG SET CNPJ = :c WHERE qz_rid = (SELECT MIN(qz_rid) "
                                     "FROM NFCONFIG)")
                    : QStringLiteral("INSERT INTO NFCONFIG (CNPJ) VALUES (:c)"));
        w.setParam(QStringLiteral("c"), digitos);
        w.exec();
        return true;
    } catch (const std::exception &e) {
        // The messages thrown above and database errors end up here alike: shown to the user, then
        // false.
        MostraExcecao(this, QStringLiteral("TfrmCadCNPJ.Salva"), e);
        return false;
    }
}

bool TfrmCadCNPJ::Editar(QString &sCNPJ_Loja, QWidget *parent) {
    TfrmCadCNPJ f(parent);
    if (!f.runModal()) return false;
    // Hands back the raw text, punctuation included, whereas NFCONFIG holds digits only; on cancel
    // the caller's string is untouched.
    sCNPJ_Loja = f.edCNPJ->text();
    return true;
}
