/*
 * Carries an option page from loading to saving. The constructor posts MsgLer, whose delivery
 * calls the descendant's Ler. OK asks Alterou and, if something changed, runs Salvar inside
 * GravaConfig, which sends the configuration to the store server or undoes it in memory. A
 * stacking dialog can use the same hooks with its own OK and call the static GravaConfig once for
 * several pages.
 */
#include "shell/qzaFrmBaseOpcao.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "platform/ui/MessageTarget.h"
#include "shell/Dados.h"
#include "shell/MostraExcecao.h"

TFrmBaseOpcao::TFrmBaseOpcao(QWidget *AOwner) : BaseDialog(AOwner) {
    setObjectName(QStringLiteral("FrmBaseOpcao"));
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetMinAndMaxSize);

    panPri = new QWidget(this);
    panPri->setObjectName(QStringLiteral("panPri"));
    panPri->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    layout->addWidget(panPri);

    panBotoes = new QWidget(this);
    panBotoes->setObjectName(QStringLiteral("panBotoes"));
    auto *botoes = new QHBoxLayout(panBotoes);
    botoes->addStretch();
    btnOk = new QPushButton(QStringLiteral("Ok - F2"), panBotoes);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btCancelar = new QPushButton(QStringLiteral("&Cancelar"), panBotoes);
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    botoes->addWidget(btnOk);
    botoes->addWidget(btCancelar);
    layout->addWidget(panBotoes);

    setConfirmButton(btnOk);
    btnOk->setEnabled(UsuarioAdmin());
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btCancelar, &QPushButton::clicked, this, [this] { reject(); });

    // The values are read once the creator has numbered the page.
    FMensagens = new qz::ui::MessageTarget([this](qz::ui::Message &m) { Mensagem(m); }, this);
    // Posted, not called: Ler is pure virtual here, and the descendant's version can be reached
    // only after its own constructor has run.
    qz::ui::MessageTarget::post(FMensagens->handle(), MsgLer);
}

TFrmBaseOpcao::~TFrmBaseOpcao() = default;

void TFrmBaseOpcao::Mensagem(qz::ui::Message &M) {
    if (M.msg != MsgLer) return;
    try {
        Ler();
    } catch (const std::exception &e) {
        // Caught here so that a failed read is shown to the user and does not escape into the
        // message dispatch.
        MostraExcecao(this, QStringLiteral("Ler"), e);
    }
}

bool TFrmBaseOpcao::Editar() {
    // Cleared on each run, so a save from an earlier run of the same page is not reported again.
    FAlterou = false;
    runModal();
    return FAlterou;
}

bool TFrmBaseOpcao::Imprimir() {
    runModal();
    return true;
}

QString TFrmBaseOpcao::NumeraTexto(const QString &Texto, int N) const {
    // N counts from 0 within the page: with a start of 4, item 0 becomes "4. " and item 1 becomes
    // "5. ".
    return QString::number(N + FInicioNumItem) + QStringLiteral(". ") + Texto;
}

void TFrmBaseOpcao::NumeraCheckBox(QAbstractButton *Controle, int N) {
    // The number goes in front of the current caption, so numbering the same control twice would
    // leave two numbers.
    Controle->setText(NumeraTexto(Controle->text(), N));
}

void TFrmBaseOpcao::NumeraLabel(QLabel *Controle, int N) {
    Controle->setText(NumeraTexto(Controle->text(), N));
}

void TFrmBaseOpcao::NumeraRadio(QAbstractButton *Controle, int N) {
    Controle->setText(NumeraTexto(Controle->text(), N));
}

void TFrmBaseOpcao::RefreshSize() {
    panPri->update();
    // Activating the layout first makes adjustSize work from current size hints, after controls
    // were shown, hidden or rewrapped.
    if (panPri->layout()) panPri->layout()->activate();
    panPri->adjustSize();
    if (OnRefreshSize) OnRefreshSize(this);
}

void TFrmBaseOpcao::HabilitaControles(const std::vector<QWidget *> &Controles, bool Habilitado) {
    for (QWidget *w : Controles)
        if (w) w->setEnabled(Habilitado);
}

bool TFrmBaseOpcao::UsuarioAdmin() {
    TDados *d = TDados::Dados();
    return d && d->CM().Ativo() && d->CM().UsuarioAtual().Admin();
}

bool TFrmBaseOpcao::GravaConfig(const std::function<void()> &Salva, QWidget *Dono) {
    TDados *d = TDados::Dados();
    TqzConfig &config = ConfigGlobal();
    // The snapshot has to precede Salva, since Reverte returns to it when anything below throws.
    config.AtualizaCache();
    try {
        Salva();
        // Thrown inside the try, so the values Salva has just written are reverted like those of a
        // server refusal.
        if (!d) throw EVeltrin(QStringLiteral("Não há conexão com o servidor para salvar as opções"));
        d->CM().SalvaAlteracoesObj(config, false);
    } catch (const std::exception &e) {
        // Memory keeps what the store keeps.
        config.Reverte();
        MostraExcecao(Dono, QStringLiteral("GravaConfig"), e);
        return false;
    }
    return true;
}

void TFrmBaseOpcao::btnOkClick() {
    if (!btnOk->isEnabled()) return;
    // With nothing changed the page closes without contacting the server, and Editar returns
    // false.
    if (Alterou()) {
        if (!GravaConfig([this] { Salvar(); }, this)) return;
        FAlterou = true;
    }
    accept();
}

void TFrmBaseOpcao::showEvent(QShowEvent *event) {
    BaseDialog::showEvent(event);
    // A dialog can be shown more than once; the widening is done the first time only.
    if (FAlargou) return;
    FAlargou = true;
    // One pixel wider forces the layout of the controls that wrap.
    resize(width() + 1, height());
}
