/*
 * Edits an observation text with its NF flag and can also store the text as the default for
 * quotes. Editar chooses which check boxes are visible, and that choice also controls saving,
 * since SalvaPadrao ignores a hidden cbPadrao. The OK button stores the default first and accepts
 * the dialog afterwards.
 */
#include "sales/qzaFrmEditObs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "sales/DireitosVenda.h"
#include "shell/Dados.h"
#include "shell/MostraExcecao.h"

TFrmEditObs::TFrmEditObs(QWidget *parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("FrmEditObs"));
    setWindowTitle(QStringLiteral("Observações"));
    resize(460, 280);
    auto *lay = new QVBoxLayout(this);
    edObs = new QPlainTextEdit(this);
    edObs->setObjectName(QStringLiteral("edObs"));
    edNF = new QCheckBox(QStringLiteral("Observações devem constar na NF"), this);
    edNF->setObjectName(QStringLiteral("edNF"));
    cbPadrao = new QCheckBox(QStringLiteral("Salvar como padrão"), this);
    cbPadrao->setObjectName(QStringLiteral("cbPadrao"));
    btnOk = new QPushButton(QStringLiteral("Ok - F2"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(cbPadrao);
    botoes->addStretch();
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancelar);
    lay->addWidget(edObs);
    lay->addWidget(edNF);
    lay->addLayout(botoes);
    setConfirmButton(btnOk);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        try {
            // Must come before accept: closing hides the dialog, isVisible would then be false for
            // cbPadrao and the default would not be stored. If saving throws, accept is skipped
            // and the dialog stays open with the text.
            SalvaPadrao();
            accept();
        } catch (const std::exception &e) {
            MostraExcecao(this, QStringLiteral("TFrmEditObs.btnOk"), e);
        }
    });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFrmEditObs::Editar(QString &aObs, bool &aNF, bool aVenda, bool aOrcamento) {
    TFrmEditObs dlg;
    dlg.edObs->setPlainText(aObs);
    dlg.edNF->setChecked(aNF);
    TDados *dados = TDados::Dados();
    // A flag already set stays visible, so that it can be taken off.
    dlg.edNF->setVisible(aVenda && ((dados && dados->NFAtivo()) || aNF));
    dlg.cbPadrao->setVisible(aOrcamento && UsuarioAtualAdmin());
    if (!dlg.runModal()) return false;
    aObs = dlg.edObs->toPlainText().trimmed();
    // A hidden box still holds the flag it was given, so the caller gets that flag back unchanged.
    aNF = dlg.edNF->isChecked();
    return true;
}

void TFrmEditObs::SalvaPadrao() {
    TDados *dados = TDados::Dados();
    if (!cbPadrao->isVisible() || !cbPadrao->isChecked() || !dados) return;
    TqzConfig &cfg = ConfigGlobal();
    const QString antes = cfg.ObsPadraoOrcamento;
    cfg.AtualizaCache();
    cfg.ObsPadraoOrcamento = edObs->toPlainText().trimmed();
    try {
        dados->CM().SalvaAlteracoesObj(cfg, false);
    } catch (...) {
        // The configuration object is shared, so a text that could not be saved must not stay in
        // it. Throwing again lets the OK handler show the error.
        cfg.ObsPadraoOrcamento = antes;
        throw;
    }
}
