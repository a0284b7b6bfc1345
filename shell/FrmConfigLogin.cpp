/*
 * Lets the user choose between the local server, automatic search and a typed host, and stores
 * that choice through the connection manager. Mostrar builds the dialog, has Prepara turn the
 * manager's current choice into a marked option, and runs it modally. Confirma goes the other way,
 * from the marked option to the manager and its saved configuration. The dialog closes as accepted
 * only after the save has returned. AtualizaOpcoes keeps the host field and the colours in step
 * with the marked option throughout.
 */
#include "shell/FrmConfigLogin.h"

#include <QButtonGroup>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/qzDebugLog.h"
#include "objects/ConnMgr.h"
#include "objects/qzErros.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/MostraExcecao.h"

namespace {

// The dialog now alive, or nullptr. The constructor sets it as its last step, and the destructor
// clears it only if it still points to the dialog being destroyed, so a newer one is not
// forgotten.
TFrmConfigLogin *gAberto = nullptr;

QRadioButton *Opcao(QWidget *pai, const char *nome, const QString &texto) {
    auto *rb = new QRadioButton(texto, pai); // owned by the dialog
    rb->setObjectName(QString::fromLatin1(nome));
    return rb;
}

} // namespace

TFrmConfigLogin::TFrmConfigLogin(TConnMgr &aMgr, QWidget *parent) : BaseDialog(parent), FMgr(aMgr) {
    setObjectName(QStringLiteral("FrmConfigLogin"));
    setWindowTitle(QStringLiteral("Conexão com Servidor QEL"));

    auto *lbTitulo = new QLabel(QStringLiteral("Onde se encontra o servidor do programa QEL?"), this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont negrito = lbTitulo->font();
    negrito.setBold(true);
    lbTitulo->setFont(negrito);

    panAlerta = new QLabel(QStringLiteral("Não foi possível localizar o servidor."), this);
    panAlerta->setObjectName(QStringLiteral("panAlerta"));
    panAlerta->setStyleSheet(QStringLiteral("QLabel { background: #FFF2CC; color: #9C2A00; padding: 6px; }"));

    rbLocal = Opcao(this, "rbLocal", QStringLiteral("1. Neste mesmo computador"));
    rbAuto = Opcao(this, "rbAuto", QStringLiteral("2. Localizar o servidor automaticamente"));
    rbManual = Opcao(this, "rbManual", QStringLiteral("3. Vou informar o nome de rede ou IP do servidor:"));
    auto *grupo = new QButtonGroup(this);
    for (QRadioButton *rb : {rbLocal, rbAuto, rbManual})
        grupo->addButton(rb);

    edServidor = new QLineEdit(this);
    edServidor->setObjectName(QStringLiteral("edServidor"));

    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    // Without auto-default, a button that merely has the focus does not become the one Enter
    // presses.
    btnOk->setAutoDefault(false);
    btnCancelar->setAutoDefault(false);
    setConfirmButton(btnOk);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbTitulo);
    layout->addWidget(panAlerta);
    layout->addSpacing(6);
    layout->addWidget(rbLocal);
    layout->addWidget(rbAuto);
    layout->addWidget(rbManual);
    auto *linha = new QHBoxLayout;
    linha->addSpacing(20);
    linha->addWidget(edServidor);
    layout->addLayout(linha);
    layout->addStretch();
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);

    // Moving from one option to another toggles two buttons, so this runs twice per change. Only
    // the button that became marked may move the focus, and AtualizaOpcoes goes first so that the
    // host field is already visible then.
    for (QRadioButton *rb : {rbLocal, rbAuto, rbManual})
        connect(rb, &QRadioButton::toggled, this, [this, rb](bool marcado) {
            AtualizaOpcoes();
            if (marcado && rb == rbManual) edServidor->setFocus();
        });
    connect(btnOk, &QPushButton::clicked, this, &TFrmConfigLogin::Confirma);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    gAberto = this;
}

TFrmConfigLogin::~TFrmConfigLogin() {
    if (gAberto == this) gAberto = nullptr;
}

TFrmConfigLogin *TFrmConfigLogin::Aberto() {
    return gAberto;
}

bool TFrmConfigLogin::Mostrar(bool aAlerta, QWidget *parent, TConnMgr *aMgr) {
    TConnMgr &mgr = aMgr ? *aMgr : TConnMgr::Get();
    const QString antes = mgr.GetServidor();
    TFrmConfigLogin dlg(mgr, parent);
    dlg.Prepara(aAlerta);
    dlg.runModal();
    // The result comes from comparing the server before and after, not from how the dialog closed:
    // confirming an unchanged choice gives false, just as cancelling does.
    return mgr.GetServidor() != antes;
}

// The local server is tested before the automatic flag, so it wins when both hold. The host text
// is filled only for the manual option; in the other two cases the field stays empty.
void TFrmConfigLogin::Prepara(bool aAlerta) {
    panAlerta->setVisible(aAlerta);
    const QString s = FMgr.GetServidor();
    edServidor->clear();
    if (s == TConnMgr::Local) {
        rbLocal->setChecked(true);
    } else if (FMgr.GetAuto()) {
        rbAuto->setChecked(true);
    } else {
        rbManual->setChecked(true);
        edServidor->setText(s);
    }
    AtualizaOpcoes();
}

void TFrmConfigLogin::AtualizaOpcoes() {
    edServidor->setVisible(rbManual->isChecked());
    for (QRadioButton *rb : {rbLocal, rbAuto, rbManual}) {
        // Each pass starts from the dialog's own palette, so an option that lost its mark also
        // loses the highlight colour.
        QPalette p = palette();
        if (rb->isChecked()) p.setColor(QPalette::WindowText, p.color(QPalette::Highlight));
        rb->setPalette(p);
    }
}

// A host typed with blanks around it is stored trimmed; one made of blanks only raises inside the
// try, so the handler below reports it and the dialog stays open for another attempt.
void TFrmConfigLogin::Confirma() {
    const QString antes = FMgr.GetServidor();
    try {
        QString escolha;
        if (rbLocal->isChecked()) {
            escolha = TConnMgr::Local;
        } else if (rbManual->isChecked()) {
            escolha = edServidor->text().trimmed();
            if (escolha.isEmpty())
                throw EVeltrin(
                    QStringLiteral("É necessário informar o nome ou ip do servidor que você deseja "
                                   "conectar ou utilizar a opção de detectar automaticamente"));
        } else {
            escolha = TConnMgr::Auto;
        }
        FMgr.SetServidor(escolha);
        FMgr.SaveConfig();
        accept();
    } catch (const std::exception &e) {
        // A save that failed leaves the choice as it was.
        FMgr.SetServidor(antes);
        MostraExcecao(this, QStringLiteral("Confirma"), e);
    }
}
